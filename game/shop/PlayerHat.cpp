#include "game/shop/PlayerHat.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "game/data/GameData.h"
#include "platform/services/AnalyticsManager.h"

bool PlayerHat::IsUnlocked() const { return isFree || GameData::IsHatUnlocked(hatId); }

bool PlayerHat::Unlock(engine::Pending* purchase) {
    if (IsUnlocked()) return true;
    if (GameData::GetCoins() < price) return false;
    // A save that fails leaves the hat bought in memory; the next save point tries again.
    engine::Pending save;
    try {
        save = GameData::BuyHat(hatId, price);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[GAME] Progress cannot be saved, playing on: ") + error.what());
    }
    // Told once the purchase is on the disk (or its save failed, which is shown on its own).
    save.Then([hatId = hatId, price = price, coins = GameData::GetCoins()](bool) {
        engine::Trace::Emit("hat_bought", {{"hatId", hatId}, {"price", price}, {"coins", coins}});
        DorvPlatform::AnalyticsManager::LogEvent_BuyHat(hatId, price);
    });
    if (purchase) *purchase = save;
    return true;
}

// Dereferences without a check, so the template's prototype must carry a PlayerHat.
PlayerHat& PlayerHat::Of(const engine::Template& hat) { return *hat.prototype().GetComponent<PlayerHat>(); }
