#pragma once
// The immediate-mode debug GUI, called from OnGUI. Coordinates are screen pixels from the
// top-left. Headless it draws nothing; the windowed driver installs a backend that draws.
#include <string>

#include "engine/core/Color.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct GUIStyleState {
    Color textColor = Colors::white;
};

struct GUIStyle {
    int fontSize = 0;  // 0: the default size
    GUIStyleState normal;
};

class GUIBackend {
public:
    virtual ~GUIBackend() = default;
    virtual void Label(const Rect& rect, const std::string& text, const GUIStyle& style) = 0;
    virtual void Box(const Rect& rect, const std::string& text, const GUIStyle& style) = 0;
    virtual bool Button(const Rect& rect, const std::string& text, const GUIStyle& style) = 0;
    // A label placed below the previous automatically placed one.
    virtual void LayoutLabel(const std::string& text, const GUIStyle& style) = 0;
};

class GUI {
public:
    static void Label(const Rect& rect, const std::string& text, const GUIStyle& style = GUIStyle{});
    static void Box(const Rect& rect, const std::string& text, const GUIStyle& style = GUIStyle{});
    static bool Button(const Rect& rect, const std::string& text, const GUIStyle& style = GUIStyle{});
    static void SetBackend(GUIBackend* backend);  // null: draw nothing
};

class GUILayout {
public:
    static void Label(const std::string& text, const GUIStyle& style = GUIStyle{});
};

}  // namespace engine
