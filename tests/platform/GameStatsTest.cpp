// The platform's view of the game's progress: each count comes from the game's own answer, and
// every count is 0 before the game has handed its progress over.
#include <gtest/gtest.h>

#include "platform/GameStats.h"

namespace {

using DorvPlatform::GameStats;

class Progress final : public DorvPlatform::GameProgress {
public:
    int LevelsCompleted() const override { return 41; }
    int LevelsCompletedThisSession() const override { return 5; }
    int LevelsFailedSinceLastCompletion() const override { return 2; }
};

struct PlatformGameStats : ::testing::Test {
    ~PlatformGameStats() override { GameStats::SetProgress(nullptr); }
};

TEST_F(PlatformGameStats, EachCountIsTheGamesAnswerAndZeroWithoutOne) {
    const struct {
        const char* name;
        int (*count)();
        int answer;
    } cases[] = {{"levels completed", &GameStats::GetLevelsCompletedCount, 41},
                 {"completed this session", &GameStats::GetLevelsCompletedSessionCount, 5},
                 {"failed since the last completion", &GameStats::GetLevelsFailedSessionCount, 2}};
    Progress progress;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameStats::SetProgress(nullptr);
        EXPECT_EQ(c.count(), 0);
        GameStats::SetProgress(&progress);
        EXPECT_EQ(c.count(), c.answer);
    }
}

}  // namespace
