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

// The highest platform whose top is below the egg and whose sector lies under it.
const Platform* BlobShadow::FindUnder() const {
    glm::vec3 b = body->transform().position();
    float radius = std::sqrt(b.x * b.x + b.z * b.z);
    if (radius < innerRadius || radius > outerRadius) return nullptr;
    float angle = glm::degrees(std::atan2(b.x, b.z));
    const Platform* best = nullptr;
    float bestTop = -1e9f;
    for (const Platform* platform : platforms_) {
        float top = platform->transform().position().y + platformTop;
        if (top >= b.y || top <= bestTop) continue;
        glm::vec3 centre = platform->transform().forward();  // a sector is centred on its own +z
        if (std::abs(Wrap180(angle - glm::degrees(std::atan2(centre.x, centre.z)))) > sectorHalfWidth) continue;
        best = platform;
        bestTop = top;
    }
    return best;
}

void BlobShadow::LateUpdate() {
    if (platforms_.empty()) {
        for (const Platform* platform : engine::Engine::Current().FindObjectsOfType<Platform>()) platforms_.push_back(platform);
    }
    under_ = body->activeInHierarchy() ? FindUnder() : nullptr;
    disc->SetActive(under_ != nullptr);
    if (!under_) return;
    glm::vec3 b = body->transform().position();
    float top = under_->transform().position().y + platformTop;
    float t = std::clamp((b.y - top) / fadeHeight, 0.0f, 1.0f);
    transform().SetPosition({b.x, top + 0.02f, b.z});
    float size = 1.0f - 0.55f * t;
    transform().localScale = {size, 1.0f, size};
}
