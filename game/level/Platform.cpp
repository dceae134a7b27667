#include "game/level/Platform.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/GameManager.h"

void Platform::Start() {
    if (!manager) manager = engine::FindObjectOfType<GameManager>();
}

void Platform::SetColor(engine::Color connectionPartColor) {
    connectionPart->material().SetColor("_Color", connectionPartColor);
}

void Platform::SetDiamond(bool hasDiamond, bool canHaveBouncePad) {
    diamond = hasDiamond;
    bouncePad->SetActive(false);
    if (hasDiamond) return;
    diamondHolder->SetActive(false);
    // Drawn for every platform without a diamond, so the random sequence does not depend on
    // whether a pad is allowed here (an empty range is fine: its result is never used then).
    int n = engine::Random::Range(0, bouncePadChance);
    if (n != 0 || !canHaveBouncePad) return;
    hasBouncePad = true;
    bouncePad->SetActive(true);
    circleImage->material().SetColor("_Color", engine::Colors::red);
}

void Platform::Bounce(glm::vec3 particlePosition, const engine::MaterialPtr& mat) {
    bounceAnim->SetTrigger("Bounce");
    circle->SetTrigger("Play");
    if (hasBouncePad) bouncePadSound->Play();
    shellParticles->transform().SetPosition(particlePosition);
    shellParticles->Play();
    if (diamond) {
        PickupDiamond();
        diamond = false;
    }
    SetMaterials(mat);
}

void Platform::SetMaterials(const engine::MaterialPtr& mat) {
    for (engine::MeshRenderer* renderer : renderers) renderer->SetMaterial(mat);
}

void Platform::PickupDiamond() {
    diamondSound->Play();
    diamondHolder->SetActive(false);
    diamondParticles->Play();
    manager->AddCoins(1);
}
