/*
 * Feeds JSON-lines scripts to the parser and then to the headless runner. The parse tests are
 * tables of a text and a piece of the message it must fail with, so wording outside that piece may
 * change freely. The run tests build a small scene, play a script over it with Run, and check what
 * reached the components, the trace and the exit code. Clock, input, event system and screen size
 * are static state, so the fixture sets them before each test; several runs inside one test share
 * the engine, its objects and the clock.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/app/ScriptCommands.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

TEST(ScriptParseTest, MalformedLinesAndUnknownCommandsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;  // part of the message, empty when the script is good
    };
    const Case cases[] = {
        {"{\"wait\": 1}\n{\"tap\": [1, 2]}\n", ""},
        {"{\"wait\": 1}\n\n{\"jump\": 3}\n", "script line 3: unknown command \"jump\""},
        {"{\"wait\": 1}\nnot json\n", "script line 2: not a JSON object"},
        {"[{\"wait\": 1}]\n", "script line 1: not a JSON object"},
        {"{\"tap\": [1]}\n", "script line 1: tap needs [x, y]"},
        {"{\"wait\": -1}\n", "script line 1: wait needs seconds from 0 to 3600"},
        {"{\"wait\": 1, \"tap\": [1, 2]}\n", "script line 1: one command per line"},
        {"{\"drag\": {\"from\": [0, 0], \"to\": [1, 1]}}\n", "script line 1: drag needs"},
        {"{\"set_pref\": {\"key\": \"K\", \"value\": 1.5}}\n", "script line 1: set_pref needs"},
        {"{\"wait\": 1, \"timeout\": 3}\n", "script line 1: timeout belongs to until"},
        {"{\"until\": {\"event\": \"level_end\"}, \"timeout\": 0}\n", "script line 1: timeout belongs to until"},
        {"{\"until\": {\"event\": \"level_end\"}, \"timeout\": 5}\n", ""},
        {"{\"quit\": true}\n", ""},
        {"{\"wait\": 1}\n{\"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": 1, \"speed\": 2}}\n",
         "script line 2: drag has no member \"speed\""},
        {"{\"touch\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": 1, \"hold\": 0, \"finger\": 1}}\n",
         "script line 1: touch has no member \"finger\""},
        {"{\"wait\": 1, \"wait\": 2}\n", "script line 1: \"wait\" appears twice"},
        {"{\"until\": {\"event\": \"a\", \"event\": \"b\"}}\n", "script line 1: \"event\" appears twice"},
        {"{\"until\": {\"event\": \"a\"}, \"timeout\": 5, \"timeout\": 9}\n", "script line 1: \"timeout\" appears twice"},
        {"{\"until\": {\"event\": \"a\", \"x\": {\"k\": 1}, \"y\": {\"k\": 2}}}\n", ""},  // one key in two objects
    };
    for (const Case& c : cases) {
        std::string error;
        auto script = Script::Parse(c.text, error);
        // An empty expected text needs its own branch: find("") matches in every string, so the
        // search below would prove nothing for a good script.
        if (*c.error == '\0') {
            EXPECT_TRUE(script.has_value()) << c.text << " -> " << error;
        } else {
            EXPECT_FALSE(script.has_value()) << c.text;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// Values that would hang the run, overflow the stack or change on the way in are refused at load.
TEST(ScriptParseTest, LimitsOfNestingTimesAndNumbers) {
    // Inside an until these 17 arrays sit below two objects, 19 levels in all. The case with 14
    // arrays comes to 14 + 2 = 16, exactly the deepest nesting still taken.
    const std::string deep = std::string(17, '[') + std::string(17, ']');
    // Deep enough to exhaust the stack of a parser that recurses once per bracket; the test wants
    // an ordinary error message instead.
    const std::string deepest = std::string(10000, '[') + std::string(10000, ']');
    const struct {
        // A std::string, not a pointer as in the table above, because the last case holds a NUL in
        // its middle and a pointer would end the text there. The numeric cases sit on both sides
        // of a limit: 100000 passes and 100001 fails, -2147483648 passes and one less fails.
        // 4294967297 is 2^32 + 1, which would turn into 1 if it were cut to 32 bits.
        std::string text;
        const char* error;
    } cases[] = {
        {"{\"wait\": 3600}", ""},
        {"{\"wait\": 3600.5}", "wait needs seconds from 0 to 3600"},
        {"{\"wait\": 1e12}", "wait needs seconds from 0 to 3600"},
        {"{\"wait\": 1e999}", "script line 1:"},
        {"{\"until\": {\"event\": \"x\"}, \"timeout\": 1e308}", "timeout belongs to until"},
        {"{\"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": 1e308}}", "drag needs"},
        {"{\"touch\": {\"from\": [1e308, 0], \"to\": [1, 1], \"seconds\": 1}}", "touch needs"},
        {"{\"tap\": [100000, -100000]}", ""},
        {"{\"tap\": [100001, 0]}", "tap needs [x, y]"},
        {"{\"set_pref\": {\"key\": \"DORV_Consent_Ads\", \"value\": 4294967297}}", "set_pref needs"},
        {"{\"set_pref\": {\"key\": \"K\", \"value\": -2147483649}}", "set_pref needs"},
        {"{\"set_pref\": {\"key\": \"K\", \"value\": -2147483648}}", ""},
        {"{\"until\": {\"event\": \"x\", \"a\": " + std::string(14, '[') + std::string(14, ']') + "}}", ""},
        {"{\"until\": {\"event\": \"x\", \"a\": " + deep + "}}", "nests arrays and objects more than 16 deep"},
        {"{\"until\": {\"event\": \"" + std::string(40, '[') + "\"}}", ""},  // brackets in a string
        {"{\"wait\": " + deepest + "}", "more than 16 deep"},
        {std::string("{\"wait\": 1}\n{\"wait\": 2}\0{\"jump\": 1}\n", 37), "script line 2: holds a NUL byte"},
    };
    for (const auto& c : cases) {
        // Cut to 120 characters so that a failure in the case with 20000 brackets stays readable.
        SCOPED_TRACE(c.text.substr(0, 120));
        std::string error;
        auto script = Script::Parse(c.text, error);
        if (*c.error == '\0') {
            EXPECT_TRUE(script.has_value()) << error;
        } else {
            EXPECT_FALSE(script.has_value());
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// The process id in the name keeps test processes running side by side from writing to each
// other's file.
TEST(ScriptParseTest, AFileLoadsAsItsLinesAndAFolderOrAMissingFileIsNoScript) {
    std::string error;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("ScriptParseTest." + std::to_string(::getpid()) + ".jsonl");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Load reads it.
    std::ofstream(path) << "{\"wait\": 1}\n";
    EXPECT_TRUE(Script::Load(path.string(), error)) << error;
    std::ofstream(path, std::ios::app) << "{\"jump\": 1}\n";
    EXPECT_FALSE(Script::Load(path.string(), error));
    EXPECT_NE(error.find("script line 2: unknown command \"jump\""), std::string::npos) << error;
    std::filesystem::remove(path);

    EXPECT_FALSE(Script::Load(std::filesystem::temp_directory_path().string(), error));
    EXPECT_NE(error.find(": not a file"), std::string::npos) << error;
    EXPECT_FALSE(Script::Load("/no/such/script", error));
    EXPECT_NE(error.find(": no such file"), std::string::npos) << error;
}

// The engine is a member, so it is already built when SetUp resets the static state, and each test
// gets a new one.
struct ScriptRunTest : ::testing::Test {
    void SetUp() override {
        Debug::SetEcho(false);
        Time::Reset();
        Input::Reset();
        EventSystem::Reset();
        Screen::SetSize(1080, 1920);
    }
    // A pointer left down when a test ends would otherwise still be held for whatever runs next in
    // this process.
    void TearDown() override { Input::Reset(); }
    Engine engine;

    // Plays the script on the fixture's engine. With `seconds` left at 0 the script alone decides
    // how long the run lasts. A text that doesn't parse is reported with EXPECT, since ASSERT
    // can't be used in a function that returns a value.
    HeadlessResult Run(const std::string& text, double seconds = 0.0) {
        std::string error;
        HeadlessOptions options;
        options.script = Script::Parse(text, error);
        EXPECT_TRUE(options.script) << error;
        options.seconds = seconds;
        return RunHeadless(engine, options);
    }
};

TEST_F(ScriptRunTest, PressTapsTheButtonAndAMissingButtonIsAnErrorLine) {
    GameObject* object = GameObject::Create("ShopButton");
    object->AddComponent<RectTransform>()->sizeDelta = {200, 200};
    int clicks = 0;
    object->AddComponent<Button>()->AddListener([&] { ++clicks; });
    std::vector<std::string> errors;
    // The listener holds a reference to `errors`, so it is removed before the test's locals go.
    int id = Trace::AddListener([&](const Trace::Fields& line) {
        if (line["event"] == "script_error") errors.push_back(line["message"]);
    });
    HeadlessResult result = Run("{\"press\": \"ShopButton\"}\n{\"wait\": 0.1}\n{\"press\": \"Nothing\"}\n");
    Trace::RemoveListener(id);
    // A press on a missing button doesn't fail the run: the exit code stays 0 and the trace line
    // is the sign of it.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Nothing"), std::string::npos);
}

// Presses and taps in a row: each goes down a frame after the one before went up, so none is lost.
TEST_F(ScriptRunTest, PressesAndTapsInARowEachCountOnce) {
    GameObject* object = GameObject::Create("PlayButton");
    object->AddComponent<RectTransform>()->sizeDelta = {200, 200};
    int clicks = 0;
    object->AddComponent<Button>()->AddListener([&] { ++clicks; });
    std::string press = "{\"press\": \"PlayButton\"}\n";
    // No waits between the presses, so the spacing has to come from the press command itself.
    Run(press + press + press + press + "{\"wait\": 0.1}\n");
    EXPECT_EQ(clicks, 4);
    // The release of a script's last tap still reaches a frame.
    clicks = 0;
    // (540, 960) is the middle of the 1080 x 1920 screen, where the button lies.
    Run("{\"tap\": [540, 960]}\n{\"tap\": [540, 960]}\n");
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScriptRunTest, DragMovesThePointerFromStartToEnd) {
    struct DragProbe : Component {
        glm::vec2 down{-1}, last{-1};
        int heldFrames = 0;
        void Update() override {
            // The frame of the press sets only `down`; `last` and the count begin with the frame
            // after it.
            if (Input::GetMouseButtonDown(0)) down = Input::mousePosition();
            else if (Input::GetMouseButton(0)) {
                last = Input::mousePosition();
                ++heldFrames;
            }
        }
    };
    auto* probe = GameObject::Create("Probe")->AddComponent<DragProbe>();
    Run("{\"drag\": {\"from\": [500, 900], \"to\": [400, 900], \"seconds\": 0.5}}\n");
    EXPECT_EQ(probe->down, glm::vec2(500, 900));
    // Compared exactly: the pointer must arrive at the end point while still held, not stop one
    // step short.
    EXPECT_EQ(probe->last, glm::vec2(400, 900));
    // Half a second is 30 frames of a sixtieth, less the press frame, which isn't counted.
    EXPECT_GE(probe->heldFrames, 29);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// A held touch rests where it went down for its hold, then moves, then lifts: a tap held as a
// finger holds one, or a press that waits before it drags.
TEST_F(ScriptRunTest, ATouchWithAHoldRestsWhereItWentDownBeforeItMoves) {
    // Times are -1 until seen. Because `leftStartAt` is written once and keeps its first value,
    // every case needs a probe of its own.
    struct TouchProbe : Component {
        double downAt = -1, upAt = -1, leftStartAt = -1;
        glm::vec2 start{-1}, end{-1};
        void Update() override {
            if (Input::GetMouseButtonDown(0)) {
                downAt = Time::time;
                start = Input::mousePosition();
            }
            // Runs after `start` is set, so on the press frame the position equals `start` and
            // can't pass for a move.
            if (Input::GetMouseButton(0) && leftStartAt < 0 && Input::mousePosition() != start) leftStartAt = Time::time;
            if (Input::GetMouseButtonUp(0)) {
                upAt = Time::time;
                end = Input::mousePosition();
            }
        }
    };
    // The time held is hold plus seconds: 0.25 + 0.5 = 0.75 in the second case. Without a hold the
    // pointer sets off at once, and drag takes a hold just as touch does.
    const struct {
        const char* line;
        double heldSeconds;  // from down to up, within a frame
        double restSeconds;  // from down to the first move; none when it never moves
    } cases[] = {
        {"{\"touch\": {\"from\": [500, 900], \"to\": [500, 900], \"seconds\": 0, \"hold\": 0.1}}", 0.1, -1},
        {"{\"touch\": {\"from\": [500, 900], \"to\": [400, 900], \"seconds\": 0.5, \"hold\": 0.25}}", 0.75, 0.25},
        {"{\"drag\": {\"from\": [500, 900], \"to\": [400, 900], \"seconds\": 0.5, \"hold\": 0.5}}", 1.0, 0.5},
        {"{\"touch\": {\"from\": [500, 900], \"to\": [400, 900], \"seconds\": 0.5}}", 0.5, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Time::Reset();
        auto* probe = GameObject::Create("Probe")->AddComponent<TouchProbe>();
        Run(std::string(c.line) + "\n{\"wait\": 0.1}\n");
        EXPECT_EQ(probe->start, glm::vec2(500, 900));
        // Press and lift fall on whole frames, so the span may be off by one; the extra half frame
        // leaves room for rounding.
        EXPECT_NEAR(probe->upAt - probe->downAt, c.heldSeconds, 1.5 / 60.0);
        if (c.restSeconds < 0) EXPECT_EQ(probe->end, probe->start);
        else EXPECT_NEAR(probe->leftStartAt - probe->downAt, c.restSeconds, 1.5 / 60.0);
        // Otherwise the old probe would go on updating during the next case.
        Destroy(&probe->gameObject());
    }
    std::string error;
    EXPECT_FALSE(Script::Parse("{\"touch\": {\"from\": [1, 1], \"to\": [1, 1], \"seconds\": 0, \"hold\": -1}}", error));
    EXPECT_NE(error.find("touch needs"), std::string::npos) << error;
}

TEST_F(ScriptRunTest, UntilWaitsForALaterMatchingEventOrTimesOut) {
    // Goes by the frame count, which SetUp has put back to zero and which runs on from one Run to
    // the next, so each landing is raised once in the whole test.
    struct Emitter : Component {
        void Update() override {
            if (Time::frameCount == 3) Trace::Emit("landing", {{"platformIndex", 1}});
            if (Time::frameCount == 30) Trace::Emit("landing", {{"platformIndex", 2}});
        }
    };
    GameObject::Create("E")->AddComponent<Emitter>();
    HeadlessResult ok = Run("{\"until\": {\"event\": \"landing\", \"platformIndex\": 2}, \"timeout\": 5}\n");
    EXPECT_EQ(ok.exitCode, 0);
    // The landing of frame 3 has index 1 and is passed over; the run ends in the very frame of the
    // matching one.
    EXPECT_EQ(Time::frameCount, 30);

    // A line raised by the command before, in the same frame, counts.
    ScriptCommands::Register("ring", ScriptCommands::AnyValue, [](const nlohmann::json&) {
        Trace::Emit("bell", {{"rung", true}});
        return std::string();
    });
    HeadlessResult same = Run("{\"ring\": 1}\n{\"until\": {\"event\": \"bell\"}, \"timeout\": 1}\n");
    EXPECT_EQ(same.exitCode, 0) << same.message;

    // The event of frame 3 came before this command began: it does not count.
    HeadlessResult late = Run("{\"until\": {\"event\": \"landing\", \"platformIndex\": 1}, \"timeout\": 1}\n");
    // An until that times out ends the run with exit code 3 and a message naming the event it
    // waited for.
    EXPECT_EQ(late.exitCode, 3);
    EXPECT_NE(late.message.find("landing"), std::string::npos);

    // Without a timeout of its own, an until waits a minute.
    const double start = Time::unscaledTime;
    HeadlessResult never = Run("{\"until\": {\"event\": \"never\"}}\n");
    EXPECT_EQ(never.exitCode, 3);
    EXPECT_NE(never.message.find("timed out after 60 s"), std::string::npos) << never.message;
    // Measured from `start`, because the clock already holds the time of the runs before.
    EXPECT_NEAR(Time::unscaledTime - start, 60.0, 0.05);
}

TEST_F(ScriptRunTest, RegisteredCommandsRunAndQuitAsksTheHandlers) {
    int seen = 0;
    ScriptCommands::Register("poke", ScriptCommands::AnyValue, [&](const nlohmann::json& v) {
        seen = v.get<int>();
        return std::string();
    });
    int refusals = 0;
    // Counts requests, granted or not: the first makes 1 > 1, false, and is refused; the second
    // makes 2 > 1 and is granted.
    int id = Application::AddQuitHandler([&] { return ++refusals > 1; });  // refuses the first request
    HeadlessResult result = Run("{\"poke\": 4}\n{\"quit\": true}\n{\"wait\": 0.5}\n{\"quit\": true}\n{\"wait\": 9}\n");
    Application::RemoveQuitHandler(id);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(refusals, 2);
    // The refused quit lets the script go on through its half second; the granted one ends the run
    // before the wait of 9 s can pass.
    EXPECT_LT(Time::time, 1.0);
}

}  // namespace
