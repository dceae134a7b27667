/*
 * Computes UI rectangles in screen pixels on every call, recursing up through parent rectangles to
 * the screen itself, so nothing needs refreshing after a resize.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"

namespace engine {

float RectTransform::ScaleFactor() {
    // The smaller ratio keeps the whole reference layout on screen: 1080 x 2400 gives min(1, 1.25)
    // = 1.
    return std::min(static_cast<float>(Screen::width()) / kReferenceResolution.x,
                    static_cast<float>(Screen::height()) / kReferenceResolution.y);
}

Rect RectTransform::ScreenRect() const {
    Rect parent{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (Transform* p = gameObject().transform().parent()) {
        if (auto* parentRect = p->gameObject().GetComponentInParent<RectTransform>()) parent = parentRect->ScreenRect();
    }
    float s = ScaleFactor();
    glm::vec2 size = sizeDelta * s;
    // The anchor scales with the parent, the offset with the screen: parent width 1080, anchor
    // 0.5, offset 100 at scale 1 puts the centre at x 640.
    glm::vec2 centre = glm::vec2(parent.x, parent.y) + anchor * glm::vec2(parent.width, parent.height) +
                       anchoredPosition * s;
    return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

Rect ScreenRectOf(const GameObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>()) return rect->ScreenRect();
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace engine
