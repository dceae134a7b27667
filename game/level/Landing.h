#pragma once
// What the body tells of a landing from above on a platform: where the body was, and which
// platform it landed on, where that stands and how it is turned.
#include <glm/glm.hpp>

struct Landing {
    glm::vec3 bodyPosition{0.0f};  // world position
    int platformIndex = 0;
    float platformPosition_Y = 0.0f;  // the platform's world height
    float platformRotation_Y = 0.0f;  // its turn about the vertical axis against its parent, [0, 360)
};
