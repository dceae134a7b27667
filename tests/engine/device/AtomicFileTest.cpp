// Replacing a file: exclusive temporaries that never follow links, stale ones removed, private
// files and folders; and which addresses OpenURL hands to the system.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/AtomicFile.h"

using namespace engine;

namespace {

// Reads the whole file without newline translation. A file that cannot be opened reads as an empty
// string.
std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted before they are compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

unsigned Mode(const std::filesystem::path& path) {
    struct stat info {};
    // lstat looks at a link itself rather than its target, so a link in place of a file would not
    // pass with the target's mode. Only the nine permission bits are returned.
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

struct AtomicFileTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        Debug::SetEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "eggscend-atomic-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and the string then
        // holds the real folder name. Each test gets an empty folder of its own.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // One complete save: the bytes go to the temporary, and Commit puts it in the target's place.
    // The writer is gone when this returns.
    void Replace(const std::filesystem::path& path, const std::string& bytes) {
        AtomicFileWriter writer(path.string());
        writer.Write(bytes);
        writer.Commit();
    }
};

}  // namespace

TEST_F(AtomicFileTest, PlantedLinksAndStaleTemporariesAreRemovedNeverWrittenThrough) {
    std::filesystem::path file = dir / "gamedata.dat";
    std::filesystem::path target = dir / "victim";
    // The unnamed stream closes at the end of the statement, so the content is on disk before the
    // links are made.
    std::ofstream(target) << "precious";
    // Two links with temporary names and one plain leftover have to go. Writing through either
    // link would overwrite "precious".
    std::filesystem::create_symlink(target, dir / "gamedata.dat.tmp");
    std::filesystem::create_symlink(target, dir / "gamedata.dat.tmp-1-0-0");
    std::ofstream(dir / "gamedata.dat.tmp-77-3-abc") << "left by a killed run";
    // Names that only resemble this target's temporaries, which the clean-up has to leave alone.
    std::ofstream(dir / "gamedata.dat.tmpx") << "not ours";
    std::ofstream(dir / "other.tmp") << "not ours";

    Replace(file, "new content");

    EXPECT_EQ(Read(file), "new content");
    EXPECT_EQ(Read(target), "precious");
    // Exactly the three planted temporaries are gone, and the write left none of its own.
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"gamedata.dat", "gamedata.dat.tmpx", "other.tmp", "victim"}));
    EXPECT_EQ(Mode(file), 0600u);
}

// A folder where the old fixed temporary name was (it made every save fail) is left alone and
// no longer in the way.
TEST_F(AtomicFileTest, FolderAtTheOldTemporaryNameDoesNotStopTheWrite) {
    std::filesystem::create_directory(dir / "gamedata.dat.tmp");
    Replace(dir / "gamedata.dat", "saved");
    EXPECT_EQ(Read(dir / "gamedata.dat"), "saved");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "gamedata.dat.tmp"));
}

TEST_F(AtomicFileTest, WriterDestroyedBeforeCommitLeavesTheOldFileAndNoTemporary) {
    Replace(dir / "f", "old");
    {
        AtomicFileWriter writer((dir / "f").string());
        writer.Write("never committed");
        // The bytes sit in the temporary while the writer lives. Its destructor removes that file
        // when Commit was not called, and the target is never touched.
        EXPECT_TRUE(std::filesystem::exists(writer.temporaryPath()));
    }
    EXPECT_EQ(Read(dir / "f"), "old");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"f"});
}

TEST_F(AtomicFileTest, EveryWriteHasATemporaryOfItsOwn) {
    // The writers are all alive and uncommitted, so their temporaries exist at the same time.
    AtomicFileWriter first((dir / "f").string());
    AtomicFileWriter second((dir / "g").string());
    AtomicFileWriter third((dir / "f.other").string());
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    EXPECT_TRUE(AtomicFileWriter::IsTemporaryName((dir / "f").string(),
                                                  std::filesystem::path(first.temporaryPath()).filename().string()));
    // The prefix with nothing after it is not a temporary's name, and neither is the target's own
    // name, so a saved file is not taken for a leftover.
    EXPECT_FALSE(AtomicFileWriter::IsTemporaryName((dir / "f").string(), "f.tmp-"));
    EXPECT_FALSE(AtomicFileWriter::IsTemporaryName((dir / "f").string(), "f"));
}

TEST_F(AtomicFileTest, FoldersAreCreatedPrivateAndAFileInThePathIsAnError) {
    CreatePrivateFolders((dir / "a/b/c").string());
    // The outermost and the innermost new folder are both checked, since a mode given only to the
    // last one would leave its parents open to others.
    EXPECT_EQ(Mode(dir / "a"), 0700u);
    EXPECT_EQ(Mode(dir / "a/b/c"), 0700u);
    // mkdtemp made this folder 0700, so it is widened first; otherwise an unwanted tightening
    // would not be seen.
    chmod(dir.c_str(), 0755);
    CreatePrivateFolders(dir.string());  // an existing folder is left as it is
    EXPECT_EQ(Mode(dir), 0755u);
    std::ofstream(dir / "file") << "x";
    // A file where a folder is needed fails both as the last part of the path and in the middle of
    // it.
    EXPECT_THROW(CreatePrivateFolders((dir / "file").string()), FileWriteError);
    EXPECT_THROW(CreatePrivateFolders((dir / "file/sub").string()), FileWriteError);
}

TEST(OpenUrlTest, OnlyWebAndStoreAddressesAreOpened) {
    Debug::SetEcho(false);
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.dorv.eggscend", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"market://details?id=com.dorv.eggscend", true},
        {"https://", false},
        {"-e", false},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"intent://x", false},
        {"", false},
        {" https://example.com", false},
    };
    int urls = 0;
    int listener = Trace::AddListener([&](const Trace::Fields& line) { urls += line["event"] == "url"; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The count runs on over all cases, so each one is judged by its difference: one "url"
        // line for an opened address, none for a refused one.
        int before = urls;
        EXPECT_EQ(Application::IsOpenableUrl(c.url), c.opened);
        Application::OpenURL(c.url);
        EXPECT_EQ(urls - before, c.opened ? 1 : 0);
    }
    Trace::RemoveListener(listener);
}
