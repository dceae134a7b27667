/*
 * Moves the review prompt through two asynchronous steps, with its state in static members.
 * RequestReviewDialog checks the stored progress, makes a client and asks it for a flow; the
 * completion keeps the review info and sets the ready flag. ShowReviewDialog uses up that flag to
 * launch the flow, and the end of the launch stores the level from which the next interval is
 * counted. A step called before its turn returns without effect.
 */
#include "platform/services/AppReviewManager.h"

#include "engine/core/Trace.h"
#include "engine/device/PlayerPrefs.h"
#include "platform/GameStats.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/RemoteConfigManager.h"

namespace DorvPlatform {
namespace {
void TraceStep(const char* step, std::optional<int> code = std::nullopt) {
    engine::Trace::Fields fields = {{"step", step}};
    if (code) fields["code"] = *code;
    engine::Trace::Emit("review", fields);
}
}  // namespace

void AppReviewManager::SetRemoteConfigurationToSettings() {
    // Levels, however many; never below zero (docs/remote-settings.md).
    reviewMinimalLevelsCompleted = RemoteConfigManager::GetCount("reviewMinimalLevelsCompleted", reviewMinimalLevelsCompleted);
    reviewLevelInterval = RemoteConfigManager::GetCount("reviewLevelInterval", reviewLevelInterval);
}

RemoteConfigConsumer& AppReviewManager::RemoteSettings() {
    struct Settings : RemoteConfigConsumer {
        void SetRemoteConfigurationToSettings() override { AppReviewManager::SetRemoteConfigurationToSettings(); }
    };
    // Built at the first call and kept until the process ends, so a manager may hold the reference
    // for as long as it lives.
    static Settings settings;
    return settings;
}

void AppReviewManager::RequestReviewDialog() {
    if (wasRequestReview) return;
    int level = GameStats::GetLevelsCompletedCount();
    if (level < reviewMinimalLevelsCompleted) return;
    if (GameStats::GetLevelsCompletedSessionCount() < 2) return;
    // A missing key reads 0, and then no interval applies. With 20 stored and an interval of 20,
    // every level below 40 returns and level 40 goes on.
    int last = engine::PlayerPrefs::GetInt(k_lastReviewLevel, 0);
    // In 64 bits: a huge interval (the prompt switched off remotely) never wraps round.
    if (last > 0 && level < static_cast<long long>(last) + reviewLevelInterval) return;
    if (!clientFactory) return;  // no review client on this device

    // Set only after the factory check, so a call without a client does not use up the run's
    // request, and before the request starts, so a pending or failed one blocks any other.
    wasRequestReview = true;
    reviewManager = clientFactory();
    TraceStep("request");
    reviewManager->RequestReviewFlow()->Completed([](sdk::review::PlayAsyncOperation<sdk::review::PlayReviewInfo>& op) {
        TraceStep("ready", op.Error());
        if (op.Error() != sdk::review::NoError) return;  // no new request in this run
        reviewInfo = op.GetResult();
        isDialogReady = true;
    });
}

bool AppReviewManager::IsReviewDialogReady() { return isDialogReady && reviewInfo.has_value(); }

void AppReviewManager::ShowReviewDialog() {
    if (!IsReviewDialogReady()) return;
    // Cleared before the launch, so a second call while the dialog is on view stops at the check
    // above.
    isDialogReady = false;
    TraceStep("launch");
    reviewManager->LaunchReviewFlow(*reviewInfo)->Completed([](sdk::review::PlayAsyncOperation<sdk::review::VoidResult>& op) {
        // Every finished launch counts as shown, whatever its error code.
        reviewInfo.reset();
        engine::PlayerPrefs::SetInt(k_lastReviewLevel, GameStats::GetLevelsCompletedCount());
        TraceStep("finished", op.Error());
        AnalyticsManager::LogEvent_ShowReviewDialog();
    });
}

void AppReviewManager::SetClientFactory(ClientFactory factory) { clientFactory = std::move(factory); }

void AppReviewManager::ResetForTests() {
    reviewMinimalLevelsCompleted = 15;
    reviewLevelInterval = 20;
    wasRequestReview = false;
    isDialogReady = false;
    reviewInfo.reset();
    reviewManager.reset();
    clientFactory = nullptr;
}

}  // namespace DorvPlatform
