#pragma once
// What a level's number makes of its tower: the count of storeys, the range of turns between
// neighbours and the chances of diamonds and bounce pads, eased for a level the player keeps
// failing. A rule of its own, read from tables, so that it can be asked without a scene.

struct LevelSettings {
    int levelSize = 0;        // storeys
    int rotationMin = 0;      // smallest turn between neighbours (inclusive), degrees
    int rotationMax = 0;      // upper bound of that turn (exclusive)
    int diamondChance = 0;    // 1 in diamondChance on an eligible platform
    int bouncePadChance = 0;  // 1 in bouncePadChance; negative: no bounce pads

    // The settings of `level`, after `failed` failures since the last completed level with `ads`
    // ads shown on the installation (the relief for a level failed often).
    static LevelSettings For(int level, int failed, int ads);
    // The number of storeys of a level: the table's, for any level a player reaches.
    static int LevelSizeOf(int level);
};
