#include "platform/services/AppReviewManager.h"

namespace DorvPlatform {

void AppReviewManager::RequestReviewDialog() {
    // The pacing rules and the review client's request come with the review client.
}

bool AppReviewManager::IsReviewDialogReady() { return isDialogReady; }

void AppReviewManager::ShowReviewDialog() {
    if (!IsReviewDialogReady()) return;
    isDialogReady = false;
}

void AppReviewManager::ResetForTests() {
    wasRequestReview = false;
    isDialogReady = false;
}

}  // namespace DorvPlatform
