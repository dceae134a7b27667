/*
 * Adds up frame time, maps it to a pose within the repeating cycle and writes that to the hand's
 * position and image alpha. Offsets are added to the x read in Start, so repeated cycles do not
 * drift.
 */
#include "game/level/SwipeHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

void SwipeHint::Start() { baseX_ = GetComponent<engine::RectTransform>()->anchoredPosition.x; }

// A cycle: appear on the right (15 %), drag to the left (45 %), fade out (15 %), wait (25 %).
SwipeHint::Pose SwipeHint::PoseAt(float seconds) const {
    float t = std::fmod(seconds, period) / period;
    float half = distance * 0.5f;
    if (t < 0.15f) return {half, t / 0.15f};
    // Halfway through the drag, t = 0.375, Smooth gives 0.5 and the offset is 0.
    if (t < 0.6f) return {half - distance * Smooth((t - 0.15f) / 0.45f), 1.0f};
    if (t < 0.75f) return {-half, 1.0f - (t - 0.6f) / 0.15f};
    // Already back on the right, unseen.
    return {half, 0.0f};
}

void SwipeHint::Update() {
    elapsed_ += engine::Time::deltaTime;
    Pose pose = PoseAt(elapsed_);
    GetComponent<engine::RectTransform>()->anchoredPosition.x = baseX_ + pose.x;
    if (auto* image = GetComponent<engine::Image>()) image->color.a = pose.alpha;
}
