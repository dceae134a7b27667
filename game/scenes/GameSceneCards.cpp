/*
 * Builds two cards that interrupt play, each a tree of controls under the canvas whose buttons
 * call back into game logic. The second-chance card calls GameManager directly and is returned to
 * the caller, while the pause card goes through a PauseMenu component that is added to the
 * manager's object and given the controls it works with. The callbacks hold a reference or a plain
 * pointer, so the manager and its components must outlive the buttons. Inside a card, positions
 * are offsets from its centre, with y growing downwards.
 */
#include "game/scenes/GameSceneCards.h"

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/GameTuning.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/SoundToggle.h"
#include "game/scenes/UiBuilders.h"

using namespace engine;
using namespace UiBuilders;

namespace {
constexpr Color kTakeColor = Rgb(120, 230, 140);
constexpr Color kAdMarkColor = Rgb(255, 210, 80);
// An alpha of 50 out of 255 is about a fifth, so the card shows through.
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

GameObject* BuildSecondChanceCard(GameObject* canvas, GameManager& gm) {
    GameObject* card = Control("SecondChance", canvas, kTopLeft, {540, 900}, {820, 860});
    AddImage(card, ImageShape::RoundedRectangle, kPanelColor);
    AddText(Control("SecondChanceTitle", card, kCentre, {0, -330}, {760, 100}), "SECOND CHANCE?", 72);
    AddText(Control("SecondChanceAdNotice", card, kCentre, {0, -245}, {760, 70}), "Watch an ad to continue", 44, false);
    Image* ring = AddImage(Control("SecondChanceTimer", card, kCentre, {0, -40}, {280, 280}), ImageShape::Ring,
                           Colors::white);
    // A radial fill lets the countdown be shown by changing only the ring's fill amount.
    ring->fillMethod = FillMethod::Radial360;
    gm.secondChanceTimerImage = ring;
    // The leading spaces push the centred word to the right, clear of the mark added below. That
    // mark is 110 wide at -190, so it covers -245 to -135 of a button that reaches from -280 to
    // 280.
    GameObject* take = AddButton("SecondChanceButton", card, kCentre, {0, 195}, {560, 130}, "    CONTINUE", 56,
                                 kTakeColor, [&gm] { gm.SecondChanceButtonClicked(); });
    // The ad mark on the control itself, so the choice reads before the tap.
    GameObject* mark = Control("SecondChanceAdMark", take, kCentre, {-190, 0}, {110, 70});
    AddImage(mark, ImageShape::RoundedRectangle, kAdMarkColor)->cornerRadius = 16.0f;
    AddText(Control("Label", mark, kCentre, {0, 0}, {110, 70}), "AD", 40, true, kButtonTextColor);
    QuietButton("SecondChanceNoThanksButton", card, {0, 335}, {400, 96}, "No thanks",
                [&gm] { gm.SecondChanceDeclined(); });
    return card;
}

// Adds a new PauseMenu on each call, so call it once for each manager.
void BuildPauseMenu(GameObject* canvas, GameManager& gm) {
    auto* menu = gm.gameObject().AddComponent<PauseMenu>();
    menu->manager = &gm;
    // Under the current level's circle, clear of the play area and of the diamonds.
    menu->pauseButton = AddButton("PauseButton", canvas, kTopLeft, {180, 290}, {104, 104}, "II", 52, kButtonColor,
                                  [menu] { menu->Pause(); });

    // Over the whole screen, so no tap reaches the game under it.
    GameObject* card = Control("PauseCard", canvas, kCentre, {0, 0}, {4000, 4000});
    // Created after the pause control on the same canvas, so it draws over that control and takes
    // the taps first.
    AddImage(card, ImageShape::Rectangle, Rgb(20, 15, 40, 150))->raycastTarget = true;
    // A child of the dimmed card, so hiding the card hides the panel and all its buttons with it.
    GameObject* panel = Control("PausePanel", card, kCentre, {0, -40}, {760, 900});
    AddImage(panel, ImageShape::RoundedRectangle, kPanelColor);
    AddText(Control("PauseTitle", panel, kCentre, {0, -340}, {700, 110}), "PAUSED", 84);
    AddButton("ResumeButton", panel, kCentre, {0, -170}, {520, 140}, "RESUME", 60, kTakeColor,
              [menu] { menu->Resume(); });
    // Sound and vibration side by side, as a phone's quick settings.
    auto* sound = panel->AddComponent<SoundToggle>();
    // The pair is 250 wide at -135 and 135, covering -260 to -10 and 10 to 260: a gap of 20, and
    // the same 520 overall as the resume button.
    GameObject* soundButton = AddButton("PauseSoundButton", panel, kCentre, {-135, 10}, {250, 110}, "SOUND ON", 34,
                                        kButtonColor, [sound] { sound->Toggle(); });
    // Takes the text that AddButton put below the button, so the toggle can rewrite it.
    sound->label = soundButton->GetComponentInChildren<Text>();
    // The longer label gets a smaller size, 30 against 34, in a button of equal width.
    GameObject* vibration = AddButton("VibrationButton", panel, kCentre, {135, 10}, {250, 110}, "VIBRATION ON", 30,
                                      kButtonColor, [menu] { menu->ToggleVibration(); });
    menu->vibrationLabel = vibration->GetComponentInChildren<Text>();
    QuietButton("PausePrivacyButton", panel, {0, 180}, {400, 96}, "Privacy", [menu] { menu->OpenPrivacy(); });
    menu->pauseCard = card;
}
