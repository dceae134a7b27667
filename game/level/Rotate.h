#pragma once
// Spins its object at a constant angular speed about its own axes (diamonds, decorations).
#include <glm/glm.hpp>

#include "engine/core/Component.h"

class Rotate : public engine::Component {
public:
    glm::vec3 rotation{0.0f};  // degrees per second about the object's x, y and z axes

    void Update() override;
};
