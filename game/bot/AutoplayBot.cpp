#include "game/bot/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/BotGeometry.h"
#include "game/bot/BotScreen.h"
#include "game/level/Platform.h"
#include "game/level/Player.h"
#include "game/level/RotateLevel.h"
#include "platform/ads/AdsManager.h"

namespace {
// Platforms within this height of the body matter when choosing an empty direction.
constexpr float kLossWindow = 6.0f;
// Where the bot's finger goes, as a share of the screen's height: a band without controls.
constexpr float kTouchRow = 0.75f;
constexpr float kPixelsPerDragFrame = 40.0f;
constexpr int kMinDragFrames = 4;
constexpr int kMaxDragFrames = 18;

glm::vec2 TouchPoint() {
    return {static_cast<float>(engine::Screen::width()) * 0.5f, static_cast<float>(engine::Screen::height()) * kTouchRow};
}

bool IsActive(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

}  // namespace

using namespace BotGeometry;

AutoplayBot::AutoplayBot(BotTap& tap) : tap_(tap) {}

void AutoplayBot::Stop() {
    if (dragging_) Release();
    ForgetHeights();
}

bool AutoplayBot::Look() {
    bool seen = tower_.current();
    if (!tower_.Look(view_)) return false;
    if (!seen) view_.fresh = true;  // a new tower: nothing decided in this attempt yet
    return true;
}

void AutoplayBot::Step() {
    if (AnswerScreen()) return;
    if (!IsActive(view_.body)) {
        ForgetHeights();
        return;
    }
    SampleHeight();
    if (dragging_) {
        StepDrag();
        return;
    }
    Steer();
}

// What the screen asks before play can go on: a dialog, an ad, an offer, a prompt. True when it
// took this step (or there is no attempt to play).
bool AutoplayBot::AnswerScreen() {
    // A consent dialog comes first: the bot declines, as a cautious player would.
    if (engine::GameObject* decline = BotScreen::ShownConsentDecline()) {
        Tap(engine::ScreenRectOf(*decline).center());
        return true;
    }
    if (!Look()) {
        ForgetHeights();
        return true;
    }
    // A full-screen advertisement has the screen: nothing reaches the game until it has closed.
    if (DorvPlatform::AdsManager::IsShowingFullScreenAd()) {
        if (dragging_) Release();
        ForgetHeights();
        return true;
    }
    // The second chance: "win" takes it, "lose" lets the countdown run out.
    if (IsActive(view_.secondChanceButton)) {
        if (goal_ == Goal::Win) {
            Tap(engine::ScreenRectOf(*view_.secondChanceButton).center());
        } else if (dragging_) {
            Release();
        }
        return true;
    }
    if (IsActive(view_.tapToContinue) || IsActive(view_.tapToRestart)) {
        Tap(TouchPoint());
        return true;
    }
    return false;
}

// A press at `point`, released at the next frame; a drag in progress is released first, and the
// press waits for the next step.
void AutoplayBot::Tap(glm::vec2 point) {
    if (dragging_) {
        Release();
        return;
    }
    tap_.Press(point);
}

// A new height only when physics has moved the body: in a window frames can be far shorter than
// a physics step, and equal heights would hide the rise. The last three are kept.
void AutoplayBot::SampleHeight() {
    float height = view_.body->transform().position().y;
    if (!heights_.empty() && height == heights_.back()) return;
    heights_.push_back(height);
    sampleTimes_.push_back(engine::Time::time);
    if (heights_.size() > 3) {
        heights_.erase(heights_.begin());
        sampleTimes_.erase(sampleTimes_.begin());
    }
}

void AutoplayBot::ForgetHeights() {
    heights_.clear();
    sampleTimes_.clear();
}

// The turn for the start of the attempt, then one for each bounce as it begins to rise.
void AutoplayBot::Steer() {
    if (view_.fresh) {
        view_.fresh = false;
        PlanStart();
        return;
    }
    if (heights_.size() < 3) return;
    if (heights_[2] < heights_[1]) planned_ = false;  // falling: the next rise is a new bounce
    bool rising = heights_[0] < heights_[1] && heights_[1] < heights_[2];
    if (!rising || planned_) return;
    planned_ = true;
    if (goal_ == Goal::Lose) {
        PlanLoss();
    } else {
        PlanAscent();
    }
}

// At the start the body falls: "win" keeps the highest platform below it under it.
void AutoplayBot::PlanStart() {
    if (goal_ == Goal::Lose) {
        PlanLoss();
        return;
    }
    float y = heights_.back();
    for (auto it = view_.platforms.rbegin(); it != view_.platforms.rend(); ++it) {
        if (PlatformHeight(*it) < y) {
            StartTurn(AngleAround(view_.body->transform().position()) - PlatformTurn(*it));
            return;
        }
    }
}

// Two frames into a bounce the rise shows its speed and the pull of gravity, so its apex;
// the highest platform the body can come down onto is brought under it.
void AutoplayBot::PlanAscent() {
    // The body moves only in physics steps: a sample's age is a whole number of them.
    auto steps = [](double seconds) {
        float step = engine::Time::fixedDeltaTime;
        return std::max(1.0f, std::round(static_cast<float>(seconds) / step)) * step;
    };
    float dt1 = steps(sampleTimes_[1] - sampleTimes_[0]);
    float dt2 = steps(sampleTimes_[2] - sampleTimes_[1]);
    float speed = (heights_[2] - heights_[1]) / dt2;
    float gravity = -2.0f * (speed - (heights_[1] - heights_[0]) / dt1) / (dt1 + dt2);
    if (gravity <= 0.1f) return;
    float apex = heights_[2] + speed * speed / (2.0f * gravity);

    const Platform* target = nullptr;
    for (const Platform* platform : view_.platforms) {
        float y = PlatformHeight(platform);
        if (y + kClearance < apex && y > heights_[0] - kClearance) target = platform;
    }
    if (target) StartTurn(AngleAround(view_.body->transform().position()) - PlatformTurn(target));
}

// The turn of the tower that leaves the body as far as possible from every nearby platform.
void AutoplayBot::PlanLoss() {
    glm::vec3 body = view_.body->transform().position();
    float bodyAngle = AngleAround(body);
    float bestTurn = 0.0f;
    float bestGap = -1.0f;
    for (int turn = 0; turn < 360; turn += 2) {
        float gap = 180.0f;
        for (const Platform* platform : view_.platforms) {
            if (std::abs(PlatformHeight(platform) - body.y) > kLossWindow) continue;
            gap = std::min(gap, std::abs(Wrap180(PlatformTurn(platform) + static_cast<float>(turn) - bodyAngle)));
        }
        if (gap > bestGap) {
            bestGap = gap;
            bestTurn = static_cast<float>(turn);
        }
    }
    StartTurn(bestTurn);
}

// A horizontal swipe across the screen that turns the tower to `levelTurn`.
void AutoplayBot::StartTurn(float levelTurn) {
    float delta = Wrap180(levelTurn - view_.rotate->transform().eulerAngles().y);
    if (std::abs(delta) < 1.0f) return;
    float pixels = delta / view_.rotate->DegreesPerPixel();  // dragging left turns to larger angles
    glm::vec2 middle = TouchPoint();
    dragFrom_ = middle + glm::vec2(pixels * 0.5f, 0.0f);
    dragTo_ = middle - glm::vec2(pixels * 0.5f, 0.0f);
    dragFrames_ = std::clamp(static_cast<int>(std::abs(pixels) / kPixelsPerDragFrame), kMinDragFrames, kMaxDragFrames);
    dragFrame_ = 0;
    dragging_ = true;
    engine::Input::InjectPointerDown(dragFrom_);
}

void AutoplayBot::StepDrag() {
    ++dragFrame_;
    if (dragFrame_ > dragFrames_) {
        Release();
        return;
    }
    float t = static_cast<float>(dragFrame_) / static_cast<float>(dragFrames_);
    engine::Input::InjectPointerMove(dragFrom_ + (dragTo_ - dragFrom_) * t);
}

void AutoplayBot::Release() {
    engine::Input::InjectPointerUp(dragTo_);
    dragging_ = false;
}
