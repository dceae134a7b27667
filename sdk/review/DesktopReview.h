#pragma once
// The desktop review client. Requests end after a short latency of the host's clock with the error
// code that is set (0 by default). A launch with no error shows the rating dialog through the
// presenter when one is installed (the window) and ends when the player closes it; headless it
// ends after a second. Operations end on the worker thread and their completion is posted to
// the main thread, as the store's client does.
#include <memory>
#include <mutex>

#include "sdk/EventWorker.h"
#include "sdk/Host.h"
#include "sdk/WorkerClock.h"
#include "sdk/review/ReviewManager.h"

namespace sdk::review {

struct DesktopReviewSettings {
    int requestError = NoError;
    int launchError = NoError;
    double requestLatency = 0.25;  // seconds of the host's clock, as the two below
    double launchSeconds = 1.0;    // headless: how long the dialog is "shown"
    double errorLatency = 0.1;     // a failing launch ends this soon, nothing shown
};

class DesktopReview {
public:
    explicit DesktopReview(Host host, DesktopReviewSettings settings = {});

    // A new client (each request in the game makes one).
    std::shared_ptr<ReviewManager> CreateManager();

    // Main thread: the settings for operations started from now on.
    void SetSettings(const DesktopReviewSettings& settings) { settings_ = settings; }
    const DesktopReviewSettings& settings() const { return settings_; }
    // The window's rating dialog; null headless.
    void SetPresenter(std::shared_ptr<RatingDialogPresenter> presenter) { presenter_ = std::move(presenter); }
    // The stars given in the last dialog closed in the window (0: "Not now").
    int lastStars() const { return lastStars_; }

    EventWorker& worker() { return worker_; }

private:
    class Manager;
    // Ends `finish` on the main thread, `delay` seconds of the host's clock from now, by way of the worker.
    void FinishLater(double delay, std::function<void()> finish);

    Host host_;
    DesktopReviewSettings settings_;
    std::shared_ptr<RatingDialogPresenter> presenter_;
    int lastStars_ = 0;
    int nextInfo_ = 0;
    // Completions and the dialog's close check it: once this client has gone they do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    EventWorker worker_;  // its thread stops before the members above go
    WorkerClock clock_{host_, worker_};
};

}  // namespace sdk::review
