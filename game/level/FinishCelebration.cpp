#include "game/level/FinishCelebration.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "game/level/Attempt.h"
#include "game/level/Platform.h"
#include "game/level/Player.h"

namespace {
// The disc's gap faces the camera, where the egg climbs (the same turn that puts a platform
// under the egg).
constexpr float kGapTurn = 180.0f;
constexpr engine::Color kLitColor = engine::Rgb(255, 248, 200);
}  // namespace

void FinishCelebration::LateUpdate() {
    // The facing is one constant: made once, not from its angles every frame.
    static const glm::quat kGapFacing = engine::Transform::EulerToQuat({0.0f, kGapTurn, 0.0f});
    disc->transform().SetRotation(kGapFacing);
    if (!lit && attempt->levelComplete) Light();
    if (!lit) return;
    glow += engine::Time::deltaTime;
    float pulse = 1.0f + 0.12f * std::sin(glow * 7.0f);
    halo->transform().localScale = {pulse, 1.0f, pulse};

    if (caught || !body->activeSelf()) return;
    auto* player = body->GetComponent<Player>();
    float bottom = body->transform().position().y - eggHalfHeight;
    float top = transform().position().y + discTop;
    bool falling = player->rb->velocity().y <= 0.0f;
    if (falling && bottom <= top && bottom >= top - catchDepth) Catch(*player);
}

void FinishCelebration::Light() {
    lit = true;
    gate->SetActive(true);
    halo->SetActive(true);
    face->material().SetColor("_Color", kLitColor);
    if (sound) sound->Play();
    if (sparkle) sparkle->Play();
}

void FinishCelebration::Catch(Player& player) {
    caught = true;
    engine::Transform& body = player.transform();
    player.rb->SetKinematic(true);
    glm::vec3 at = body.position();
    body.SetPosition({at.x, transform().position().y + discTop + eggHalfHeight, at.z});
    // The looks stay on the disc when the body is put away 1.5 s after the finish: they move
    // to the disc, which keeps still while the tower turns.
    player.mesh->transform().SetParent(&disc->transform(), true);
}

int CompleteCard::DiamondsOnTower() {
    int count = 0;
    for (Platform* platform : engine::Engine::Current().FindObjectsOfType<Platform>())
        if (platform->HasDiamond()) ++count;  // its pieces may not be made yet
    return count;
}

void CompleteCard::Update() {
    // The tower is built at the scene's first frame, before any part's first Update.
    if (offered < 0) offered = DiamondsOnTower();
    if (filled || !attempt->levelComplete) return;
    filled = true;
    diamondsText->SetText("+" + std::to_string(offered - DiamondsOnTower()));
    nextLevelText->SetText("NEXT: LEVEL " + nextLevelNumber->text());
}
