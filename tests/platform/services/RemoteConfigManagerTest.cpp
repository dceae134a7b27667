// The remote configuration service: the origin alone decides whether the consumers read their
// settings, in the order ads manager then review service; the assignment identifier only from a
// Remote answer; end to end against a real loopback server, cache included.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "platform/ads/AdsManager.h"
#include "platform/services/AppReviewManager.h"
#include "platform/services/RemoteConfigManager.h"
#include "sdk/remoteconfig/ConfigManager.h"
#include "tests/game/scenes/GameSceneTest.h"
#include "tests/sdk/remoteconfig/LoopbackServer.h"

namespace {

using DorvPlatform::AppReviewManager;
using DorvPlatform::RemoteConfigManager;
using namespace sdk::remoteconfig;

// A client whose completions the test raises, with the configuration the test puts in force.
class FakeClient : public ConfigManager {
public:
    int SubscribeFetchCompleted(FetchCompletedHandler handler) override {
        handlers.push_back(std::move(handler));
        return static_cast<int>(handlers.size());
    }
    void UnsubscribeFetchCompleted(int id) override { handlers[static_cast<size_t>(id - 1)] = nullptr; }
    void FetchConfigs(const nlohmann::json& user, const nlohmann::json& app) override {
        ++fetches;
        EXPECT_EQ(user, nlohmann::json::object());
        EXPECT_EQ(app, nlohmann::json::object());
    }
    const RuntimeConfig& appConfig() const override { return config; }
    void Raise(ConfigOrigin origin, ConfigRequestStatus status) {
        for (auto& handler : handlers) {
            if (handler) handler({origin, status});
        }
    }
    std::vector<FetchCompletedHandler> handlers;
    RuntimeConfig config;
    int fetches = 0;
};

// The game's consumers, in the order the ads manager names them.
std::vector<DorvPlatform::RemoteConfigConsumer*> GameConsumers() {
    return {&DorvPlatform::AdsManager::Instance(), &AppReviewManager::RemoteSettings()};
}

class RemoteConfigManagerTest : public gametest::GameSceneTest {
protected:
    void UseFake() { RemoteConfigManager::SetClient(&fake); }
    ~RemoteConfigManagerTest() override { RemoteConfigManager::SetClient(nullptr); }
    FakeClient fake;
};

TEST_F(RemoteConfigManagerTest, TheOriginAloneDecidesWhatIsApplied) {
    struct Case {
        ConfigOrigin origin;
        ConfigRequestStatus status;
        bool applied;
        std::optional<std::string> assignmentAfter;  // starting from "earlier"
    };
    const Case cases[] = {
        {ConfigOrigin::Default, ConfigRequestStatus::Failed, false, "earlier"},
        {ConfigOrigin::Default, ConfigRequestStatus::Success, false, "earlier"},
        {ConfigOrigin::Cached, ConfigRequestStatus::Failed, true, "earlier"},
        {ConfigOrigin::Remote, ConfigRequestStatus::Failed, true, "a-9"},
        {ConfigOrigin::Remote, ConfigRequestStatus::Success, true, "a-9"},
    };
    for (const Case& c : cases) {
        UseFake();
        AppReviewManager::ResetForTests();
        fake.config = RuntimeConfig("a-9", nlohmann::json{{"reviewMinimalLevelsCompleted", 5}});
        RemoteConfigManager manager(GameConsumers());
        manager.assignmentId = "earlier";
        manager.FetchRemoteConfiguration();
        fake.Raise(c.origin, c.status);
        EXPECT_EQ(AppReviewManager::reviewMinimalLevelsCompleted, c.applied ? 5 : 15) << ToString(c.origin);
        EXPECT_EQ(AppReviewManager::reviewLevelInterval, 20);  // a key the configuration lacks stays
        EXPECT_EQ(manager.assignmentId, c.assignmentAfter) << ToString(c.origin) << ToString(c.status);
        auto traced = Events("remote_config").back();
        EXPECT_EQ(traced["origin"], ToString(c.origin));
        EXPECT_EQ(traced["status"], ToString(c.status));
    }
    EXPECT_EQ(fake.fetches, 5);
}

TEST_F(RemoteConfigManagerTest, ADefaultCompletionLeavesTheAssignmentUnset) {
    UseFake();
    RemoteConfigManager manager(GameConsumers());
    manager.FetchRemoteConfiguration();
    fake.Raise(ConfigOrigin::Default, ConfigRequestStatus::Failed);
    EXPECT_FALSE(manager.assignmentId.has_value());
    EXPECT_TRUE(Events("remote_config").back()["assignmentId"].is_null());
}

TEST_F(RemoteConfigManagerTest, AManagerGoneLeavesTheClientsEvent) {
    UseFake();
    {
        RemoteConfigManager manager(GameConsumers());
        manager.FetchRemoteConfiguration();
    }
    fake.Raise(ConfigOrigin::Remote, ConfigRequestStatus::Success);  // no dangling handler runs
    EXPECT_TRUE(Events("remote_config").empty());
}

// The consumers read their keys in order: the ads manager's, then the review service's. Every
// value has the wrong type, so every read is logged, in the order it was made.
TEST_F(RemoteConfigManagerTest, TheAdsManagerReadsBeforeTheReviewService) {
    UseFake();
    nlohmann::json settings;
    for (const char* key : {"adsMinimalTimeInterval", "adsMinimalLevelsCompleted", "adsTimeInterval_1", "adsTimeInterval_2",
                            "adsNextLevelInterval_1", "adsNextLevelInterval_2", "adsCountChangeInterval_1_2",
                            "reviewMinimalLevelsCompleted", "reviewLevelInterval"})
        settings[key] = "wrong";
    fake.config = RuntimeConfig("a-1", settings);
    std::vector<std::string> reads;
    fake.config.SetWarningSink([&](const std::string& message) { reads.push_back(message.substr(message.find('"') + 1, message.find("\" ") - message.find('"') - 1)); });
    RemoteConfigManager manager(GameConsumers());
    manager.FetchRemoteConfiguration();
    fake.Raise(ConfigOrigin::Remote, ConfigRequestStatus::Success);
    ASSERT_EQ(reads.size(), 9u);
    EXPECT_EQ(reads.front(), "adsMinimalTimeInterval");
    EXPECT_EQ(reads[6], "adsCountChangeInterval_1_2");
    EXPECT_EQ(reads[7], "reviewMinimalLevelsCompleted");
    EXPECT_EQ(reads[8], "reviewLevelInterval");
}

// The manager knows its consumers only as consumers: each applied completion asks every one,
// in the order given, once; a Default completion asks none.
TEST_F(RemoteConfigManagerTest, EachAppliedCompletionAsksEveryConsumerInTurn) {
    struct Consumer : DorvPlatform::RemoteConfigConsumer {
        Consumer(std::vector<std::string>& calls, std::string name) : calls(calls), name(std::move(name)) {}
        void SetRemoteConfigurationToSettings() override { calls.push_back(name); }
        std::vector<std::string>& calls;
        std::string name;
    };
    std::vector<std::string> calls;
    Consumer first(calls, "first"), second(calls, "second");
    UseFake();
    RemoteConfigManager manager({&first, &second});
    manager.FetchRemoteConfiguration();
    fake.Raise(ConfigOrigin::Default, ConfigRequestStatus::Success);
    EXPECT_TRUE(calls.empty());
    fake.Raise(ConfigOrigin::Cached, ConfigRequestStatus::Success);
    fake.Raise(ConfigOrigin::Remote, ConfigRequestStatus::Failed);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}));
}

// Every pacing key takes what it is given, however large (a huge value is how a rule is switched
// off): 0, a million, the largest of its type and beyond (saturated). Only a negative value, or
// one of no number at all, is refused with a warning naming the key, and the value in force stays.
TEST_F(RemoteConfigManagerTest, EveryPacingKeyTakesWhatItIsGivenButANegativeValue) {
    using DorvPlatform::AdsManager;
    constexpr double kIntMax = std::numeric_limits<int>::max();
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    const struct {
        const char* key;
        std::function<double()> inForce;
        bool seconds;
    } keys[] = {
        {"adsMinimalTimeInterval", [] { return AdsManager::adsMinimalTimeInterval; }, true},
        {"adsMinimalLevelsCompleted", [] { return AdsManager::adsMinimalLevelsCompleted; }, false},
        {"adsTimeInterval_1", [] { return AdsManager::adsTimeInterval_1; }, true},
        {"adsTimeInterval_2", [] { return AdsManager::adsTimeInterval_2; }, true},
        {"adsNextLevelInterval_1", [] { return AdsManager::adsNextLevelInterval_1; }, false},
        {"adsNextLevelInterval_2", [] { return AdsManager::adsNextLevelInterval_2; }, false},
        {"adsCountChangeInterval_1_2", [] { return AdsManager::adsCountChangeInterval_1_2; }, false},
        {"reviewMinimalLevelsCompleted", [] { return AppReviewManager::reviewMinimalLevelsCompleted; }, false},
        {"reviewLevelInterval", [] { return AppReviewManager::reviewLevelInterval; }, false},
    };
    const struct {
        nlohmann::json value;
        double seconds, count;  // what is then in force; NAN: refused, the value before stays
    } values[] = {
        {0, 0, 0},
        {1000000, 1e6, 1e6},
        {2147483647, kIntMax, kIntMax},
        {4000000000LL, 4e9, kIntMax},       // a count beyond an int: the largest int
        {1e39, kFloatMax, NAN},             // seconds beyond a float: the largest float
        {45.5, 45.5, NAN},                  // a count is a whole number
        {-1, NAN, NAN},
        {-0.001, NAN, NAN},
        {-2147483648LL, NAN, NAN},
        {"90", NAN, NAN},
        {std::numeric_limits<double>::infinity(), NAN, NAN},  // no JSON text holds one; a client might
    };
    std::vector<std::string> warnings;
    int id = engine::Debug::AddLogCallback([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning) warnings.push_back(text);
    });
    UseFake();
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        for (const auto& v : values) {
            AdsManager::ResetForTests();
            AppReviewManager::ResetForTests();
            const double before = k.inForce();
            fake.config = RuntimeConfig("a-1", nlohmann::json{{k.key, v.value}});
            // The getters' own refusals go to the log, as the composed client's do.
            fake.config.SetWarningSink([](const std::string& text) { engine::Debug::LogWarning(text); });
            warnings.clear();
            RemoteConfigManager manager(GameConsumers());
            manager.FetchRemoteConfiguration();
            fake.Raise(ConfigOrigin::Remote, ConfigRequestStatus::Success);
            double expected = k.seconds ? v.seconds : v.count;
            bool taken = !std::isnan(expected);
            double want = !taken ? before : k.seconds ? static_cast<float>(expected) : expected;
            EXPECT_EQ(k.inForce(), want) << v.value;
            EXPECT_EQ(warnings.size(), taken ? 0u : 1u) << v.value;
            if (!taken && !warnings.empty()) {
                EXPECT_NE(warnings[0].find(k.key), std::string::npos) << warnings[0];
            }
        }
    }
    engine::Debug::RemoveLogCallback(id);
}

// As composed: headless, a fetch completes at its fixed point, 0.5 s of the unscaled clock after it
// began, however soon the answer is read; in a window, on the frame the answer is read.
TEST_F(RemoteConfigManagerTest, AWindowTakesTheAnswerWhenItComesAndHeadlessAtItsFixedPoint) {
    std::string folder = engine::Application::persistentDataPath();
    std::string file = folder + "/remote.json";
    std::ofstream(file) << sdktest::LoopbackServer::kGood;
    for (bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "windowed" : "headless");
        EndServices();
        DorvPlatform::ResetForTests();
        ServiceSettings settings = TestServiceSettings(folder);
        settings.windowed = windowed;
        settings.remoteConfigUrl = "file://" + file;
        ComposeServices(settings);
        events.clear();
        const double started = engine::Time::unscaledTime;
        RemoteConfigManager manager(GameConsumers());
        manager.FetchRemoteConfiguration();
        // A window's frames each wait longer than the frame's game time, so the worker's real answer
        // comes well before the fixed point even on a loaded machine (1 ms left it 29 ms there).
        for (int i = 0; i < 3000 && Events("remote_config").empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(windowed ? 20 : 1));
            Step();
        }
        ASSERT_EQ(Events("remote_config").size(), 1u);
        const double after = engine::Time::unscaledTime - started;
        if (windowed) {
            EXPECT_LT(after, 0.5 - gametest::kFrame);
        } else {
            EXPECT_GE(after, 0.5 - 1e-6);
            EXPECT_LT(after, 0.5 + gametest::kFrame);
        }
    }
}

// End to end with the desktop client: a good answer from the server, then a run that cannot reach
// it and starts from the cache, then one with neither.
TEST_F(RemoteConfigManagerTest, ALoopbackServerAnswerThenTheCacheThenTheDefaults) {
    sdktest::LoopbackServer server;
    auto runWith = [&](const std::string& url, const std::string& folder) {
        EndServices();
        DorvPlatform::ResetForTests();
        ServiceSettings settings = TestServiceSettings(folder);
        settings.remoteConfigUrl = url;
        settings.remoteConfigTimeoutSeconds = 0.5;
        ComposeServices(settings);
        events.clear();
        auto manager = std::make_unique<RemoteConfigManager>(GameConsumers());
        manager->FetchRemoteConfiguration();
        for (int i = 0; i < 3000 && Events("remote_config").empty(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return manager;
    };
    std::string folder = engine::Application::persistentDataPath();
    auto remote = runWith(server.Url("/good"), folder);
    EXPECT_EQ(remote->assignmentId, "a-17");
    EXPECT_EQ(AppReviewManager::reviewMinimalLevelsCompleted, 5);
    EXPECT_EQ(Events("remote_config").at(0)["origin"], "Remote");

    auto cached = runWith(server.Url("/missing"), folder);
    EXPECT_FALSE(cached->assignmentId.has_value());
    EXPECT_EQ(AppReviewManager::reviewMinimalLevelsCompleted, 5);
    EXPECT_EQ(Events("remote_config").at(0)["origin"], "Cached");
    EXPECT_EQ(Events("remote_config").at(0)["status"], "Failed");

    std::filesystem::remove(folder + "/remoteconfig.json");
    auto none = runWith("", folder);
    EXPECT_EQ(AppReviewManager::reviewMinimalLevelsCompleted, 15);
    EXPECT_EQ(Events("remote_config").at(0)["origin"], "Default");
}

}  // namespace
