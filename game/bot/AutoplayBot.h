#pragma once
// A bot that plays the Game scene as a person would: it only injects pointer drags and taps,
// from what it can see (the body's position, the platforms' heights and turns, the tower's turn
// and the prompts on the screen). "Win" turns the tower so the body lands on the highest
// platform its bounce can reach; "Lose" turns it so no platform is near the body, so it falls.
// Both tap to continue or restart when the prompt is up. "Win" takes a second chance when one is
// offered, "lose" lets its countdown run out; neither touches the game while an ad has the screen.
#include <glm/glm.hpp>
#include <vector>

#include "game/bot/Bot.h"
#include "game/bot/TowerWatch.h"

namespace engine {
class GameObject;
}  // namespace engine

class Platform;
class RotateLevel;

class AutoplayBot : public Bot {
public:
    enum class Goal { Win, Lose };

    explicit AutoplayBot(BotTap& tap);

    void SetGoal(Goal goal) { goal_ = goal; }

    void Step() override;
    void Stop() override;

private:
    // What the bot knows of the current attempt, gathered once its tower is built.
    struct View : TowerView {
        bool fresh = true;  // nothing decided in this attempt yet
    };

    bool Look();
    bool AnswerScreen();
    void Tap(glm::vec2 point);
    void SampleHeight();
    void ForgetHeights();
    void Steer();
    void PlanStart();
    void PlanAscent();
    void PlanLoss();
    void StartTurn(float levelTurn);
    void StepDrag();
    void Release();

    BotTap& tap_;
    Goal goal_ = Goal::Win;
    TowerWatch tower_;
    View view_;

    // Observed heights of the body in the last frames, to tell rising from falling.
    std::vector<float> heights_;
    std::vector<double> sampleTimes_;  // game time of each height, for frames of any length
    bool planned_ = false;  // a turn was chosen for the current flight

    // The drag in progress.
    bool dragging_ = false;
    glm::vec2 dragFrom_{0.0f};
    glm::vec2 dragTo_{0.0f};
    int dragFrame_ = 0;
    int dragFrames_ = 0;
};
