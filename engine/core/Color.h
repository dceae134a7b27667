#pragma once
// RGBA colours with components in [0, 1].
#include <glm/glm.hpp>

namespace engine {

using Color = glm::vec4;  // .r .g .b .a

namespace Colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace Colors

// A colour from 0-255 components (scene data reads better that way).
constexpr Color Rgb(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

}  // namespace engine
