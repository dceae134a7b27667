/*
 * Draws the ad cards and banners with ImGui from one per-frame callback, Draw, registered with the
 * engine's modal overlays. Present and SetBanners only store what to show; the next Draw paints
 * the banners first and then the card, if one is up. A card's age, taken from the unscaled clock
 * since Present, decides when the reward is earned, when the close control appears and when a card
 * closes by itself. Both result callbacks run inside Draw, and the one for closing runs after the
 * card has been cleared.
 */
#include "app/presenters/AdCardPresenter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/presenters/OverlayDrawing.h"
#include "engine/core/Time.h"
#include "engine/window/ModalOverlay.h"

using overlay::CentredText;

namespace {

constexpr float kDpPerScreenWidth = 360.0f;  // a phone in portrait is 360 dp wide
constexpr ImU32 kBadge = IM_COL32(255, 196, 40, 255);
constexpr ImU32 kInk = IM_COL32(34, 30, 52, 255);

// The small yellow "Ad" mark that every advertisement carries.
void AdBadge(ImDrawList* list, ImVec2 min, float height) {
    // The mark's width is one and a half times its height: 64 high gives 96 wide.
    ImVec2 max(min.x + height * 1.5f, min.y + height);
    list->AddRectFilled(min, max, kBadge, height * 0.25f);
    CentredText(list, ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f), height * 0.7f, true, kInk, "Ad");
}

// Rounds up, so 4.2 seconds left reads "5" and "0" never shows while time remains. A negative rest
// counts as zero.
std::string Seconds(double left) { return std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0)))); }

}  // namespace

AdCardPresenter::AdCardPresenter(bool autoClose) : autoClose_(autoClose) {
    // The callback captures this object, so its registration must not outlive it; the destructor
    // removes it by the handle kept here.
    overlay_ = engine::ModalOverlays::Add([this] { return Draw(); });
}

AdCardPresenter::~AdCardPresenter() { engine::ModalOverlays::Remove(overlay_); }

void AdCardPresenter::Present(const sdk::ads::AdCard& card, sdk::ads::AdCardResult result) {
    // One card is held at a time: a second call replaces the first, whose callbacks are then not
    // called. The clock starts here, not at the first drawn frame.
    shown_ = Shown{card, std::move(result), engine::Time::unscaledTime, false};
}

// The new list replaces the old one as a whole, so an empty list takes all banners down.
void AdCardPresenter::SetBanners(std::vector<sdk::ads::VisibleBanner> banners) { banners_ = std::move(banners); }

bool AdCardPresenter::Draw() {
    DrawBanners();
    // Banners alone do not count as an overlay that is up, so they leave the input to the game.
    if (!shown_) return false;
    if (!DrawCard(*shown_)) {
        // The callback is moved out and the card cleared before the call, because the callback may
        // present the next card. Clearing afterwards would wipe that new card.
        auto closed = std::move(shown_->result.closed);
        shown_.reset();
        if (closed) closed();
    }
    return true;  // up this frame; the next frame's input is the game's again once it has closed
}

void AdCardPresenter::DrawBanners() {
    if (banners_.empty()) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Pixels per dp: a screen 1080 wide gives 3, so a 320 dp banner is 960 pixels wide and starts
    // at x = 60.
    const float dp = screen.x / kDpPerScreenWidth;
    // The foreground list belongs to no window, so banners need no Begin and End of their own.
    // ImGui renders it above all windows.
    ImDrawList* list = ImGui::GetForegroundDrawList();
    for (const auto& banner : banners_) {
        // FullWidth is a marker and not a size, so it is tested before the width is converted from
        // dp.
        float width = banner.widthDp == sdk::ads::AdSize::FullWidth ? screen.x : static_cast<float>(banner.widthDp) * dp;
        float height = static_cast<float>(banner.heightDp) * dp;
        float x = (screen.x - width) * 0.5f;
        float y = banner.position == sdk::ads::AdPosition::Top ? 0.0f : screen.y - height;
        ImVec2 min(x, y), max(x + width, y + height);
        // The colours run clockwise from the upper left corner, so this fades from left to right.
        list->AddRectFilledMultiColor(min, max, IM_COL32(250, 250, 255, 255), IM_COL32(226, 236, 255, 255),
                                      IM_COL32(226, 236, 255, 255), IM_COL32(250, 250, 255, 255));
        list->AddRect(min, max, IM_COL32(150, 160, 190, 255));
        // Everything inside the banner is a share of its height: at 150 pixels the padding is 27
        // and the mark is 51 high.
        float pad = height * 0.18f;
        AdBadge(list, ImVec2(min.x + pad, min.y + pad), height * 0.34f);
        float text = height * 0.32f;
        list->AddText(overlay::FontFor(text, true), text, ImVec2(min.x + pad + height * 0.6f, min.y + pad * 0.7f), kInk,
                      "Bubble Garden");
        float small = height * 0.18f;
        list->AddText(overlay::FontFor(small, false), small, ImVec2(min.x + pad, min.y + height * 0.62f),
                      IM_COL32(90, 95, 120, 255), banner.adUnitId.c_str());
        // The button is only painted; no ImGui item lies under it, so a press on it does nothing
        // here.
        ImVec2 ctaMin(max.x - pad - height * 1.6f, min.y + pad), ctaMax(max.x - pad, max.y - pad);
        list->AddRectFilled(ctaMin, ctaMax, IM_COL32(52, 120, 246, 255), height * 0.3f);
        CentredText(list, ImVec2((ctaMin.x + ctaMax.x) * 0.5f, (ctaMin.y + ctaMax.y) * 0.5f), height * 0.3f, true,
                    IM_COL32(255, 255, 255, 255), "OPEN");
    }
}

bool AdCardPresenter::DrawCard(Shown& shown) {
    const sdk::ads::AdCard& card = shown.card;
    const double elapsed = engine::Time::unscaledTime - shown.openedAt;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float unit = overlay::Unit(screen);
    const float cx = screen.x * 0.5f;

    // The reward comes when a rewarded card's countdown completes, whatever the player does next.
    if (card.rewarded && !shown.earned && card.rewardAfter >= 0.0 && elapsed >= card.rewardAfter) {
        // Set before the call, and tested above, so the reward is given once per card. A negative
        // rewardAfter means no reward at all and never gets here.
        shown.earned = true;
        if (shown.result.earnedReward) shown.result.earnedReward();
    }
    // A rewarded card counts down to its reward, any other to the moment it may be closed. A
    // negative value means no countdown, so such a plain card is closable at once.
    const double countdown = card.rewarded ? card.rewardAfter : card.closeAfter;
    const bool counting = countdown >= 0.0 && elapsed < countdown;
    // A rewarded card can be closed from its first frame, at the price of the reward. A plain card
    // with closeAfter 5 is not closable at 3 seconds and is at 5.
    const bool closable = card.rewarded || !counting;
    // This comes after the reward step, so a card with both times at 5 earns first and closes in
    // the same frame. It also comes before the window is begun, so returning here leaves no Begin
    // without its End.
    if (autoClose_ && card.closeAfter >= 0.0 && elapsed >= card.closeAfter) return false;

    ImDrawList* list = overlay::BeginFullScreen("AdCard", screen);

    // The whole screen is the ad's: nothing of the game shows through.
    list->AddRectFilledMultiColor(ImVec2(0, 0), screen, IM_COL32(18, 22, 44, 255), IM_COL32(18, 22, 44, 255),
                                  IM_COL32(40, 22, 60, 255), IM_COL32(40, 22, 60, 255));
    // Positions from here on are in reference pixels times unit, measured from the top; only the
    // test notice hangs from the bottom edge.
    AdBadge(list, ImVec2(40 * unit, 60 * unit), 64 * unit);
    list->AddText(overlay::FontFor(40 * unit, true), 40 * unit, ImVec2(160 * unit, 70 * unit), IM_COL32(255, 255, 255, 235),
                  card.rewarded ? "Rewarded advertisement" : "Advertisement");
    list->AddText(overlay::FontFor(28 * unit, false), 28 * unit, ImVec2(40 * unit, 150 * unit),
                  IM_COL32(200, 200, 225, 200), card.adUnitId.c_str());

    // The creative: a made-up game, as test ads show.
    const ImVec2 artMin(cx - 440 * unit, 380 * unit), artMax(cx + 440 * unit, 1320 * unit);
    const ImU32 top = card.rewarded ? IM_COL32(32, 186, 170, 255) : IM_COL32(140, 80, 230, 255);
    const ImU32 bottom = card.rewarded ? IM_COL32(40, 96, 220, 255) : IM_COL32(250, 130, 90, 255);
    list->AddRectFilledMultiColor(artMin, artMax, top, top, bottom, bottom);
    for (int i = 0; i < 7; ++i) {
        float fi = static_cast<float>(i);
        // The seven centres run from 130 to 790 across art 880 wide, and the radius stays within
        // 32 to 60, so the circles keep inside the panel.
        ImVec2 centre(artMin.x + (130 + 110 * fi) * unit, artMin.y + (260 + 80 * std::sin(fi * 1.3f)) * unit);
        list->AddCircleFilled(centre, (46 + 14 * std::cos(fi)) * unit, IM_COL32(255, 255, 255, 70 + 20 * i), 40);
    }
    CentredText(list, ImVec2(cx, artMin.y + 560 * unit), 96 * unit, true, IM_COL32(255, 255, 255, 255), "Bubble Garden");
    CentredText(list, ImVec2(cx, artMin.y + 680 * unit), 40 * unit, false, IM_COL32(255, 255, 255, 230),
                "Match, pop and grow. Play free!");
    const ImVec2 ctaMin(cx - 220 * unit, artMax.y - 170 * unit), ctaMax(cx + 220 * unit, artMax.y - 60 * unit);
    list->AddRectFilled(ctaMin, ctaMax, IM_COL32(255, 255, 255, 255), 55 * unit);
    CentredText(list, ImVec2(cx, (ctaMin.y + ctaMax.y) * 0.5f), 44 * unit, true, kInk, "INSTALL");

    // The countdown, and what closing means now.
    std::string status;
    if (card.rewarded) {
        // The order matters: the last case is reached only while a reward is still to come, so the
        // remaining time is positive.
        status = shown.earned                ? "Reward earned"
                 : card.rewardAfter < 0.0    ? "This ad gives no reward"
                                             : "Reward in " + Seconds(countdown - elapsed) + " s";
    } else {
        status = counting ? "You can close this ad in " + Seconds(countdown - elapsed) + " s" : "Thanks for watching";
    }
    CentredText(list, ImVec2(cx, 1480 * unit), 48 * unit, true, IM_COL32(255, 255, 255, 255), status.c_str());
    if (counting) {
        const ImVec2 barMin(cx - 400 * unit, 1550 * unit), barMax(cx + 400 * unit, 1570 * unit);
        // Counting implies a countdown above zero, so the division holds. 2 of 5 seconds gives
        // 0.4, which fills 320 of the bar's 800 units.
        float done = static_cast<float>(std::clamp(elapsed / countdown, 0.0, 1.0));
        list->AddRectFilled(barMin, barMax, IM_COL32(255, 255, 255, 50), 10 * unit);
        list->AddRectFilled(barMin, ImVec2(barMin.x + (barMax.x - barMin.x) * done, barMax.y), kBadge, 10 * unit);
    }
    if (card.rewarded && !shown.earned && card.rewardAfter >= 0.0)
        CentredText(list, ImVec2(cx, 1630 * unit), 34 * unit, false, IM_COL32(220, 210, 240, 220),
                    "Closing now gives up the reward");

    CentredText(list, ImVec2(cx, screen.y - 90 * unit), 30 * unit, false, IM_COL32(200, 200, 225, 160),
                "Test ad: nothing here is for sale");

    bool close = false;
    if (closable) {
        const float r = 48 * unit;
        const ImVec2 centre(screen.x - 90 * unit, 100 * unit);
        // The pressable square is 2.8 radii wide against the circle's 2, so a press slightly off
        // the circle still counts.
        ImGui::SetCursorScreenPos(ImVec2(centre.x - r * 1.4f, centre.y - r * 1.4f));
        close = ImGui::InvisibleButton("Close", ImVec2(r * 2.8f, r * 2.8f));
        bool hovered = ImGui::IsItemHovered();
        list->AddCircleFilled(centre, r, hovered ? IM_COL32(255, 255, 255, 255) : IM_COL32(255, 255, 255, 210), 40);
        const float arm = r * 0.42f;
        list->AddLine(ImVec2(centre.x - arm, centre.y - arm), ImVec2(centre.x + arm, centre.y + arm), kInk, 7 * unit);
        list->AddLine(ImVec2(centre.x - arm, centre.y + arm), ImVec2(centre.x + arm, centre.y - arm), kInk, 7 * unit);
    }
    // The window is ended before the result is returned, so the caller runs the closing callback
    // outside it.
    overlay::EndFullScreen();
    return !close;
}
