// Tests may not depend on the host: every test program has its own device identifier (a minimal
// container has no /etc/machine-id), its data folder inside the build and a temporary folder of
// its own, whoever starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/device/Application.h"

namespace {

TEST(TestEnvironment, TheProgramHasItsOwnDeviceIdentifierAndDataFolder) {
    std::vector<std::string> warnings;
    int id = engine::Debug::AddLogCallback([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning) warnings.push_back(text);
    });
    EXPECT_EQ(engine::SystemInfo::deviceUniqueIdentifier(), "test-device-0001");
    engine::Application::SetDataPath("");
    EXPECT_EQ(std::filesystem::path(engine::Application::persistentDataPath()), std::filesystem::path(EGGSCEND_TEST_DATA_DIR));
    engine::Debug::RemoveLogCallback(id);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Tests name their files in the temporary folder; two runs of one test at once (two checkouts, a
// repeated suite beside a build) must not meet there.
TEST(TestEnvironment, TheTemporaryFolderBelongsToThisProcess) {
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    EXPECT_EQ(folder.filename().string().rfind("eggscend-test-", 0), 0u) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
