#pragma once
// A soft round shadow under the egg on the platform below it, so the player can judge the
// egg's height against that platform. It shrinks and fades as the egg rises; with no platform
// under the egg it is hidden.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}  // namespace engine

class Platform;

class BlobShadow : public engine::Component {
public:
    engine::GameObject* body = nullptr;
    engine::GameObject* disc = nullptr;  // the shadow's drawn disc, a child of this object
    float sectorHalfWidth = 25.0f;       // degrees either side of a platform's centre
    float innerRadius = 0.55f, outerRadius = 2.3f;
    float platformTop = 0.15f;  // above a platform's middle
    float fadeHeight = 6.0f;    // the height above the platform at which the shadow is smallest

    void LateUpdate() override;

    // The platform the shadow lies on now, or null (for tests).
    const Platform* under() const { return under_; }

private:
    struct Level {
        float top;  // of the platform, in the world
        const Platform* platform;
    };
    const Level* FindUnder(glm::vec3 b) const;

    std::vector<Level> levels_;  // from low to high
    const Platform* under_ = nullptr;
    // The cosine of the sector's half width, worked out again only when the width changes.
    float cosFor_ = -1.0f;
    float cosHalfWidth_ = 0.0f;
};
