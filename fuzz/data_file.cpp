// The bounded reader of the data folder: the first byte plants a kind of file at the name (a
// regular file, a folder, a FIFO, a link to a file, to /dev/zero, to nothing), the second sets the
// cap against the content's size; the rest is the content. Every kind is answered at once, a
// regular file within the cap reads back exactly, and nothing else is ever read.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/device/DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    namespace fs = std::filesystem;
    fuzz::ClearDataFolder();
    const std::string path = fuzz::DataFolder() + "/file";
    const std::string other = fuzz::DataFolder() + "/other";
    const std::string content = fuzz::AsText(data + 2, size - 2);
    const int kind = data[0] % 6;
    // One byte below (where there is a byte), at or above the content's size.
    std::size_t cap = content.size();
    if (data[1] % 3 == 0 && cap > 0) --cap;
    if (data[1] % 3 == 2) ++cap;
    std::ofstream(kind == 0 ? path : other, std::ios::binary) << content;
    switch (kind) {
        case 1: fs::create_directory(path); break;
        case 2: ::mkfifo(path.c_str(), 0600); break;
        case 3: fs::create_symlink(other, path); break;
        case 4: fs::create_symlink("/dev/zero", path); break;
        case 5: fs::create_symlink(fuzz::DataFolder() + "/none", path); break;
        default: break;
    }
    engine::DataFileRead read = engine::ReadDataFile(path, cap);
    if (kind != 0) {
        if (read.status != engine::DataFileRead::Status::Refused || !read.bytes.empty()) fuzz::Fail("an odd file was read");
        return 0;
    }
    bool fits = content.size() <= cap;
    if (fits && (!read.read() || read.bytes != content)) fuzz::Fail("a file within the cap did not read back exactly");
    if (!fits && (read.status != engine::DataFileRead::Status::Refused || !read.bytes.empty()))
        fuzz::Fail("a file over the cap was read");
    return 0;
}
