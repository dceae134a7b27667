// One full-screen slot on a fake SDK whose events the test raises: a replaced or ended
// interstitial is destroyed (a rewarded one has no destroy), a slot without an SDK or without
// units loads nothing, and late events of a replaced ad change nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ads/FullScreenSlot.h"

namespace {

using namespace sdk::ads;
using DorvPlatform::FullScreenSlot;

struct FakeInterstitial : InterstitialAd {
    void LoadAd(const AdRequest&) override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++shows; }
    void Destroy() override { ++destroyed; }
    ResponseInfo GetResponseInfo() const override { return {"FakeAdapter"}; }
    int loads = 0, shows = 0, destroyed = 0;
    bool loaded = false;
};

struct FakeRewarded : RewardedAd {
    void LoadAd(const AdRequest&) override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++shows; }
    ResponseInfo GetResponseInfo() const override { return {"FakeAdapter"}; }
    int loads = 0, shows = 0;
    bool loaded = false;
};

struct FakeNetwork : MediatedNetwork {
    void SetHasUserConsent(bool) override {}
};

// Makes the ads it is asked for and keeps them, so the test can raise their events.
struct FakeSdk : MobileAds {
    void Initialize(std::function<void(const InitializationStatus&)>) override {}
    void SetRequestConfiguration(const RequestConfiguration&) override {}
    void SetiOSAppPauseOnBackground(bool) override {}
    MediatedNetwork& AppLovin() override { return network; }
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unit) override {
        interstitialUnits.push_back(unit);
        return interstitials.emplace_back(std::make_shared<FakeInterstitial>());
    }
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unit) override {
        rewardedUnits.push_back(unit);
        return rewarded.emplace_back(std::make_shared<FakeRewarded>());
    }
    std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override { return nullptr; }
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int) override { return AdSize::Banner(); }

    FakeNetwork network;
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeRewarded>> rewarded;
    std::vector<std::string> interstitialUnits, rewardedUnits;
};

const std::vector<std::string> kUnits = {"unit-0", "unit-1", "unit-2"};

class FullScreenSlotTest : public ::testing::Test {
protected:
    DorvPlatform::SlotHost Host(MobileAds* sdk) {
        return {[sdk] { return sdk; }, [] { return AdRequest::Builder().Build(); }, log};
    }
    FakeSdk sdk;
    DorvPlatform::AdmobLog log;
};

TEST_F(FullScreenSlotTest, AReplacedOrEndedInterstitialIsDestroyed) {
    FullScreenSlot<InterstitialAd> slot(DorvPlatform::kInterstitialKind, kUnits, Host(&sdk));
    slot.StartFromLastUnit();
    slot.Load();
    slot.Load();
    ASSERT_EQ(sdk.interstitials.size(), 2u);
    EXPECT_EQ(sdk.interstitialUnits, (std::vector<std::string>{"unit-2", "unit-2"}));
    EXPECT_EQ(sdk.interstitials[0]->destroyed, 1);  // replaced
    EXPECT_EQ(sdk.interstitials[1]->destroyed, 0);
    EXPECT_EQ(sdk.interstitials[1]->loads, 1);
    // A late failure of the replaced ad is not the held one's: no fall-back load follows.
    sdk.interstitials[0]->OnAdFailedToLoad.Raise({"No fill"});
    EXPECT_EQ(sdk.interstitials.size(), 2u);
    EXPECT_EQ(slot.UnitIndex(), 2);
    slot.End();
    EXPECT_EQ(sdk.interstitials[1]->destroyed, 1);
    sdk.interstitials[1]->OnAdFailedToLoad.Raise({"No fill"});  // nothing listens any more
    EXPECT_EQ(sdk.interstitials.size(), 2u);
}

TEST_F(FullScreenSlotTest, ASlotThatGoesEndsItsAd) {
    {
        FullScreenSlot<InterstitialAd> slot(DorvPlatform::kInterstitialKind, kUnits, Host(&sdk));
        slot.StartFromLastUnit();
        slot.Load();
    }
    ASSERT_EQ(sdk.interstitials.size(), 1u);
    EXPECT_EQ(sdk.interstitials[0]->destroyed, 1);
    sdk.interstitials[0]->OnAdLoaded.Raise();  // reaches no slot
}

TEST_F(FullScreenSlotTest, AReplacedRewardedAdIsOnlyDropped) {
    FullScreenSlot<RewardedAd> slot(DorvPlatform::kRewardedKind, kUnits, Host(&sdk));
    slot.StartFromLastUnit();
    slot.Load();
    sdk.rewarded[0]->loaded = true;
    sdk.rewarded[0]->OnAdLoaded.Raise();
    EXPECT_TRUE(slot.IsReady());
    slot.Load();
    ASSERT_EQ(sdk.rewarded.size(), 2u);
    EXPECT_EQ(sdk.rewarded[0].use_count(), 1);  // only the fake SDK keeps it
    EXPECT_FALSE(slot.IsReady());               // the new one is still loading
    sdk.rewarded[0]->OnUserEarnedReward.Raise(Reward{});
    EXPECT_FALSE(slot.RewardEarned());  // a replaced ad's reward is not the held one's
}

// Nothing to load from: no SDK composed, or no units for the kind.
TEST_F(FullScreenSlotTest, WithoutAnSdkOrUnitsNothingLoads) {
    FullScreenSlot<InterstitialAd> noSdk(DorvPlatform::kInterstitialKind, kUnits, Host(nullptr));
    noSdk.StartFromLastUnit();
    noSdk.Load();
    EXPECT_FALSE(noSdk.IsReady());
    FullScreenSlot<RewardedAd> noUnits(DorvPlatform::kRewardedKind, {}, Host(&sdk));
    noUnits.StartFromLastUnit();
    noUnits.Load();
    EXPECT_TRUE(sdk.rewarded.empty());
    EXPECT_FALSE(noUnits.Show());
}

}  // namespace
