/*
 * Stores save text so that a file holds either its old content or all of the new. Writing goes
 * through a temporary file: bytes are written, flushed and closed, then the file is renamed over
 * the target and the folder is flushed. The text streams are thin wrappers over that writer and
 * over a whole-file read. A failure surfaces as SaveFileError, except a failed folder flush, which
 * is only logged.
 */
#include "game/data/SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"

namespace DorvPlatform::Data {
namespace {

// The error number is a parameter because cleanup calls such as close or unlink may change errno
// before the message is built.
[[noreturn]] void RaiseSystemError(const std::string& what, const std::string& path, int error) {
    throw SaveFileError(what + " " + path + ": " + std::strerror(error));
}

// A bare name such as "save.dat" has an empty parent, which open() could not use, so it becomes
// the current folder.
std::string ParentFolder(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// The rename is only durable once the folder's entry is on the disk too. The new content is
// complete by then, so a failure here is worth a warning, not a failed save.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        engine::Debug::LogWarning("Cannot flush the folder " + folder + ": " + std::strerror(errno));
    }
    // The descriptor is still open when fsync was the call that failed, so it is closed on both
    // outcomes.
    if (fd >= 0) ::close(fd);
}

class FileTextWriter final : public TextWriter {
public:
    explicit FileTextWriter(const std::string& path) : m_file(path) {}
    void Write(std::string_view text) override { m_file.Write(text); }
    void Close() override { m_file.Commit(); }

private:
    AtomicFileWriter m_file;
};

class FileTextReader final : public TextReader {
public:
    // The file is read on construction, so a missing file throws when the reader is opened, not at
    // ReadToEnd.
    explicit FileTextReader(const std::string& path) : m_text(ReadWholeFile(path)) {}
    std::string ReadToEnd() override {
        StripByteOrderMark(m_text);
        // The text is moved out, so call this once per reader.
        return std::move(m_text);
    }

private:
    std::string m_text;
};

}  // namespace

std::string FinalSaveFilename(const std::string& baseFilename) {
    return engine::Application::persistentDataPath() + "/" + baseFilename;
}

std::string AtomicFileWriter::TemporaryPath(const std::string& path) { return path + ".tmp"; }

AtomicFileWriter::AtomicFileWriter(std::string path)
    : m_path(std::move(path)), m_temporaryPath(TemporaryPath(m_path)) {
    m_fd = ::open(m_temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) RaiseSystemError("Cannot create", m_temporaryPath, errno);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Write(std::string_view bytes) {
    if (m_fd < 0) throw SaveFileError("Write after the save of " + m_path + " has ended");
    // One write() may take only part of the data: if 4096 of 10000 bytes go out, the loop
    // continues with the remaining 5904. An interrupted call is repeated.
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
    if (m_fd < 0) throw SaveFileError("Commit after the save of " + m_path + " has ended");
    // The flush must come before the rename, or a power loss could leave the new name on
    // incomplete content. If it throws, m_fd is still open and the destructor cleans up.
    if (::fsync(m_fd) != 0) RaiseSystemError("Cannot flush", m_temporaryPath, errno);
    int fd = m_fd;
    // Given up before close() so that Discard never closes the same number twice. From here
    // Discard does nothing, so the failure branches below remove the temporary file themselves.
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
    SyncFolder(ParentFolder(m_path));
    engine::Trace::Emit("save_written", {{"path", m_path}, {"bytes", m_written}});
}

// Does nothing after Commit has released the descriptor, so destroying a committed writer leaves
// the saved file alone.
void AtomicFileWriter::Discard() noexcept {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporaryPath.c_str());
}

std::unique_ptr<TextWriter> OpenTextFileWriter(const std::string& path) {
    return std::make_unique<FileTextWriter>(path);
}

std::unique_ptr<TextReader> OpenTextFileReader(const std::string& path) {
    return std::make_unique<FileTextReader>(path);
}

std::string ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseSystemError("Cannot open", path, errno);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept before close() can overwrite errno.
            int error = errno;
            ::close(fd);
            RaiseSystemError("Cannot read", path, error);
        }
        // Zero bytes means the end of the file; an empty file therefore gives an empty string, not
        // an error.
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void StripByteOrderMark(std::string& text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

bool SaveFileExists(const std::string& path) {
    // With the error code overload a missing file is plain false; only a failed lookup throws.
    std::error_code error;
    bool exists = std::filesystem::exists(path, error);
    if (error) throw SaveFileError("Cannot look for " + path + ": " + error.message());
    return exists;
}

void DeleteSaveFile(const std::string& path) {
    std::error_code error;
    // Removing a file that is not there sets no error, so deleting twice is harmless.
    std::filesystem::remove(path, error);
    if (error) throw SaveFileError("Cannot delete " + path + ": " + error.message());
}

}  // namespace DorvPlatform::Data
