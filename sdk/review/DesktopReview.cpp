/*
 * Simulates a store's review flow with operations that end later. Each manager call returns its
 * operation at once, still pending, and hands its ending to FinishLater or to the dialog's close
 * callback. The managers share their DesktopReview's settings, presenter and counter by reference,
 * so it must outlive calls made on them.
 */
#include "sdk/review/DesktopReview.h"

namespace sdk::review {

class DesktopReview::Manager : public ReviewManager {
public:
    explicit Manager(DesktopReview& owner) : owner_(owner) {}

    std::shared_ptr<PlayAsyncOperation<PlayReviewInfo>> RequestReviewFlow() override {
        auto operation = std::make_shared<PlayAsyncOperation<PlayReviewInfo>>();
        int error = owner_.settings_.requestError;
        // Numbers start at 1, and a failing request uses one up too. The error is copied now, so
        // later settings leave this operation alone.
        PlayReviewInfo info{++owner_.nextInfo_};
        owner_.FinishLater(owner_.settings_.requestLatency, [operation, error, info] {
            operation->Finish(error, error == NoError ? std::optional(info) : std::nullopt);
        });
        return operation;
    }

    std::shared_ptr<PlayAsyncOperation<VoidResult>> LaunchReviewFlow(const PlayReviewInfo& /*info*/) override {
        auto operation = std::make_shared<PlayAsyncOperation<VoidResult>>();
        int error = owner_.settings_.launchError;
        if (error != NoError) {
            owner_.FinishLater(owner_.settings_.errorLatency, [operation, error] { operation->Finish(error, std::nullopt); });
        } else if (owner_.presenter_) {
            // The dialog may close after the owner is destroyed, so the raw pointer is followed
            // only while this weak one has not expired.
            std::weak_ptr<int> alive = owner_.alive_;
            DesktopReview* owner = &owner_;
            owner_.presenter_->Show([operation, alive, owner](int stars) {
                if (!alive.expired()) owner->lastStars_ = stars;
                operation->Finish(NoError, VoidResult{});
            });
        } else {
            owner_.FinishLater(owner_.settings_.launchSeconds, [operation] { operation->Finish(NoError, VoidResult{}); });
        }
        return operation;
    }

private:
    DesktopReview& owner_;
};

DesktopReview::DesktopReview(Host host, DesktopReviewSettings settings) : host_(std::move(host)), settings_(settings) {}

std::shared_ptr<ReviewManager> DesktopReview::CreateManager() { return std::make_shared<Manager>(*this); }

void DesktopReview::FinishLater(double delay, std::function<void()> finish) {
    std::weak_ptr<int> alive = alive_;
    auto post = host_.postToMainThread;
    // The time is absolute: at game time 10.0 a delay of 0.25 is due at 10.25.
    worker_.Schedule(host_.gameTime() + delay, [post, alive, finish = std::move(finish)] {
        post([alive, finish] {
            // Tested inside the posted call, because the client can go between posting and
            // running.
            if (!alive.expired()) finish();
        });
    });
}

}  // namespace sdk::review
