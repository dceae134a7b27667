#pragma once
// What the bots read off the tower: angles about its axis and the platforms' heights and turns.
#include <cmath>
#include <glm/glm.hpp>
#include <glm/trigonometric.hpp>

#include "game/level/Platform.h"
#include "portablemath/PortableMath.h"

namespace BotGeometry {

// How far above a platform's middle the body's apex must reach to come down onto it: the
// platform's half thickness and the body's radius, with a little to spare.
inline constexpr float kClearance = 0.8f;

inline float Wrap180(float degrees) {
    float wrapped = std::fmod(degrees + 180.0f, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped - 180.0f;
}

// An angle about the tower's axis, counted as the tower's turns are (0 along +z, toward +x).
inline float AngleAround(glm::vec3 position) { return glm::degrees(portablemath::Atan2(position.x, position.z)); }

inline float PlatformHeight(const Platform* platform) { return platform->transform().position().y; }
inline float PlatformTurn(const Platform* platform) { return platform->transform().localEulerAngles().y; }

}  // namespace BotGeometry
