// The ads manager before the ad network exists: its kept object, a single start, the stored
// total, and rewarded requests that answer "no reward" at once.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/device/PlayerPrefs.h"
#include "platform/ads/AdsManager.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using DorvPlatform::AdsManager;
using AdsManagerTest = gametest::GameSceneTest;

int CountAdsManagerObjects(engine::Engine& engine) {
    int n = 0;
    for (auto& object : engine.persistentScene().objects()) n += object->name == "AdsManager";
    for (auto& object : engine.activeScene().objects()) n += object->name == "AdsManager";
    return n;
}

TEST_F(AdsManagerTest, OneKeptObjectSurvivesSceneLoads) {
    LoadGame();  // the controller's first frame asks for it
    AdsManager* first = &AdsManager::Instance();
    EXPECT_EQ(first->gameObject().name, "AdsManager");
    EXPECT_EQ(first->gameObject().scene(), &engine().persistentScene());
    LoadGame();
    LoadGame();
    EXPECT_EQ(&AdsManager::Instance(), first);
    EXPECT_EQ(CountAdsManagerObjects(engine()), 1);
}

TEST_F(AdsManagerTest, StartsOnceAndNothingIsEverReady) {
    AdsManager& ads = AdsManager::Instance();
    EXPECT_FALSE(ads.isInitialized());
    EXPECT_FALSE(ads.IsRewardedAdReady());
    ads.Initialize();
    ads.Initialize();
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_FALSE(ads.IsRewardedAdReady());
    EXPECT_EQ(ads.gameObject().components().size(), 1u);  // no second controller or anything else
}

TEST_F(AdsManagerTest, ARewardedRequestAnswersNoRewardOnceBeforeReturning) {
    for (bool started : {false, true}) {
        if (started) AdsManager::Instance().Initialize();
        int calls = 0;
        bool rewarded = true;
        AdsManager::Instance().ShowRewardedAd([&](bool earned) {
            ++calls;
            rewarded = earned;
        });
        EXPECT_EQ(calls, 1) << started;
        EXPECT_FALSE(rewarded) << started;
    }
    AdsManager::Instance().ShowInterstitialAd();
    EXPECT_EQ(AdsManager::GetAdsCountTotal(), 0);  // nothing was shown, nothing counted
}

TEST_F(AdsManagerTest, TheStoredTotalNeedsNoAdsManager) {
    EXPECT_EQ(AdsManager::GetAdsCountTotal(), 0);
    engine::PlayerPrefs::SetInt("DORV_AdsManager_AdsCount", 17);
    EXPECT_EQ(AdsManager::GetAdsCountTotal(), 17);
    EXPECT_EQ(CountAdsManagerObjects(engine()), 0);
}

}  // namespace
