/*
 * Draws the debug GUI into ImGui's foreground list, with button clicks read from ImGui's mouse
 * state. Label, Box and Button all pass their text to DrawText, which wraps, places and clips it.
 * LayoutLabel stacks labels by advancing layoutY_, so BeginFrame must run before each pass or the
 * stack keeps moving down. The lines_ buffer is overwritten by every text layout, so its contents
 * must not be relied on across a draw call.
 */
#include "engine/window/DebugGUI.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {
constexpr float kPadding = 4.0f;

float FontSize(const GUIStyle& style) {
    return style.fontSize > 0 ? static_cast<float>(style.fontSize) : DebugGUI::kDefaultFontSize;
}

ImU32 ToImColor(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
}  // namespace

void DebugGUI::BeginFrame() { layoutY_ = kPadding; }

void DebugGUI::DrawText(const Rect& rect, const std::string& text, const GUIStyle& style, Place place) {
    if (text.empty()) return;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    float size = FontSize(style);
    ImFont* font = fonts_.Pick(size, false);
    // The floor of 1 keeps the wrap width positive when the rectangle is narrower than its
    // padding.
    LayoutText(font, size, text, std::max(rect.width - 2.0f * kPadding, 1.0f), lines_);
    float lineHeight = size * 1.15f;
    float total = lineHeight * static_cast<float>(lines_.size());
    // For example, one line at size 16 is 18.4 high, so centred in a 40-pixel rectangle at y 100
    // it starts at 110.8 and is drawn at 111.
    float y = place == Place::Centre ? rect.y + (rect.height - total) * 0.5f : rect.y + kPadding;
    list->PushClipRect(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height), true);
    for (const TextLine& line : lines_) {
        float x = place == Place::TopLeft ? rect.x + kPadding : rect.x + (rect.width - line.width) * 0.5f;
        // Only the drawn position is rounded to whole pixels; y keeps its fraction, so rounding
        // errors do not build up from line to line.
        list->AddText(font, size, ImVec2(std::round(x), std::round(y)), ToImColor(style.normal.textColor), line.begin,
                      line.end);
        y += lineHeight;
    }
    list->PopClipRect();
}

void DebugGUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
    DrawText(rect, text, style, Place::TopLeft);
}

void DebugGUI::Box(const Rect& rect, const std::string& text, const GUIStyle& style) {
    ImDrawList* list = ImGui::GetForegroundDrawList();
    ImVec2 min(rect.x, rect.y), max(rect.x + rect.width, rect.y + rect.height);
    list->AddRectFilled(min, max, IM_COL32(20, 20, 24, 170), 4.0f);
    list->AddRect(min, max, IM_COL32(255, 255, 255, 60), 4.0f);
    DrawText(rect, text, style, Place::TopCentre);
}

bool DebugGUI::Button(const Rect& rect, const std::string& text, const GUIStyle& style) {
    const ImGuiIO& io = ImGui::GetIO();
    auto contains = [&](ImVec2 p) { return rect.Contains({p.x, p.y}); };
    bool hovered = contains(io.MousePos);
    // Requires the press to have started here, so dragging a held button in from elsewhere only
    // shows the hover colour.
    bool heldHere = io.MouseDown[0] && contains(io.MouseClickedPos[0]);
    ImU32 fill = heldHere && hovered ? IM_COL32(30, 30, 36, 230)
                 : hovered           ? IM_COL32(80, 80, 92, 230)
                                     : IM_COL32(55, 55, 64, 220);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    ImVec2 min(rect.x, rect.y), max(rect.x + rect.width, rect.y + rect.height);
    list->AddRectFilled(min, max, fill, 4.0f);
    list->AddRect(min, max, IM_COL32(255, 255, 255, 80), 4.0f);
    DrawText(rect, text, style, Place::Centre);
    // Tests the release event because MouseDown is already false on the frame a click completes.
    return io.MouseReleased[0] && hovered && contains(io.MouseClickedPos[0]);
}

void DebugGUI::LayoutLabel(const std::string& text, const GUIStyle& style) {
    float size = FontSize(style);
    ImFont* font = fonts_.Pick(size, false);
    float width = ImGui::GetIO().DisplaySize.x - 2.0f * kPadding;
    LayoutText(font, size, text, width, lines_);
    // Counts at least one line, so empty text still takes a row: at size 16 that is 18.4 + 8 =
    // 26.4 pixels.
    float height = size * 1.15f * static_cast<float>(std::max<size_t>(lines_.size(), 1)) + 2.0f * kPadding;
    Label(Rect{kPadding, layoutY_, width, height}, text, style);
    layoutY_ += height;
}

}  // namespace engine
