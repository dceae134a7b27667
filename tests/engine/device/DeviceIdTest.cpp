// A machine without an identifier of its own: the game makes one at its first start, keeps it in
// the data folder and uses it from then on; nothing planted at the file's name is followed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/device/Application.h"

namespace {

namespace fs = std::filesystem;
using engine::SystemInfo;

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "eggscend-deviceid-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        if (const char* id = std::getenv("EGGSCEND_DEVICE_ID")) previousId = id;
        unsetenv("EGGSCEND_DEVICE_ID");
        engine::Application::SetDataPath(folder + "/data");
        SystemInfo::SetMachineIdPath(folder + "/machine-id");  // missing, as in a container
        logId = engine::Debug::AddLogCallback([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Warning) warnings.push_back(text);
        });
    }
    void TearDown() override {
        engine::Debug::RemoveLogCallback(logId);
        SystemInfo::SetMachineIdPath("/etc/machine-id");
        engine::Application::SetDataPath("");
        if (previousId) setenv("EGGSCEND_DEVICE_ID", previousId->c_str(), 1);
        fs::remove_all(folder);
    }
    std::string IdFile() const { return folder + "/data/" + SystemInfo::kDeviceIdFile; }
    // A later start: its first ask warns again when it has to make one.
    void Restart() { SystemInfo::SetMachineIdPath(folder + "/machine-id"); }

    std::string folder;
    std::optional<std::string> previousId;
    int logId = 0;
    std::vector<std::string> warnings;
};

bool IsHexId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(DeviceIdTest, OneIsMadeAtTheFirstStartKeptPrivatelyAndUsedFromThenOn) {
    std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_EQ(Text(IdFile()), id + "\n");
    EXPECT_EQ(fs::status(IdFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("made one, kept in " + IdFile()), std::string::npos) << warnings[0];

    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    Restart();
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    EXPECT_EQ(warnings.size(), 1u) << "a kept identifier is used without a word";

    // Another folder, another machine: another identifier.
    engine::Application::SetDataPath(folder + "/other");
    std::string other = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(other));
    EXPECT_NE(other, id);
    EXPECT_EQ(warnings.size(), 2u) << "one warning for each identifier made";
}

// Every digit is random: all sixteen turn up in each half of the bytes across a few identifiers.
TEST_F(DeviceIdTest, IdentifiersUseEveryDigitInEveryPlace) {
    std::set<char> high, low;
    for (int i = 0; i < 16; ++i) {
        engine::Application::SetDataPath(folder + "/data" + std::to_string(i));
        std::string id = SystemInfo::deviceUniqueIdentifier();
        for (std::size_t at = 0; at < id.size(); ++at) (at % 2 == 0 ? high : low).insert(id[at]);
    }
    EXPECT_EQ(high.size(), 16u);
    EXPECT_EQ(low.size(), 16u);
}

TEST_F(DeviceIdTest, TheMachinesOwnIdentifierOrTheEnvironmentsComesFirst) {
    std::ofstream(folder + "/machine-id") << "cafe0000cafe0000cafe0000cafe0000\n";
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "cafe0000cafe0000cafe0000cafe0000");
    setenv("EGGSCEND_DEVICE_ID", "from-the-environment", 1);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "from-the-environment");
    EXPECT_FALSE(fs::exists(IdFile()));
    EXPECT_TRUE(warnings.empty());
}

// Whatever is at the file's name that is no identifier of its own is replaced by a new one, never
// written through; where nothing can be kept (a folder there), the old empty identifier is used.
TEST_F(DeviceIdTest, WhatIsPlantedAtTheNameIsReplacedNeverFollowed) {
    const std::string victim = folder + "/victim";
    const std::string victimText = "0123456789abcdef0123456789abcdef\n";
    const struct {
        const char* name;
        std::function<void(const std::string& path)> plant;
        bool kept;
    } cases[] = {
        {"a link to an identifier elsewhere", [&](const std::string& path) { fs::create_symlink(victim, path); }, true},
        {"a damaged identifier", [](const std::string& path) { std::ofstream(path) << "not an identifier\n"; }, true},
        {"32 characters that are no digits",
         [](const std::string& path) { std::ofstream(path) << std::string(32, 'Z') << "\n"; }, true},
        {"an empty file", [](const std::string& path) { std::ofstream{path}; }, true},
        {"a folder", [](const std::string& path) { fs::create_directories(path + "/inside"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder + "/data");
        fs::create_directories(folder + "/data");
        std::ofstream(victim, std::ios::trunc) << victimText;
        c.plant(IdFile());
        Restart();
        warnings.clear();
        std::string id = SystemInfo::deviceUniqueIdentifier();
        EXPECT_EQ(Text(victim), victimText);
        EXPECT_EQ(warnings.size(), 1u);
        if (c.kept) {
            EXPECT_TRUE(IsHexId(id)) << id;
            EXPECT_NE(id + "\n", victimText);
            EXPECT_EQ(fs::symlink_status(IdFile()).type(), fs::file_type::regular);
            EXPECT_EQ(Text(IdFile()), id + "\n");
        } else {
            EXPECT_EQ(id, "");
        }
    }
}

// The save writer's thread and the main thread ask at once: one identifier for both.
TEST_F(DeviceIdTest, ThreadsAskingAtOnceGetOneIdentifier) {
    std::vector<std::string> ids(4);
    std::vector<std::thread> threads;
    for (auto& id : ids) threads.emplace_back([&id] { id = SystemInfo::deviceUniqueIdentifier(); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
    EXPECT_TRUE(IsHexId(ids[0]));
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
