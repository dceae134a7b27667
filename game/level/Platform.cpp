#include "game/level/Platform.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/data/GameData.h"

void Platform::Start() {
    if (!held) MakePieces();
}

void Platform::MakePieces() {
    if (piecesMade || !pieceBuilder) return;
    piecesMade = true;
    engine::Engine& engine = engine::Engine::Current();
    engine.BeginBuild(gameObject().scene());
    pieceBuilder(*this);
    ShowDecisions();
    engine.EndBuild();
}

// The pieces as the template makes them show a diamond and a pad; what was decided before they
// were made is put on them here, before they wake.
void Platform::ShowDecisions() {
    if (coloured) connectionPart->material().SetColor("_Color", connectionColor);
    if (!decided) return;
    bouncePad->SetActive(hasBouncePad && !diamond);
    diamondHolder->SetActive(diamond);
    if (hasBouncePad) circleImage->material().SetColor("_Color", engine::Colors::red);
}

void Platform::SetColor(engine::Color connectionPartColor) {
    coloured = true;
    connectionColor = connectionPartColor;
    if (piecesMade) connectionPart->material().SetColor("_Color", connectionPartColor);
}

void Platform::SetDiamond(bool hasDiamond, bool canHaveBouncePad) {
    decided = true;
    diamond = hasDiamond;
    if (piecesMade) bouncePad->SetActive(false);
    if (hasDiamond) return;
    if (piecesMade) diamondHolder->SetActive(false);
    // Drawn for every platform without a diamond, so the random sequence does not depend on
    // whether a pad is allowed here (an empty range is fine: its result is never used then).
    int n = engine::Random::Range(0, bouncePadChance);
    if (n != 0 || !canHaveBouncePad) return;
    hasBouncePad = true;
    if (!piecesMade) return;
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
    GameData::AddCoins(1);  // the counters on screen follow the record
}
