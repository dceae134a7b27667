#include "game/shop/PlayerHat.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "game/data/GameData.h"
#include "platform/services/AnalyticsManager.h"

bool PlayerHat::IsUnlocked() const { return isFree || GameData::IsHatUnlocked(hatId); }

bool PlayerHat::Unlock() {
    if (IsUnlocked()) return true;
    if (GameData::GetCoins() < price) return false;
    GameData::BuyHat(hatId, price);
    engine::Trace::Emit("hat_bought", {{"hatId", hatId}, {"price", price}, {"coins", GameData::GetCoins()}});
    DorvPlatform::AnalyticsManager::LogEvent_BuyHat(hatId, price);
    return true;
}

PlayerHat& PlayerHat::Of(const engine::Template& hat) { return *hat.prototype().GetComponent<PlayerHat>(); }
