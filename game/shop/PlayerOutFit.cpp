/*
 * Hangs one hat copy on the anchor by catalogue index; Start only turns the saved identifier into
 * that index and hands it to SetHat.
 */
#include "game/shop/PlayerOutFit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "game/data/GameData.h"
#include "game/shop/PlayerHat.h"

void PlayerOutFit::Start() {
    if (hat) return;
    const std::string selected = GameData::GetSelectedHat();
    for (size_t i = 0; i < playerHats.size(); ++i) {
        // The search runs to the end: with duplicate identifiers the last entry stays on, and with
        // no match no hat is worn.
        if (PlayerHat::Of(*playerHats[i]).hatId == selected) SetHat(static_cast<int>(i));
    }
}

void PlayerOutFit::SetHat(int hatIndex) {
    if (hat) engine::Destroy(hat);
    const engine::Template& original = *playerHats.at(static_cast<size_t>(hatIndex));
    hat = engine::Instantiate(original);
    hat->transform().SetParent(&hatPosition->transform(), false);
    const engine::Scene* scene = gameObject().scene();
    engine::Trace::Emit("hat_worn", {{"hatId", PlayerHat::Of(original).hatId}, {"scene", scene ? scene->name : ""}});
}
