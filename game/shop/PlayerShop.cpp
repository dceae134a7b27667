/*
 * Runs the hat shop around one index, current, which picks the catalogue entry, its mannequin and
 * the camera target. Start builds the row and sets the index; swipes and the side controls change
 * it through ChangeCharacter, and UpdateCamera then refreshes the target and the controls. Buying
 * changes the record first and the screen later: coroutines wait on the shared purchase before
 * showing it or leaving the scene.
 */
#include "game/shop/PlayerShop.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "game/data/GameData.h"
#include "game/data/GameConfiguration.h"
#include "game/data/PlaySession.h"
#include "game/shop/RewardedDiamonds.h"
#include "game/data/SceneName.h"
#include "game/level/Player.h"
#include "game/shop/DiamondTally.h"
#include "game/shop/PlayerHat.h"
#include "game/shop/PlayerOutFit.h"
#include "platform/ads/AdsManager.h"
#include "platform/services/Haptics.h"

void PlayerShop::Awake() {
    // Diamonds that come in (a rewarded ad's, however late) roll up on the label; those a purchase
    // takes show once its save is on the disk (ShowPurchase).
    coinsChangedId = GameData::CoinsChanged().Add([this](int before, int count) {
        if (count > 0) ShowDiamondsRolledFrom(before);
    });
    if (!playerPrefab) {
        engine::Debug::LogWarning("No player prefab");
    } else if (playerPrefab->prototype().GetComponent<PlayerOutFit>()->playerHats.empty()) {
        engine::Debug::LogWarning("No hats in the catalogue");
    }
}

// The listener captures this shop, so it must go before the shop does; otherwise a late reward
// would call into a destroyed object.
void PlayerShop::OnDestroy() { GameData::CoinsChanged().Remove(coinsChangedId); }

void PlayerShop::Start() {
    // Set ahead of the early returns, so the control is right even in an empty shop.
    rewarededAdCoinsButton->SetActive(PlaySession::IsRewardedAdCoinsReady());
    if (!playerPrefab) return;  // warned at Awake; an empty shop rather than a crash
    playerHats = playerPrefab->prototype().GetComponent<PlayerOutFit>()->playerHats;
    if (playerHats.empty()) return;  // warned at Awake, as a missing template is
    current = 0;
    glm::vec3 position{0.0f, 1.0f, 0.0f};
    const std::string selected = GameData::GetSelectedHat();
    for (size_t i = 0; i < playerHats.size(); ++i) {
        // Mannequin i stands at x = i * dist, so with dist 3 the row is at 0, 3, 6. UpdateCamera
        // relies on this spacing for its target.
        engine::GameObject* mannequin =
            engine::Instantiate(*playerPrefab, position, playerPrefab->prototype().transform().rotation());
        // A mannequin stands still: no landings, squash or face changes, no fall.
        if (auto* player = mannequin->GetComponent<Player>()) player->SetEnabled(false);
        if (auto* body = mannequin->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
        mannequin->GetComponent<PlayerOutFit>()->SetHat(static_cast<int>(i));
        mannequinCount += 1;
        position += glm::vec3(dist, 0.0f, 0.0f);
        // With no match the shop opens on the first hat.
        if (PlayerHat::Of(*playerHats[i]).hatId == selected) current = static_cast<int>(i);
    }
    // Must follow the loop: the right control depends on the final mannequinCount, and the target
    // on current.
    UpdateCamera();
    // Puts the holder straight on its target, so the shop opens without a glide along the row.
    cameraHolder->transform().SetPosition({dist * static_cast<float>(current), 0.0f, 0.0f});
    UpdateDiamondsLabel();
}

void PlayerShop::Update() {
    engine::Transform& holder = cameraHolder->transform();
    glm::vec3 toTarget = camTarget - holder.position();
    float step = engine::Time::deltaTime * transitionSpeed;
    float distance = glm::length(toTarget);
    // Moves at constant speed and lands exactly on the target. At speed 10 a 0.02 s frame gives a
    // step of 0.2, so 3 units take about 15 frames. The comparison also covers distance 0, which
    // would otherwise divide by zero.
    holder.SetPosition(distance <= step ? camTarget : holder.position() + toTarget * (step / distance));

    if (engine::Input::GetBackDown()) {
        Back();
        return;
    }
    float x = engine::Input::mousePosition().x;
    float now = engine::Time::timeSinceStartup();
    if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began) {
        startPos = x;
        startTime = now;
        canSwitch = true;
        return;
    }
    // A swipe ends with its press: a later press that no touch began cannot finish it.
    if (!engine::Input::GetMouseButton(0)) canSwitch = false;
    if (!canSwitch) return;
    if (now - startTime > maxDragTime) {
        canSwitch = false;  // too slow: the swipe ends without effect
    } else if (std::abs(startPos - x) > dragDistance) {
        // A finger moving left brings the next hat: from 500 to 380 is 120 pixels, over the limit
        // of 100, and 380 < 500 passes true. Clearing canSwitch afterwards allows one step per
        // touch.
        ChangeCharacter(x < startPos);
        canSwitch = false;
    }
}

void PlayerShop::UpdateCamera() {
    camTarget = {dist * static_cast<float>(current), 0.0f, 0.0f};
    const PlayerHat& hat = PlayerHat::Of(*playerHats[static_cast<size_t>(current)]);
    // The same rule as PlayerHat::IsUnlocked, negated.
    bool locked = !hat.isFree && !GameData::IsHatUnlocked(hat.hatId);
    unlockButton->SetActive(locked);
    priceLabel->SetText(std::to_string(hat.price));
    leftButton->SetActive(current > 0);
    rightButton->SetActive(current < mannequinCount - 1);
    engine::Trace::Emit("shop_view",
                        {{"current", current}, {"hatId", hat.hatId}, {"price", hat.price}, {"locked", locked}});
}

void PlayerShop::UpdateDiamondsLabel() { diamonds->SetText(std::to_string(GameData::GetCoins())); }

void PlayerShop::ChangeCharacter(bool left) {
    if (playerHats.empty()) return;
    // Keeps current within 0 to mannequinCount - 1, which the unchecked indexing of playerHats
    // needs.
    if ((current == 0 && !left) || (current == mannequinCount - 1 && left)) return;
    current += left ? 1 : -1;
    UpdateCamera();
}

void PlayerShop::Unlock() {
    if (playerHats.empty() || !purchase.landed()) return;  // one purchase on its way at a time
    // Read before buying, because the purchase lowers the record's count at once and the roll
    // needs the old one.
    const int before = GameData::GetCoins();
    if (!PlayerHat::Of(*playerHats[static_cast<size_t>(current)]).Unlock(&purchase)) {
        if (priceShake) priceShake->Refuse();
        return;
    }
    StartCoroutine(ShowPurchase(before));
}

// Takes the old count as an argument, since the record already holds the new one by the time the
// wait ends. With 500 diamonds and a price of 200, the label rolls from 500 to 300.
engine::Routine PlayerShop::ShowPurchase(int before) {
    co_await purchase;
    DorvPlatform::Haptics::Vibrate("purchase");
    unlockButton->SetActive(false);
    ShowDiamondsRolledFrom(before);
}

// Leaving earlier would end the shop while a purchase is still being saved. Select and Back both
// leave through here.
engine::Routine PlayerShop::LoadGameAfterPurchase() {
    co_await purchase;
    engine::SceneManager::LoadScene(SceneName::Game);
}

void PlayerShop::Select() {
    if (playerHats.empty()) return;
    const std::string& hatId = PlayerHat::Of(*playerHats[static_cast<size_t>(current)]).hatId;
    GameData::SetSelectedHat(hatId);
    engine::Trace::Emit("hat_selected", {{"hatId", hatId}});
    StartCoroutine(LoadGameAfterPurchase());
}

void PlayerShop::Back() {
    // Reports the hat selected in the record, which may differ from the one in view.
    engine::Trace::Emit("shop_back", {{"hatId", GameData::gameDataStore().selectedHat}});
    StartCoroutine(LoadGameAfterPurchase());
}

void PlayerShop::ShowRewardedAdForCoins() {
    // Hidden as soon as the ad is requested, whatever its outcome; only Start decides the control
    // again, on the next visit.
    rewarededAdCoinsButton->SetActive(false);
    PlaySession::UpdateLastRewardedAdCoinsTime();
    // Not tied to this shop: the reward may come after Select has loaded the Game scene.
    DorvPlatform::AdsManager::Instance().ShowRewardedAd(&RewardedDiamonds::OnRewardedAdComplete);
}

// The label gets the final count first, so it is right even without a tally to roll it.
void PlayerShop::ShowDiamondsRolledFrom(int before) {
    UpdateDiamondsLabel();
    if (tally) tally->Roll(before);
}
