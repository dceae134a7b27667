/*
 * Two time-driven effects: a count that rolls to the saved coins, and a sideways shake that dies
 * out. Roll and Refuse start them, and Update does nothing while its effect is idle.
 */
#include "game/shop/DiamondTally.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/data/GameData.h"

void DiamondTally::Roll(int from) {
    if (rewardSound) rewardSound->Play();
    from_ = from;
    elapsed_ = 0.0f;
    rolling_ = true;
    label->SetText(std::to_string(from));
}

void DiamondTally::Update() {
    if (!rolling_) return;
    elapsed_ += engine::Time::deltaTime;
    // Read anew each frame, so coins that change during a roll move its target.
    const int to = GameData::GetCoins();
    const float share = std::min(1.0f, elapsed_ / rollSeconds);
    // Eases out: fast at first, settling on the count.
    const float eased = 1.0f - (1.0f - share) * (1.0f - share);
    // From 100 to 120 at half time, eased is 0.75 and 115 shows; a falling count works the same
    // way.
    const long long shown = from_ + std::llround(static_cast<double>(to - from_) * eased);
    label->SetText(std::to_string(shown));
    if (share >= 1.0f) rolling_ = false;
}

void RefusalShake::Refuse() {
    if (refuseSound) refuseSound->Play();
    auto* rect = GetComponent<engine::RectTransform>();
    // A refusal during a shake keeps the old rest position; taking the displaced x would shift the
    // control for good.
    if (!shaking()) restX_ = rect->anchoredPosition.x;
    elapsed_ = 0.0f;
}

void RefusalShake::Update() {
    if (!shaking()) return;
    auto* rect = GetComponent<engine::RectTransform>();
    elapsed_ += engine::Time::deltaTime;
    // Time has just advanced, so this catches the end and restores the exact rest position.
    if (!shaking()) {
        rect->anchoredPosition.x = restX_;
        return;
    }
    const float fade = 1.0f - elapsed_ / seconds;
    rect->anchoredPosition.x = restX_ + amplitude * fade * std::sin(elapsed_ * shakesPerSecond * 6.2831853f);
}
