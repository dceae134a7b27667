#pragma once
// The store's in-app review client, in the vocabulary of a phone review SDK: a client requests a
// review flow (an asynchronous operation that ends with the review information or an error code)
// and launches it with that information (an operation that ends with an error code). Each
// operation raises its completion on the main thread, once; an error code of 0 means no error.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sdk::review {

enum ReviewErrorCode : int {
    NoError = 0,
    ErrorRequestingFlow = 1,
    ErrorLaunchingFlow = 2,
    PlayStoreNotFound = 3,
    PlayServiceNotFound = 4,
};

// What a launch needs; handed out by a successful request.
struct PlayReviewInfo {
    int id = 0;
};

struct VoidResult {};

// An asynchronous operation of the review client. Main thread only.
template <class T>
class PlayAsyncOperation {
public:
    using Handler = std::function<void(PlayAsyncOperation& operation)>;

    bool IsDone() const { return done_; }
    int Error() const { return error_; }
    // The result of a successful operation.
    const T& GetResult() const { return *result_; }
    bool HasResult() const { return result_.has_value(); }

    // Adds a completion handler; it runs once the operation is done (at its completion, or at
    // once when it already is).
    void Completed(Handler handler) {
        if (done_) handler(*this);
        else handlers_.push_back(std::move(handler));
    }

    // The client: the operation ended.
    void Finish(int error, std::optional<T> result) {
        if (done_) return;
        done_ = true;
        error_ = error;
        result_ = std::move(result);
        auto handlers = std::move(handlers_);
        for (auto& handler : handlers) handler(*this);
    }

private:
    bool done_ = false;
    int error_ = NoError;
    std::optional<T> result_;
    std::vector<Handler> handlers_;
};

class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    virtual std::shared_ptr<PlayAsyncOperation<PlayReviewInfo>> RequestReviewFlow() = 0;
    virtual std::shared_ptr<PlayAsyncOperation<VoidResult>> LaunchReviewFlow(const PlayReviewInfo& info) = 0;
};

// The window's look of the review dialog: five stars and a "Not now" control over the game, with
// the input while shown. Main thread; `closed` runs on the main thread with the stars given (0
// for "Not now").
class RatingDialogPresenter {
public:
    virtual ~RatingDialogPresenter() = default;
    virtual void Show(std::function<void(int stars)> closed) = 0;
};

}  // namespace sdk::review
