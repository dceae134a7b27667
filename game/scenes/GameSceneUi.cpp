#include "game/scenes/GameSceneUi.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/data/GameData.h"
#include "game/data/GameConfiguration.h"
#include "game/flow/GameManager.h"
#include "game/scenes/GameSceneCards.h"
#include "game/scenes/GameSceneLooks.h"
#include "game/scenes/GameTuning.h"
#include "game/scenes/UiBuilders.h"
#include "game/shop/RewardedAdButton.h"

using namespace engine;
using namespace GameTuning;
using namespace UiBuilders;

namespace {

// A level number in its circle.
Image* LevelCircle(const char* name, const char* textName, GameObject* canvas, glm::vec2 position, Color color,
                   Color textColor, Text*& text) {
    GameObject* circle = Control(name, canvas, kTopLeft, position, {124, 124});
    Image* image = AddImage(circle, ImageShape::Circle, color);
    text = AddText(Control(textName, circle, kCentre, {0, 0}, {124, 124}), "", 56, true, textColor);
    return image;
}

// Whether the last save of the record, or of the preferences, failed.
bool SavesFailing() { return GameData::SaveFailing() || engine::PlayerPrefs::SaveFailing(); }

// Shows its notice while the last save of the record or of the preferences failed and hides it
// once they work again. The notice takes no input, so play goes on under it.
class SaveFailureNotice final : public Component {
public:
    GameObject* notice = nullptr;
    void Update() override {
        if (notice->activeSelf() != SavesFailing()) notice->SetActive(SavesFailing());
    }
};

// Behind the tower: it tints only the sky. Larger than the reference so it covers any screen.
void BuildBackdrop(GameObject* canvas, GameManager& gm) {
    GameObject* overlay = Control("BackgroundOverlay", canvas, kCentre, {0, 0}, {4000, 4000});
    gm.backgroundOverlay = AddImage(overlay, ImageShape::Rectangle, kOverlayColor);
    gm.backgroundOverlay->behindWorld = true;
    AddHudScrim(canvas);
}

// Between the diamonds and the top of the egg's bounce. The one instruction is the hint with the
// hand under the tower.
void BuildTitle(GameObject* canvas, GameManager& gm) {
    GameObject* title = Control("Title", canvas, kTopLeft, kTitleCentre, {760, 150});
    AddShadowedText(title, "EGGSCEND", 132);
    title->AddComponent<Animator>()->clips.push_back(AlphaClip("Hide", 1.0f, 0.0f, 0.35f, true));
    gm.title = title;
}

// Level circles at the top, the progress bar between them (hidden until play begins).
void BuildLevelProgress(GameObject* canvas, GameManager& gm) {
    GameObject* rightBackground = Control("RightBackground", canvas, kTopLeft, {900, 150}, {168, 168});
    AddImage(rightBackground, ImageShape::Ring, Colors::white)->ringThickness = 0.1f;
    rightBackground->SetActive(false);
    gm.rightBackground = rightBackground;
    gm.leftCircle = LevelCircle("LeftCircle", "LeftText", canvas, {180, 150}, kCurrentLevelColor, Colors::white,
                                gm.leftText);
    // Dark digits: they read on the light circle and on the level colour it takes at the end.
    gm.rightCircle = LevelCircle("RightCircle", "RightText", canvas, {900, 150}, kNextLevelColor, kUiInkColor,
                                 gm.rightText);

    GameObject* progress = Control("ProgressIndicator", canvas, kTopLeft, {540, 150}, {540, 36});
    AddImage(Control("ProgressBack", progress, kCentre, {0, 0}, {540, 36}), ImageShape::RoundedRectangle,
             Rgb(255, 255, 255, 110))->cornerRadius = 18.0f;
    Image* bar = AddImage(Control("ProgressBar", progress, kCentre, {0, 0}, {540, 36}), ImageShape::RoundedRectangle,
                          kCurrentLevelColor);
    bar->cornerRadius = 18.0f;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.0f;
    gm.progressBar = bar;
    progress->SetActive(false);
    gm.progressIndicator = progress;
}

// Diamonds under the next level's circle, the rewarded-diamonds offer beside them, both above the
// title. The offer names the amount the reward adds, as the shop's does, and carries the same ad
// mark as the second chance's control, so it reads as an ad before the tap.
void BuildDiamonds(GameObject* canvas, GameManager& gm) {
    gm.diamondCount = AddDiamondCounter(canvas, {900, 270});
    const std::string offer = "    +" + RewardedAdButton::FormatN0(GameConfiguration::RewardedAdCoinsAmount);
    GameObject* button = AddButton("RewardedAdCoinsButton", canvas, kTopLeft, {600, 270}, {240, 80}, offer, 44,
                                   kButtonColor, [&gm] { gm.ShowRewardedAdForCoins(); });
    AddAdMark("RewardedAdCoinsAdMark", button, {-66, 0}, {80, 54}, 32);
    SettleControls(button);  // it shows again as an attempt ends, where a thumb may still be
    gm.rewarededAdCoinsButton = button;
}

// Under the lowest platform the hint, and under it the menu; the privacy control at the bottom.
void BuildHintAndMenu(GameObject* canvas, GameManager& gm) {
    GameObject* hint = Control("HoldToRotate", canvas, kTopLeft, {540, 1470}, {760, 260});
    AddImage(Control("Hand", hint, kCentre, {0, -50}, {140, 140}), ImageShape::Hand, Colors::white);
    AddShadowedText(Control("HoldText", hint, kCentre, {0, 80}, {760, 80}), "HOLD AND DRAG TO ROTATE", 50);
    gm.holdToRotate = hint;

    GameObject* menu = Control("StartButtons", canvas, kTopLeft, {540, 1690}, {820, 140});
    AddButton("ShopButton", menu, kCentre, {-210, 0}, {360, 130}, "SHOP", 52, kButtonColor,
              [&gm] { gm.OpenPlayerShopScene(); });
    AddButton("RecordsButton", menu, kCentre, {210, 0}, {360, 130}, "RECORDS", 52, kButtonColor,
              [&gm] { gm.OpenLeaderboard(); });
    gm.startButtons = menu;
    gm.privacyButton = AddButton("PrivacyButton", canvas, kTopLeft, {130, 1850}, {220, 76}, "Privacy", 36,
                                 Rgb(255, 255, 255, 160), [&gm] { gm.ShowConsentDialog(); });
}

// The panel the review prompt fills.
void BuildRateUsPanel(GameObject* canvas, GameManager& gm) {
    GameObject* rateUs = Control("RateUsPanel", canvas, kTopLeft, {540, 900}, {860, 620});
    AddImage(rateUs, ImageShape::RoundedRectangle, kPanelColor);
    AddText(Control("RateUsTitle", rateUs, kCentre, {0, -180}, {800, 100}), "ENJOYING EGGSCEND?", 64);
    AddButton("RateButton", rateUs, kCentre, {0, 40}, {520, 130}, "RATE US", 56, Rgb(255, 210, 80),
              [&gm] { gm.RateUsPanel_Rate(); });
    AddButton("LaterButton", rateUs, kCentre, {0, 200}, {520, 110}, "LATER", 48, kButtonColor,
              [&gm] { gm.RateUsPanel_Close(); });
    gm.rateUsPanel = rateUs;
}

// The player's own records behind the records control; built hidden, over the whole screen so
// that no tap reaches the game while it is open.
void BuildRecordsPanel(GameObject* canvas, GameManager& gm) {
    GameObject* records = Control("RecordsPanel", canvas, kCentre, {0, 0}, {4000, 4000});
    AddImage(records, ImageShape::Rectangle, Rgb(20, 15, 40, 170))->raycastTarget = true;
    GameObject* card = Control("RecordsCard", records, kCentre, {0, -60}, {820, 760});
    AddImage(card, ImageShape::RoundedRectangle, kPanelColor);
    AddText(Control("RecordsTitle", card, kCentre, {0, -280}, {760, 100}), "YOUR RECORDS", 72);
    gm.recordsText = AddText(Control("RecordsText", card, kCentre, {0, -20}, {760, 360}), "", 52, false);
    AddButton("RecordsCloseButton", card, kCentre, {0, 270}, {420, 120}, "CLOSE", 52, kButtonColor,
              [&gm] { gm.CloseLeaderboard(); });
    records->SetActive(false);
    gm.recordsPanel = records;
}

// Above the level circles, out of the way of play.
void BuildSaveNotice(GameObject* canvas) {
    GameObject* saveNotice = Control("SaveNotice", canvas, kTopLeft, {540, 40}, {1000, 60});
    AddShadowedText(saveNotice, "Progress cannot be saved", 36);
    saveNotice->SetActive(SavesFailing());
    canvas->AddComponent<SaveFailureNotice>()->notice = saveNotice;
}

}  // namespace

// Later groups draw over earlier ones and take a tap first.
void BuildGameSceneUi(GameManager& gm) {
    GameObject* canvas = Control("Canvas", nullptr, kCentre, {0, 0}, RectTransform::kReferenceResolution);
    BuildBackdrop(canvas, gm);
    BuildTitle(canvas, gm);
    BuildLevelProgress(canvas, gm);
    BuildDiamonds(canvas, gm);
    BuildHintAndMenu(canvas, gm);
    gm.tapToRestart = BuildFailureCard(canvas);
    BuildCompleteCard(canvas, gm);
    gm.secondChance = BuildSecondChanceCard(canvas, gm);  // the panel a rewarded ad fills
    BuildRateUsPanel(canvas, gm);
    BuildRecordsPanel(canvas, gm);
    BuildPauseMenu(canvas, gm);
    BuildSaveNotice(canvas);
}
