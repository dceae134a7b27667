// The consent dialog, opened from the Game scene's privacy control: the screen at its first
// frame for each stored state, the controls on each screen, and a choice stored, told, closed.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "platform/services/ConsentDialog.h"
#include "platform/services/ConsentManager.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using DorvPlatform::ConsentDialog;
using DorvPlatform::ConsentManager;
using DorvPlatform::ConsentStatus;
using engine::PlayerPrefs;

class ConsentDialogTest : public gametest::GameSceneTest {
protected:
    // Opens the dialog as the privacy control does and runs its first frame.
    ConsentDialog* Open() {
        LoadGame();
        Find<GameManager>()->ShowConsentDialog();
        Step();
        return Find<ConsentDialog>();
    }
    // A fresh session whose consent choices are noted in `told`, then the dialog opened.
    ConsentDialog* OpenInAFreshSession(std::vector<ConsentStatus>& told) {
        EndSession();
        StartSession();
        ConsentManager::SubscribeAdvertisementConsentUpdated([&told](ConsentStatus s) { told.push_back(s); });
        return Open();
    }
    std::vector<std::string> ActiveScreens() const {
        std::vector<std::string> active;
        for (const char* name : {"ConsentMain", "PartnerList", "ConsentYes", "ConsentNo"}) {
            if (IsActive(name)) active.push_back(name);
        }
        return active;
    }
    // The centre of the active control of that name.
    glm::vec2 CentreOfButton(const std::string& name) {
        for (auto& object : engine().activeScene().objects()) {
            if (object->name == name && object->activeInHierarchy()) return engine::ScreenRectOf(*object).center();
        }
        ADD_FAILURE() << "no active " << name;
        return {0, 0};
    }
    // The active controls of that name.
    int ActiveButtons(const std::string& name) {
        int n = 0;
        for (auto& object : engine().activeScene().objects()) n += object->name == name && object->activeInHierarchy();
        return n;
    }
};

TEST_F(ConsentDialogTest, TheFirstFrameShowsTheQuestionWhileAChoiceIsDueElseTheStoredChoice) {
    struct Case {
        int ads, version;  // stored values; -1: absent
        const char* screen;
        const char* traced;
    };
    const Case cases[] = {
        {-1, -1, "ConsentMain", "main"}, {1, 1, "ConsentYes", "yes"}, {2, 1, "ConsentNo", "no"},
        {1, 0, "ConsentMain", "main"},   {0, 1, "ConsentMain", "main"}, {7, 1, "ConsentNo", "no"},
    };
    for (const Case& c : cases) {
        EndSession();
        StartSession();
        if (c.ads >= 0) PlayerPrefs::SetInt(ConsentManager::k_advertisementConsent, c.ads);
        if (c.version >= 0) PlayerPrefs::SetInt(ConsentManager::k_consentVersion, c.version);
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(ActiveScreens(), std::vector<std::string>{c.screen}) << c.ads << "/" << c.version;
        EXPECT_EQ(Events("consent_dialog").back()["screen"], c.traced);
    }
}

TEST_F(ConsentDialogTest, EveryScreenOffersBothChoicesOrAWayBackAndThePolicy) {
    ConsentDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    for (auto show : {&ConsentDialog::ShowMainConsent, &ConsentDialog::ShowConsentYes, &ConsentDialog::ShowConsentNo}) {
        (dialog->*show)();
        EXPECT_EQ(ActiveScreens().size(), 1u);
        EXPECT_EQ(ActiveButtons("ConsentAcceptButton"), 1);
        EXPECT_EQ(ActiveButtons("ConsentDeclineButton"), 1);
        EXPECT_EQ(ActiveButtons("PrivacyPolicyButton"), 1);
    }
    dialog->ShowMainConsent();
    Tap(CentreOfButton("ConsentPartnersButton"));
    EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"PartnerList"});
    EXPECT_EQ(ActiveButtons("ConsentAcceptButton"), 0);
    Tap(CentreOfButton("PrivacyPolicyButton"));
    ASSERT_FALSE(Events("url").empty());
    EXPECT_EQ(Events("url").back()["url"], ConsentManager::GetPrivacyPolicyUrl());
    Tap(CentreOfButton("ConsentBackButton"));
    EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"ConsentMain"});
    EXPECT_EQ(Events("consent_dialog").back()["screen"], "main");
}

TEST_F(ConsentDialogTest, AChoiceIsStoredToldToSubscribersThenTheDialogCloses) {
    for (bool accept : {true, false}) {
        std::vector<ConsentStatus> told;
        ConsentDialog* dialog = OpenInAFreshSession(told);
        ASSERT_NE(dialog, nullptr);
        int closed = 0;
        dialog->onClose.AddListener([&] {
            ++closed;
            // The choice is on the disk before the listeners run: a kill from here on keeps it.
            std::ifstream file(engine::Application::persistentDataPath() + "/prefs.json");
            auto stored = nlohmann::json::parse(file, nullptr, false);
            EXPECT_EQ(stored.value(ConsentManager::k_advertisementConsent, 0), accept ? 1 : 2);
        });
        Tap(CentreOfButton(accept ? "ConsentAcceptButton" : "ConsentDeclineButton"));
        EXPECT_EQ(closed, 0) << "the choice is on its way to the disk";
        EXPECT_NE(Find<ConsentDialog>(), nullptr);
        Step(2);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(told, std::vector<ConsentStatus>{accept ? ConsentStatus::Accept : ConsentStatus::Deny});
        EXPECT_EQ(PlayerPrefs::GetInt(ConsentManager::k_consentVersion), 1);
        EXPECT_EQ(PlayerPrefs::GetInt(ConsentManager::k_consentWasLogEvent), 0);
        EXPECT_FALSE(ConsentManager::ShouldShowConsentDialog());
        EXPECT_EQ(Find<ConsentDialog>(), nullptr);
        EXPECT_TRUE(ActiveScreens().empty());
    }
}

// Two presses in one frame (a double tap, both buttons at once) reach the dialog before it is
// gone at the end of the frame: only the first choice counts, told and closed once.
TEST_F(ConsentDialogTest, ASecondChoiceInTheSameFrameIsIgnored) {
    const std::pair<bool, bool> cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (auto [first, second] : cases) {
        std::vector<ConsentStatus> told;
        ConsentDialog* dialog = OpenInAFreshSession(told);
        ASSERT_NE(dialog, nullptr);
        int closed = 0;
        dialog->onClose.AddListener([&] { ++closed; });
        for (bool accept : {first, second}) {
            if (accept) dialog->SetConsentYes();
            else dialog->SetConsentNo();
        }
        Step(3);
        ConsentStatus chosen = first ? ConsentStatus::Accept : ConsentStatus::Deny;
        EXPECT_EQ(told, std::vector<ConsentStatus>{chosen}) << first << second;
        EXPECT_EQ(closed, 1) << first << second;
        EXPECT_EQ(ConsentManager::GetAdvertisementConsent(), chosen) << first << second;
        EXPECT_EQ(Find<ConsentDialog>(), nullptr);
    }
}

}  // namespace
