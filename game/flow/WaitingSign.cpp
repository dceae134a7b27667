/*
 * Fills the ring by unscaled time; fmod keeps the overshoot, so 0.95 + 0.10 wraps to 0.05.
 */
#include "game/flow/WaitingSign.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

void WaitingSign::OnEnable() {
    phase = 0.0f;
    sweep->fillAmount = 0.0f;
}

void WaitingSign::Update() {
    phase = std::fmod(phase + engine::Time::unscaledDeltaTime, 1.0f);
    sweep->fillAmount = phase;
}
