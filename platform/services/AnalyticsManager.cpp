/*
 * Turns game events into analytics events, which Send() passes to the SDK and copies to the trace.
 * Initialize() starts the SDK's check, and its continuation sets analyticsReady on a worker
 * thread; until then the LogEvent methods return without queueing anything. SetSdk() has to come
 * before Initialize(), because the first call uses up the single start even when no SDK is set.
 */
#include "platform/services/AnalyticsManager.h"

#include <algorithm>
#include <array>

#include "engine/core/MainThread.h"
#include "engine/core/Trace.h"
#include "platform/services/ConsentManager.h"
#include "sdk/analytics/Analytics.h"

namespace DorvPlatform {
namespace {

using sdk::analytics::Parameter;

// Sends one event and writes it to the trace.
void Send(sdk::analytics::Analytics* analytics, const std::string& name, const std::vector<Parameter>& parameters = {}) {
    analytics->LogEvent(name, parameters);
    engine::Trace::Fields params = engine::Trace::Fields::array();
    for (const Parameter& p : parameters) {
        // A parameter's value is a variant, and the generic lambda passes on whichever type it
        // holds, so a number is not turned into text for the trace.
        std::visit([&](const auto& value) { params.push_back({p.name, value}); }, p.value);
    }
    engine::Trace::Emit("analytics_event", {{"name", name}, {"params", params}});
}

template <size_t N>
bool IsOneOf(int value, const std::array<int, N>& milestones) {
    return std::find(milestones.begin(), milestones.end(), value) != milestones.end();
}

}  // namespace

void AnalyticsManager::Initialize() {
    if (initialized) return;
    initialized = true;
    if (!sdk) return;
    sdk->CheckAndFixDependenciesAsync()->ContinueWith([](const sdk::analytics::DependencyTask& task) {
        // On the SDK's worker thread: only the flag, the trace and a hand-over.
        bool available = task.Result() == sdk::analytics::DependencyStatus::Available;
        engine::Trace::Emit("analytics_ready", {{"available", available}});
        if (!available) return;
        // Raised before the consent report is posted: the report is dropped while this is false,
        // and ConsentManager marks the choice as logged before it sends it.
        analyticsReady = true;
        // The consent report reads and writes the preference store, which lives on the main thread.
        engine::MainThread::Post([] { ConsentManager::LogEvent_ConsentStatus(); });
    });
}

void AnalyticsManager::LogEvent_LevelComplete(int levelsCompletedCount) {
    if (!analyticsReady || !sdk) return;
    // A milestone is an extra event with the count in its name: 25 sends completed_levels_25 and
    // then the level-up event, while 26 sends the level-up event alone. Only an exact count
    // matches.
    if (IsOneOf(levelsCompletedCount, std::array{10, 25, 50, 75, 100}))
        Send(sdk, "completed_levels_" + std::to_string(levelsCompletedCount));
    Send(sdk, sdk::analytics::EventLevelUp, {{sdk::analytics::ParameterLevel, int64_t{levelsCompletedCount}}});
}

void AnalyticsManager::LogEvent_AdsCount(int adsCount) {
    if (!analyticsReady || !sdk) return;
    // Totals between the milestones send nothing: 20 gives ads_count_20, and 21 gives no event.
    if (IsOneOf(adsCount, std::array{10, 20, 30, 40, 50, 60})) Send(sdk, "ads_count_" + std::to_string(adsCount));
}

void AnalyticsManager::LogEvent_ConsentStatus(ConsentStatus consentStatus) {
    if (!analyticsReady || !sdk) return;
    Send(sdk, consentStatus == ConsentStatus::Accept ? "cpa_1" : "cpa_0");
}

void AnalyticsManager::LogEvent_ShowReviewDialog() {
    if (!analyticsReady || !sdk) return;
    Send(sdk, "srd");
}

void AnalyticsManager::LogEvent_BuyHat(const std::string& hatId, int price) {
    if (!analyticsReady || !sdk) return;
    Send(sdk, sdk::analytics::EventSpendVirtualCurrency,
         {{sdk::analytics::ParameterItemName, hatId}, {sdk::analytics::ParameterValue, int64_t{price}}});
}

void AnalyticsManager::SetSdk(sdk::analytics::Analytics* analytics) { sdk = analytics; }

void AnalyticsManager::ResetForTests() {
    initialized = false;
    analyticsReady = false;
    sdk = nullptr;
}

}  // namespace DorvPlatform
