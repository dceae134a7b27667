#pragma once
// Game-wide constants shared by the Game scene and the hat shop.

struct GameConfiguration {
    // Diamonds given for a rewarded advertisement watched to its reward.
    static constexpr int RewardedAdCoinsAmount = 20;
    // Least time between two taken rewarded-diamond offers, counted from the moment one is taken.
    static constexpr float RewardedAdCoinsIntervalSeconds = 300.0f;
};
