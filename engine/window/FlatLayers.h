#pragma once
// Flat rectangles and vertical gradients at the bottom of the UI over the world (a HUD's
// darkening shade): drawn right
// after the world by a shader that only blends a colour. ImGui's shader samples its font atlas
// at every pixel it fills, which for bands across the screen is most of llvmpipe's UI cost;
// the pixels and their blending are the same.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct FlatLayers {
    struct Quad {
        glm::vec2 min, max;  // screen pixels, y down, cut to the screen as the draw list would have
        uint32_t color;      // at the top: ImGui's packed 8-bit RGBA, as the draw list would have had it
        uint32_t bottom;     // at the bottom (the same for a flat rectangle, another for a gradient)
    };
    std::vector<Quad> quads;  // in drawing order
};

}  // namespace engine
