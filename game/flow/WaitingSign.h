#pragma once
// A short waiting sign: a ring that sweeps round once a second while its object is shown, on the
// clock that runs on while the game is paused.
#include "engine/core/Component.h"

namespace engine {
class Image;
}  // namespace engine

class WaitingSign : public engine::Component {
public:
    engine::Image* sweep = nullptr;  // a radially filled ring

    WaitingSign() { runsWhilePaused = true; }
    void OnEnable() override;
    void Update() override;

private:
    float phase = 0.0f;  // share of the sweep done, 0..1
};
