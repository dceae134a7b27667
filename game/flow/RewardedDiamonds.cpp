/*
 * Pays the ad's diamonds into the record, then has whichever of the shop or the game scene is
 * present roll its counter up.
 */
#include "game/flow/RewardedDiamonds.h"

#include "engine/core/Engine.h"
#include "game/data/GameData.h"
#include "game/data/GameConfiguration.h"
#include "game/flow/GameManager.h"
#include "game/shop/PlayerShop.h"

namespace RewardedDiamonds {

void OnRewardedAdComplete(bool userEarnedReward) {
    if (!userEarnedReward) return;
    const int before = GameData::GetCoins();
    GameData::AddCoins(GameConfiguration::RewardedAdCoinsAmount);
    // The diamonds are already added, so leaving here without an engine loses only the display.
    engine::Engine* current = engine::Engine::TryCurrent();
    if (!current) return;
    if (auto* shop = current->FindObjectOfType<PlayerShop>()) shop->ShowDiamondsRolledFrom(before);
    if (auto* game = current->FindObjectOfType<GameManager>()) game->ShowDiamondsRolledFrom(before);
}

}  // namespace RewardedDiamonds
