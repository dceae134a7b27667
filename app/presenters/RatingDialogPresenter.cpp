/*
 * Draws the rating dialog with ImGui from a per-frame overlay callback and reports the player's
 * choice once. The stored callback doubles as the state: Show sets it, Draw paints and reads input
 * while it is set, and a choice clears it before calling it. The number passed is 1 to 5 for a
 * star and 0 for "Not now".
 */
#include "app/presenters/RatingDialogPresenter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/presenters/OverlayDrawing.h"
#include "engine/window/ModalOverlay.h"

namespace {
using overlay::CentredText;

// A five-pointed star as a fan of triangles from its centre.
void Star(ImDrawList* list, ImVec2 centre, float radius, ImU32 fill) {
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        // Even points are the tips and odd ones the notches between them. The angle starts at
        // minus a quarter turn, which is straight up because y grows downwards, and moves 36
        // degrees a step.
        float r = i % 2 == 0 ? radius : radius * 0.45f;
        float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        points[i] = ImVec2(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
    }
    // A star is not convex, so it is filled as ten triangles; the modulo joins the last point to
    // the first.
    for (int i = 0; i < 10; ++i) list->AddTriangleFilled(centre, points[i], points[(i + 1) % 10], fill);
}

}  // namespace

RatingDialogPresenter::RatingDialogPresenter() {
    // The callback captures this object, so the destructor has to remove it.
    overlay_ = engine::ModalOverlays::Add([this] { return Draw(); });
}

RatingDialogPresenter::~RatingDialogPresenter() { engine::ModalOverlays::Remove(overlay_); }

// An empty function leaves the dialog hidden, since Draw takes it as nothing to show.
void RatingDialogPresenter::Show(std::function<void(int stars)> closed) { closed_ = std::move(closed); }

bool RatingDialogPresenter::Draw() {
    if (!closed_) return false;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float unit = overlay::Unit(screen);

    ImDrawList* list = overlay::BeginFullScreen("RatingDialog", screen);
    list->AddRectFilled(ImVec2(0, 0), screen, IM_COL32(20, 12, 40, 170));

    const ImVec2 size(900 * unit, 760 * unit);
    const ImVec2 min((screen.x - size.x) * 0.5f, (screen.y - size.y) * 0.5f);
    const ImVec2 max(min.x + size.x, min.y + size.y);
    const float cx = screen.x * 0.5f;
    list->AddRectFilled(ImVec2(min.x, min.y + 10 * unit), ImVec2(max.x, max.y + 10 * unit), IM_COL32(0, 0, 0, 60), 44 * unit);
    list->AddRectFilled(min, max, IM_COL32(255, 255, 255, 255), 44 * unit);
    list->AddCircleFilled(ImVec2(cx, min.y + 120 * unit), 70 * unit, IM_COL32(255, 204, 56, 255), 48);
    CentredText(list, ImVec2(cx, min.y + 120 * unit), 72 * unit, true, IM_COL32(60, 60, 90, 255), "E");
    CentredText(list, ImVec2(cx, min.y + 250 * unit), 56 * unit, true, IM_COL32(40, 40, 60, 255), "Enjoying Eggscend?");
    CentredText(list, ImVec2(cx, min.y + 330 * unit), 36 * unit, false, IM_COL32(95, 95, 125, 255),
                "Tap a star to rate it on the store.");

    // Five stars; those up to the one under the pointer light up.
    int chosen = 0;
    int hovered = 0;
    const float starRadius = 62 * unit;
    const float gap = 150 * unit;
    ImVec2 centres[5];
    for (int i = 0; i < 5; ++i) {
        // The centres lie at -300, -150, 0, 150 and 300 units from the middle.
        centres[i] = ImVec2(cx + (static_cast<float>(i) - 2.0f) * gap, min.y + 470 * unit);
        // Each hit area is as wide as the gap, so neighbours touch and no press between two stars
        // is lost.
        ImGui::SetCursorScreenPos(ImVec2(centres[i].x - gap * 0.5f, centres[i].y - starRadius));
        // The five buttons share one label, so the index is needed to give each its own ImGui ID.
        ImGui::PushID(i);
        if (ImGui::InvisibleButton("star", ImVec2(gap, starRadius * 2))) chosen = i + 1;
        if (ImGui::IsItemHovered()) hovered = i + 1;
        ImGui::PopID();
    }
    // A second pass, because the hovered star is known only after all five buttons are placed;
    // with the fourth hovered, the first four light up.
    for (int i = 0; i < 5; ++i) {
        bool lit = i < hovered;
        Star(list, centres[i], starRadius, lit ? IM_COL32(255, 196, 40, 255) : IM_COL32(222, 222, 234, 255));
    }

    const ImVec2 notNowSize(360 * unit, 100 * unit);
    const ImVec2 notNowMin(cx - notNowSize.x * 0.5f, max.y - 150 * unit);
    ImGui::SetCursorScreenPos(notNowMin);
    // This leaves chosen at 0, the value that stands for no rating.
    bool notNow = ImGui::InvisibleButton("Not now", notNowSize);
    bool notNowHovered = ImGui::IsItemHovered();
    list->AddRectFilled(notNowMin, ImVec2(notNowMin.x + notNowSize.x, notNowMin.y + notNowSize.y),
                        notNowHovered ? IM_COL32(226, 222, 240, 255) : IM_COL32(240, 238, 248, 255), 50 * unit);
    CentredText(list, ImVec2(cx, notNowMin.y + notNowSize.y * 0.5f), 40 * unit, true, IM_COL32(60, 60, 90, 255),
                "Not now");
    overlay::EndFullScreen();

    if (chosen > 0 || notNow) {
        // Moved out and cleared first, so the callback may call Show again without its new
        // function being erased.
        auto closed = std::move(closed_);
        closed_ = nullptr;
        closed(chosen);  // main thread: the overlay draws inside the frame
    }
    return true;
}
