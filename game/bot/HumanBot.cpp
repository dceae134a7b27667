#include "game/bot/HumanBot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/BotScreen.h"
#include "game/bot/BotGeometry.h"
#include "game/level/Platform.h"
#include "game/level/Player.h"
#include "game/level/RotateLevel.h"
#include "portablemath/PortableMath.h"

using namespace BotGeometry;

namespace {
// A float in [0, 1) from one word, as libstdc++'s uniform_real_distribution<float> makes it (so the
// desktop bot plays as it always did), written out because libc++ (the browser's) makes it otherwise.
float CanonicalFloat(std::mt19937_64& random) {
    float u = static_cast<float>(random()) / 18446744073709551616.0f;
    return u < 1.0f ? u : std::nextafter(1.0f, 0.0f);
}
}  // namespace

namespace {
// Where the thumb rests, as shares of the screen: low in the middle, clear of the controls.
constexpr glm::vec2 kThumb{0.5f, 0.75f};
// The body's centre when it touches a platform's top from above, over the platform's middle.
constexpr float kLandingLift = 0.5f;
// A correction needs the body still this far above its landing: a person sees it will miss in time.
constexpr float kCorrectionRoom = 0.5f;

glm::vec2 Thumb() {
    return {static_cast<float>(engine::Screen::width()) * kThumb.x,
            static_cast<float>(engine::Screen::height()) * kThumb.y};
}

bool IsActive(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
}  // namespace

HumanBot::HumanBot(BotTap& tap) : tap_(tap) {}

void HumanBot::Start() {
    random_.seed(settings_.seed);
    swipes_ = 0;
    corrections_ = 0;
}

void HumanBot::Stop() { LiftSwipe(); }

void HumanBot::LiftSwipe() {
    if (!swiping_) return;
    engine::Input::InjectPointerUp(swipeTo_);
    swiping_ = false;
}

float HumanBot::ScreenWidth() const { return static_cast<float>(engine::Screen::width()); }

// A uniform number in (0, 1) from the bot's own stream.
double HumanBot::Uniform() { return (static_cast<double>(random_() >> 11) + 0.5) * 0x1.0p-53; }

// A standard normal number from the bot's own stream (Box-Muller on the portable libm: the same
// on every library and machine).
float HumanBot::Normal() {
    double u = Uniform();
    double v = Uniform();
    return static_cast<float>(std::sqrt(-2.0 * portablemath::Log(u)) * portablemath::Cos(6.283185307179586 * v));
}

// Whether a choice with this chance is made. Only a chance strictly between 0 and 1 draws from
// the stream, so a person who always or never makes it plays on exactly as one without the choice.
bool HumanBot::Chance(float chance) {
    if (chance <= 0.0f) return false;
    if (chance >= 1.0f) return true;
    return Uniform() < chance;
}

float HumanBot::ReactionTime() {
    return std::max(0.1f, settings_.reactionSeconds + settings_.reactionSpread * Normal());
}

bool HumanBot::Look() {
    bool seen = tower_.current();
    if (!tower_.Look(view_)) return false;
    if (!seen) {  // a new tower: what was observed of the last one is stale
        heights_.clear();
        sampleTimes_.clear();
        rising_ = false;
        target_ = nullptr;
        actAt_ = -1.0;
        offer_ = nullptr;
        offerAt_ = -1.0;
    }
    return true;
}

// Like a person's eye, the bot only sees the body move in physics steps.
void HumanBot::Step() {
    if (AnswerConsent() || !Look()) return;
    Think();
}

// A consent dialog waits for an answer: the person declines it (or accepts it, by its chance) a
// reaction after it shows.
bool HumanBot::AnswerConsent() {
    engine::GameObject* decline = BotScreen::ShownConsentDecline();
    if (!decline) {
        answerAt_ = -1.0;
        return false;
    }
    LiftSwipe();
    double now = engine::Time::time;
    if (answerAt_ < 0.0) {
        answerAt_ = now + ReactionTime();
        accepting_ = Chance(settings_.acceptConsent);
    }
    if (now >= answerAt_) {
        answerAt_ = -1.0;
        engine::GameObject* accept = accepting_ ? BotScreen::ShownConsentAccept() : nullptr;
        tap_.Press(engine::ScreenRectOf(accept ? *accept : *decline).center());
    }
    return true;
}

// A rewarded offer on the screen: the second chance's card, or the diamonds for an ad. A person
// who takes it reads it and taps it, lifting a swipe's finger first; one who does not lets it be
// (the countdown runs out, the diamonds stay where they are).
bool HumanBot::TakeOffer(double now) {
    engine::GameObject* shown = IsActive(view_.secondChanceButton) ? view_.secondChanceButton
                                : IsActive(view_.diamondsButton)   ? view_.diamondsButton
                                                                   : nullptr;
    if (shown != offer_) {
        offer_ = shown;
        float chance = shown == view_.secondChanceButton ? settings_.takeSecondChance : settings_.takeDiamonds;
        offerAt_ = shown && Chance(chance) ? now + settings_.promptSeconds + ReactionTime() : -1.0;
    }
    if (!offer_ || offerAt_ < 0.0 || now < offerAt_) return false;
    if (swiping_) {
        LiftSwipe();
        return true;
    }
    offerAt_ = -1.0;
    tap_.Press(engine::ScreenRectOf(*offer_).center());
    return true;
}

void HumanBot::Think() {
    double now = engine::Time::time;
    if (TakeOffer(now)) return;
    if (IsActive(view_.tapToContinue) || IsActive(view_.tapToRestart)) {
        LiftSwipe();
        if (tapAt_ < 0.0) tapAt_ = now + settings_.promptSeconds + ReactionTime();
        if (now >= tapAt_) {
            tapAt_ = -1.0;
            tap_.Press(Thumb());
        }
        return;
    }
    tapAt_ = -1.0;
    if (!IsActive(view_.body)) return;

    float height = view_.body->transform().position().y;
    if (heights_.empty() || height != heights_.back()) {
        bool up = !heights_.empty() && height > heights_.back();
        if (up && !rising_) {
            // A bounce: the person sees it and reacts a moment later.
            rising_ = true;
            bounceHeight_ = heights_.back();
            heights_.erase(heights_.begin(), heights_.end() - 1);
            sampleTimes_.erase(sampleTimes_.begin(), sampleTimes_.end() - 1);
            target_ = nullptr;
            correcting_ = false;
            actAt_ = now + ReactionTime();
        } else if (!up && !heights_.empty()) {
            rising_ = false;
        }
        heights_.push_back(height);
        sampleTimes_.push_back(now);
    }

    if (swiping_) {
        StepSwipe();
        return;
    }
    if (actAt_ >= 0.0 && now >= actAt_) {
        actAt_ = -1.0;
        Plan();
    }
}

// The platform this flight can come down on (the highest one below the top of the bounce, as a
// practised player judges it), and a swipe toward it when it is not already under the egg.
void HumanBot::Plan() {
    float height = heights_.back();
    float apex = *std::max_element(heights_.begin(), heights_.end());
    if (rising_ && heights_.size() >= 3) {
        size_t n = heights_.size();
        float dt1 = static_cast<float>(sampleTimes_[n - 2] - sampleTimes_[n - 3]);
        float dt2 = static_cast<float>(sampleTimes_[n - 1] - sampleTimes_[n - 2]);
        float speed = (heights_[n - 1] - heights_[n - 2]) / dt2;
        float gravity = -2.0f * (speed - (heights_[n - 2] - heights_[n - 3]) / dt1) / (dt1 + dt2);
        if (gravity > 0.1f) apex = height + speed * speed / (2.0f * gravity);
    }
    if (!correcting_) {
        target_ = nullptr;
        for (const Platform* platform : view_.platforms) {
            float y = PlatformHeight(platform);
            if (y + kClearance < apex && y > bounceHeight_ - kClearance) target_ = platform;
        }
    }
    if (!target_) return;
    float turn = TurnTo(target_);
    if (correcting_) {
        correcting_ = false;
        bool room = height > PlatformHeight(target_) + kLandingLift + kCorrectionRoom;
        if (!room || std::abs(turn) < settings_.correctionThreshold) return;
        if (CanonicalFloat(random_) >= settings_.correctionChance) return;
        ++corrections_;
    } else if (std::abs(turn) < settings_.deadZone) {
        return;
    }
    Swipe(turn);
}

// How far the tower must turn (degrees, shortest way) to bring `target` under the egg.
float HumanBot::TurnTo(const Platform* target) const {
    float wanted = AngleAround(view_.body->transform().position()) - PlatformTurn(target);
    return Wrap180(wanted - view_.rotate->transform().eulerAngles().y);
}

// A swipe meant to turn the tower by `degrees`, as a thumb makes it: off by a random share of
// its length and a few pixels more, no longer than the thumb reaches, no faster than it moves.
void HumanBot::Swipe(float degrees) {
    float width = ScreenWidth();
    float pixels = degrees / view_.rotate->DegreesPerPixel();  // dragging left turns to larger angles
    pixels = pixels * (1.0f + settings_.turnError * Normal()) + settings_.pixelError * width * Normal();
    float reach = settings_.longestSwipe * width;
    pixels = std::clamp(pixels, -reach, reach);
    float seconds = std::max(settings_.shortestSwipeSeconds, std::abs(pixels) / (settings_.swipeSpeed * width));
    swipeSteps_ = std::max(1, static_cast<int>(std::ceil(seconds / engine::Time::fixedDeltaTime)));
    swipeStep_ = 0;
    glm::vec2 thumb = Thumb();
    // The thumb starts where the whole swipe fits on the screen.
    float fromX = std::clamp(thumb.x + pixels * 0.5f, std::max(0.0f, pixels), std::min(width, width + pixels));
    swipeFrom_ = {fromX, thumb.y};
    swipeTo_ = {fromX - pixels, thumb.y};
    swiping_ = true;
    ++swipes_;
    engine::Input::InjectPointerDown(swipeFrom_);
}

// The thumb moves evenly over the swipe's steps and lifts in the step after the last.
void HumanBot::StepSwipe() {
    ++swipeStep_;
    if (swipeStep_ <= swipeSteps_) {
        float t = static_cast<float>(swipeStep_) / static_cast<float>(swipeSteps_);
        engine::Input::InjectPointerMove(swipeFrom_ + (swipeTo_ - swipeFrom_) * t);
        return;
    }
    LiftSwipe();
    // The person watches where the swipe left the tower and may correct it.
    if (target_ && actAt_ < 0.0) {
        correcting_ = true;
        actAt_ = engine::Time::time + ReactionTime();
    }
}
