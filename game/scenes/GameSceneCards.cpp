#include "game/scenes/GameSceneCards.h"

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/GameTuning.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/ResumeBeat.h"
#include "game/flow/SoundToggle.h"
#include "game/flow/WaitingSign.h"
#include "game/scenes/UiBuilders.h"
#include "platform/services/Haptics.h"

using namespace engine;
using namespace UiBuilders;

namespace {
constexpr Color kTakeColor = Rgb(120, 230, 140);
constexpr Color kQuietButtonColor = Rgb(255, 255, 255, 50);

// A secondary choice on a dark card: a faint pill with a white label.
GameObject* QuietButton(const char* name, GameObject* card, glm::vec2 position, glm::vec2 size, const char* label,
                        std::function<void()> onClick) {
    GameObject* button = Control(name, card, kCentre, position, size);
    AddImage(button, ImageShape::RoundedRectangle, kQuietButtonColor);
    button->AddComponent<Button>()->AddListener(std::move(onClick));
    // The label takes the button's full size, so its text is centred on the whole pill.
    AddText(Control("Label", button, kCentre, {0, 0}, size), label, 44, false);
    return button;
}
}  // namespace

void SettleControls(GameObject* root) {
    std::vector<Button*> buttons;
    root->GetComponentsInChildren(buttons);
    for (Button* button : buttons) button->settleSeconds = GameTuning::kPressSettleSeconds;
}

void AddAdMark(const char* name, GameObject* control, glm::vec2 position, glm::vec2 size, int fontSize) {
    GameObject* mark = Control(name, control, kCentre, position, size);
    AddImage(mark, ImageShape::RoundedRectangle, Rgb(255, 210, 80))->cornerRadius = size.y * 0.23f;
    AddText(Control("Label", mark, kCentre, {0, 0}, size), "AD", fontSize, true, kButtonTextColor);
}

GameObject* BuildSecondChanceCard(GameObject* canvas, GameManager& gm) {
    GameObject* card = Control("SecondChance", canvas, kTopLeft, {540, 900}, {820, 860});
    AddImage(card, ImageShape::RoundedRectangle, kPanelColor);
    AddText(Control("SecondChanceTitle", card, kCentre, {0, -330}, {760, 100}), "SECOND CHANCE?", 72);
    // The offer: what it costs, the countdown and the two answers.
    GameObject* choice = Control("SecondChanceChoice", card, kCentre, {0, 0}, {820, 860});
    AddText(Control("SecondChanceAdNotice", choice, kCentre, {0, -245}, {760, 70}), "Watch an ad to continue", 44,
            false);
    Image* ring = AddImage(Control("SecondChanceTimer", choice, kCentre, {0, -40}, {280, 280}), ImageShape::Ring,
                           Colors::white);
    ring->fillMethod = FillMethod::Radial360;
    gm.secondChanceTimerImage = ring;
    GameObject* take = AddButton("SecondChanceButton", choice, kCentre, {0, 195}, {560, 130}, "    CONTINUE", 56,
                                 kTakeColor, [&gm] { gm.SecondChanceButtonClicked(); });
    // The ad mark on the control itself, so the choice reads before the tap.
    AddAdMark("SecondChanceAdMark", take, {-190, 0}, {110, 70}, 40);
    QuietButton("SecondChanceNoThanksButton", choice, {0, 335}, {400, 96}, "No thanks",
                [&gm] { gm.SecondChanceDeclined(); });
    gm.secondChanceChoice = choice;

    // After the ad, while its reward may still be on its way: the card says so instead of going.
    GameObject* waiting = Control("SecondChanceWaiting", card, kCentre, {0, 0}, {820, 860});
    Image* sweep = AddImage(Control("SecondChanceWaitingRing", waiting, kCentre, {0, -40}, {180, 180}),
                            ImageShape::Ring, Colors::white);
    sweep->fillMethod = FillMethod::Radial360;
    waiting->AddComponent<WaitingSign>()->sweep = sweep;
    AddText(Control("SecondChanceWaitingText", waiting, kCentre, {0, 160}, {760, 70}), "One moment...", 48, false);
    waiting->SetActive(false);
    gm.secondChanceWaiting = waiting;
    SettleControls(card);  // it shows under a thumb that was steering
    return card;
}

void BuildPauseMenu(GameObject* canvas, GameManager& gm) {
    auto* menu = gm.gameObject().AddComponent<PauseMenu>();
    menu->manager = &gm;
    // Under the current level's circle, clear of the play area and of the diamonds.
    menu->pauseButton = AddButton("PauseButton", canvas, kTopLeft, {180, 290}, {104, 104}, "II", 52, kButtonColor,
                                  [menu] { menu->Pause(); });

    // Over the whole screen, so no tap reaches the game under it.
    GameObject* card = Control("PauseCard", canvas, kCentre, {0, 0}, {4000, 4000});
    AddImage(card, ImageShape::Rectangle, Rgb(20, 15, 40, 150))->raycastTarget = true;
    GameObject* panel = Control("PausePanel", card, kCentre, {0, -40}, {760, 900});
    AddImage(panel, ImageShape::RoundedRectangle, kPanelColor);
    AddText(Control("PauseTitle", panel, kCentre, {0, -340}, {700, 110}), "PAUSED", 84);
    AddButton("ResumeButton", panel, kCentre, {0, -170}, {520, 140}, "RESUME", 60, kTakeColor,
              [menu] { menu->Resume(); });
    // Sound and vibration side by side, as a phone's quick settings; sound alone, centred, on a
    // device that cannot vibrate.
    bool vibrates = DorvPlatform::Haptics::DeviceVibrates();
    auto* sound = panel->AddComponent<SoundToggle>();
    GameObject* soundButton = AddButton("PauseSoundButton", panel, kCentre, {vibrates ? -135.0f : 0.0f, 10}, {250, 110},
                                        "SOUND ON", 34, kButtonColor, [sound] { sound->Toggle(); });
    sound->label = soundButton->GetComponentInChildren<Text>();
    if (vibrates) {
        GameObject* vibration = AddButton("VibrationButton", panel, kCentre, {135, 10}, {250, 110}, "VIBRATION ON", 30,
                                          kButtonColor, [menu] { menu->ToggleVibration(); });
        menu->vibrationLabel = vibration->GetComponentInChildren<Text>();
    }
    QuietButton("PausePrivacyButton", panel, {0, 180}, {400, 96}, "Privacy", [menu] { menu->OpenPrivacy(); });
    menu->pauseCard = card;
    // The control shows as play begins and the card may open on its own (a lost focus): neither
    // takes a tap that was on its way to the tower.
    SettleControls(menu->pauseButton);
    SettleControls(card);

    // The count before play goes on, big in the middle of the screen, over everything but the card.
    auto* beat = gm.gameObject().AddComponent<ResumeBeat>();
    beat->manager = &gm;
    beat->sign = Control("ResumeCount", canvas, kTopLeft, {540, 820}, {260, 260});
    AddImage(beat->sign, ImageShape::Circle, kPanelColor);
    beat->count = AddText(Control("ResumeCountText", beat->sign, kCentre, {0, 0}, {260, 260}), "3", 170);
    gm.resumeBeat = beat;
}
