#pragma once
// Script commands of the game for headless runs: {"autoplay": "win" | "lose" | "human" | "off"}
// and {"human_bot": {setting: number, ...}} for the human-model bot's settings.
// The commands act on `bots`, which must outlive every script that runs them.
class Bots;
void RegisterBotCommands(Bots& bots);
