#include "engine/device/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/core/Debug.h"

#ifdef __EMSCRIPTEN__
#include "engine/device/PageStorage.h"
#endif

namespace engine {
namespace {

[[noreturn]] void RaiseSystemError(const std::string& what, const std::string& path, int error) {
    throw FileWriteError(what + " " + path + ": " + std::strerror(error));
}

std::string ParentFolder(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A name no other write uses: process, a per-process count and a random part, so a name a
// crashed run left behind (or planted there) is never reused; creation is exclusive anyway.
std::string UniqueSuffix() {
    static std::atomic<unsigned> count{0};
    static const unsigned long long random = std::random_device{}();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%d-%u-%llx", static_cast<int>(::getpid()), count++, random);
    return suffix;
}

}  // namespace

bool AtomicFileWriter::IsTemporaryName(const std::string& path, std::string_view name) {
    std::string prefix = FileName(path) + ".tmp";
    return name == prefix || (name.starts_with(prefix + "-") && name.size() > prefix.size() + 1);
}

AtomicFileWriter::AtomicFileWriter(std::string path) : m_path(std::move(path)) {
    RemoveStaleTemporaries(m_path);
    // Exclusive creation and no links followed: a file or link planted at the name is never
    // written through. A name that happens to exist is simply skipped.
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_temporaryPath = m_path + UniqueSuffix();
        m_fd = ::open(m_temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST) RaiseSystemError("Cannot create", m_temporaryPath, errno);
    }
    if (m_fd < 0) RaiseSystemError("Cannot create", m_temporaryPath, EEXIST);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Write(std::string_view bytes) {
    if (m_fd < 0) throw FileWriteError("Write after the save of " + m_path + " has ended");
    while (!bytes.empty()) {
        ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseSystemError("Cannot write", m_temporaryPath, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        m_written += static_cast<std::size_t>(n);
    }
}

void AtomicFileWriter::Commit() {
    if (m_fd < 0) throw FileWriteError("Commit after the save of " + m_path + " has ended");
    if (::fsync(m_fd) != 0) RaiseSystemError("Cannot flush", m_temporaryPath, errno);
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(m_temporaryPath.c_str());
        RaiseSystemError("Cannot close", m_temporaryPath, error);
    }
    if (::rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) {
        int error = errno;
        ::unlink(m_temporaryPath.c_str());
        RaiseSystemError("Cannot replace", m_path, error);
    }
#ifdef __EMSCRIPTEN__
    // In the browser the file is kept once the page has stored the folder in IndexedDB; the
    // writes that wait for that (DiskWriter's) do so through KeepWritesInPage.
    StoreDataFolderInPage();
    return;
#endif
    // The new content is complete by now; a folder that cannot be flushed does not undo it.
    if (!SyncFolder(ParentFolder(m_path))) {
        Debug::LogWarning("Cannot flush the folder of " + m_path + ": " + std::strerror(errno));
    }
}

void AtomicFileWriter::Discard() noexcept {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporaryPath.c_str());
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& why) {
    try {
        AtomicFileWriter file(path);
        file.Write(bytes);
        file.Commit();
        return true;
    } catch (const FileWriteError& error) {
        why = error.what();
        return false;
    }
}

void RemoveStaleTemporaries(const std::string& path) {
    std::string folder = ParentFolder(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        if (!AtomicFileWriter::IsTemporaryName(path, entry->d_name)) continue;
        // unlink removes a link itself, never its target, and refuses folders.
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

void CreatePrivateFolders(const std::string& path) {
    std::filesystem::path full(path);
    std::filesystem::path partial;
    for (const auto& part : full) {
        partial /= part;
        if (part == "/" || part.empty()) continue;
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat info {};
            if (::stat(partial.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
            RaiseSystemError("Cannot create the folder", path, ENOTDIR);
        }
        RaiseSystemError("Cannot create the folder", path, errno);
    }
}

bool SyncFolder(const std::string& folder) {
#ifdef __EMSCRIPTEN__
    // In the browser the data folder is a copy in memory of one kept in IndexedDB, and fsync
    // reaches neither: the page writes the folder back (web/storage.js).
    (void)folder;
    StoreDataFolderInPage();
    return true;
#endif
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

}  // namespace engine
