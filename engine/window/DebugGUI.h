#pragma once
// The immediate-mode debug GUI (GUI::Label, Box, Button, GUILayout::Label) drawn with ImGui on
// top of everything, in screen pixels from the top-left. Installed by the windowed driver.
#include <vector>

#include "engine/window/UIRenderer.h"
#include "engine/ui/GUI.h"

namespace engine {

class DebugGUI : public GUIBackend {
public:
    explicit DebugGUI(const UIFonts& fonts) : fonts_(fonts) {}

    // Starts a pass: the automatic layout begins again at the top-left.
    void BeginFrame();

    void Label(const Rect& rect, const std::string& text, const GUIStyle& style) override;
    void Box(const Rect& rect, const std::string& text, const GUIStyle& style) override;
    // True on the release of a press that began on the button, over the button.
    bool Button(const Rect& rect, const std::string& text, const GUIStyle& style) override;
    void LayoutLabel(const std::string& text, const GUIStyle& style) override;

    static constexpr float kDefaultFontSize = 16.0f;

private:
    enum class Place { TopLeft, TopCentre, Centre };
    void DrawText(const Rect& rect, const std::string& text, const GUIStyle& style, Place place);

    const UIFonts& fonts_;
    float layoutY_ = 0.0f;
    std::vector<TextLine> lines_;  // reused
};

}  // namespace engine
