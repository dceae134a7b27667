#pragma once
// Flat layers blended over the whole screen right after the clear, worked out once and folded
// into the clear colour: a full-screen blended quad costs the rasteriser a whole screen of
// blending each frame; the clear costs nothing extra. Blending (c, a) over x gives
// x * (1 - a) + c * a, so any run of such layers is x * keep + add.
#include <glm/glm.hpp>

namespace engine {

struct ClearTint {
    float keep = 1.0f;
    glm::vec3 add{0.0f};

    // One more layer of colour `color` at alpha `alpha` on top of those already folded.
    void Blend(glm::vec3 color, float alpha) {
        keep *= 1.0f - alpha;
        add = add * (1.0f - alpha) + color * alpha;
    }
    glm::vec3 Over(glm::vec3 background) const { return background * keep + add; }
};

}  // namespace engine
