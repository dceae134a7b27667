#pragma once
// Drawing helpers shared by the windowed looks: the baked font nearest a size, text centred on a
// point, and the full-screen window they draw in.
#include <imgui.h>

namespace overlay {

// The baked font closest above `pixels` (fonts come in regular and bold pairs, smallest first).
ImFont* FontFor(float pixels, bool bold);
void CentredText(ImDrawList* list, ImVec2 centre, float pixels, bool bold, ImU32 colour, const char* text);
// The game's reference pixels (1080 x 1920 portrait) to screen pixels.
float Unit(ImVec2 screen);
// A borderless window over the whole screen, without padding or background, and its draw list;
// EndFullScreen closes it.
ImDrawList* BeginFullScreen(const char* name, ImVec2 screen);
void EndFullScreen();

}  // namespace overlay
