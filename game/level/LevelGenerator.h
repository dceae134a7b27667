#pragma once
// Builds the level tower once, at the Game scene's start: from the saved level it derives the
// number of platforms, the range of turns between neighbours and the chances of diamonds and
// bounce pads, picks a background colour and a theme, and stacks copies of the platform
// template up the pole, each turned against the one below.
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

class LevelTheme;
class Platform;

class LevelGenerator : public engine::Component {
public:
    const engine::Template* platform = nullptr;
    engine::GameObject* parent = nullptr;  // the level holder (or below it): the tower turns with it
    engine::GameObject* pole = nullptr;
    engine::GameObject* finishLine = nullptr;
    engine::GameObject* body = nullptr;  // the climbing body whose reach the storeys' pieces follow
    float yOffset = 2.5f;       // height between neighbouring platforms
    int rotationMin = 10;       // smallest turn between neighbours (inclusive), degrees
    int rotationMax = 35;       // upper bound of that turn (exclusive)
    float startHeight = 0.0f;   // height of the lowest platform
    int startRotation = 180;    // turn of the lowest platform
    int diamondChance = 3;      // 1 in diamondChance on an eligible platform
    int bouncePadChance = 7;    // 1 in bouncePadChance; negative: no bounce pads
    std::vector<engine::Color> backgroundColors;
    std::vector<LevelTheme*> levelThemes;
    // Storeys up to this far above the body have their pieces (looks, effects, collider): more
    // than the view shows above it and than a bounce pad's jump reaches. The storeys above wait
    // for theirs, so a high level is built in the time of a low one.
    float pieceReach = 30.0f;
    // Once a storey comes within that reach, the storeys this much further up get theirs too: the
    // tower's physics tree is built again for each batch, not for every storey.
    float pieceBatch = 20.0f;

private:
    int levelSize = 0;
    int selectedLevelTheme = 0;

public:
    // The tower is built: its number of platforms (the controller's progress runs over them).
    engine::CallbackList<void(int levelSize)> levelBuilt;

    // Colours, the tower, the levelBuilt signal, then the level_built trace.
    void Start() override;
    // Makes the pieces of the storeys the climbing body comes near.
    void Update() override;

    int GetLevelSize() const { return levelSize; }
    int GetSelectedLevelTheme() const { return selectedLevelTheme; }

private:
    void SetLevelSettings(int level);
    void MakeLevel();
    void TraceLevel() const;
    void MakePiecesNear();

    std::vector<Platform*> storeys;  // bottom to top
    size_t storeysWithPieces = 0;    // the storeys below this index have their pieces
};
