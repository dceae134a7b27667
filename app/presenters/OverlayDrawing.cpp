/*
 * Stateless ImGui helpers that pick fonts, centre text, scale the layout and bracket a full-screen
 * window; each BeginFullScreen needs one EndFullScreen in the same frame.
 */
#include "app/presenters/OverlayDrawing.h"

#include <algorithm>
#include <cfloat>

namespace overlay {

ImFont* FontFor(float pixels, bool bold) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFont* best = ImGui::GetFont();
    // Regular fonts sit at even indexes, bold at odd. A font down to nine tenths of the size will
    // do, so 40 accepts 36; if none is big enough, the largest stays.
    for (int i = bold ? 1 : 0; i < atlas->Fonts.Size; i += 2) {
        best = atlas->Fonts[i];
        if (best->FontSize >= pixels * 0.9f) break;
    }
    return best;
}

void CentredText(ImDrawList* list, ImVec2 centre, float pixels, bool bold, ImU32 colour, const char* text) {
    ImFont* font = FontFor(pixels, bold);
    ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text);
    list->AddText(font, pixels, ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f), colour, text);
}

// The smaller ratio keeps the whole layout on screen: 1920 x 1080 gives 0.5625.
float Unit(ImVec2 screen) { return std::min(screen.x / 1080.0f, screen.y / 1920.0f); }

ImDrawList* BeginFullScreen(const char* name, ImVec2 screen) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(screen);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin(name, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground);
    return ImGui::GetWindowDrawList();
}

void EndFullScreen() {
    ImGui::End();
    // Matches the two pushes in BeginFullScreen.
    ImGui::PopStyleVar(2);
}

}  // namespace overlay
