#pragma once
// Script commands of the game for headless runs: {"autoplay": "win" | "lose" | "human" | "off"}
// and {"human_bot": {setting: number, ...}} for the human-model bot's settings.
void RegisterBotCommands();
