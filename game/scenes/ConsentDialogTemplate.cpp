#include "game/scenes/ConsentDialogTemplate.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/device/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/GameTuning.h"
#include "game/scenes/UiBuilders.h"
#include "platform/services/ConsentDialog.h"
#include "platform/services/ConsentManager.h"

using namespace engine;
using namespace UiBuilders;
using DorvPlatform::ConsentDialog;

namespace {

constexpr glm::vec2 kCardSize{960, 1480};
constexpr Color kCardColor = Rgb(252, 250, 255);
constexpr Color kInk = GameTuning::kUiInkColor;
constexpr Color kSoftInk = Rgb(95, 95, 125);
constexpr Color kChoiceColor = Rgb(255, 214, 80);  // both choices alike: neither is pushed
// For buttons that only lead somewhere: the partner list, the policy and the way back.
constexpr Color kLinkColor = Rgb(236, 232, 248);

// One screen of the card: its title and its text (centred in `bodyHeight` below the title).
GameObject* Screen(const char* name, GameObject* card, const char* title, const std::string& body, float bodyHeight) {
    // As large as the card and centred on it, so offsets from a screen's edges are also offsets
    // from the card's.
    GameObject* screen = Control(name, card, kCentre, {0, 0}, kCardSize);
    AddText(Control("Title", screen, {0.5f, 0.0f}, {0, 120}, {860, 100}), title, 62, true, kInk);
    // Half the height is added because the position is the box's centre: the text area starts 200
    // below the top whatever its height. A height of 640 gives a centre at 520 and a span from 200
    // to 840.
    Text* text = AddText(Control("Body", screen, {0.5f, 0.0f}, {0, 200 + bodyHeight * 0.5f}, {840, bodyHeight}), body,
                         40, false, kInk);
    text->alignment = TextAlignment::Left;
    // All the screens share the same place on the card, so one left active here would show through
    // or cover the others.
    screen->SetActive(false);
    return screen;
}

constexpr float kLine = 44.0f;           // a line of the body's 40-point text
constexpr float kHangingIndent = 44.0f;  // what a partner does, under its name

// A left-aligned block of the body's text, `lines` high, from `top` of the card, moved in by
// `indent`; returns where the next block starts.
float TextBlock(GameObject* screen, const char* name, const char* text, float top, int lines, float indent) {
    const float height = kLine * static_cast<float>(lines), width = 840.0f - indent;
    Text* block = AddText(Control(name, screen, {0.5f, 0.0f}, {indent * 0.5f, top + height * 0.5f}, {width, height}),
                          text, 40, false, kInk);
    block->alignment = TextAlignment::Left;
    return top + height;
}

// The two choices side by side, the same size and colour.
void Choices(GameObject* screen, ConsentDialog* dialog, const char* acceptLabel, const char* declineLabel) {
    // Centres 222 either side of the middle with widths of 420 leave a gap of 24 between the
    // buttons. Decline is built first and stands on the left, although its label is the last
    // parameter.
    AddButton("ConsentDeclineButton", screen, {0.5f, 1.0f}, {-222, -300}, {420, 130}, declineLabel, 42, kChoiceColor,
              [dialog] { dialog->SetConsentNo(); });
    AddButton("ConsentAcceptButton", screen, {0.5f, 1.0f}, {222, -300}, {420, 130}, acceptLabel, 42, kChoiceColor,
              [dialog] { dialog->SetConsentYes(); });
}

// On the screens of a stored choice: leaves the dialog with the choice as it is.
void CloseControl(GameObject* screen, ConsentDialog* dialog) {
    // In the card's corner, above the title's line.
    AddButton("ConsentCloseButton", screen, {1.0f, 0.0f}, {-62, 52}, {80, 80}, "X", 44, kLinkColor,
              [dialog] { dialog->CloseKeepingChoice(); });
}

void PolicyLink(GameObject* screen) {
    // The address is asked for at the tap, not while the dialog is being built.
    AddButton("PrivacyPolicyButton", screen, {0.5f, 1.0f}, {0, -120}, {420, 90}, "Privacy policy", 36, kLinkColor,
              [] { Application::OpenURL(DorvPlatform::ConsentManager::GetPrivacyPolicyUrl()); });
}

GameObject* BuildConsentDialog() {
    GameObject* root = Control("ConsentDialog", nullptr, kCentre, {0, 0}, RectTransform::kReferenceResolution);
    // The backdrop dims the scene and, as the top-most control, keeps taps from the game's controls.
    GameObject* backdrop = Control("ConsentBackdrop", root, kCentre, {0, 0}, {4000, 4000});
    AddImage(backdrop, ImageShape::Rectangle, Rgb(24, 14, 52, 190))->raycastTarget = true;
    backdrop->AddComponent<Button>();
    auto* dialog = root->AddComponent<ConsentDialog>();

    GameObject* card = Control("ConsentCard", root, kCentre, {0, 0}, kCardSize);
    AddImage(card, ImageShape::RoundedRectangle, kCardColor)->cornerRadius = 48.0f;
    // A gold badge with a shine on the card's top edge, in the egg's colour.
    GameObject* badge = Control("ConsentBadge", card, {0.5f, 0.0f}, {0, -6}, {130, 130});
    AddImage(badge, ImageShape::Circle, GameTuning::kEggColor);
    AddImage(Control("ConsentBadgeShine", badge, kCentre, {-26, -30}, {30, 30}), ImageShape::Circle,
             Rgb(255, 246, 200));

    dialog->consentMain = Screen(
        "ConsentMain", card, "Your privacy",
        "Eggscend is free to play because it shows ads.\n\n"
        "May our ad partners show you personalised ads? To choose ads that suit you, they use your "
        "device's advertising identifier, the ads you have seen and how you play.\n\n"
        "If you decline, you still see ads, but they are not personalised and less of your data is "
        "shared.\n\n"
        "You can change your choice at any time with the Privacy button in the game.",
        640);
    Choices(dialog->consentMain, dialog, "Accept", "Decline");
    AddButton("ConsentPartnersButton", dialog->consentMain, {0.5f, 1.0f}, {0, -470}, {560, 90}, "Our ad partners",
              36, kLinkColor, [dialog] { dialog->ShowPertnerList(); });
    PolicyLink(dialog->consentMain);

    // Each partner's line, and under it what it does, indented as a block: a wrapped line keeps
    // the indent (spaces before a text's first line would not).
    dialog->partnerList = Screen("PartnerList", card, "Our ad partners", "", 640);
    float top = 228.0f;
    top = TextBlock(dialog->partnerList, "PartnerAdMob", "Google AdMob (Google LLC)", top, 1, 0.0f);
    top = TextBlock(dialog->partnerList, "PartnerAdMobUse",
                    "shows the ads, limits how often you see them and measures them", top, 2, kHangingIndent);
    top = TextBlock(dialog->partnerList, "PartnerMediation", "Ad networks that AdMob mediation brings in",
                    top + kLine, 1, 0.0f);
    top = TextBlock(dialog->partnerList, "PartnerMediationUse", "receive your choice with each ad request", top, 1,
                    kHangingIndent);
    TextBlock(dialog->partnerList, "PartnerData",
              "With your consent they may use your advertising identifier, your device's type and "
              "language, and the ads you interact with. Without it, ads are chosen from the app "
              "alone and are marked for general audiences.",
              top + kLine, 5, 0.0f);
    AddButton("ConsentBackButton", dialog->partnerList, {0.5f, 1.0f}, {0, -300}, {420, 130}, "Back", 42, kLinkColor,
              [dialog] { dialog->ShowMainConsent(); });
    PolicyLink(dialog->partnerList);

    dialog->consentYes = Screen(
        "ConsentYes", card, "Personalised ads are on",
        "You allowed our ad partners to use your data to choose the ads you see.\n\n"
        "You can keep that, or turn personalised ads off: you will still see ads, "
        "chosen without your personal data.",
        340);
    Choices(dialog->consentYes, dialog, "Keep them on", "Turn them off");
    PolicyLink(dialog->consentYes);
    CloseControl(dialog->consentYes, dialog);

    dialog->consentNo = Screen(
        "ConsentNo", card, "Personalised ads are off",
        "Ads are chosen without your personal data.\n\n"
        "You can keep that, or allow our ad partners to use your advertising identifier "
        "and how you play to show ads that suit you.",
        340);
    Choices(dialog->consentNo, dialog, "Allow them", "Keep them off");
    PolicyLink(dialog->consentNo);
    CloseControl(dialog->consentNo, dialog);
    return root;
}

}  // namespace

const Template* AddConsentDialogTemplate(Scene& scene) {
    // The scene takes ownership of the template, and the caller gets a plain pointer that it must
    // not delete.
    return scene.AddTemplate(std::make_unique<Template>("ConsentDialog", BuildConsentDialog));
}
