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
#include "game/flow/GameManager.h"
#include "game/level/LevelTheme.h"
#include "game/level/Platform.h"
#include "platform/ads/AdsManager.h"

namespace {
// Levels that give plenty of diamonds and bounce pads everywhere.
bool IsBonusLevel(int level) {
    constexpr int kBonus[] = {37, 47, 55, 73, 88, 99};
    return std::find(std::begin(kBonus), std::end(kBonus), level) != std::end(kBonus);
}

// Every level gets its full count of storeys. Only a level no one reaches by playing (a damaged
// or edited save: the level is any 32-bit number; 25,000 levels at a minute each are 17 days of
// play without a break) is held to a bound, where the tower would take the game past its memory:
// a storey keeps about 0.65 KB while its level lasts, so 50,000 of them (level 24,978 on) take
// 32 MB, what is left of the game's 200 MB in a window beside the driver's 160 MB and the rest
// of the scene. 2·L+45 itself would leave the int at level 1,073,741,802.
constexpr long long kMostStoreys = 50'000;

// Eases a level that the player keeps failing: 0 (none), 1 or 2.
int ReliefStep() {
    int failed = GameManager::GetLevelsFailedSessionCount();
    int ads = DorvPlatform::AdsManager::GetAdsCountTotal();
    if (failed >= 12 && ads >= 20) return 2;
    if (failed >= 7 && ads >= 10) return 1;
    return 0;
}
}  // namespace

void LevelGenerator::Start() {
    int colour = engine::Random::Range(0, static_cast<int>(backgroundColors.size()));
    engine::Camera::main()->backgroundColor = backgroundColors[static_cast<size_t>(colour)];
    selectedLevelTheme = engine::Random::Range(0, static_cast<int>(levelThemes.size()));
    pole->GetComponent<engine::MeshRenderer>()->material().SetColor(
        "_Color", levelThemes[static_cast<size_t>(selectedLevelTheme)]->poleColor);
    GameManager* manager = engine::FindObjectOfType<GameManager>();
    body_ = manager->player;
    MakeLevel(manager);
    manager->totalHeight = levelSize;
    MakePiecesNear();
    TraceLevel();
}

void LevelGenerator::Update() { MakePiecesNear(); }

// The storeys from the lowest without pieces up to the reach above the body and a batch beyond
// (all of them when there is no body to follow).
void LevelGenerator::MakePiecesNear() {
    if (withPieces_ == platforms_.size()) return;
    // The body for its collider and what it lands on, the camera for what it shows.
    float top = std::numeric_limits<float>::infinity();
    if (body_) {
        top = body_->transform().position().y;
        if (engine::Camera* camera = engine::Camera::main()) top = std::max(top, camera->transform().position().y);
        top += pieceReach;
    }
    if (platforms_[withPieces_]->transform().position().y > top) return;
    top += pieceBatch;
    engine::Engine& world = engine::Engine::Current();
    world.BeginBuild(parent->scene());
    while (withPieces_ < platforms_.size() && platforms_[withPieces_]->transform().position().y <= top)
        platforms_[withPieces_++]->MakePieces();
    world.EndBuild();
}

int LevelGenerator::LevelSizeOf(int level) {
    if (level <= 0) return 10;  // a negative saved level builds the first level
    if (level <= 4) return 5 * level + 10;
    if (level <= 15) return 5 * level;
    return static_cast<int>(std::min(2LL * level + 45, kMostStoreys));
}

void LevelGenerator::SetLevelSettings(int level) {
    levelSize = LevelSizeOf(level);
    diamondChance = 3;
    bouncePadChance = 7;
    if (level <= 0) {
        rotationMin = 10;
        rotationMax = 35;
        diamondChance = 3;
        bouncePadChance = -1;
    } else if (level <= 4) {
        rotationMin = 10;
        rotationMax = 45;
        diamondChance = 2;
        bouncePadChance = -1;
    } else if (level <= 8) {
        rotationMin = 10;
        rotationMax = 60;
        diamondChance = 3;
        bouncePadChance = (level == 6 || level == 8) ? 2 : 7;
    } else if (level <= 15) {
        rotationMin = 10;
        rotationMax = 90;
        bool bonus = level == 10 || level == 15;
        diamondChance = bonus ? 2 : 4;
        bouncePadChance = bonus ? 1 : 7;
    } else if (level <= 30) {
        rotationMin = 10;
        rotationMax = 2 * level + 60;
        diamondChance = 5;
        bouncePadChance = 7;
        if (level == 18 || level == 22 || level == 27) {
            diamondChance = 7;
            bouncePadChance = 4;
        } else if (level == 20 || level == 25) {
            diamondChance = 2;
            bouncePadChance = 1;
        }
        // Relief only where the turns are large enough to ease (from level 18 on).
        if (rotationMax >= 96) {
            int relief = ReliefStep();
            if (relief == 1) rotationMax = std::max(95, rotationMax - 7);
            if (relief == 2) rotationMax = std::max(95, rotationMax - 13);
        }
    } else {
        rotationMin = 10;
        diamondChance = 3;
        switch (level % 10) {
            case 0: rotationMax = level < 100 ? 120 : 130; bouncePadChance = 7; break;
            case 1: case 5: case 7: case 9: rotationMax = 115; bouncePadChance = 7; break;
            case 2: case 8: rotationMax = 110; bouncePadChance = 7; break;
            case 3: rotationMax = 105; bouncePadChance = 7; break;
            case 4: rotationMax = 110; bouncePadChance = 3; break;
            case 6: rotationMax = 120; bouncePadChance = 5; break;
        }
        if (IsBonusLevel(level)) {
            diamondChance = 2;
            bouncePadChance = 1;
        }
        int relief = ReliefStep();
        if (relief == 1) rotationMax = std::max(100, rotationMax - 7);
        if (relief == 2) rotationMax = std::max(100, rotationMax - 15);
    }
}

void LevelGenerator::MakeLevel(GameManager* manager) {
    SetLevelSettings(GameData::GetLevel());
    engine::Color connectionColor = levelThemes[static_cast<size_t>(selectedLevelTheme)]->platformConnectionPartColor;

    float height = startHeight;
    float angle = static_cast<float>(startRotation);
    bool belowHasDiamond = false;
    platforms_.clear();
    withPieces_ = 0;
    platforms_.reserve(static_cast<size_t>(std::max(levelSize, 0)));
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
        piece->SetManager(manager);

        int drawn = engine::Random::Range(rotationMin, rotationMax);
        int direction = engine::Random::Range(0, 2);
        // The first step is always 40 degrees, so every level opens the same gentle way.
        int turn = i == 0 ? 40 : drawn;
        angle += direction == 0 ? -static_cast<float>(turn) : static_cast<float>(turn);
        height += yOffset;
        belowHasDiamond = hasDiamond;
        platforms_.push_back(piece);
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
        for (const Platform* piece : platforms_) {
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
