#pragma once
// The window's look of the ad SDK stand-in: a shown interstitial or rewarded ad is a full-screen
// card over the game, clearly an advertisement, with its unit, a countdown and a close control
// once closing is allowed; it is a modal overlay, so it has the input while it is up. A rewarded
// card earns its reward when its countdown completes and forfeits it when closed before. Visible
// banners are drawn at the top or bottom edge in their size.
#include <optional>
#include <vector>

#include "sdk/ads/AdPresenter.h"

class AdCardPresenter : public sdk::ads::AdPresenter {
public:
    // `autoClose`: a card closes itself when its plan says (the bot cannot press the close control).
    explicit AdCardPresenter(bool autoClose);
    ~AdCardPresenter() override;

    void Present(const sdk::ads::AdCard& card, sdk::ads::AdCardResult result) override;
    void SetBanners(std::vector<sdk::ads::VisibleBanner> banners) override;

    bool cardShown() const { return shown_.has_value(); }

private:
    struct Shown {
        sdk::ads::AdCard card;
        sdk::ads::AdCardResult result;
        double openedAt = 0.0;
        bool earned = false;
    };
    bool Draw();  // one frame of the overlay; whether the card is up
    void DrawBanners();
    bool DrawCard(Shown& shown);  // false once it has closed

    bool autoClose_;
    std::optional<Shown> shown_;
    std::vector<sdk::ads::VisibleBanner> banners_;
    int overlay_ = 0;
};
