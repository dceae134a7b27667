#include "game/bot/Bots.h"

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"

void BotTap::Press(glm::vec2 point) {
    point_ = point;
    engine::Input::InjectPointerDown(point);
    pressed_ = true;
}

bool BotTap::Release() {
    if (!pressed_) return false;
    engine::Input::InjectPointerUp(point_);
    pressed_ = false;
    return true;
}

Bots::Bots() : autoplay_(tap_), human_(tap_) {}

Bot* Bots::Playing() {
    switch (choice_) {
        case Choice::Win:
        case Choice::Lose: return &autoplay_;
        case Choice::Human: return &human_;
        case Choice::Off: break;
    }
    return nullptr;
}

void Bots::Choose(Choice choice) {
    Bot* before = Playing();
    choice_ = choice;
    if (before && before != Playing()) before->Stop();
    autoplay_.SetGoal(choice == Choice::Lose ? AutoplayBot::Goal::Lose : AutoplayBot::Goal::Win);
    if (choice == Choice::Human) human_.Start();
}

void Bots::SetHumanSettings(const HumanBot::Settings& settings) {
    human_.SetSettings(settings);
    if (choice_ == Choice::Human) human_.Start();
}

void Bots::BeforeFrame() {
    if (tap_.Release()) return;
    // A bot thinks once per physics step, as it does headless: in a window frames can be far
    // shorter than a step, and the body only moves in steps.
    long long steps = engine::PhysicsWorld::Current().stepCount();
    if (steps == lastStep_) return;
    lastStep_ = steps;
    if (Bot* bot = Playing()) bot->Step();
}
