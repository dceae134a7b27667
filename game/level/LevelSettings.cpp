#include "game/level/LevelSettings.h"

#include <algorithm>
#include <iterator>

namespace {
// Every level gets its full count of storeys. Only a level no one reaches by playing (a damaged
// or edited save: the level is any 32-bit number; 25,000 levels at a minute each are 17 days of
// play without a break) is held to a bound, where the tower would take the game past its memory:
// a storey keeps about 0.65 KB while its level lasts, so 50,000 of them (level 24,978 on) take
// 32 MB, what is left of the game's 200 MB in a window beside the driver's 160 MB and the rest
// of the scene. 2·L+45 itself would leave the int at level 1,073,741,802.
constexpr long long kMostStoreys = 50'000;

constexpr int kRotationMin = 10;  // the same for every level
// A band's rotationMax that grows with the level: 2·L + 60.
constexpr int kGrowing = -1;

// The levels up to 30, band by band: the turns' upper bound and the chances.
struct Band {
    int lastLevel;
    int rotationMax;
    int diamondChance;
    int bouncePadChance;
};
constexpr Band kBands[] = {
    {0, 35, 3, -1},  // the first level, and any negative saved level
    {4, 45, 2, -1},
    {8, 60, 3, 7},
    {15, 90, 4, 7},
    {30, kGrowing, 5, 7},
};

// From level 31 on, by the level's last digit (130 for a round level from 100 on).
struct ByDigit {
    int rotationMax;
    int bouncePadChance;
};
constexpr ByDigit kByLastDigit[10] = {{120, 7}, {115, 7}, {110, 7}, {105, 7}, {110, 3},
                                      {115, 7}, {120, 5}, {115, 7}, {110, 7}, {115, 7}};
constexpr int kRoundLevelFrom100 = 130;
constexpr int kDiamondChanceFrom31 = 3;

// Levels whose own chances replace their band's or digit's: bonus levels full of diamonds and
// bounce pads, and a few with more pads and fewer diamonds.
struct Special {
    int level;
    int diamondChance;
    int bouncePadChance;
};
constexpr Special kSpecials[] = {{6, 3, 2},  {8, 3, 2},  {10, 2, 1}, {15, 2, 1}, {18, 7, 4},
                                 {20, 2, 1}, {22, 7, 4}, {25, 2, 1}, {27, 7, 4}, {37, 2, 1},
                                 {47, 2, 1}, {55, 2, 1}, {73, 2, 1}, {88, 2, 1}, {99, 2, 1}};

// The relief narrows the turns of a level the player keeps failing, by step (none, 1, 2), never
// below the floor, and only where the turns reach above it (from level 18 on).
struct Relief {
    int fromLevel;
    int floor;
    int easing[3];
};
constexpr Relief kReliefs[] = {{16, 95, {0, 7, 13}}, {31, 100, {0, 7, 15}}};

// 0 (none), 1 or 2: from failures since the last completed level and ads shown in total.
int ReliefStep(int failed, int ads) {
    if (failed >= 12 && ads >= 20) return 2;
    if (failed >= 7 && ads >= 10) return 1;
    return 0;
}

void Ease(LevelSettings& settings, int level, int step) {
    const Relief* relief = nullptr;
    for (const Relief& row : kReliefs)
        if (level >= row.fromLevel) relief = &row;
    if (!relief || settings.rotationMax <= relief->floor) return;
    settings.rotationMax = std::max(relief->floor, settings.rotationMax - relief->easing[step]);
}
}  // namespace

int LevelSettings::LevelSizeOf(int level) {
    if (level <= 0) return 10;  // a negative saved level builds the first level
    if (level <= 4) return 5 * level + 10;
    if (level <= 15) return 5 * level;
    return static_cast<int>(std::min(2LL * level + 45, kMostStoreys));
}

LevelSettings LevelSettings::For(int level, int failed, int ads) {
    LevelSettings settings;
    settings.levelSize = LevelSizeOf(level);
    settings.rotationMin = kRotationMin;
    auto band = std::find_if(std::begin(kBands), std::end(kBands), [level](const Band& b) { return level <= b.lastLevel; });
    if (band != std::end(kBands)) {
        settings.rotationMax = band->rotationMax == kGrowing ? 2 * level + 60 : band->rotationMax;
        settings.diamondChance = band->diamondChance;
        settings.bouncePadChance = band->bouncePadChance;
    } else {
        const ByDigit& digit = kByLastDigit[level % 10];
        settings.rotationMax = level % 10 == 0 && level >= 100 ? kRoundLevelFrom100 : digit.rotationMax;
        settings.diamondChance = kDiamondChanceFrom31;
        settings.bouncePadChance = digit.bouncePadChance;
    }
    for (const Special& special : kSpecials) {
        if (special.level != level) continue;
        settings.diamondChance = special.diamondChance;
        settings.bouncePadChance = special.bouncePadChance;
    }
    Ease(settings, level, ReliefStep(failed, ads));
    return settings;
}
