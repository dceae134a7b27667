// The bounded reader of the data folder: whatever is found at a file's name, it answers at once,
// reads no more than the cap, and never reads through a link.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/device/DataFile.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFileRead;

// Gives each test a fresh folder of its own, so a row may create links, FIFOs and folders in it
// freely. TearDown removes the whole tree.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing XXXXXX in place, which is why the pattern is a writable
        // string and is copied to the field only after the call succeeded.
        std::string pattern = (fs::temp_directory_path() / "eggscend-datafile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string folder;
};

TEST_F(DataFileTest, EachKindOfFileIsReadOrRefusedAtOnce) {
    const std::size_t cap = 1000;
    // Each row builds one thing at the path and states the expected answer. For a refusal, why is
    // the exact message; otherwise it is the expected content, and null means that only the length
    // is compared, with the cap.
    const struct {
        const char* name;
        std::function<void(const std::string& path, const std::string& folder)> make;
        DataFileRead::Status status;
        const char* why;  // the bytes when read
    } cases[] = {
        {"missing", [](const std::string&, const std::string&) {}, DataFileRead::Status::Missing, ""},
        {"empty", [](const std::string& p, const std::string&) { std::ofstream{p}; }, DataFileRead::Status::Read, ""},
        {"small", [](const std::string& p, const std::string&) { std::ofstream{p} << "{\"a\":1}"; },
         DataFileRead::Status::Read, "{\"a\":1}"},
        {"exactly the cap", [](const std::string& p, const std::string&) { std::ofstream{p} << std::string(1000, 'x'); },
         DataFileRead::Status::Read, nullptr},
        {"one byte over the cap", [](const std::string& p, const std::string&) { std::ofstream{p} << std::string(1001, 'x'); },
         DataFileRead::Status::Refused, "larger than 1000 bytes"},
        {"300 MiB, sparse", [](const std::string& p, const std::string&) { std::ofstream{p}; fs::resize_file(p, 300u << 20); },
         DataFileRead::Status::Refused, "larger than 1000 bytes"},
        {"a folder", [](const std::string& p, const std::string&) { fs::create_directory(p); },
         DataFileRead::Status::Refused, "a folder"},
        {"a FIFO", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         DataFileRead::Status::Refused, "a FIFO"},
        {"a link to an endless device", [](const std::string& p, const std::string&) { fs::create_symlink("/dev/zero", p); },
         DataFileRead::Status::Refused, "a link"},
        {"a link to a readable file",
         [](const std::string& p, const std::string& f) {
             // The target is an ordinary readable file, so a reader that followed the link would
             // return its bytes with status Read and fail the row.
             std::ofstream{f + "/victim"} << "secret";
             fs::create_symlink(f + "/victim", p);
         },
         DataFileRead::Status::Refused, "a link"},
        {"a dangling link", [](const std::string& p, const std::string& f) { fs::create_symlink(f + "/none", p); },
         DataFileRead::Status::Refused, "a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder + "/file";
        // All rows share one path, and the row before may have left a file, folder, FIFO or link
        // there. remove_all deletes a link itself and not its target, so /dev/zero is left alone.
        fs::remove_all(path);
        fs::remove(folder + "/victim");
        c.make(path, folder);
        DataFileRead read = engine::ReadDataFile(path, cap);
        EXPECT_EQ(read.status, c.status) << read.why;
        if (c.status == DataFileRead::Status::Refused) {
            EXPECT_EQ(read.why, c.why);
            // A refusal must not hand over a partial read, even when the file was merely too long.
            EXPECT_TRUE(read.bytes.empty());
        } else if (c.why) {
            EXPECT_EQ(read.bytes, c.why);
        } else {
            // Reached only by the row of 1000 bytes: a file exactly as long as the cap still
            // counts as readable, and 1001 bytes do not.
            EXPECT_EQ(read.bytes.size(), cap);
        }
    }
}

// A FIFO that a writer holds open would block a plain open or read for ever.
TEST_F(DataFileTest, AFifoWithAWriterIsRefusedWithoutWaiting) {
    std::string path = folder + "/prefs.json";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // The reading end must be opened first: a non-blocking open for writing fails with ENXIO while
    // the FIFO has no reader. Both ends stay open during the call under test.
    int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(engine::ReadDataFile(path, 100).why, "a FIFO");
    ::close(writer);
    ::close(reader);
}

}  // namespace
