#pragma once
// Flat rectangles at the bottom of the UI over the world (a HUD's darkening bands): drawn right
// after the world by a shader that only blends a colour. ImGui's shader samples its font atlas
// at every pixel it fills, which for bands across the screen is most of llvmpipe's UI cost;
// the pixels and their blending are the same.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct FlatLayers {
    struct Quad {
        glm::vec2 min, max;  // screen pixels, y down, already cut to the screen
        uint32_t color;      // ImGui's packed 8-bit RGBA, as the draw list would have had it
    };
    std::vector<Quad> quads;  // in drawing order
};

}  // namespace engine
