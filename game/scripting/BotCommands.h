#pragma once
// Script commands of the game for headless runs: {"autoplay": "win" | "lose" | "off"}.
void RegisterBotCommands();
