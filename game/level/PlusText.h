#pragma once
// The short-lived floating effect of a new best bounce: it rises, faces the camera and removes
// itself after its lifetime.
#include "engine/core/Component.h"

class PlusText : public engine::Component {
public:
    float movespeed = 1.5f;  // rising speed, units per second
    float lifetime = 0.8f;   // seconds from its first frame to its removal

    void Start() override;
    void Update() override;
    void LateUpdate() override;
};
