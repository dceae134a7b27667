#include "game/level/LevelGenerator.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/GameData.h"
#include "game/data/PlaySession.h"
#include "game/level/LevelSettings.h"
#include "game/level/LevelTheme.h"
#include "game/level/Platform.h"
#include "platform/ads/AdsManager.h"

void LevelGenerator::Start() {
    int colour = engine::Random::Range(0, static_cast<int>(backgroundColors.size()));
    engine::Camera::main()->backgroundColor = backgroundColors[static_cast<size_t>(colour)];
    selectedLevelTheme = engine::Random::Range(0, static_cast<int>(levelThemes.size()));
    pole->GetComponent<engine::MeshRenderer>()->material().SetColor(
        "_Color", levelThemes[static_cast<size_t>(selectedLevelTheme)]->poleColor);
    MakeLevel();
    levelBuilt.Call(levelSize);
    MakePiecesNear();
    TraceLevel();
}

void LevelGenerator::Update() { MakePiecesNear(); }

// The storeys from the lowest without pieces up to the reach above the body and a batch beyond
// (all of them when there is no body to follow).
void LevelGenerator::MakePiecesNear() {
    if (storeysWithPieces == storeys.size()) return;
    // The body for its collider and what it lands on, the camera for what it shows.
    float top = std::numeric_limits<float>::infinity();
    if (body) {
        top = body->transform().position().y;
        if (engine::Camera* camera = engine::Camera::main()) top = std::max(top, camera->transform().position().y);
        top += pieceReach;
    }
    if (storeys[storeysWithPieces]->transform().position().y > top) return;
    top += pieceBatch;
    engine::Engine& world = engine::Engine::Current();
    world.BeginBuild(parent->scene());
    while (storeysWithPieces < storeys.size() && storeys[storeysWithPieces]->transform().position().y <= top)
        storeys[storeysWithPieces++]->MakePieces();
    world.EndBuild();
}

// The settings of the saved level, eased by this run's failures and the ads shown in total.
void LevelGenerator::SetLevelSettings(int level) {
    LevelSettings settings = LevelSettings::For(level, PlaySession::GetLevelsFailedSessionCount(),
                                                DorvPlatform::AdsManager::GetAdsCountTotal());
    levelSize = settings.levelSize;
    rotationMin = settings.rotationMin;
    rotationMax = settings.rotationMax;
    diamondChance = settings.diamondChance;
    bouncePadChance = settings.bouncePadChance;
}

void LevelGenerator::MakeLevel() {
    SetLevelSettings(GameData::GetLevel());
    engine::Color connectionColor = levelThemes[static_cast<size_t>(selectedLevelTheme)]->platformConnectionPartColor;

    float height = startHeight;
    float angle = static_cast<float>(startRotation);
    bool belowHasDiamond = false;
    storeys.clear();
    storeysWithPieces = 0;
    storeys.reserve(static_cast<size_t>(std::max(levelSize, 0)));
    // One build for the whole tower: the copies wake, and their colliders join the holder's
    // compound, only once each sits in its final place under the holder.
    engine::Engine& world = engine::Engine::Current();
    world.BeginBuild(parent->scene());
    for (int i = 0; i < levelSize; ++i) {
        engine::GameObject* copy = engine::Instantiate(*platform);
        engine::Transform& t = copy->transform();
        t.SetPosition({0.0f, height, 0.0f});
        t.Rotate({0.0f, angle, 0.0f});
        t.SetParent(&parent->transform(), false);

        Platform* piece = copy->GetComponent<Platform>();
        piece->HoldPieces();
        piece->SetColor(connectionColor);
        bool hasDiamond = false;
        if (i != 0 && !belowHasDiamond) hasDiamond = engine::Random::Range(0, diamondChance) == 0;
        piece->bouncePadChance = bouncePadChance;
        piece->SetDiamond(hasDiamond, i < levelSize - 3 && i != 0 && bouncePadChance >= 0);
        piece->platformIndex = i;

        int drawn = engine::Random::Range(rotationMin, rotationMax);
        int direction = engine::Random::Range(0, 2);
        // The first step is always 40 degrees, so every level opens the same gentle way.
        int turn = i == 0 ? 40 : drawn;
        angle += direction == 0 ? -static_cast<float>(turn) : static_cast<float>(turn);
        height += yOffset;
        belowHasDiamond = hasDiamond;
        storeys.push_back(piece);
    }

    finishLine->transform().SetPosition({0.0f, height, 0.0f});
    finishLine->transform().SetParent(&parent->transform(), false);
    world.EndBuild();
    glm::vec3& poleScale = pole->transform().localScale;
    poleScale = {poleScale.x, height, poleScale.z};
}

void LevelGenerator::TraceLevel() const {
    if (!engine::Trace::Wants("level_built")) return;
    engine::Trace::Fields fields = {{"level", GameData::GetLevel()},
                                    {"levelSize", levelSize},
                                    {"rotationMin", rotationMin},
                                    {"rotationMax", rotationMax},
                                    {"diamondChance", diamondChance},
                                    {"bouncePadChance", bouncePadChance},
                                    {"finishY", finishLine->transform().position().y}};
    // Thousands of platforms make a costly line: they go to readers of every line (the file, a
    // script's wait on a line), not to a listener that only counts towers.
    if (engine::Trace::Enabled()) {
        engine::Trace::Fields platformList = engine::Trace::Fields::array();
        for (const Platform* piece : storeys) {
            const engine::Transform& t = piece->transform();
            platformList.push_back({{"index", piece->platformIndex},
                                    {"y", t.position().y},
                                    {"turn", t.localEulerAngles().y},
                                    {"diamond", piece->HasDiamond()},
                                    {"bouncePad", piece->hasBouncePad}});
        }
        fields["platforms"] = std::move(platformList);
    }
    engine::Trace::Emit("level_built", fields);
}
