#pragma once
// Builders of the screen controls that the game's scenes share (Game, Start, PlayerShop, the demo),
// laid out in the 1080 x 1920 portrait reference.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/scenes/GameTuning.h"

namespace engine {
class GameObject;
}

namespace UiBuilders {

inline constexpr glm::vec2 kTopLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
// Cards are nearly opaque: the tower's pole must not show through them.
inline constexpr engine::Color kPanelColor = engine::Rgb(30, 30, 50, 250);
inline constexpr engine::Color kButtonColor = engine::Rgb(255, 255, 255, 235);
inline constexpr engine::Color kButtonTextColor = GameTuning::kUiInkColor;

// A control's object with its rectangle: `position` is its centre relative to `anchor` of the
// parent's rectangle (the whole reference screen for the canvas' children).
engine::GameObject* Control(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                            glm::vec2 size);

engine::Text* AddText(engine::GameObject* object, const std::string& text, int fontSize, bool bold = true,
                      engine::Color color = engine::Colors::white);

// A text with a hard drop shadow, for texts over the busy scene: the shadow on `object`, the
// face on a child drawn over it, a little higher. Returns the face.
engine::Text* AddShadowedText(engine::GameObject* object, const std::string& text, int fontSize, bool bold = true,
                              engine::Color color = engine::Colors::white);

engine::Image* AddImage(engine::GameObject* object, engine::ImageShape shape, engine::Color color);

// A rounded button with a centred label; `onClick` runs on a press and release over it, after
// the button's click sound.
engine::GameObject* AddButton(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                              glm::vec2 size, const std::string& label, int fontSize, engine::Color color,
                              std::function<void()> onClick);

// The diamond count on a dark pill with its icon, centred at `position` from the canvas' top-left;
// its object carries the DiamondTally that rolls it.
engine::Text* AddDiamondCounter(engine::GameObject* canvas, glm::vec2 position);

// An animator clip that fades the object's alpha from `from` to `to`.
engine::AnimationClip AlphaClip(const char* trigger, float from, float to, float duration, bool deactivateAtEnd);

}  // namespace UiBuilders
