#pragma once
// The windowed look of the ad SDK stand-in, installed by the program that draws: a full-screen
// card for a shown interstitial or rewarded ad, and the banners that are visible. Without one,
// a show plays out by its timings alone. Everything here runs on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "sdk/ads/MobileAds.h"

namespace sdk::ads {

struct AdCard {
    bool rewarded = false;
    std::string adUnitId;
    // Seconds after opening: the reward is earned when a rewarded card's countdown completes;
    // an interstitial may be closed once its countdown is over. Negative: no reward.
    double rewardAfter = -1.0;
    double closeAfter = 2.0;
};

// What the card tells the SDK (main thread); each at most once per card.
struct AdCardResult {
    std::function<void()> earnedReward;
    std::function<void()> closed;
};

struct VisibleBanner {
    std::string adUnitId;
    AdPosition position = AdPosition::Top;
    int widthDp = 320;  // AdSize::FullWidth: the screen's width
    int heightDp = 50;
};

class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    // Shows `card` over the game until the user (or the presenter's own rule) closes it.
    virtual void Present(const AdCard& card, AdCardResult result) = 0;
    // The banners to draw from now on (an empty list: none).
    virtual void SetBanners(std::vector<VisibleBanner> banners) = 0;
};

}  // namespace sdk::ads
