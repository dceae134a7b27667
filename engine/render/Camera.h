#pragma once
// A perspective camera looking along its object's forward (+z) axis.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"

namespace engine {

class Camera : public Component, public InstanceList<Camera> {
public:

    Color backgroundColor = Colors::black;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 200.0f;

    // The first enabled camera of an active object tagged "MainCamera", or null. Walks the
    // cameras that exist without allocating (the renderer asks every frame).
    static Camera* main();
};

}  // namespace engine
