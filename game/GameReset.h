#pragma once
// Tests: the game's process-wide state (saved record, session counters) back to a fresh
// start. A new piece of process-wide game state adds its reset here.
void ResetGameForTests();
