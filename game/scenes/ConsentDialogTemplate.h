#pragma once
// The consent dialog template: a dimmed backdrop that takes the input, and a card with the four
// screens of ConsentDialog. The Start scene and the Game scene's privacy control copy it.
namespace engine {
class Scene;
class Template;
}  // namespace engine

const engine::Template* AddConsentDialogTemplate(engine::Scene& scene);
