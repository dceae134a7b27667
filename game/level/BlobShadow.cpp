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
// are kept from low to high (the tower only turns about its axis, so their heights stay), so the
// search starts at the highest below the egg and walks down: in play the platform just below.
const Platform* BlobShadow::FindUnder() const {
    glm::vec3 b = body->transform().position();
    float radius = std::sqrt(b.x * b.x + b.z * b.z);
    if (radius < innerRadius || radius > outerRadius) return nullptr;
    float angle = glm::degrees(std::atan2(b.x, b.z));
    auto below = std::partition_point(platforms_.begin(), platforms_.end(),
                                      [&](const Platform* platform) { return TopOf(*platform) < b.y; });
    while (below != platforms_.begin()) {
        const Platform* platform = *--below;
        glm::vec3 centre = platform->transform().forward();  // a sector is centred on its own +z
        if (std::abs(Wrap180(angle - glm::degrees(std::atan2(centre.x, centre.z)))) <= sectorHalfWidth) return platform;
    }
    return nullptr;
}

float BlobShadow::TopOf(const Platform& platform) const { return platform.transform().position().y + platformTop; }

void BlobShadow::LateUpdate() {
    if (platforms_.empty()) {
        for (const Platform* platform : engine::Engine::Current().FindObjectsOfType<Platform>()) platforms_.push_back(platform);
        std::stable_sort(platforms_.begin(), platforms_.end(),
                         [&](const Platform* a, const Platform* b) { return TopOf(*a) < TopOf(*b); });
    }
    under_ = body->activeInHierarchy() ? FindUnder() : nullptr;
    disc->SetActive(under_ != nullptr);
    if (!under_) return;
    glm::vec3 b = body->transform().position();
    float top = TopOf(*under_);
    float t = std::clamp((b.y - top) / fadeHeight, 0.0f, 1.0f);
    transform().SetPosition({b.x, top + 0.02f, b.z});
    float size = 1.0f - 0.55f * t;
    transform().localScale = {size, 1.0f, size};
}
