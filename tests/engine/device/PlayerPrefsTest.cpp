/*
 * Checks that preferences, kept as 32-bit integers, reach prefs.json by themselves or through
 * Save, and that a damaged file or a failed write costs no more than a log line. Reload plays the
 * restart: it drops the values in memory, and the first read after it loads the file from the
 * current data path. A file or log callback therefore has to be in place before that first read.
 * Warnings, errors and finished writes are counted through log callbacks and the trace. The path,
 * the values and the callbacks are static, so each test undoes what it sets. The last test covers
 * the application's quit handlers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Pending.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"

using namespace engine;

namespace {

struct PlayerPrefsTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        Debug::SetEcho(false);
        // The test's name in the folder's name keeps the tests apart, also when they run side by
        // side.
        dir = std::filesystem::temp_directory_path() /
              ("eggscend-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left a folder of the same name, whose values would be read
        // as this test's own.
        std::filesystem::remove_all(dir);
        Application::SetDataPath(dir.string());
        // Comes after the new path is set, so the next read loads from this test's folder.
        PlayerPrefs::Reload();
    }
    void TearDown() override {
        // The path moves away before the values are dropped and the folder is deleted, so later
        // reads do not go back to it.
        Application::SetDataPath("");
        PlayerPrefs::Reload();
        std::filesystem::remove_all(dir);
    }
};

// No Save is needed: a change is on the disk, and said to be, two frames later (0.02 s of the
// clock at the fixed step), written off the frame; what a restart reads is the newest store.
TEST_F(PlayerPrefsTest, EveryChangeIsOnTheDiskTwoFramesLaterWithoutASave) {
    Engine engine;
    Time::Reset();
    std::vector<std::string> written;
    // Notes the frame in which each write is reported, not the one in which the change was made.
    int listener = Trace::AddListener([&](const Trace::Fields& line) {
        if (line["event"] == "prefs_written") written.push_back("frame " + std::to_string(Time::frameCount));
    });
    engine.Frame(1.0f / 60.0f);
    PlayerPrefs::SetInt("DORV_AdsManager_AdsCount", 7);
    PlayerPrefs::SetInt("DORV_Consent_Ads", 2);
    PlayerPrefs::DeleteKey("DORV_Consent_Ads");
    // Asked for after the last change, so it lands once all three are stored.
    Pending stored = PlayerPrefs::Written();
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    // Only 1/60 s, about 0.017 s, has passed since the changes, less than the 0.02 s they need.
    // After the next frame it is about 0.033 s, and they land.
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(stored.landed());
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(stored.landed() && stored.worked());
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    // The three changes are two SetInt calls and one DeleteKey, all made in frame 1.
    EXPECT_EQ(written, (std::vector<std::string>(3, "frame 3")));  // one per change, however many writes
    Trace::RemoveListener(listener);
    std::ifstream file(dir / "prefs.json");
    EXPECT_EQ(nlohmann::json::parse(file), nlohmann::json::parse(R"({"DORV_AdsManager_AdsCount":7})"));

    PlayerPrefs::Reload();  // a new process
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_AdsManager_AdsCount"), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("DORV_Consent_Ads"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
}

TEST_F(PlayerPrefsTest, DamagedFileReadsAsEmptyAndIsReported) {
    std::filesystem::create_directories(dir);
    // The object breaks off after its comma. The 4 could still be made out, but the file counts as
    // a whole, so the key reads as 0.
    std::ofstream(dir / "prefs.json") << "{\"DORV_AdsManager_AdsCount\": 4,";
    std::vector<std::string> warnings;
    int id = Debug::AddLogCallback([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(text);
    });
    // This read is what loads the file, so the callback above has to be there first.
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_AdsManager_AdsCount"), 0);
    Debug::RemoveLogCallback(id);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("damaged"), std::string::npos);

    PlayerPrefs::SetInt("DORV_AdsManager_AdsCount", 1);
    // The damaged file does not stand in the way: Save replaces it with the current values.
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_AdsManager_AdsCount"), 1);
}

// Only an object of 32-bit integers is read; everything else is dropped with a warning each.
TEST_F(PlayerPrefsTest, OnlyAnObjectOfThirtyTwoBitIntegersIsRead) {
    const struct {
        const char* text;
        // The keys that must be there with their values; every other key asked for below must be
        // missing.
        std::map<std::string, int> values;
        // One warning if the whole file is dropped, as for the deeply nested one, where even the
        // good key is lost. Otherwise one for each bad entry: in the last case 2^32 + 1, which
        // would wrap to 1 in 32 bits, the text "1", the number just below INT_MIN, and 1.0, which
        // is no integer.
        int warnings;
    } cases[] = {
        {"5", {}, 1},
        {"[1,2]", {}, 1},
        {"\"DORV_Consent_Ads\"", {}, 1},
        {R"({"DORV_Consent_Ads":1,"a":[[[[[[[[[[]]]]]]]]]]})", {}, 1},
        {R"({"DORV_Consent_Ads":4294967297,"a":3,"b":"1","c":-2147483649,"d":2147483647,"e":-2147483648,"f":1.0})",
         {{"a", 3}, {"d", INT_MAX}, {"e", INT_MIN}},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "prefs.json") << c.text;
        // Drops the values of the case before, so that the loop over the keys loads the new text.
        PlayerPrefs::Reload();
        int warnings = 0;
        int id = Debug::AddLogCallback([&](const std::string&, const std::string&, LogType type) {
            if (type == LogType::Warning) ++warnings;
        });
        // The first key asked for loads the file and gives the warnings; the other keys add none.
        for (const char* key : {"DORV_Consent_Ads", "", "a", "b", "c", "d", "e", "f"}) {
            auto it = c.values.find(key);
            EXPECT_EQ(PlayerPrefs::HasKey(key), it != c.values.end()) << key;
            if (it != c.values.end()) {
                EXPECT_EQ(PlayerPrefs::GetInt(key), it->second) << key;
            }
        }
        Debug::RemoveLogCallback(id);
        EXPECT_EQ(warnings, c.warnings);
    }
}

// A damaged file's warning quotes its bytes; the trace still takes them, so a traced run goes on.
TEST_F(PlayerPrefsTest, DamagedFileWithBytesThatAreNoUtf8IsReportedInTheTrace) {
    std::filesystem::create_directories(dir);
    // A complete object with one stray byte after it, so the file is damaged and the byte gets
    // into the warning's text.
    std::ofstream(dir / "prefs.json", std::ios::binary) << "{\"k\":1}\xff";
    std::string tracePath = (dir / "trace.jsonl").string();
    ASSERT_TRUE(Trace::Open(tracePath));
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 0);
    // Closed before it is read back, so that all its lines are in the file.
    Trace::Close();
    std::ifstream trace(tracePath);
    std::string line;
    int warnings = 0;
    while (std::getline(trace, line)) {
        auto json = nlohmann::json::parse(line);
        if (json["event"] == "log" && json["type"] == "Warning") ++warnings;
    }
    EXPECT_EQ(warnings, 1);
}

// The file is this user's alone, in a folder that is too, and nothing is left beside it.
TEST_F(PlayerPrefsTest, SavedFileIsPrivateAndReplacesOnlyItself) {
    // Lies beside the data folder, not in it, so TearDown does not remove it and the test has to.
    std::filesystem::path outside = dir.string() + "-outside";
    std::ofstream(outside) << "not ours";
    PlayerPrefs::SetInt("DORV_Consent_Ads", 1);
    // The first save also creates the folder, which the link below needs.
    PlayerPrefs::Save();
    std::filesystem::create_symlink(outside, dir / "prefs.json.tmp");  // planted at the old fixed name
    PlayerPrefs::SetInt("DORV_Consent_Ads", 2);
    PlayerPrefs::Save();

    struct stat file {}, folder {};
    ASSERT_EQ(stat((dir / "prefs.json").c_str(), &file), 0);
    ASSERT_EQ(stat(dir.c_str(), &folder), 0);
    // The mask leaves the permission bits alone; st_mode also holds the kind of file.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    std::ifstream in(outside);
    // Had the second save written through the planted link, the preferences would stand here.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not ours");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    // The planted link is gone as well, not just the save's own temporary file.
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_Consent_Ads"), 2);
    std::filesystem::remove(outside);
}

// Every change is unsaved until its write is on the disk (Save waits for it); a failed write
// leaves the mark and says so until a write works again. An unwritable folder is logged; the
// values stay in memory.
TEST_F(PlayerPrefsTest, ChangesStayUnsavedUntilTheirWriteWorks) {
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    struct Case {
        const char* what;
        void (*change)();
    };
    // The cases share one store, so DeleteAll finds it already empty, and still counts as a
    // change.
    for (const Case& c : {Case{"SetInt", [] { PlayerPrefs::SetInt("a", 1); }},
                          Case{"DeleteKey", [] { PlayerPrefs::DeleteKey("a"); }},
                          Case{"DeleteAll", [] { PlayerPrefs::DeleteAll(); }}}) {
        c.change();
        EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges()) << c.what;
        PlayerPrefs::Save();
        EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges()) << c.what;
    }
    // A plain file where a folder is needed: nothing can be created below it, not even by root,
    // whom permissions alone would not stop.
    std::ofstream(dir.string() + "-file") << "x";
    Application::SetDataPath(dir.string() + "-file/sub");
    Debug::SetEcho(false);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges()) << "a failed save";
    EXPECT_TRUE(PlayerPrefs::SaveFailing());
    // With the file gone the folder can be created. The value of b is still in memory, so the next
    // Save needs no new change to have something to write.
    std::filesystem::remove(dir.string() + "-file");
    PlayerPrefs::Save();  // tries again, and works now
    EXPECT_FALSE(PlayerPrefs::SaveFailing());
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerPrefsTest, SaveThatCannotWriteIsAnErrorLineNotACrash) {
    std::ofstream(dir.string() + "-file") << "x";
    Application::SetDataPath(dir.string() + "-file/sub");
    PlayerPrefs::Reload();
    int errors = 0;
    int id = Debug::AddLogCallback([&](const std::string&, const std::string&, LogType type) {
        if (type == LogType::Error) ++errors;
    });
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    Debug::RemoveLogCallback(id);
    // At least one, as the number of lines a failure logs is left open.
    EXPECT_GE(errors, 1);
    // The value is answered from memory, though it never reached the disk.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    std::filesystem::remove(dir.string() + "-file");
}

TEST_F(PlayerPrefsTest, QuitHandlersMayRefuseAndAllRun) {
    int calls = 0;
    // Refuses, and is added first: the count of 2 shows that a refusal does not keep the next
    // handler from running.
    int a = Application::AddQuitHandler([&] { ++calls; return false; });
    int b = Application::AddQuitHandler([&] { ++calls; return true; });
    EXPECT_FALSE(Application::RequestQuit());
    EXPECT_EQ(calls, 2);
    Application::RemoveQuitHandler(a);
    // With the refusing handler removed, the one that agrees is enough.
    EXPECT_TRUE(Application::RequestQuit());
    // The handler holds a reference to the local calls, so it must not outlive the test.
    Application::RemoveQuitHandler(b);
}

}  // namespace
