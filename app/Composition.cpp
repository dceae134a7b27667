#include "app/Composition.h"

#include <algorithm>
#include <memory>

#include "app/AdsComposition.h"
#include "app/AndroidComposition.h"
#include "engine/app/ScriptCommands.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/device/AtomicFile.h"
#include "engine/device/DataFile.h"
#include "game/data/PlaySession.h"
#include "platform/GameStats.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/AppReviewManager.h"
#include "platform/services/RemoteConfigManager.h"
#include "sdk/analytics/DesktopAnalytics.h"
#include "sdk/remoteconfig/DesktopConfigManager.h"
#include "sdk/review/DesktopReview.h"

namespace {
// The player services' stand-ins: analytics, remote configuration, review.
struct PlayerServiceSdks {
    std::unique_ptr<sdk::analytics::DesktopAnalytics> analytics;
    std::unique_ptr<sdk::remoteconfig::DesktopConfigManager> remoteConfig;
    std::unique_ptr<sdk::review::DesktopReview> review;
};
// All members are null until ComposePlayerServices has run and again after EndPlayerServices; the
// commands test for that.
PlayerServiceSdks playerSdks;

void ComposePlayerServices(const sdk::Host& host, const ServiceSettings& settings) {
    playerSdks.analytics = std::make_unique<sdk::analytics::DesktopAnalytics>(host);
    DorvPlatform::AnalyticsManager::SetSdk(playerSdks.analytics.get());

    sdk::remoteconfig::DesktopConfigSettings config;
    config.url = settings.remoteConfigUrl;
    config.timeoutSeconds = settings.remoteConfigTimeoutSeconds;
    config.caCertPath = settings.remoteConfigCaCertPath;
    config.answered = settings.remoteConfigAnswered;
    config.replayed = settings.remoteConfigReplayed;
    playerSdks.remoteConfig = std::make_unique<sdk::remoteconfig::DesktopConfigManager>(host, config);
    playerSdks.remoteConfig->SetLog([](const std::string& message) { engine::Debug::LogWarning(message); });
    DorvPlatform::RemoteConfigManager::SetClient(playerSdks.remoteConfig.get());

    playerSdks.review = std::make_unique<sdk::review::DesktopReview>(host);
    playerSdks.review->SetPresenter(settings.ratingPresenter);
    DorvPlatform::AppReviewManager::SetClientFactory([review = playerSdks.review.get()] { return review->CreateManager(); });
}

void EndPlayerServices() {
    // The resets come first, while the objects that the services were given still exist.
    DorvPlatform::AnalyticsManager::ResetForTests();
    DorvPlatform::RemoteConfigManager::ResetForTests();
    DorvPlatform::AppReviewManager::ResetForTests();
    playerSdks = {};  // their threads end here
}

// Checks a command's value: an object whose members are among `members`, each of its kind.
enum class Kind { Bool, Seconds, WholeNumber };
// Members left out are fine and {} passes; the first problem found is returned without the
// command's name. A whole number may be negative, but 2.0 fails because it is stored as a float.
std::string CheckMembers(const nlohmann::json& value, std::initializer_list<std::pair<const char*, Kind>> members) {
    if (!value.is_object()) return "needs an object";
    for (auto& [key, member] : value.items()) {
        auto it = std::find_if(members.begin(), members.end(), [&k = key](const auto& m) { return k == m.first; });
        if (it == members.end()) return "has no member " + key;
        if (it->second == Kind::Bool && !member.is_boolean()) return key + " needs true or false";
        if (it->second == Kind::WholeNumber && !member.is_number_integer()) return key + " needs a whole number";
        if (it->second == Kind::Seconds && !(member.is_number() && member.get<double>() >= 0.0))
            return key + " needs seconds, 0 or more";
    }
    return "";
}
}  // namespace

void RegisterServiceCommands() {
    // {"analytics_sdk": {"available": bool, "delay": S}}: the result and delay of later checks.
    engine::ScriptCommands::Register(
        "analytics_sdk",
        [](const nlohmann::json& v) { return CheckMembers(v, {{"available", Kind::Bool}, {"delay", Kind::Seconds}}); },
        [](const nlohmann::json& v) -> std::string {
            if (!playerSdks.analytics) return "no analytics SDK";
            // Edits a copy of the current settings and writes it back, so {"delay": 2} changes the
            // delay and keeps available as it was.
            auto s = playerSdks.analytics->settings();
            s.available = v.value("available", s.available);
            s.delay = v.value("delay", s.delay);
            playerSdks.analytics->SetSettings(s);
            return "";
        });
    // {"review_sdk": {"requestError": N, "launchError": N}}: the error codes of later operations.
    engine::ScriptCommands::Register(
        "review_sdk",
        [](const nlohmann::json& v) {
            return CheckMembers(v, {{"requestError", Kind::WholeNumber}, {"launchError", Kind::WholeNumber}});
        },
        [](const nlohmann::json& v) -> std::string {
            if (!playerSdks.review) return "no review SDK";
            // As with analytics_sdk, an error code that is left out keeps its present value.
            auto s = playerSdks.review->settings();
            s.requestError = v.value("requestError", s.requestError);
            s.launchError = v.value("launchError", s.launchError);
            playerSdks.review->SetSettings(s);
            return "";
        });
}

// The remaining fields keep their defaults: no window, no presenters, no remote address.
ServiceSettings TestServiceSettings(const std::string& dataFolder) {
    ServiceSettings settings;
    settings.dataFolder = dataFolder;
    return settings;
}

sdk::Host EngineHost(const std::string& dataFolder) {
    sdk::Host host;
    // The SDKs' clock is unscaledTime, not the Time::time that the ads demo compares with.
    host.gameTime = [] { return engine::Time::unscaledTime; };
    host.postToMainThread = [](sdk::Host::Work work) { engine::MainThread::Post(std::move(work)); };
    // Gives back the step's identifier, which the SDK must keep to end the step through
    // stopEveryFrame.
    host.everyFrame = [](sdk::Host::Work step) { return engine::MainThread::AddFrameStep(std::move(step)); };
    host.stopEveryFrame = [](int id) { engine::MainThread::RemoveFrameStep(id); };
    host.dataFolder = dataFolder;
    host.replaceDataFile = engine::ReplaceFile;
    host.readDataFile = engine::ReadDataFileInto;
    return host;
}

void ComposeServices(const ServiceSettings& settings) {
    sdk::Host host = EngineHost(settings.dataFolder);
    // A window plays at a person's pace: a fetch's answer lands when it comes, never holding a
    // frame. Headless, every hand-over lands at a fixed point of the clock, so runs repeat.
    // A recording keeps each frame's input but not a server's moment: its fetches land at their
    // fixed point too, so that the replay finds them there; and a window at a fixed step repeats.
    host.realTime = settings.windowed && !settings.recording && !settings.fixedStep;
    DorvPlatform::GameStats::SetProgress(&PlaySession::Progress());
    ComposeAds(host, settings);
    ComposePlayerServices(host, settings);
    ComposeAndroid();
}

void EndServices() {
    EndAds();
    EndPlayerServices();
    EndAndroid();
}
