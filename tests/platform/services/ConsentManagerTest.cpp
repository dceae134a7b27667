// The consent service: the stored choice under its version, when the dialog is due, the update
// event, and the one report per choice.
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/PlayerPrefs.h"
#include "platform/services/ConsentManager.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using DorvPlatform::ConsentManager;
using DorvPlatform::ConsentStatus;
using engine::PlayerPrefs;

using ConsentManagerTest = gametest::GameSceneTest;

TEST_F(ConsentManagerTest, AFreshInstallIsUnsetAndTheDialogIsDue) {
    EXPECT_EQ(ConsentManager::GetAdvertisementConsent(), ConsentStatus::Unset);
    EXPECT_TRUE(ConsentManager::ShouldShowConsentDialog());
}

TEST_F(ConsentManagerTest, AChoiceIsStoredUnderTheVersionThenSubscribersHearIt) {
    std::vector<ConsentStatus> heard;
    int first = ConsentManager::SubscribeAdvertisementConsentUpdated([&](ConsentStatus s) {
        // The three values are stored before any subscriber runs.
        EXPECT_EQ(PlayerPrefs::GetInt("DORV_Consent_WasLogEvent", -1), 0);
        heard.push_back(s);
    });
    ConsentManager::SubscribeAdvertisementConsentUpdated([&](ConsentStatus) { heard.push_back(ConsentStatus::Unset); });
    for (bool accept : {true, false}) {
        PlayerPrefs::SetInt("DORV_Consent_WasLogEvent", 1);
        ConsentManager::SetAdvertisementConsent(accept);
        ConsentStatus status = accept ? ConsentStatus::Accept : ConsentStatus::Deny;
        EXPECT_EQ(PlayerPrefs::GetInt("DORV_Consent_Ads", 0), accept ? 1 : 2);
        EXPECT_EQ(PlayerPrefs::GetInt("DORV_Consent_Version", 0), 1);
        EXPECT_EQ(ConsentManager::GetAdvertisementConsent(), status);
        EXPECT_FALSE(ConsentManager::ShouldShowConsentDialog());
        EXPECT_EQ(Events("consent").back()["status"], accept ? "Accept" : "Deny");
    }
    // In subscription order, for each choice.
    EXPECT_EQ(heard, (std::vector<ConsentStatus>{ConsentStatus::Accept, ConsentStatus::Unset, ConsentStatus::Deny,
                                                 ConsentStatus::Unset}));
    ConsentManager::UnsubscribeAdvertisementConsentUpdated(first);
    ConsentManager::UnsubscribeAdvertisementConsentUpdated(12345);  // unknown: nothing happens
    heard.clear();
    ConsentManager::SetAdvertisementConsent(true);
    EXPECT_EQ(heard, (std::vector<ConsentStatus>{ConsentStatus::Unset}));
}

TEST_F(ConsentManagerTest, TheDialogIsDueWithoutAChoiceUnderTheCurrentVersion) {
    struct Case {
        int ads, version;  // -1: the key is missing
        bool due;
    };
    const Case cases[] = {{1, 1, false}, {2, 1, false}, {1, 0, true}, {2, 2, true}, {0, 1, true}, {1, -1, true}, {-1, 1, true}};
    for (const Case& c : cases) {
        for (auto [key, value] : {std::pair{"DORV_Consent_Ads", c.ads}, std::pair{"DORV_Consent_Version", c.version}}) {
            if (value < 0) PlayerPrefs::DeleteKey(key);
            else PlayerPrefs::SetInt(key, value);
        }
        EXPECT_EQ(ConsentManager::ShouldShowConsentDialog(), c.due) << c.ads << " " << c.version;
    }
    PlayerPrefs::SetInt("DORV_Consent_Ads", 7);  // an unexpected value comes back as it is
    EXPECT_EQ(static_cast<int>(ConsentManager::GetAdvertisementConsent()), 7);
}

TEST_F(ConsentManagerTest, EachChoiceIsReportedOnceEvenFromAnotherThread) {
    ConsentManager::SetAdvertisementConsent(false);
    ConsentManager::LogEvent_ConsentStatus();
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_Consent_WasLogEvent", 0), 1);
    PlayerPrefs::SetInt("DORV_Consent_Ads", 1);  // changed behind its back: no new report is due
    ConsentManager::LogEvent_ConsentStatus();
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_Consent_WasLogEvent", 0), 1);

    ConsentManager::SetAdvertisementConsent(true);  // a new choice allows one more report
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_Consent_WasLogEvent", 1), 0);
    std::thread worker([] { ConsentManager::LogEvent_ConsentStatus(); });
    worker.join();
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_Consent_WasLogEvent", 1), 0);  // handed over, not done here
    Step();
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_Consent_WasLogEvent", 0), 1);
}

}  // namespace
