#pragma once
// The pieces of the Game scene that are built more than once: the platform template, the
// floating plus effect, and the body (also shown as a mannequin in the hat shop).
#include <vector>

#include "engine/render/Material.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Scene;
class Template;
class Transform;
}  // namespace engine

// The platform template: a ring sector with its connection part toward the pole, the landing
// circle, a diamond, a bounce pad, particles, sounds and one collider tagged "Platform".
const engine::Template* AddPlatformTemplate(engine::Scene& scene);

// The floating "+" of a new best bounce.
const engine::Template* AddPlusEffectTemplate(engine::Scene& scene);

// The egg's looks alone: no rigid body, no collider, no part that runs. The root looks back at
// the camera; the mesh below it is what squashes, and the hat anchor sits on the mesh's top, so
// a worn hat squashes, moves and turns with the egg.
struct BodyLooks {
    engine::GameObject* root = nullptr;
    engine::GameObject* mesh = nullptr;
    engine::MeshRenderer* faceRenderer = nullptr;
    std::vector<engine::MaterialPtr> faces;  // [0] scared, [1] happy (shown at first)
    engine::GameObject* hatPosition = nullptr;
};
BodyLooks BuildBodyLooks(const char* name, engine::Transform* parent = nullptr);

// The egg that plays: its looks with a rigid body under gravity, a trigger sphere, the Player part,
// and the hat wearer with the catalogue `hats`.
engine::GameObject* BuildPlayerBody(const std::vector<const engine::Template*>& hats,
                                    engine::Transform* parent = nullptr);
