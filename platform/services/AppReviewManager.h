#pragma once
// Decides when to ask for a store review and shows the store's review dialog: not before
// `reviewMinimalLevelsCompleted` saved levels, not before the third level completed in a run, at
// most one request and one launch per run, and not again until `reviewLevelInterval` more
// levels have been completed since the dialog last finished. The review client comes from the
// composition; without one no request is made.
#include <functional>
#include <memory>
#include <optional>

#include "platform/services/RemoteConfigManager.h"
#include "sdk/review/ReviewManager.h"

namespace DorvPlatform {

class AppReviewManager {
public:
    // The remote configuration is in force: reads the two pacing settings, current values as defaults.
    static void SetRemoteConfigurationToSettings();
    // The same, as one of the remote configuration's consumers.
    static RemoteConfigConsumer& RemoteSettings();
    // At each level completion, after the new level is saved: starts a request when the rules allow.
    static void RequestReviewDialog();
    // A requested review flow is ready to launch.
    static bool IsReviewDialogReady();
    // Launches a ready review flow; does nothing when none is ready.
    static void ShowReviewDialog();

    static constexpr const char* k_lastReviewLevel = "DORV_ReviewManager_LastLevel";

    static inline int reviewMinimalLevelsCompleted = 15;
    static inline int reviewLevelInterval = 20;

    // The composition: how a new review client is made (empty: none).
    using ClientFactory = std::function<std::shared_ptr<sdk::review::ReviewManager>()>;
    static void SetClientFactory(ClientFactory factory);

    // Tests: back to the state at process start.
    static void ResetForTests();

private:
    static inline bool wasRequestReview = false;
    static inline bool isDialogReady = false;
    static inline std::optional<sdk::review::PlayReviewInfo> reviewInfo;
    static inline std::shared_ptr<sdk::review::ReviewManager> reviewManager;
    static inline ClientFactory clientFactory;
};

}  // namespace DorvPlatform
