#pragma once
// The drawn UI controls: texts and images.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"

namespace engine {

class Graphic : public Component, public InstanceList<Graphic> {
public:
    Color color = Colors::white;
    // Whether the control blocks the pointer (counts for the pointer-over test).
    bool raycastTarget = false;
    // Drawn, with its children, after the clear and before the 3D world (backdrops that tint the sky).
    bool behindWorld = false;
    bool IsUiControl() const override { return true; }
};

enum class TextAlignment { Left, Center, Right };

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text);  // traced as ui_text when it changes
    int fontSize = 64;               // reference pixels
    bool bold = false;
    TextAlignment alignment = TextAlignment::Center;

private:
    std::string text_;
};

// VerticalGradient: a rectangle whose colour runs smoothly from `color` at its top to
// `gradientEnd` at its bottom (no steps for the eye to see).
enum class ImageShape { Rectangle, RoundedRectangle, Circle, Ring, Diamond, Hand, VerticalGradient };
enum class FillMethod { Simple, Horizontal, Radial360 };

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rectangle;
    FillMethod fillMethod = FillMethod::Simple;
    float fillAmount = 1.0f;     // 0..1, for Horizontal and Radial360
    float cornerRadius = 0.0f;   // reference pixels, for RoundedRectangle
    float ringThickness = 0.15f; // fraction of the size, for Ring
    Color gradientEnd = Colors::clear;  // the bottom colour, for VerticalGradient
};

}  // namespace engine
