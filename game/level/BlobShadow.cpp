#include "game/level/BlobShadow.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/level/Platform.h"

// The highest platform whose top is below the egg and whose sector lies under it. The platforms
// are kept from low to high with their tops (the tower only turns about its axis, so the heights
// stay), so the search starts at the highest below the egg and walks down: in play the platform
// just below.
const BlobShadow::Level* BlobShadow::FindUnder(glm::vec3 b) const {
    float radius = std::sqrt(b.x * b.x + b.z * b.z);
    if (radius < innerRadius || radius > outerRadius) return nullptr;
    // Within the sector when the angle between the egg's direction and the sector's centre is
    // at most the half width: a dot product against its cosine, without an angle per platform.
    const float cosHalfWidth = cosHalfWidth_;
    auto below = std::partition_point(levels_.begin(), levels_.end(), [&](const Level& level) { return level.top < b.y; });
    // The platforms' parent (the turning tower, the same for all) is turned once, not again for
    // each platform walked.
    const engine::Transform* parent = nullptr;
    glm::quat parentTurn{1.0f, 0.0f, 0.0f, 0.0f};
    while (below != levels_.begin()) {
        const Level& level = *--below;
        const engine::Transform& t = level.platform->transform();
        if (t.parent() != parent) {
            parent = t.parent();
            parentTurn = parent ? parent->rotation() : glm::quat{1.0f, 0.0f, 0.0f, 0.0f};
        }
        glm::vec3 centre = parentTurn * (t.localRotation * glm::vec3(0, 0, 1));  // a sector is centred on its own +z
        float across = std::sqrt(centre.x * centre.x + centre.z * centre.z);
        if (b.x * centre.x + b.z * centre.z >= cosHalfWidth * radius * across) return &level;
    }
    return nullptr;
}

void BlobShadow::LateUpdate() {
    if (levels_.empty()) {
        for (const Platform* platform : engine::Engine::Current().FindObjectsOfType<Platform>())
            levels_.push_back({platform->transform().position().y + platformTop, platform});
        std::stable_sort(levels_.begin(), levels_.end(), [](const Level& a, const Level& b) { return a.top < b.top; });
    }
    if (sectorHalfWidth != cosFor_) {
        cosFor_ = sectorHalfWidth;
        cosHalfWidth_ = std::cos(glm::radians(sectorHalfWidth));
    }
    glm::vec3 b = body->transform().position();
    const Level* level = body->activeInHierarchy() ? FindUnder(b) : nullptr;
    under_ = level ? level->platform : nullptr;
    disc->SetActive(level != nullptr);
    if (!level) return;
    float t = std::clamp((b.y - level->top) / fadeHeight, 0.0f, 1.0f);
    transform().SetPosition({b.x, level->top + 0.02f, b.z});
    float size = 1.0f - 0.55f * t;
    transform().localScale = {size, 1.0f, size};
}
