// The desktop review client: request and launch end on the main thread after their latency with
// the error codes that are set; a launch shows the window's dialog when a presenter is there and
// ends when it closes, headless after a second.
#include <gtest/gtest.h>

#include "sdk/review/DesktopReview.h"
#include "tests/sdk/TestHost.h"

namespace {

using namespace sdk::review;

TEST(DesktopReviewTest, ARequestEndsOnTheMainThreadAfterItsLatencyWithTheSetCode) {
    for (int code : {0, 3}) {
        sdktest::TestHost test;
        DesktopReview review(test.host(), {code, 0, 0.25, 1.0, 0.1});
        auto client = review.CreateManager();
        test.Frame(1.0);
        auto request = client->RequestReviewFlow();
        int calls = 0;
        bool onMain = false;
        request->Completed([&](PlayAsyncOperation<PlayReviewInfo>&) {
            ++calls;
            onMain = test.OnMainThread();
        });
        test.RunUntil(1.2);
        EXPECT_FALSE(request->IsDone());
        test.RunUntil(1.25);
        ASSERT_TRUE(request->IsDone()) << code;
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMain);
        EXPECT_EQ(request->Error(), code);
        EXPECT_EQ(request->HasResult(), code == 0);
    }
}

TEST(DesktopReviewTest, AHeadlessLaunchEndsAfterASecondAndAFailingOneSoonWithItsCode) {
    struct Case {
        int launchError;
        double endsAt;
    };
    for (Case c : {Case{0, 1.0}, Case{2, 0.1}}) {
        sdktest::TestHost test;
        DesktopReview review(test.host(), {0, c.launchError, 0.25, 1.0, 0.1});
        auto launch = review.CreateManager()->LaunchReviewFlow(PlayReviewInfo{1});
        test.RunUntil(c.endsAt - 0.05);
        EXPECT_FALSE(launch->IsDone()) << c.launchError;
        test.RunUntil(c.endsAt);
        ASSERT_TRUE(launch->IsDone()) << c.launchError;
        EXPECT_EQ(launch->Error(), c.launchError);
    }
}

class FakePresenter : public RatingDialogPresenter {
public:
    void Show(std::function<void(int stars)> closed) override {
        ++shown;
        this->closed = std::move(closed);
    }
    int shown = 0;
    std::function<void(int)> closed;
};

TEST(DesktopReviewTest, InTheWindowTheLaunchEndsWhenThePlayerClosesTheDialog) {
    sdktest::TestHost test;
    DesktopReview review(test.host());
    auto presenter = std::make_shared<FakePresenter>();
    review.SetPresenter(presenter);
    auto launch = review.CreateManager()->LaunchReviewFlow(PlayReviewInfo{1});
    test.RunUntil(5.0);
    EXPECT_EQ(presenter->shown, 1);
    EXPECT_FALSE(launch->IsDone());  // the dialog is open as long as the player leaves it
    presenter->closed(4);
    EXPECT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), 0);
    EXPECT_EQ(review.lastStars(), 4);
    bool late = false;
    launch->Completed([&](auto&) { late = true; });  // a handler added afterwards runs at once
    EXPECT_TRUE(late);
}

TEST(DesktopReviewTest, ACompletionDueAfterTheClientIsGoneIsNeverRaised) {
    sdktest::TestHost test;
    std::shared_ptr<PlayAsyncOperation<PlayReviewInfo>> request;
    {
        DesktopReview review(test.host());
        review.worker().SetAsynchronous(true, 100);
        request = review.CreateManager()->RequestReviewFlow();
        test.Frame(0.3);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    test.Frame(0.4);
    EXPECT_FALSE(request->IsDone());
}

}  // namespace
