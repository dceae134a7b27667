#include "game/scenes/UiBuilders.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/data/GameData.h"
#include "game/shop/DiamondTally.h"

using namespace engine;

namespace UiBuilders {

// A control's object with its rectangle: `position` is its centre relative to `anchor` of the
// parent's rectangle (the whole reference screen for the canvas' children).
GameObject* Control(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    GameObject* object = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchor = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return object;
}

Text* AddText(GameObject* object, const std::string& text, int fontSize, bool bold, Color color) {
    auto* label = object->AddComponent<Text>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->bold = bold;
    label->color = color;
    return label;
}

// A text with a hard drop shadow, for texts over the busy scene: the shadow on `object`, the
// face on a child drawn over it, a little higher. Returns the face.
Text* AddShadowedText(GameObject* object, const std::string& text, int fontSize, bool bold, Color color) {
    Color shadow = GameTuning::kTextShadowColor;
    shadow.a = std::min(shadow.a, color.a);  // a hidden text hides its shadow too
    AddText(object, text, fontSize, bold, shadow);
    float lift = std::max(3.0f, static_cast<float>(fontSize) * 0.05f);
    GameObject* face = Control("Face", object, kCentre, {0, -lift}, object->GetComponent<RectTransform>()->sizeDelta);
    return AddText(face, text, fontSize, bold, color);
}

Image* AddImage(GameObject* object, ImageShape shape, Color color) {
    auto* image = object->AddComponent<Image>();
    image->shape = shape;
    image->color = color;
    if (shape == ImageShape::RoundedRectangle) image->cornerRadius = 36.0f;
    return image;
}

// A rounded button with a centred label; `onClick` runs on a press and release over it.
GameObject* AddButton(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                      const std::string& label, int fontSize, Color color, std::function<void()> onClick) {
    GameObject* button = Control(name, parent, anchor, position, size);
    AddImage(button, ImageShape::RoundedRectangle, color);
    auto* control = button->AddComponent<Button>();
    // Every press clicks, before the control does its work (which may load another scene).
    auto* click = button->AddComponent<AudioSource>();
    click->clip = "tap";
    control->AddListener([click] { click->Play(); });
    if (onClick) control->AddListener(std::move(onClick));
    GameObject* text = Control("Label", button, kCentre, {0, 0}, size);
    AddText(text, label, fontSize, true, kButtonTextColor);
    return button;
}

AnimationClip AlphaClip(const char* trigger, float from, float to, float duration, bool deactivateAtEnd) {
    AnimationClip clip{trigger, duration, {}, deactivateAtEnd};
    clip.tracks.push_back({AnimatedProperty::Alpha, {{0.0f, {from, 0, 0}}, {duration, {to, 0, 0}}}});
    return clip;
}

Text* AddDiamondCounter(GameObject* canvas, glm::vec2 position) {
    GameObject* diamonds = Control("Diamonds", canvas, kTopLeft, position, {280, 80});
    // A dark pill under the count, so it reads on every background.
    AddImage(Control("DiamondBack", diamonds, {1.0f, 0.5f}, {-96, 0}, {196, 76}), ImageShape::RoundedRectangle,
             Rgb(30, 25, 60, 90))->cornerRadius = 38.0f;
    AddImage(Control("DiamondIcon", diamonds, {1.0f, 0.5f}, {-38, 0}, {48, 56}), ImageShape::Diamond,
             GameTuning::kDiamondColor);
    // Built with the saved count: the scene's first frame is drawn before its controllers start.
    Text* count = AddText(Control("DiamondCount", diamonds, kCentre, {-40, 0}, {200, 80}),
                          std::to_string(GameData::GetCoins()), 56);
    count->alignment = TextAlignment::Right;
    // Diamonds that come in or go out in one go roll the count, with the reward sound.
    auto* tally = count->gameObject().AddComponent<DiamondTally>();
    tally->label = count;
    tally->rewardSound = diamonds->AddComponent<AudioSource>();
    tally->rewardSound->clip = "reward";
    return count;
}

}  // namespace UiBuilders
