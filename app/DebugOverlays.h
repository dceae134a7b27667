#pragma once
// --debug-overlays: the engine log on screen, the frame rate box and the frame-rate setting, on
// one object kept across scene loads, so every scene shows them.
void AddDebugOverlays();
