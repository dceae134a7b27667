"""The pacing simulator: a population of human-model players plays the game under settings files."""
