#pragma once
// A perspective camera looking along its object's forward (+z) axis.
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Camera : public Component {
public:
    Color backgroundColor = Colors::black;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 200.0f;

    // The first enabled camera of an active object tagged "MainCamera", or null.
    static Camera* main();
};

}  // namespace engine
