#pragma once
// Spins its object at a constant angular speed about its own axes (diamonds, decorations).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

class Rotate : public engine::Component {
public:
    glm::vec3 rotation{0.0f};  // degrees per second about the object's x, y and z axes

    void Update() override;

private:
    // The turn of one frame, kept while the frame time and speed stay the same (they nearly always
    // do), so a spinning diamond costs one quaternion product a frame.
    glm::vec3 stepDegrees_{0.0f};
    glm::quat step_{1.0f, 0.0f, 0.0f, 0.0f};
};
