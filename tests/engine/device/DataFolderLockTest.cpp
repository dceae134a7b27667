// The data folder's lock: one holder at a time, named to the next; free again once the holder
// has gone; never taken through what is planted at its name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/device/DataFolderLock.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolderLock;

// Returns the file byte for byte. One that cannot be opened gives an empty text, which matches
// none of the texts expected here.
std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "eggscend-lock-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // buffer, and folder is set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string LockFile() const { return folder + "/" + DataFolderLock::kFileName; }
    std::string folder;
};

TEST_F(DataFolderLockTest, OneHolderAtATimeNamedToTheNextAndFreeOnceItHasGone) {
    {
        DataFolderLock first(folder);
        ASSERT_EQ(first.status(), DataFolderLock::Status::Held) << first.why();
        EXPECT_EQ(Text(LockFile()), std::to_string(::getpid()));
        EXPECT_EQ(fs::status(LockFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

        // Asked for within the same process, so the lock must tell two holders in one process
        // apart. A classic fcntl record lock belongs to the process and would let the second in.
        DataFolderLock second(folder);
        EXPECT_EQ(second.status(), DataFolderLock::Status::InUse);
        EXPECT_EQ(second.holder(), "process " + std::to_string(::getpid()));
        EXPECT_EQ(Text(LockFile()), std::to_string(::getpid())) << "the second leaves the file as it is";
    }
    // Both locks are gone here. The text is longer than a process number, so the next holder has
    // to cut the file short: overwriting the start alone would leave a tail.
    std::ofstream(LockFile(), std::ios::trunc) << "a much longer text left by someone";
    DataFolderLock after(folder);
    EXPECT_EQ(after.status(), DataFolderLock::Status::Held);
    EXPECT_EQ(Text(LockFile()), std::to_string(::getpid()));
}

TEST_F(DataFolderLockTest, NothingPlantedAtTheNameIsLockedOrWrittenThrough) {
    const std::string victim = folder + "/victim", victimText = "victim";
    const struct {
        const char* name;
        std::function<void(const std::string& path)> plant;
    } cases[] = {
        {"no folder", [&](const std::string&) { fs::remove_all(folder + "/sub"); }},
        {"a link", [&](const std::string& path) { fs::create_symlink(victim, path); }},
        {"a hard link", [&](const std::string& path) { fs::create_hard_link(victim, path); }},
        {"a folder", [](const std::string& path) { fs::create_directory(path); }},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder + "/sub");
        // For "no folder" the parent itself stays missing; the other cases plant something inside
        // it.
        if (std::string(c.name) != "no folder") fs::create_directory(folder + "/sub");
        std::ofstream(victim, std::ios::trunc) << victimText;
        c.plant(folder + "/sub/" + DataFolderLock::kFileName);
        DataFolderLock lock(folder + "/sub");
        // Unavailable, not InUse: nobody holds the lock, it just cannot be taken here. The FIFO
        // must be turned down too, without waiting for someone at its other end.
        EXPECT_EQ(lock.status(), DataFolderLock::Status::Unavailable);
        EXPECT_FALSE(lock.why().empty());
        // Both kinds of link lead to this file, so a process number written through either would
        // show here.
        EXPECT_EQ(Text(victim), victimText);
    }
}

}  // namespace
