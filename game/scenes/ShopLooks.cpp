#include "game/scenes/ShopLooks.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "game/data/GameData.h"
#include "game/data/PlaySession.h"
#include "game/scenes/GameSceneCards.h"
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

const PlayerHat& HatInView(const PlayerShop& shop) {
    return PlayerHat::Of(*shop.GetPlayerHats()[static_cast<size_t>(shop.GetCurrent())]);
}

// The select control says WEARING on the hat the egg wears (the first, free hat while none has
// been chosen), SELECT on any other.
class SelectButtonLook : public Component {
public:
    PlayerShop* shop = nullptr;
    Text* label = nullptr;
    void LateUpdate() override {
        if (shop->GetPlayerHats().empty()) return;
        const std::string selected = GameData::GetSelectedHat();
        bool worn = HatInView(*shop).hatId == selected || (selected.empty() && shop->GetCurrent() == 0);
        const char* text = worn ? "WEARING" : "SELECT";
        if (label->text() != text) label->SetText(text);
    }
};

// A hat just bought gets its moment: a burst of gold at the mannequin, its sound, and a banner
// with "UNLOCKED!" and the hat's name that fades after a little while.
class UnlockMoment : public Component {
public:
    PlayerShop* shop = nullptr;
    ParticleSystem* burst = nullptr;
    AudioSource* sound = nullptr;
    GameObject* banner = nullptr;
    Text* nameText = nullptr;
    float seconds = 1.8f;

    void Start() override { banner->SetActive(false); }
    void LateUpdate() override {
        if (shop->GetPlayerHats().empty()) return;
        // A purchase is celebrated once it is on the disk, as the shop shows it.
        bool unlocked = HatInView(*shop).IsUnlocked() && !shop->IsPurchaseOnItsWay();
        if (shop->GetCurrent() == seenCurrent_ && unlocked && !seenUnlocked_) Celebrate();
        seenCurrent_ = shop->GetCurrent();
        seenUnlocked_ = unlocked;
        if (!banner->activeSelf()) return;
        shownFor_ += Time::deltaTime;
        if (shownFor_ >= seconds) banner->SetActive(false);
    }

private:
    void Celebrate() {
        burst->transform().SetPosition({shop->dist * static_cast<float>(shop->GetCurrent()), 1.5f, -0.3f});
        burst->Play();
        sound->Play();
        nameText->SetText(shop->GetPlayerHats()[static_cast<size_t>(shop->GetCurrent())]->name);
        banner->SetActive(true);
        shownFor_ = 0.0f;
    }
    int seenCurrent_ = -1;
    bool seenUnlocked_ = false;
    float shownFor_ = 0.0f;
};

// A refused purchase says why: "Not enough diamonds", and, when a rewarded ad is ready, offers
// the +20 there and then. The notice goes after a little while, or when the hat in view changes.
class RefusalNotice : public Component {
public:
    PlayerShop* shop = nullptr;
    GameObject* notice = nullptr;
    GameObject* offer = nullptr;
    float seconds = 2.5f;

    void Start() override { notice->SetActive(false); }
    void LateUpdate() override {
        bool shaking = shop->priceShake && shop->priceShake->shaking();
        if (shaking && !wasShaking_) Show();
        wasShaking_ = shaking;
        if (!notice->activeSelf()) return;
        shownFor_ += Time::deltaTime;
        if (shownFor_ >= seconds || shop->GetCurrent() != noticeFor_ || HatInView(*shop).IsUnlocked())
            notice->SetActive(false);
    }

private:
    void Show() {
        offer->SetActive(PlaySession::IsRewardedAdCoinsReady());
        notice->SetActive(true);
        shownFor_ = 0.0f;
        noticeFor_ = shop->GetCurrent();
    }
    bool wasShaking_ = false;
    float shownFor_ = 0.0f;
    int noticeFor_ = 0;
};

}  // namespace

void AddShopMoments(PlayerShop& shop, GameObject* canvas, Text* selectLabel) {
    auto* select = canvas->AddComponent<SelectButtonLook>();
    select->shop = &shop;
    select->label = selectLabel;

    // The unlock banner, under the hat's name, over the mannequin's head.
    GameObject* banner = UiBuilders::Control("UnlockBanner", canvas, UiBuilders::kTopLeft, {540, 500}, {760, 200});
    UiBuilders::AddImage(banner, ImageShape::RoundedRectangle, UiBuilders::kPanelColor)->cornerRadius = 40.0f;
    UiBuilders::AddText(UiBuilders::Control("UnlockTitle", banner, UiBuilders::kCentre, {0, -40}, {720, 90}),
                        "UNLOCKED!", 72, true, kBuyColor);
    Text* name = UiBuilders::AddText(UiBuilders::Control("UnlockName", banner, UiBuilders::kCentre, {0, 50}, {720, 70}),
                                     "", 50);
    GameObject* burstObject = GameObject::Create("UnlockBurst");
    auto* burst = burstObject->AddComponent<ParticleSystem>();
    burst->burstCount = 90;
    burst->startColor = kBuyColor;
    burst->endColor = Rgb(255, 255, 255, 0);
    burst->startSpeed = 3.5f;
    burst->startSize = 0.09f;
    burst->endSize = 0.05f;
    burst->startLifetime = 1.0f;
    burst->gravity = {0.0f, -3.0f, 0.0f};
    auto* moment = canvas->AddComponent<UnlockMoment>();
    moment->shop = &shop;
    moment->burst = burst;
    moment->sound = burstObject->AddComponent<AudioSource>();
    moment->sound->clip = "celebrate";
    moment->banner = banner;
    moment->nameText = name;

    // The refusal notice above the buy control, with the +20 offer when an ad is ready.
    GameObject* notice = UiBuilders::Control("RefusalNotice", canvas, UiBuilders::kTopLeft, {540, 1330}, {760, 210});
    UiBuilders::AddImage(notice, ImageShape::RoundedRectangle, UiBuilders::kPanelColor)->cornerRadius = 40.0f;
    UiBuilders::AddText(UiBuilders::Control("RefusalText", notice, UiBuilders::kCentre, {0, -50}, {720, 80}),
                        "Not enough diamonds", 52);
    GameObject* offer = UiBuilders::AddButton("RefusalOfferButton", notice, UiBuilders::kCentre, {0, 45}, {500, 90},
                                              "      WATCH FOR +20", 38, UiBuilders::kButtonColor,
                                              [&shop, notice] {
                                                  notice->SetActive(false);
                                                  shop.ShowRewardedAdForCoins();
                                              });
    AddAdMark("RefusalOfferAdMark", offer, {-185, 0}, {80, 54}, 32);
    auto* refusal = canvas->AddComponent<RefusalNotice>();
    refusal->shop = &shop;
    refusal->notice = notice;
    refusal->offer = offer;
}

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
