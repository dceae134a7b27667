/*
 * Answers whether a hat may be worn and spends saved coins on it; GameData holds both the balance
 * and the unlocked hats, so parts with the same hatId agree at once.
 */
#include "game/shop/PlayerHat.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "game/data/GameData.h"
#include "platform/services/AnalyticsManager.h"

bool PlayerHat::IsUnlocked() const { return isFree || GameData::IsHatUnlocked(hatId); }

bool PlayerHat::Unlock() {
    if (IsUnlocked()) return true;
    // At a price of 50, 50 coins pass and 49 are refused before the record is touched.
    if (GameData::GetCoins() < price) return false;
    // A save that fails leaves the hat bought in memory; the next save point tries again.
    try {
        GameData::BuyHat(hatId, price);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[GAME] Progress cannot be saved, playing on: ") + error.what());
    }
    engine::Trace::Emit("hat_bought", {{"hatId", hatId}, {"price", price}, {"coins", GameData::GetCoins()}});
    DorvPlatform::AnalyticsManager::LogEvent_BuyHat(hatId, price);
    return true;
}

// Dereferences without a check, so the template's prototype must carry a PlayerHat.
PlayerHat& PlayerHat::Of(const engine::Template& hat) { return *hat.prototype().GetComponent<PlayerHat>(); }
