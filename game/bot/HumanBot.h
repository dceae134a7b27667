#pragma once
// A bot that plays the Game scene the way a person does, to measure how hard the levels are for
// people rather than for a perfect player. It sees what a player sees (the egg, the platforms,
// the tower's turn, the prompts on the screen) and acts through the screen only, with a human's
// limits: it reacts a varying fraction of a second after a bounce, its swipe over- or
// under-shoots by a random error, its finger moves at a limited speed, and it sometimes makes a
// correction swipe when it sees it is off. Its random numbers are its own stream, seeded apart
// from the game's, so a run repeats exactly for a seed and the towers stay the ones the game
// would build.
#include <cstdint>
#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "game/bot/Bot.h"
#include "game/bot/TowerWatch.h"

namespace engine {
class GameObject;
}  // namespace engine

class Platform;
class RotateLevel;

class HumanBot : public Bot {
public:
    // The person being modelled. Distances are shares of the screen's width, so the same person
    // plays the same on any screen.
    struct Settings {
        float reactionSeconds = 0.25f;  // from seeing a bounce (or the end of a swipe) to acting on it
        float reactionSpread = 0.06f;   // standard deviation of the reaction time
        float promptSeconds = 1.0f;     // reading a prompt (tap to restart or continue) before tapping it
        float turnError = 0.15f;        // standard deviation of a swipe's length, as a share of the intended one
        float pixelError = 0.05f;  // and an error independent of its length (3.5 mm of a 70 mm wide phone), screen widths
        float swipeSpeed = 2.0f;        // screen widths per second at most
        float shortestSwipeSeconds = 0.08f;
        float longestSwipe = 0.9f;  // screen widths: a thumb's reach across the screen
        float deadZone = 6.0f;      // degrees off the target a person leaves alone
        float correctionChance = 0.5f;     // of correcting a swipe that is off by more than...
        float correctionThreshold = 12.0f;  // ...this many degrees
        // Choices, as chances (0 never, 1 always, between: drawn at each one): accepting a consent
        // dialog rather than declining it, and taking a rewarded offer (the second chance, the
        // diamonds) a read of the prompt after it shows rather than letting it be.
        float acceptConsent = 0.0f;
        float takeSecondChance = 0.0f;
        float takeDiamonds = 0.0f;
        uint64_t seed = 1;
    };

    explicit HumanBot(BotTap& tap);

    // The person from the next start on.
    void SetSettings(const Settings& settings) { settings_ = settings; }
    const Settings& settings() const { return settings_; }
    // Restarts the random stream from the settings' seed and the counts below.
    void Start();

    void Step() override;
    void Stop() override;

    // Counts since the bot started: swipes made, and how many of them were corrections.
    int swipes() const { return swipes_; }
    int corrections() const { return corrections_; }

private:
    using View = TowerView;

    bool AnswerConsent();  // true while a consent dialog has the screen
    bool TakeOffer(double now);  // true when it acted on a rewarded offer this step
    void LiftSwipe();
    bool Look();
    void Think();
    void Plan();
    float TurnTo(const Platform* target) const;
    void Swipe(float degrees);
    void StepSwipe();
    double Uniform();
    float Normal();
    bool Chance(float chance);
    float ReactionTime();
    float ScreenWidth() const;

    BotTap& tap_;
    Settings settings_;
    std::mt19937_64 random_;
    TowerWatch tower_;
    View view_;

    // The current flight: heights seen since the last change of direction, and the plan.
    std::vector<float> heights_;
    std::vector<double> sampleTimes_;
    bool rising_ = false;
    float bounceHeight_ = 0.0f;         // where the current rise began
    const Platform* target_ = nullptr;  // the platform this flight should come down on
    double actAt_ = -1.0;               // game time of the next decision (a reaction), or none
    bool correcting_ = false;           // the next decision is about correcting, not planning

    // The swipe in progress.
    bool swiping_ = false;
    glm::vec2 swipeFrom_{0.0f};
    glm::vec2 swipeTo_{0.0f};
    int swipeStep_ = 0;
    int swipeSteps_ = 0;
    double tapAt_ = -1.0;  // a prompt was seen: the tap follows after a reaction
    double answerAt_ = -1.0;  // a consent dialog was seen: the answer follows after a reaction
    bool accepting_ = false;  // ...and it is an accept
    engine::GameObject* offer_ = nullptr;  // the rewarded offer in view, if any
    double offerAt_ = -1.0;                // when it is tapped; none when it is let be

    int swipes_ = 0;
    int corrections_ = 0;
};
