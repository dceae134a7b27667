/*
 * Opens a path once and makes every check on the descriptor it got, so the file that was checked
 * is the file that is read. ReadDataFile sorts a failed open into missing or refused; ReadOpened
 * then tests type and size and reads to the end. A result carries bytes only when its status is
 * Read, and no state is kept between calls.
 */
#include "engine/device/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

DataFileRead Refused(std::string why) {
    DataFileRead result;
    result.status = DataFileRead::Status::Refused;
    result.why = std::move(why);
    return result;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

// Reads at most maxBytes + 1 bytes, so a file that grows while it is read is still caught.
DataFileRead ReadOpened(int fd, std::size_t maxBytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Refused(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Refused(KindOf(info.st_mode));
    std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) return Refused(tooLarge);
    DataFileRead result;
    result.status = DataFileRead::Status::Read;
    // One byte more than the reported size lets an unchanged file reach its end without growing
    // the buffer: 100 bytes get a buffer of 101, and the read that returns 0 still has room.
    result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t size = 0;
    for (;;) {
        if (size == result.bytes.size()) {
            if (size > maxBytes) return Refused(tooLarge);
            // Growth stops at maxBytes + 1, as one byte over the cap is enough to refuse; below
            // that, a full buffer of 1001 bytes grows to 6098.
            result.bytes.resize(std::min(maxBytes + 1, size * 2 + 4096));
        }
        ssize_t n = ::read(fd, result.bytes.data() + size, result.bytes.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refused(std::strerror(errno));
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    if (size > maxBytes) return Refused(tooLarge);
    result.bytes.resize(size);
    return result;
}

}  // namespace

DataFileRead ReadDataFile(const std::string& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        // With O_NOFOLLOW, open reports a link at the last part of the path as ELOOP.
        if (errno == ELOOP) return Refused("a link");
        return Refused(std::strerror(errno));
    }
    DataFileRead result = ReadOpened(fd, maxBytes);
    ::close(fd);
    return result;
}

bool ReadDataFileInto(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& why) {
    DataFileRead file = ReadDataFile(path, maxBytes);
    bytes = std::move(file.bytes);
    why = std::move(file.why);
    return file.read();
}

}  // namespace engine
