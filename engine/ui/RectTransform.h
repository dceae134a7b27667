#pragma once
// Where a UI control sits: laid out in the portrait reference resolution (1080 x 1920) and scaled
// uniformly to the screen. Positions are reference pixels with y growing downward.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // screen pixels from the top-left
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public Component {
public:
    static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

    glm::vec2 anchor{0.5f, 0.5f};     // point of the parent's rect (or the screen): 0,0 top-left
    glm::vec2 anchoredPosition{0.0f};  // the control's centre relative to that point
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The control's rectangle on the screen, through its parents' rectangles.
    Rect ScreenRect() const;
    // Reference pixels to screen pixels for the current screen.
    static float ScaleFactor();

    bool IsUiControl() const override { return true; }
};

// A UI control's rectangle as seen from any of its parts (the whole screen when it has none).
Rect ScreenRectOf(const GameObject& object);

}  // namespace engine
