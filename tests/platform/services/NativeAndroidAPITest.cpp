// The store link: the view intent into the store app when it is installed, else the web address
// with the system; the package walk; and the scene part that opens a configured address.
#include "platform/services/NativeAndroidAPI.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/EngineReset.h"
#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "platform/PlatformReset.h"
#include "platform/services/OpenUrl.h"
#include "sdk/android/DesktopAndroid.h"

namespace DorvPlatform::Android {

// Forwards to the package lookup for the walk test. It stands outside the unnamed namespace
// because a type inside that one could not be named from another file, for instance in a friend
// declaration.
struct NativeAndroidAPITestAccess {
    static bool CheckIfAppInstalled(const std::string& name) { return NativeAndroidAPI::CheckIfAppInstalled(name); }
};

namespace {

class NativeAndroidAPITest : public ::testing::Test {
protected:
    // The listener is added after both resets, so nothing traced by them is collected. It keeps
    // each address from a "url" event, which is how the tests see that the system was asked to
    // open one.
    NativeAndroidAPITest() {
        engine::Debug::SetEcho(false);
        engine::ResetForTests();
        DorvPlatform::ResetForTests();
        listener = engine::Trace::AddListener([this](const engine::Trace::Fields& line) {
            if (line["event"] == "url") systemUrls.push_back(line["url"]);
        });
    }
    // The listener captures `this`, so it must be removed before the fixture goes. The reset runs
    // while `android` still exists, since members are destroyed after this body.
    ~NativeAndroidAPITest() override {
        engine::Trace::RemoveListener(listener);
        DorvPlatform::ResetForTests();
    }
    // Every call builds a new device with empty records of intents and package queries, and
    // replaces the previous one. The bridge has to be set again each time, because the old address
    // dies with the old device.
    void UseAndroid(std::vector<std::string> packages, bool hasActivity = true, bool refuses = false) {
        sdk::android::AndroidSettings settings;
        settings.installedPackages = std::move(packages);
        settings.hasActivity = hasActivity;
        settings.refusesPackageQueries = refuses;
        android = std::make_unique<sdk::android::DesktopAndroid>(settings);
        NativeAndroidAPI::SetJavaBridge(&android->vm());
    }

    std::unique_ptr<sdk::android::DesktopAndroid> android;
    std::vector<std::string> systemUrls;
    int listener = 0;
};

TEST_F(NativeAndroidAPITest, WithTheStoreAppAViewIntentOpensThePageInIt) {
    // This host is static state, not part of the fixture. The fallback test expects
    // play.google.com and so depends on the default host being in force again.
    NativeAndroidAPI::SetStoreWebHost("store.example");
    // The store app comes second, so the lookup has to get past a package that does not match.
    UseAndroid({"com.other", NativeAndroidAPI::GooglePlayStorePackageName});
    NativeAndroidAPI::OpenGooglePlay_App("x");
    ASSERT_EQ(android->startedIntents().size(), 1u);
    const sdk::android::StartedIntent& intent = android->startedIntents()[0];
    EXPECT_EQ(intent.action, "android.intent.action.VIEW");
    EXPECT_EQ(intent.data, "https://store.example/store/apps/details?id=x");
    EXPECT_EQ(intent.packageName, "com.android.vending");
    EXPECT_TRUE(systemUrls.empty());
}

TEST_F(NativeAndroidAPITest, WithoutTheStoreAppOrWhenTheLookupFailsTheSystemOpensTheAddress) {
    struct Case {
        const char* name;
        std::vector<std::string> packages;
        bool hasActivity;
        bool refuses;
        bool bridge;
        bool foreignError = false;  // the package manager raises something that is no std::exception
    };
    // The three failure cases with a working bridge list the store app as installed, so a missing
    // package cannot be what sends them to the system. Rows that leave out the last value get
    // `foreignError` false.
    const Case cases[] = {
        {"no store app", {"com.other"}, true, false, true},
        {"no activity", {"com.android.vending"}, false, false, true},
        {"a refused package query", {"com.android.vending"}, true, true, true},
        {"no Java bridge", {}, true, false, false},
        {"an error of any other type", {"com.android.vending"}, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        systemUrls.clear();
        UseAndroid(c.packages, c.hasActivity, c.refuses);
        if (!c.bridge) NativeAndroidAPI::SetJavaBridge(nullptr);
        // The thrown type does not derive from std::exception, so a handler for that base alone
        // would let it escape and end the test. The fake activity goes in after UseAndroid, which
        // would otherwise replace the Java side holding it.
        if (c.foreignError) {
            struct ForeignError {};
            auto activity = std::make_shared<sdk::android::JavaObject>(
                "android.app.Activity",
                std::map<std::string, sdk::android::JavaObject::Method>{
                    {"getPackageManager", [](sdk::android::JavaObject&, const sdk::android::JavaArgs&)
                                              -> sdk::android::JavaValue { throw ForeignError{}; }}});
            android->vm().Class(NativeAndroidAPI::UnityPlayerClassName).staticFields["currentActivity"] = activity;
        }
        NativeAndroidAPI::OpenGooglePlay_App("x");
        EXPECT_EQ(systemUrls, std::vector<std::string>{"https://play.google.com/store/apps/details?id=x"});
        // Together with the single system address this shows that the page is opened once, not in
        // both places.
        EXPECT_TRUE(android->startedIntents().empty());
    }
}

TEST_F(NativeAndroidAPITest, ThePackageWalkVisitsEveryEntryUnlessItFindsTheName) {
    struct Case {
        std::vector<std::string> packages;
        const char* wanted;
        bool installed;
        int entriesRead;
    };
    // The counts show how far the walk goes: "com.a" in second place stops it after 2 of 3
    // entries, while a miss reads all 3. "com.aa" and "com.A" do not match, so the comparison is
    // on the whole name and minds case.
    const Case cases[] = {
        {{}, "com.a", false, 0},
        {{"com.b", "com.c", "com.aa"}, "com.a", false, 3},
        {{"com.b", "com.a", "com.c"}, "com.a", true, 2},
        {{"com.A"}, "com.a", false, 1},
    };
    for (const Case& c : cases) {
        // A new device per case starts the counters at zero; the flags list with one element then
        // proves that the packages were queried once, even when none is installed.
        UseAndroid(c.packages);
        EXPECT_EQ(NativeAndroidAPITestAccess::CheckIfAppInstalled(c.wanted), c.installed);
        EXPECT_EQ(android->packageEntriesRead(), c.entriesRead);
        EXPECT_EQ(android->packageQueryFlags(), std::vector<int>{1}) << "one query, for the packages' basic data";
    }
}

TEST_F(NativeAndroidAPITest, TheOpenUrlPartOpensItsAddressWithTheSystem) {
    // The part is used on its own, with no scene object and no Java bridge set by this test; its
    // address must reach the system unchanged.
    OpenUrl part;
    part.url = "https://example.org/privacy";
    part.OpenURL();
    EXPECT_EQ(systemUrls, std::vector<std::string>{"https://example.org/privacy"});
}

}  // namespace
}  // namespace DorvPlatform::Android
