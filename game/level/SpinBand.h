#pragma once
// Keeps the spinning parts of the tower (its diamonds) running only near the camera. The rig
// only ever rises and the tower turns about the vertical axis, so every spinner keeps its height:
// kept by height, a window that slides up with the camera wakes the spinners entering the view
// and stops those left below, at a cost per frame that does not grow with the tower. A storey's
// spinners are gathered as it nears the band (its pieces may be made after the band began,
// standing still), so the storeys are what is sorted once.
#include <vector>

#include "engine/core/Component.h"

class Rotate;

class SpinBand : public engine::Component {
public:
    engine::GameObject* levelHolder = nullptr;  // the spinners below it are managed
    float below = 12.0f;  // spinners run from this far below the rig...
    float above = 18.0f;  // ...to this far above it

    void LateUpdate() override;

private:
    void Collect();
    void Gather(engine::Transform& storey);

    std::vector<std::pair<float, engine::Transform*>> storeys;  // the holder's children by height
    size_t gathered = 0;            // the storeys below this one gave their spinners
    std::vector<Rotate*> spinners;  // gathered so far, by height, lowest first
    std::vector<float> heights;     // their heights, taken once
    std::vector<Rotate*> found;     // reused for each storey
    bool collected = false;
    size_t first = 0;  // the lowest running spinner
    size_t end = 0;    // one past the highest running spinner
};
