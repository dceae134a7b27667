#pragma once
// Drives the modal overlays as the windowed driver does, without a window: an ImGui context on a
// reference-sized screen, one ImGui frame per step, the game clock moved on, the pointer pressed
// and released where a test says. Nothing is drawn on a GPU; the draw lists are built and dropped.
#include <imgui.h>

#include "engine/core/Time.h"
#include "engine/window/ModalOverlay.h"

namespace presentertest {

class OverlayFrames {
public:
    static constexpr float kStep = 1.0f / 60.0f;

    OverlayFrames() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1080, 1920);  // one screen pixel per reference pixel
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        engine::Time::Reset();
    }
    ~OverlayFrames() {
        ImGui::DestroyContext();
        engine::Time::Reset();
    }

    // One frame with the pointer at `pointer`, held or not; whether an overlay was up.
    bool Frame(ImVec2 pointer = ImVec2(-1, -1), bool held = false) {
        engine::Time::Advance(kStep);
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = kStep;
        io.MousePos = pointer;
        io.MouseDown[0] = held;
        ImGui::NewFrame();
        bool up = engine::ModalOverlays::DrawAll();
        ImGui::Render();
        return up;
    }
    // Frames until `seconds` of game time have passed since the start; whether an overlay was up in the last.
    bool RunUntil(double seconds) {
        bool up = false;
        while (engine::Time::time + kStep * 0.5 < seconds) up = Frame();
        return up;
    }
    // A press and a release at `at`, as a finger taps: hover, down, up; whether it was up at the end.
    bool Tap(ImVec2 at) {
        Frame(at, false);
        Frame(at, true);
        return Frame(at, false);
    }
};

}  // namespace presentertest
