/*
 * Forwards each debug GUI call to the single installed backend, which is held by a plain pointer
 * and not owned here.
 */
#include "engine/ui/GUI.h"

namespace engine {
namespace {
GUIBackend* backend = nullptr;
}

void GUI::SetBackend(GUIBackend* b) { backend = b; }

void GUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
    if (backend) backend->Label(rect, text, style);
}

void GUI::Box(const Rect& rect, const std::string& text, const GUIStyle& style) {
    if (backend) backend->Box(rect, text, style);
}

bool GUI::Button(const Rect& rect, const std::string& text, const GUIStyle& style) {
    // With no backend the short circuit returns false, so no button reports a click.
    return backend && backend->Button(rect, text, style);
}

void GUILayout::Label(const std::string& text, const GUIStyle& style) {
    if (backend) backend->LayoutLabel(text, style);
}

}  // namespace engine
