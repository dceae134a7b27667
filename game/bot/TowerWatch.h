#pragma once
// Whether the Game scene's tower stands since the last scene load, read from the trace, and
// what a bot sees of it, gathered once per tower. The watch listens to the trace while it lives.
#include <vector>

namespace engine {
class GameObject;
}
class Platform;
class RotateLevel;

// What a bot sees of the Game scene: the body, the turning holder, the platforms and prompts.
struct TowerView {
    engine::GameObject* body = nullptr;
    RotateLevel* rotate = nullptr;
    std::vector<const Platform*> platforms;  // bottom to top
    engine::GameObject* tapToContinue = nullptr;
    engine::GameObject* tapToRestart = nullptr;
    engine::GameObject* secondChanceButton = nullptr;
    engine::GameObject* diamondsButton = nullptr;  // the rewarded diamonds offer
};

class TowerWatch {
public:
    TowerWatch();
    ~TowerWatch();
    TowerWatch(const TowerWatch&) = delete;
    TowerWatch& operator=(const TowerWatch&) = delete;

    bool ready() const { return ready_; }      // a tower has been built since the last scene load
    bool current() const { return current_; }  // the bot's view describes that tower
    // True while a tower stands and `view` describes it; gathers it afresh the first time after
    // a new tower was built (the caller's view is replaced then).
    bool Look(TowerView& view);

private:
    int listener_ = 0;
    bool ready_ = false;
    bool current_ = false;
};
