/*
 * Counts frames and sums their durations until a window closes, then turns them into the rate that
 * OnGUI draws. The layout is checked only at that moment too, so a resized screen changes the box
 * at the end of the current window.
 */
#include "platform/services/FPSCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/device/Screen.h"

namespace DorvPlatform::Utils {

namespace {
int LongSide() { return std::max(engine::Screen::width(), engine::Screen::height()); }
}  // namespace

void FPSCounter::UpdateUISize() {
    screenLongSide = LongSide();
    // Integer division: a long side of 1920 gives a 192 by 64 box, and font size 52 from 52.17 cut
    // off.
    boxRect = {1.0f, 1.0f, static_cast<float>(screenLongSide / 10), static_cast<float>(screenLongSide / 30)};
    style.fontSize = static_cast<int>(static_cast<double>(screenLongSide) / 36.8);
    style.normal.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
}

void FPSCounter::Update() {
    frameCount += 1;
    elapsedTime += engine::Time::deltaTime;
    if (!(elapsedTime > 0.5f)) return;
    // 31 frames in 0.51 s give 60.78, kept as 60.8.
    float rate = static_cast<float>(frameCount) / elapsedTime;
    frameRate = std::round(static_cast<double>(rate) * 10.0) / 10.0;  // halves away from zero
    frameCount = 0;
    elapsedTime = 0.0f;
    if (LongSide() != screenLongSide) UpdateUISize();
}

std::string FPSCounter::LabelText() const {
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", frameRate);
    std::string text = number;
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    return " " + text + "fps";
}

void FPSCounter::OnGUI() {
    engine::GUI::Box(boxRect, "", style);
    engine::GUI::Label(boxRect, LabelText(), style);
}

}  // namespace DorvPlatform::Utils
