#pragma once
// One storey of the level tower. The generator colours it and decides whether it carries a
// diamond or a bounce pad; the body's landing plays its feedback, hands over its diamond and
// gives it the body's material. What a storey carries is decided at once; its pieces (looks,
// effects, sounds, collider) may be made later, when the body comes near (the generator's
// choice), and then show what was decided.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

class Platform : public engine::Component {
public:
    // Makes a storey's pieces under its object and hands them to its part (the template's).
    using PieceBuilder = void (*)(Platform& storey);
    PieceBuilder pieceBuilder = nullptr;

    // Pieces of the platform template (null until they are made).
    engine::Animator* bounceAnim = nullptr;  // trigger "Bounce"
    engine::Animator* circle = nullptr;      // trigger "Play"
    // The landing circle drawn on the platform (a ring in the world, since the engine's UI
    // images live on the screen); it turns red on a platform with a bounce pad.
    engine::MeshRenderer* circleImage = nullptr;
    engine::ParticleSystem* shellParticles = nullptr;
    engine::GameObject* diamondHolder = nullptr;  // active in the template
    engine::ParticleSystem* diamondParticles = nullptr;
    engine::MeshRenderer* connectionPart = nullptr;
    std::vector<engine::MeshRenderer*> renderers;  // take the body's material on a bounce
    engine::GameObject* bouncePad = nullptr;
    int bouncePadChance = 7;  // 1 in bouncePadChance; the generator sets it before SetDiamond
    engine::AudioSource* bouncePadSound = nullptr;
    engine::AudioSource* diamondSound = nullptr;

private:
    bool diamond = false;

public:
    bool hasBouncePad = false;
    int platformIndex = 0;

    // Makes the pieces of a copy whose pieces nobody holds back.
    void Start() override;

    // The generator makes the pieces itself, as the body nears; without this a copy makes them
    // at its first frame.
    void HoldPieces() { held = true; }
    // Makes the pieces (once) and shows on them what was decided so far.
    void MakePieces();
    bool hasPieces() const { return piecesMade; }

    // Colours this platform's own connection part.
    void SetColor(engine::Color connectionPartColor);
    // Decides what the platform carries: a diamond, else perhaps a bounce pad.
    void SetDiamond(bool hasDiamond, bool canHaveBouncePad);
    // The landing feedback, with the point just below the body and the body's material.
    void Bounce(glm::vec3 particlePosition, const engine::MaterialPtr& mat);

    bool HasDiamond() const { return diamond; }

private:
    void SetMaterials(const engine::MaterialPtr& mat);
    void PickupDiamond();
    void ShowDecisions();

    bool held = false;
    bool piecesMade = false;
    bool decided = false;  // SetDiamond was called: the pieces show its decision
    bool coloured = false;
    engine::Color connectionColor{};
};
