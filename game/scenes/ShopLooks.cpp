/*
 * Hangs the shop's feedback on controls that already exist and hands the tally and the shake to
 * PlayerShop. AddShopLooks dereferences the shop's diamonds, priceLabel and unlockButton, so all
 * three must be set before it runs. From then on BuyButtonLook polls the saved coins in each
 * LateUpdate.
 */
#include "game/scenes/ShopLooks.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/data/GameData.h"
#include "game/scenes/UiBuilders.h"
#include "game/shop/DiamondTally.h"
#include "game/shop/PlayerHat.h"
#include "game/shop/PlayerShop.h"

using namespace engine;

namespace {

constexpr Color kUnaffordableColor = Rgb(200, 196, 214);
constexpr Color kShortPriceColor = Rgb(255, 140, 140);

// Greys the buy control and reddens the price while the hat in view costs more than the saved
// diamonds; gold and white once they reach.
class BuyButtonLook : public Component {
public:
    PlayerShop* shop = nullptr;
    Image* face = nullptr;
    Text* price = nullptr;
    void LateUpdate() override {
        const auto& hats = shop->GetPlayerHats();
        if (hats.empty()) return;
        // A price equal to the savings still counts as affordable: 50 coins reach a price of 50,
        // 49 do not. The empty check above keeps this index off an empty list.
        bool affordable = GameData::GetCoins() >= PlayerHat::Of(*hats[static_cast<size_t>(shop->GetCurrent())]).price;
        face->color = affordable ? kBuyColor : kUnaffordableColor;
        price->color = affordable ? Colors::white : kShortPriceColor;
    }
};

}  // namespace

void AddShopLooks(PlayerShop& shop) {
    shop.tally = shop.diamonds->GetComponent<DiamondTally>();

    // Shaking the label's parent moves whatever else sits on it, such as the price's icon; a label
    // without a parent shakes alone.
    GameObject* price = shop.priceLabel->transform().parent() ? &shop.priceLabel->transform().parent()->gameObject()
                                                                : &shop.priceLabel->gameObject();
    auto* shake = price->AddComponent<RefusalShake>();
    shake->refuseSound = price->AddComponent<AudioSource>();
    shake->refuseSound->clip = "refuse";
    shop.priceShake = shake;

    auto* look = shop.unlockButton->AddComponent<BuyButtonLook>();
    look->shop = &shop;
    look->face = shop.unlockButton->GetComponent<Image>();
    look->price = shop.priceLabel;
}
