#pragma once
// Decides when to ask for a store review and shows the store's review dialog. Until the review
// client is wired in, no review flow is ever requested, so the dialog is never ready.

namespace DorvPlatform {

class AppReviewManager {
public:
    // At each level completion, after the new level is saved.
    static void RequestReviewDialog();
    // A review flow requested earlier is ready to launch.
    static bool IsReviewDialogReady();
    // Launches a ready review flow; does nothing when none is ready.
    static void ShowReviewDialog();

    static constexpr const char* k_lastReviewLevel = "DORV_ReviewManager_LastLevel";

    // Tests: back to the state at process start.
    static void ResetForTests();

private:
    static inline bool wasRequestReview = false;
    static inline bool isDialogReady = false;
};

}  // namespace DorvPlatform
