/*
 * Credits the configured amount through GameData, using no scene object; an unearned reward
 * changes nothing.
 */
#include "game/shop/RewardedDiamonds.h"

#include "game/data/GameConfiguration.h"
#include "game/data/GameData.h"

namespace RewardedDiamonds {

void OnRewardedAdComplete(bool userEarnedReward) {
    if (userEarnedReward) GameData::AddCoins(GameConfiguration::RewardedAdCoinsAmount);
}

}  // namespace RewardedDiamonds
