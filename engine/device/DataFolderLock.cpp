#include "engine/device/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// The holder writes its process id into the file, so a second game can say who holds it.
std::string ReadHolder(int fd) {
    char text[32] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string pid(text, static_cast<size_t>(n));
    if (pid.find_first_not_of("0123456789") != std::string::npos) return {};
    return "process " + pid;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::string& folder) {
    std::string path = folder + "/" + kFileName;
    // Never through a link, never waiting on a FIFO, and not inherited by a program the game
    // starts (a browser opened for a link would hold the folder after the game has ended).
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        m_why = "cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    struct stat info {};
    // A hard link to a file elsewhere is refused as a symbolic one is: the holder writes its id there.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        m_why = path + " is not a regular file of its own";
    } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;  // held from here on
        m_status = Status::Held;
        std::string pid = std::to_string(::getpid());
        if (::ftruncate(m_fd, 0) == 0) (void)::pwrite(m_fd, pid.data(), pid.size(), 0);
        return;
    } else if (int error = errno; error == EWOULDBLOCK) {
        m_status = Status::InUse;
        m_holder = ReadHolder(fd);
    } else {
        m_why = "cannot lock " + path + ": " + std::strerror(error);
    }
    ::close(fd);
}

DataFolderLock::~DataFolderLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing the last descriptor drops the lock
}

}  // namespace engine
