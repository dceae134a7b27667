#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"

using namespace engine;

namespace {

struct PlayerPrefsTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        Debug::SetEcho(false);
        dir = std::filesystem::temp_directory_path() /
              ("eggscend-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Application::SetDataPath(dir.string());
        PlayerPrefs::Reload();
    }
    void TearDown() override {
        Application::SetDataPath("");
        PlayerPrefs::Reload();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartOnlyWhenSaved) {
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_AdsManager_AdsCount"), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("DORV_AdsManager_AdsCount"));
    PlayerPrefs::SetInt("DORV_AdsManager_AdsCount", 7);
    PlayerPrefs::SetInt("DORV_Consent_Ads", 2);
    PlayerPrefs::DeleteKey("DORV_Consent_Ads");
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("Unsaved", 1);

    PlayerPrefs::Reload();  // a new process
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_AdsManager_AdsCount"), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("DORV_Consent_Ads"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Unsaved"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
}

TEST_F(PlayerPrefsTest, DamagedFileReadsAsEmptyAndIsReported) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.json") << "{\"DORV_AdsManager_AdsCount\": 4,";
    std::vector<std::string> warnings;
    int id = Debug::AddLogCallback([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(text);
    });
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_AdsManager_AdsCount"), 0);
    Debug::RemoveLogCallback(id);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("damaged"), std::string::npos);

    PlayerPrefs::SetInt("DORV_AdsManager_AdsCount", 1);
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("DORV_AdsManager_AdsCount"), 1);
}

TEST_F(PlayerPrefsTest, QuitHandlersMayRefuseAndAllRun) {
    int calls = 0;
    int a = Application::AddQuitHandler([&] { ++calls; return false; });
    int b = Application::AddQuitHandler([&] { ++calls; return true; });
    EXPECT_FALSE(Application::RequestQuit());
    EXPECT_EQ(calls, 2);
    Application::RemoveQuitHandler(a);
    EXPECT_TRUE(Application::RequestQuit());
    Application::RemoveQuitHandler(b);
}

}  // namespace
