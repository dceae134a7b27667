#pragma once
// The pieces of the Game scene that are built more than once: the platform template, the
// floating plus effect, and the body (also shown as a mannequin in the hat shop).
namespace engine {
class GameObject;
class Scene;
class Template;
class Transform;
}  // namespace engine

// The platform template: a ring sector with its connection part toward the pole, the landing
// circle, a diamond, a bounce pad, particles, sounds and one collider tagged "Platform".
const engine::Template* AddPlatformTemplate(engine::Scene& scene);

// The floating "+" of a new best bounce.
const engine::Template* AddPlusEffectTemplate(engine::Scene& scene);

// The egg: rigid body with gravity, trigger sphere, the Player part and its mesh with faces.
engine::GameObject* BuildPlayerBody(engine::Transform* parent = nullptr);
