// The human-model bot plays the real Game scene through the screen, with a person's errors:
// its play repeats exactly for a seed, differs between seeds, gets worse as its errors grow,
// and never acts sooner than its reaction time after a bounce.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/ScriptCommands.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/bot/Bots.h"
#include "game/scripting/BotCommands.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using gametest::GameSceneTest;

// What one run produced, gathered so that two runs can be compared field by field.
struct Play {
    std::vector<std::pair<int, double>> landings;  // platform and game time
    int successes = 0;
    int failures = 0;
    int swipes = 0;
    // Stays negative when the bot never presses, which the reaction test checks before using it.
    double firstPress = -1.0;  // game time of the bot's first press
};

class HumanBotTest : public GameSceneTest {
protected:
    void PlayAsHuman(const HumanBot::Settings& settings) {
        bots().SetHumanSettings(settings);
        bots().Choose(Bots::Choice::Human);
    }

    // Plays `seconds` of the level with the human-model bot.
    Play PlayFor(int level, uint64_t seed, float seconds, HumanBot::Settings settings = {}) {
        SetSavedLevel(level);
        settings.seed = seed;
        PlayAsHuman(settings);
        LoadGame(seed);
        Play play;
        size_t seen = events.size();
        for (int frame = 0; frame < static_cast<int>(seconds / gametest::kFrame); ++frame) {
            bots().BeforeFrame();
            engine().Frame(gametest::kFrame);
            if (play.firstPress < 0.0 && engine::Input::GetMouseButton(0)) play.firstPress = engine::Time::time;
            for (; seen < events.size(); ++seen) {
                const auto& line = events[seen];
                if (line["event"] == "landing") play.landings.emplace_back(line["platformIndex"].get<int>(), line["t"].get<double>());
                if (line["event"] == "level_end") (line["success"] == true ? play.successes : play.failures) += 1;
            }
        }
        play.swipes = bots().human().swipes();
        return play;
    }
};

TEST_F(HumanBotTest, RepeatsExactlyForASeedAndDiffersBetweenSeeds) {
    Play first = PlayFor(6, 7, 90.0f);
    // A new session separates the runs, so the second starts afresh instead of carrying on from
    // the first.
    EndSession();
    StartSession();
    Play again = PlayFor(6, 7, 90.0f);
    EndSession();
    StartSession();
    Play other = PlayFor(6, 8, 90.0f);

    // Without this, two runs in which the bot did nothing would also count as equal.
    ASSERT_GT(first.swipes, 10);
    // The times are compared as exact doubles, with no tolerance: a replay has to give the same
    // values, not close ones.
    EXPECT_EQ(first.landings, again.landings);
    EXPECT_EQ(first.swipes, again.swipes);
    EXPECT_NE(first.landings, other.landings);
}

// Both runs use level 2, seed 3 and 120 seconds, so the two error settings alone account for the
// different outcome.
TEST_F(HumanBotTest, AnErrorFreeHandClearsLevelsThatWildSwipesFail) {
    HumanBot::Settings steady;
    steady.turnError = 0.0f;
    steady.pixelError = 0.0f;
    Play good = PlayFor(2, 3, 120.0f, steady);
    EXPECT_GE(good.successes, 1);
    EXPECT_EQ(good.failures, 0);
    EndSession();
    StartSession();

    HumanBot::Settings wild;
    wild.turnError = 1.0f;
    wild.pixelError = 0.3f;
    Play bad = PlayFor(2, 3, 120.0f, wild);
    EXPECT_EQ(bad.successes, 0);
    EXPECT_GE(bad.failures, 2);
}

TEST_F(HumanBotTest, FirstSwipeComesAReactionTimeAfterTheFirstBounce) {
    HumanBot::Settings slow;
    slow.reactionSeconds = 0.6f;
    // With no spread the reaction is exactly 0.6 s, which makes it usable as a hard lower limit.
    slow.reactionSpread = 0.0f;
    Play play = PlayFor(3, 1, 10.0f, slow);
    ASSERT_FALSE(play.landings.empty());
    ASSERT_GT(play.firstPress, 0.0);
    // If the first landing is at 1.0 s, the first press may not show before 1.6 s.
    EXPECT_GE(play.firstPress - play.landings.front().second, 0.6);
}

// On a fresh install the consent dialog waits for an answer: the person gives it a reaction after
// it shows (a decline, unless its chance of accepting says otherwise), and the game goes on to its
// first level. A chance between never and always is drawn anew for each person.
TEST_F(HumanBotTest, AnswersTheConsentDialogAReactionAfterItShows) {
    struct Case {
        float acceptConsent;
        uint64_t seed;
        const char* stored;  // null: either
    };
    const Case cases[] = {{0.0f, 1, "Deny"}, {1.0f, 1, "Accept"}, {0.5f, 1, nullptr}, {0.5f, 2, nullptr},
                          {0.5f, 3, nullptr}, {0.5f, 4, nullptr}, {0.5f, 5, nullptr}, {0.5f, 6, nullptr}};
    std::set<std::string> drawn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acceptConsent);
        HumanBot::Settings settings;
        settings.reactionSeconds = 0.4f;
        settings.reactionSpread = 0.0f;
        settings.acceptConsent = c.acceptConsent;
        settings.seed = c.seed;
        PlayAsHuman(settings);
        RegisterStartScene();
        engine().LoadSceneNow(kStartSceneBuildIndex);
        for (int frame = 0; frame < 600 && Events("level_built").empty(); ++frame) {
            bots().BeforeFrame();
            engine().Frame(gametest::kFrame);
        }
        ASSERT_EQ(Events("consent_dialog").size(), 1u);
        ASSERT_EQ(Events("consent").size(), 1u);
        std::string stored = Events("consent")[0]["status"];
        double answeredAfter = Events("consent")[0]["t"].get<double>() - Events("consent_dialog")[0]["t"].get<double>();
        EXPECT_GE(answeredAfter, 0.4);
        EXPECT_LT(answeredAfter, 0.5);
        EXPECT_FALSE(Events("level_built").empty()) << "the Game scene loads after the answer";
        if (c.stored) {
            EXPECT_EQ(stored, c.stored);
        } else {
            drawn.insert(stored);
        }
        EndSession();
        StartSession();
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"Accept", "Deny"})) << "an even chance gave one answer to six people";
}

// A rewarded offer is taken by a person whose chance says so, a read of the prompt and a reaction
// after it shows; one who never takes it lets the second chance run out and the diamonds be.
TEST_F(HumanBotTest, TakesTheRewardedOffersItsChancesSay) {
    struct Case {
        const char* name;
        bool secondChance;  // else the diamonds
        float chance;
        size_t rewardedShows;
    };
    const Case cases[] = {
        {"second chance taken", true, 1.0f, 1},
        {"second chance let be", true, 0.0f, 0},
        {"diamonds taken", false, 1.0f, 1},
        {"diamonds let be", false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanBot::Settings settings;
        settings.promptSeconds = 0.5f;
        settings.reactionSpread = 0.0f;
        (c.secondChance ? settings.takeSecondChance : settings.takeDiamonds) = c.chance;
        SetSavedLevel(3);
        LoadGame();
        StepSeconds(1.2f);  // the ad SDK starts and a rewarded ad loads
        LoadGame();         // the diamonds are offered when the scene starts with one loaded
        PlayAsHuman(settings);
        double shownAt = engine::Time::time;
        if (c.secondChance) {
            bots().BeforeFrame();  // it sees the tower while the body is in play
            Step();
            auto* gm = Find<GameManager>();
            gm->SetTotalHeight(30);
            gm->Jumped({0.0f, 18.0f, -1.45f}, 7, 17.5f, 40.0f);  // a new best bounce on platform 7
            engine::GameObject* body = Object("Player");
            body->GetComponent<engine::Rigidbody>()->SetKinematic(true);
            body->transform().SetPosition({0.0f, 18.0f - 4.6f, -1.45f});  // below the fall limit
            Step();
            ASSERT_TRUE(IsActive("SecondChance"));
            shownAt = engine::Time::time;
        } else {
            ASSERT_TRUE(IsActive("RewardedAdCoinsButton"));
        }
        double pressedAt = -1.0;
        for (int frame = 0; frame < 240 && Events("ad_show").empty(); ++frame) {
            bots().BeforeFrame();
            Step();
            if (pressedAt < 0.0 && engine::Input::GetMouseButton(0)) pressedAt = engine::Time::time;
        }
        EXPECT_EQ(Events("ad_show").size(), c.rewardedShows);
        for (auto& show : Events("ad_show")) EXPECT_EQ(show["kind"], "rewarded");
        if (c.rewardedShows > 0) {
            EXPECT_GE(pressedAt - shownAt, 0.5 + 0.25 - gametest::kFrame);
        }
        bots().Choose(Bots::Choice::Off);
        EndSession();
        StartSession();
    }
}

TEST_F(HumanBotTest, ScriptCommandsChooseTheHumanAndSetItsSettings) {
    RegisterBotCommands(bots());
    const auto* autoplay = engine::ScriptCommands::Find("autoplay");
    const auto* settings = engine::ScriptCommands::Find("human_bot");
    ASSERT_NE(autoplay, nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(autoplay->run("win"), "");
    EXPECT_EQ(autoplay->run("human"), "");
    EXPECT_EQ(bots().choice(), Bots::Choice::Human);

    EXPECT_EQ(settings->run(nlohmann::json{{"reactionSeconds", 0.4}, {"correctionChance", 0}}), "");
    EXPECT_FLOAT_EQ(bots().human().settings().reactionSeconds, 0.4f);
    EXPECT_FLOAT_EQ(bots().human().settings().correctionChance, 0.0f);
    EXPECT_EQ(bots().choice(), Bots::Choice::Human);
    EXPECT_NE(settings->check(nlohmann::json{{"patience", 1}}), "");
    EXPECT_NE(settings->check(nlohmann::json{{"turnError", "big"}}), "");
    EXPECT_NE(settings->check(0.3), "");

    EXPECT_EQ(autoplay->run("off"), "");
    EXPECT_EQ(bots().choice(), Bots::Choice::Off);
}

}  // namespace
