#include "game/level/BlobShadow.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/level/Platform.h"

namespace {
float Wrap180(float degrees) {
    float wrapped = std::fmod(degrees + 180.0f, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped - 180.0f;
}
}  // namespace

// The highest platform whose top is below the egg and whose sector lies under it. The platforms
// are kept from low to high with their tops (the tower only turns about its axis, so the heights
// stay), so the search starts at the highest below the egg and walks down: in play the platform
// just below.
const BlobShadow::Level* BlobShadow::FindUnder() const {
    glm::vec3 b = body->transform().position();
    float radius = std::sqrt(b.x * b.x + b.z * b.z);
    if (radius < innerRadius || radius > outerRadius) return nullptr;
    float angle = glm::degrees(std::atan2(b.x, b.z));
    auto below = std::partition_point(levels_.begin(), levels_.end(), [&](const Level& level) { return level.top < b.y; });
    while (below != levels_.begin()) {
        const Level& level = *--below;
        glm::vec3 centre = level.platform->transform().forward();  // a sector is centred on its own +z
        if (std::abs(Wrap180(angle - glm::degrees(std::atan2(centre.x, centre.z)))) <= sectorHalfWidth) return &level;
    }
    return nullptr;
}

void BlobShadow::LateUpdate() {
    if (levels_.empty()) {
        for (const Platform* platform : engine::Engine::Current().FindObjectsOfType<Platform>())
            levels_.push_back({platform->transform().position().y + platformTop, platform});
        std::stable_sort(levels_.begin(), levels_.end(), [](const Level& a, const Level& b) { return a.top < b.top; });
    }
    const Level* level = body->activeInHierarchy() ? FindUnder() : nullptr;
    under_ = level ? level->platform : nullptr;
    disc->SetActive(level != nullptr);
    if (!level) return;
    glm::vec3 b = body->transform().position();
    float t = std::clamp((b.y - level->top) / fadeHeight, 0.0f, 1.0f);
    transform().SetPosition({b.x, level->top + 0.02f, b.z});
    float size = 1.0f - 0.55f * t;
    transform().localScale = {size, 1.0f, size};
}
