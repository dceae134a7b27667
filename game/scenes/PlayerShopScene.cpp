// The hat shop scene: a row of pedestals with the mannequins the shop lines up on them, the
// camera holder that glides along the row, and the controls: left and right, buy with the price,
// select, the diamonds and the rewarded "+20".
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/data/SceneName.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/GameTuning.h"
#include "game/scenes/GameSceneCards.h"
#include "game/scenes/HatTemplates.h"
#include "game/scenes/LevelPieces.h"
#include "game/scenes/ShopLooks.h"
#include "game/scenes/UiBuilders.h"
#include "game/shop/PlayerShop.h"
#include "game/shop/RewardedAdButton.h"

using namespace engine;
using namespace GameTuning;
using namespace UiBuilders;

namespace {

// The row: mannequins 2 apart, so only the one in view fills the narrow portrait frame.
constexpr float kDist = 2.0f;
constexpr float kMaxDragTime = 0.6f;
constexpr float kDragDistance = 120.0f;  // about a ninth of a phone's width
// Units per second: a move to the next hat takes 0.4 s, a slide the eye follows.
constexpr float kTransitionSpeed = 5.0f;
// The camera, relative to its holder: in front of the mannequin (which stands at height 1) and
// a little above, looking at the hat.
constexpr glm::vec3 kShopCameraPosition{0.0f, 1.75f, -3.3f};
constexpr glm::vec3 kShopCameraLookAt{0.0f, 1.12f, 0.0f};
constexpr Color kShopSky = Rgb(150, 200, 240);
constexpr Color kPedestalColor = Rgb(250, 250, 245);
constexpr Color kFloorColor = Rgb(170, 150, 230);
constexpr Color kSelectColor = Rgb(120, 230, 140);

// Shows the name of the hat in view (its template's name) under the shop's title.
class HatNameLabel : public Component {
public:
    PlayerShop* shop = nullptr;
    Text* label = nullptr;
    void LateUpdate() override {
        const auto& hats = shop->GetPlayerHats();
        if (hats.empty()) return;
        const std::string& name = hats[static_cast<size_t>(shop->GetCurrent())]->name;
        if (label->text() != name) label->SetText(name);
    }
};

void BuildStage(int mannequins) {
    static const MeshPtr pedestal = Meshes::Cylinder(0.42f, 1.0f, 40);
    static const MeshPtr floor = Meshes::Box({1.0f, 0.2f, 1.0f});
    auto material = [](const char* name, Color color, float rim) {
        auto m = std::make_shared<Material>(name, color);
        m->rim = rim;
        return m;
    };
    static const MaterialPtr pedestalMaterial = material("Pedestal", kPedestalColor, 0.2f);
    static const MaterialPtr floorMaterial = material("Floor", kFloorColor, 0.0f);

    GameObject* stage = GameObject::Create("Stage");
    GameObject* ground = GameObject::Create("Floor", &stage->transform());
    float length = kDist * static_cast<float>(mannequins) + 20.0f;
    ground->transform().localPosition = {kDist * static_cast<float>(mannequins - 1) * 0.5f, -0.1f, 3.0f};
    ground->transform().localScale = {length, 1.0f, 16.0f};
    auto* groundRenderer = ground->AddComponent<MeshRenderer>();
    groundRenderer->mesh = floor;
    groundRenderer->SetMaterial(floorMaterial);
    // The egg's lowest point: where a mannequin at height 1 meets its pedestal.
    const float top = 1.0f - kEggHeight * 0.5f;
    for (int i = 0; i < mannequins; ++i) {
        GameObject* stand = GameObject::Create("Pedestal", &stage->transform());
        stand->transform().localPosition = {kDist * static_cast<float>(i), 0.0f, 0.0f};
        stand->transform().localScale = {1.0f, top, 1.0f};
        auto* renderer = stand->AddComponent<MeshRenderer>();
        renderer->mesh = pedestal;
        renderer->SetMaterial(pedestalMaterial);
    }
}

void BuildShopUi(PlayerShop& shop) {
    GameObject* canvas = Control("Canvas", nullptr, kCentre, {0, 0}, RectTransform::kReferenceResolution);

    // Back to the game at the top-left, where players look for it; the title beside it.
    AddButton("ShopBackButton", canvas, kTopLeft, {100, 150}, {130, 120}, "<", 72, kButtonColor,
              [&shop] { shop.Back(); });
    AddShadowedText(Control("ShopTitle", canvas, kTopLeft, {470, 150}, {560, 120}), "HAT SHOP", 96);
    Text* name = AddShadowedText(Control("HatName", canvas, kTopLeft, {540, 330}, {1000, 90}), "", 64);
    shop.nameLabel = name;
    shop.diamonds = AddDiamondCounter(canvas, {900, 150});

    // The rewarded offer: its AD mark (as the game's), "+", the amount that RewardedAdButton
    // writes, and a diamond.
    GameObject* rewarded = AddButton("RewardedAdCoinsButton", canvas, kTopLeft, {880, 260}, {300, 96}, "", 48,
                                     kButtonColor, [&shop] { shop.ShowRewardedAdForCoins(); });
    AddAdMark("RewardedAdCoinsAdMark", rewarded, {-100, 0}, {76, 54}, 32);
    AddText(Control("Plus", rewarded, kCentre, {-36, 0}, {50, 90}), "+", 52, true, kButtonTextColor);
    Text* amount = AddText(Control("Amount", rewarded, kCentre, {24, 0}, {90, 90}), "", 48, true, kButtonTextColor);
    AddImage(Control("Icon", rewarded, kCentre, {100, 0}, {40, 48}), ImageShape::Diamond, kDiamondColor);
    rewarded->AddComponent<RewardedAdButton>()->coinsAmountText = amount;
    shop.rewarededAdCoinsButton = rewarded;

    // The left control shows the previous hat, the right one the next.
    shop.leftButton = AddButton("ShopLeftButton", canvas, kTopLeft, {110, 1000}, {150, 150}, "<", 84, kButtonColor,
                                [&shop] { shop.ChangeCharacter(false); });
    shop.rightButton = AddButton("ShopRightButton", canvas, kTopLeft, {970, 1000}, {150, 150}, ">", 84,
                                 kButtonColor, [&shop] { shop.ChangeCharacter(true); });

    GameObject* select = AddButton("ShopSelectButton", canvas, kTopLeft, {540, 1640}, {560, 150}, "SELECT", 64,
                                   kSelectColor, [&shop] { shop.Select(); });
    // Created after the select control and over it, a little larger: while the hat in view is
    // locked, a press there buys and the select control cannot be reached.
    GameObject* unlock = AddButton("ShopUnlockButton", canvas, kTopLeft, {540, 1640}, {600, 170}, "BUY", 64,
                                   kBuyColor, [&shop] { shop.Unlock(); });
    // The price rides with the buy control: shown while the hat is locked.
    GameObject* price = Control("Price", unlock, kCentre, {0, -150}, {300, 90});
    AddImage(price, ImageShape::RoundedRectangle, Rgb(30, 25, 60, 120))->cornerRadius = 45.0f;
    AddImage(Control("PriceIcon", price, kCentre, {-80, 0}, {48, 56}), ImageShape::Diamond, kDiamondColor);
    shop.priceLabel = AddText(Control("PriceLabel", price, kCentre, {30, 0}, {160, 90}), "0", 60);
    shop.unlockButton = unlock;

    canvas->AddComponent<HatNameLabel>()->label = name;
    canvas->GetComponent<HatNameLabel>()->shop = &shop;
    AddShopMoments(shop, canvas, select->GetComponentInChildren<Text>());
}

void BuildPlayerShopScene() {
    Scene& scene = SceneManager::GetActiveScene();
    std::vector<const Template*> hats = AddHatTemplates(scene);
    const Template* body = scene.AddTemplate(std::make_unique<Template>("Player", [hats] { return BuildPlayerBody(hats); }));

    GameObject* holder = GameObject::Create("CameraHolder");
    GameObject* cameraObject = GameObject::Create("Main Camera", &holder->transform());
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    camera->backgroundColor = kShopSky;
    cameraObject->transform().localPosition = kShopCameraPosition;
    cameraObject->transform().LookAt(kShopCameraLookAt);

    BuildStage(static_cast<int>(hats.size()));

    auto* shop = GameObject::Create("PlayerShop")->AddComponent<PlayerShop>();
    shop->playerPrefab = body;
    shop->dist = kDist;
    shop->maxDragTime = kMaxDragTime;
    shop->dragDistance = kDragDistance;
    shop->cameraHolder = holder;
    shop->transitionSpeed = kTransitionSpeed;
    BuildShopUi(*shop);
    AddShopLooks(*shop);
}

}  // namespace

void RegisterPlayerShopScene() {
    SceneManager::Register(SceneName::PlayerShop, kPlayerShopBuildIndex, BuildPlayerShopScene);
}
