// The command line read into its options: every option's value, the values it refuses and the
// message that says why, and the options that only make sense together.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Feeds argument lists to ParseCommandLine and checks the outcome against a whole expected
// CommandLine or the exact text of a refusal. The tests that parse go through the fixture's Parse,
// which builds argv and leaves the message in `error`, so `error` must be read before the next
// Parse. Environment variables are a second input to the parser, and SetUp clears them before each
// test. The table tests walk rows of arguments and label a failing row with Joined; the last test
// reads the usage text alone.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parser reads these variables too, so one set in the shell, or left set by the
        // environment test below, would change the defaults the other tests compare with.
        for (const char* name : {"EGGSCEND_GLES", "EGGSCEND_ADS_DEBUG", "EGGSCEND_REMOTE_CONFIG_URL"}) unsetenv(name);
    }

    // Parses the arguments after the program's name; `error` holds the message when it fails.
    std::optional<CommandLine> Parse(std::vector<std::string> arguments) {
        // The pointers lead into program_ and the by-value `arguments`, which both outlive the
        // call; the strings are not const because argv takes char*.
        std::vector<char*> argv{program_.data()};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        // Without this, a refusal that wrote no message could pass on the text left by the row
        // before.
        error.clear();
        // The count includes the program's name: an empty list is parsed with argc 1, and
        // {"--seed", "0"} with argc 3.
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), error);
    }

    std::string error;

private:
    std::string program_ = "eggscend";
};

std::string Joined(const std::vector<std::string>& arguments) {
    std::string text;
    // The space goes in front of an argument once there is text, so {"--seed", "0"} becomes
    // "--seed 0" with no space at either end.
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text;
}

TEST_F(CommandLineTest, EachOptionSetsItsOwnFieldAndNoOther) {
    struct Case {
        std::vector<std::string> arguments;
        // It runs on a default CommandLine, so a row names only the fields that differ and needs
        // no change when a default does.
        std::function<void(CommandLine&)> expect;  // what the arguments change from the defaults
    };
    // Several rows sit on a limit: the seed is the largest 64-bit unsigned value, 16384 and 1 are
    // the largest and smallest screen sides, and a step of exactly 1 is still accepted.
    const Case cases[] = {
        {{}, [](CommandLine&) {}},
        {{"--headless", "--seconds", "2.5", "--frames", "90"},
         [](CommandLine& c) { c.headless = true, c.seconds = 2.5, c.frames = 90; }},
        {{"--autoplay"}, [](CommandLine& c) { c.autoplay = true; }},
        {{"--autoplay", "win", "--mute"}, [](CommandLine& c) { c.autoplay = c.mute = true; }},
        {{"--autoplay", "human", "--levels", "3"}, [](CommandLine& c) { c.autoplay = c.humanBot = true, c.levels = 3; }},
        {{"--seed", "18446744073709551615", "--hash-every", "0"},
         [](CommandLine& c) { c.seed = 18446744073709551615ull, c.hashEvery = 0; }},
        {{"--headless", "--screen", "16384x1"}, [](CommandLine& c) { c.headless = true, c.screenWidth = 16384, c.screenHeight = 1; }},
        {{"--window", "300x400", "--step", "1"},
         [](CommandLine& c) { c.windowAsked = true, c.windowWidth = 300, c.windowHeight = 400, c.step = 1.0f; }},
        // Without a size, the next option is not taken for one.
        {{"--window", "--gles"}, [](CommandLine& c) { c.windowAsked = c.gles = c.glesAsked = true; }},
        {{"--data-dir", "d", "--script", "s", "--trace", "t", "--scene", "PlayerShop"},
         [](CommandLine& c) { c.dataDir = "d", c.scriptPath = "s", c.tracePath = "t", c.scene = "PlayerShop"; }},
        {{"--record", "r", "--screenshot", "p.png", "--seconds", "1", "--remote-config", "file:///c"},
         [](CommandLine& c) { c.recordPath = "r", c.screenshotPath = "p.png", c.seconds = 1.0, c.remoteConfigUrl = "file:///c"; }},
        {{"--debug-overlays", "--ads-debug"}, [](CommandLine& c) { c.debugOverlays = c.adsDebug = true; }},
        {{"--help"}, [](CommandLine& c) { c.help = true; }},
        {{"-h"}, [](CommandLine& c) { c.help = true; }},
        // A replay plays headless unless a window is asked for.
        {{"--replay", "r", "--trace", "t"}, [](CommandLine& c) { c.replayPath = "r", c.tracePath = "t", c.headless = true; }},
        {{"--replay", "r", "--window"}, [](CommandLine& c) { c.replayPath = "r", c.windowAsked = true; }},
    };
    for (const Case& c : cases) {
        CommandLine expected;
        c.expect(expected);
        std::optional<CommandLine> parsed = Parse(c.arguments);
        // An ASSERT, because the next line dereferences the result; the first row refused ends the
        // test.
        ASSERT_TRUE(parsed) << Joined(c.arguments) << ": " << error;
        // Comparing the whole struct is what catches an option that also changes a field it should
        // leave alone.
        EXPECT_TRUE(*parsed == expected) << Joined(c.arguments);
    }
}

TEST_F(CommandLineTest, BadValuesAndClashesAreRefusedSayingWhy) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each row should have one thing wrong, since the full message is compared. The screenshot row
    // beside --headless therefore also gives --seconds 1, leaving only the clash with headless to
    // report. 0x10 is read as a size of width 0, not as a hexadecimal number, and 16385 is one
    // past the largest side.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--autoplay", "lose"}, "unknown option lose"},  // not a mode of the command line: the next option
        {{"--headless", "--seconds"}, "--seconds needs a value"},
        {{"--trace"}, "--trace needs a value"},
        {{"--seconds", "0"}, "--seconds needs a finite number of seconds above 0, not 0"},
        {{"--seconds", "nan"}, "--seconds needs a finite number of seconds above 0, not nan"},
        {{"--headless", "--frames", "0"}, "--frames needs a whole number above 0, not 0"},
        {{"--levels", "2x"}, "--levels needs a whole number above 0, not 2x"},
        {{"--hash-every", "-1"}, "--hash-every needs a whole number of frames, 0 or more, not -1"},
        {{"--seed", "-3"}, "--seed needs a whole number, not -3"},
        {{"--step", "1.01"}, "--step needs a number of seconds above 0 and at most 1, not 1.01"},
        {{"--screen", "0x10"}, "--screen needs WxH, such as 1080x1920, not 0x10"},
        {{"--screen", "16385x10"}, "--screen needs WxH, such as 1080x1920, not 16385x10"},
        {{"--screen", "10x0"}, "--screen needs WxH, such as 1080x1920, not 10x0"},
        {{"--screen", "10x16385"}, "--screen needs WxH, such as 1080x1920, not 10x16385"},
        {{"--screen", "10x20x"}, "--screen needs WxH, such as 1080x1920, not 10x20x"},
        {{"--window", "10x"}, "--window needs WxH, such as 1080x1920, not 10x"},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty name"},
        {{"--frames", "1"}, "--frames needs --headless"},
        {{"--headless", "--step", "0.5"}, "--step is for a window; headless runs take 1/60 s"},
        {{"--headless", "--gles"}, "--gles needs a window, not --headless"},
        {{"--screenshot", "p.png"}, "--screenshot needs --seconds S"},
        {{"--headless", "--screenshot", "p.png", "--seconds", "1"}, "--screenshot needs a window, not --headless"},
        {{"--replay", "r", "--headless", "--window"}, "--replay plays headless unless --window is given; not both"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Parse(c.arguments)) << Joined(c.arguments);
        EXPECT_EQ(error, c.message) << Joined(c.arguments);
    }
}

// A replay's seed, screen, start and input come from its file: every option that would shape
// the run otherwise is refused beside it, each at its smallest value.
TEST_F(CommandLineTest, AReplayRefusesEveryOptionThatShapesTheRun) {
    // The zeros matter: --seed 0 and --hash-every 0 must be refused for being given at all, so a
    // check for a nonzero value would not do.
    const std::vector<std::vector<std::string>> shaping = {
        {"--record", "r"}, {"--script", "s"},     {"--autoplay"},       {"--seed", "0"},
        {"--levels", "1"}, {"--frames", "1"},     {"--seconds", "0.5"}, {"--scene", "Game"},
        {"--hash-every", "0"}, {"--screenshot", "p.png"}, {"--step", "0.5"},
    };
    for (const std::vector<std::string>& option : shaping) {
        std::vector<std::string> arguments{"--replay", "r"};
        arguments.insert(arguments.end(), option.begin(), option.end());
        EXPECT_FALSE(Parse(arguments)) << Joined(arguments);
        // Some of these options would be refused without a replay too, such as --frames 1 without
        // --headless. Expecting this one message for every row fixes that the replay's refusal
        // comes first.
        EXPECT_EQ(error, "--replay takes the run from its file: give it only --window, --trace, --data-dir, --mute or --gles")
            << Joined(arguments);
    }
    // The five options the message permits, given together, so the text and the check cannot drift
    // apart unnoticed.
    EXPECT_TRUE(Parse({"--replay", "r", "--window", "--trace", "t", "--data-dir", "d", "--mute", "--gles"})) << error;
}

TEST_F(CommandLineTest, TheEnvironmentSetsWhatItsOptionsSetButOnlyTheOptionIsCheckedAgainstHeadless) {
    setenv("EGGSCEND_GLES", "1", 1);
    setenv("EGGSCEND_ADS_DEBUG", "1", 1);
    setenv("EGGSCEND_REMOTE_CONFIG_URL", "http://from.env", 1);
    // The same pair given as options, --headless with --gles, is refused in the table above; from
    // the environment it must pass.
    std::optional<CommandLine> parsed = Parse({"--headless"});
    ASSERT_TRUE(parsed) << error;
    EXPECT_TRUE(parsed->gles && parsed->adsDebug);
    EXPECT_EQ(parsed->remoteConfigUrl, "http://from.env");
    EXPECT_EQ(Parse({"--remote-config", "http://given"})->remoteConfigUrl, "http://given");
    // The value counts, not just the variable's presence: "1" turned it on above, "yes" leaves it
    // off.
    setenv("EGGSCEND_GLES", "yes", 1);
    EXPECT_FALSE(Parse({})->gles);
}

TEST_F(CommandLineTest, UsageListsEveryOptionInColumns) {
    std::string usage = Usage();
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test of the prefix.
    EXPECT_EQ(usage.rfind("Usage: eggscend [options]\n", 0), 0u);
    // The leading newline and two spaces pin the option to the start of its own line. Descriptions
    // begin at column 24: here 2 + 19 characters + 3 spaces, and the continuation line is indented
    // by 24.
    EXPECT_NE(usage.find("\n  --remote-config URL   fetch the remote configuration from URL (http://, https://, file://;\n"
                         "                        also EGGSCEND_REMOTE_CONFIG_URL)\n"),
              std::string::npos)
        << usage;
    EXPECT_NE(usage.find("\n  --window [WxH]        window size"), std::string::npos) << usage;
    EXPECT_NE(usage.find("\n  --help                this text\n"), std::string::npos) << usage;
    // The space after -h keeps --headless and --help from matching.
    EXPECT_EQ(usage.find("-h "), std::string::npos) << "an alias is not listed";
}

}  // namespace
