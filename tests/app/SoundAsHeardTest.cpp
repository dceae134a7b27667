// What the player hears, recorded: the game plays in a window (offscreen) with OpenAL Soft's wave
// backend writing everything it mixes to a file, and sox measures that file. Each traced sound
// must be heard as one burst of sound, in the order traced and loud enough; with the sound switch
// off nothing is heard, though the sounds are still traced (as muted).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    return output;
}

// A number from sox's `stat` report, by its label ("Length (seconds)", "RMS     amplitude").
double Stat(const std::string& report, const std::string& label) {
    size_t at = report.find(label + ":");
    return at == std::string::npos ? -1.0 : std::atof(report.c_str() + at + label.size() + 1);
}

struct Recording {
    std::vector<double> onsets;  // seconds into the file where a quiet stretch turns loud
    std::vector<double> peaks;   // the loudest 50 ms window of each burst (RMS)
};

// Scans the file in 50 ms windows: a burst is a run of windows whose RMS passes the threshold.
Recording Listen(const fs::path& wav) {
    Recording heard;
    const double length = Stat(Shell("sox " + wav.string() + " -n stat"), "Length (seconds)");
    bool loud = false;
    for (double t = 0.0; t + 0.05 <= length; t += 0.05) {
        double rms = Stat(Shell("sox " + wav.string() + " -n trim " + std::to_string(t) + " 0.05 stat"),
                          "RMS     amplitude");
        bool now = rms > 0.01;
        if (now && !loud) {
            heard.onsets.push_back(t);
            heard.peaks.push_back(rms);
        }
        if (now && rms > heard.peaks.back()) heard.peaks.back() = rms;
        loud = now;
    }
    return heard;
}

struct SoundAsHeardTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (Shell("command -v sox").empty()) GTEST_SKIP() << "sox is not installed (scripts/setup installs it)";
        dir = fs::temp_directory_path() /
              (std::string("eggscend-sound-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << (dir / "heard.wav").string()
                                           << "\n";
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // Plays the script in an offscreen window with the wave backend; returns the traced sounds.
    std::vector<nlohmann::json> Play(const std::string& scene, const std::string& script, double seconds) {
        std::ofstream(dir / "s.jsonl") << script;
        std::string command = "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + (dir / "alsoft.conf").string() + " SDL_VIDEODRIVER=offscreen timeout -s KILL 60 " +
                              EGGSCEND_BINARY + " --scene " + scene + " --window 540x960 --script " + (dir / "s.jsonl").string() +
                              " --seconds " + std::to_string(seconds) + " --data-dir " + (dir / "data").string() +
                              " --trace " + (dir / "t.jsonl").string();
        Shell(command);
        std::vector<nlohmann::json> sounds;
        std::ifstream trace(dir / "t.jsonl");
        for (std::string line; std::getline(trace, line);) {
            auto json = nlohmann::json::parse(line);
            if (json["event"] == "audio") sounds.push_back(json);
        }
        return sounds;
    }
};

TEST_F(SoundAsHeardTest, EachTracedSoundIsHeardOnceInOrderAndLoudEnough) {
    // The shop is quiet between presses: only the controls' clicks sound, 2 and then 4 game
    // seconds apart.
    auto sounds = Play("PlayerShop",
                       "{\"wait\": 0.5}\n{\"press\": \"ShopRightButton\"}\n{\"wait\": 2.0}\n"
                       "{\"press\": \"ShopLeftButton\"}\n{\"wait\": 4.0}\n"
                       "{\"press\": \"ShopRightButton\"}\n{\"wait\": 1.0}\n",
                       8.0);
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0]["object"], "ShopRightButton");
    EXPECT_EQ(sounds[1]["object"], "ShopLeftButton");
    EXPECT_EQ(sounds[2]["object"], "ShopRightButton");
    ASSERT_TRUE(fs::exists(dir / "heard.wav"));
    Recording heard = Listen(dir / "heard.wav");
    std::string at;
    for (double onset : heard.onsets) at += std::to_string(onset) + " s ";
    ASSERT_EQ(heard.onsets.size(), 3u) << "one burst per traced sound, none of its own; bursts at " << at;
    // The offscreen window's frames take a fixed step of game time and are paced by no display:
    // the file, written at the sound device's real pace, hears the game faster or slower than its
    // clock by the machine's speed. The bursts keep the presses' proportions: the second gap is
    // twice the first (give or take the 50 ms windows and a busy machine's uneven frames).
    double ratio = (heard.onsets[2] - heard.onsets[1]) / (heard.onsets[1] - heard.onsets[0]);
    EXPECT_GT(ratio, 1.4) << at;
    EXPECT_LT(ratio, 3.0) << at;
    for (double peak : heard.peaks) {
        EXPECT_GT(peak, 0.05) << "loud enough to hear";
        EXPECT_LT(peak, 0.9) << "not clipped";
    }
}

TEST_F(SoundAsHeardTest, WithTheSoundSwitchOffNothingIsHeard) {
    // The switch stored off by an earlier run; the title's egg bounces (its jump sound traced) and
    // a control is pressed, all muted.
    auto sounds = Play("Game", "{\"set_pref\": {\"key\": \"Eggscend_SoundMuted\", \"value\": 1}}\n", 0.5);
    sounds = Play("Game", "{\"wait\": 1.0}\n{\"press\": \"RecordsButton\"}\n{\"wait\": 1.5}\n", 3.0);
    ASSERT_GE(sounds.size(), 2u);
    for (auto& sound : sounds) EXPECT_EQ(sound["muted"], true) << sound.dump();
    ASSERT_TRUE(fs::exists(dir / "heard.wav"));
    EXPECT_TRUE(Listen(dir / "heard.wav").onsets.empty());
}

}  // namespace
