// Thousands of rewarded shows whose events come asynchronously, in random orders and at random
// times (reward before or after the close or never, failures to show, a close and a failure of
// the same show): every request is answered exactly once, on the main thread. Run under the
// thread sanitizer in CI (label tsan), where a race between the SDK's worker and the main thread
// would be reported.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "tests/platform/ads/AdsTest.h"

namespace {

struct Answer {
    int calls = 0;
    bool earned = false;
    bool onMainThread = true;
    bool rewardPlanned = false;
};

class RewardedStressTest : public adstest::AdsTest {
protected:
    // Frames until `done`, within a budget of game time; each frame first lets the worker run.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (double end = Now() + seconds; Now() < end;) {
            if (done()) return true;
            std::this_thread::yield();
            Step();
        }
        return done();
    }
    static constexpr double kBudget = 3600.0;
};

TEST_F(RewardedStressTest, EveryShowIsAnsweredOnceOnTheMainThread) {
    constexpr int kShows = 2000;
    StandIn().SetInitialization(true, 0.05);
    StandIn().SetLatency(0.05);
    StandIn().SetAsynchronous(true);
    Ads().Initialize();
    std::mt19937 random(20261223u);
    std::uniform_real_distribution<double> seconds(0.0, 2.0);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };

    std::vector<std::shared_ptr<Answer>> answers;
    int earnedCount = 0;
    for (int show = 0; show < kShows; ++show) {
        ASSERT_TRUE(StepUntil([&] { return Ads().IsRewardedAdReady(); }, kBudget)) << "no rewarded ad loaded, show " << show;
        sdk::ads::ShowPlan plan;
        plan.reward = chance(0.6) ? std::optional(seconds(random) * 1.5) : std::nullopt;
        plan.close = seconds(random);
        if (chance(0.25)) {
            plan.failToShow = "Internal error";
            if (chance(0.6)) plan.close.reset();  // else a close of the same show comes too
        }
        StandIn().SetNextShow(sdk::ads::AdKind::Rewarded, plan);
        auto answer = std::make_shared<Answer>();
        answer->rewardPlanned = plan.reward && !plan.failToShow;
        answers.push_back(answer);
        Ads().ShowRewardedAd([answer](bool earned) {
            answer->calls += 1;
            answer->earned = earned;
            answer->onMainThread = answer->onMainThread && engine::MainThread::IsMainThread();
        });
        bool answered = StepUntil([&] { return answer->calls > 0; }, kBudget);
        ASSERT_TRUE(answered) << "no answer to show " << show;
        earnedCount += answer->earned;
    }
    Step(600);  // anything late would arrive now
    for (size_t i = 0; i < answers.size(); ++i) {
        const Answer& a = *answers[i];
        ASSERT_EQ(a.calls, 1) << "show " << i;
        ASSERT_TRUE(a.onMainThread) << "show " << i;
        ASSERT_TRUE(!a.earned || a.rewardPlanned) << "show " << i << " earned a reward it never had";
    }
    EXPECT_GT(earnedCount, 0);
    EXPECT_LT(earnedCount, kShows);
}

}  // namespace
