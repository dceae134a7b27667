#pragma once
// The bots of a run and which of them plays: the perfect bot to win or to lose, the human-model
// bot, or nobody. Their owner calls `BeforeFrame` before every engine frame; the bot that plays
// looks once per physics step, and a tap is released in the frame after its press.
#include "game/bot/AutoplayBot.h"
#include "game/bot/Bot.h"
#include "game/bot/HumanBot.h"

class Bots {
public:
    enum class Choice { Off, Win, Lose, Human };

    Bots();
    Bots(const Bots&) = delete;
    Bots& operator=(const Bots&) = delete;

    // Who plays from the next frame on. Choosing the human-model bot (again) restarts its random
    // stream from its settings' seed.
    void Choose(Choice choice);
    Choice choice() const { return choice_; }

    // The human-model bot's settings; new ones while it plays restart its random stream.
    void SetHumanSettings(const HumanBot::Settings& settings);
    const HumanBot& human() const { return human_; }

    void BeforeFrame();

private:
    Bot* Playing();

    BotTap tap_;
    AutoplayBot autoplay_;
    HumanBot human_;
    Choice choice_ = Choice::Off;
    long long lastStep_ = -1;  // the physics step the bot last looked after
};
