#pragma once
// Replacing a file in the data folder safely: the new content goes to a temporary file of its own
// beside it (created exclusively, never through a link, readable by this user only), reaches the
// disk, and only then is renamed over the old file.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A file or folder of the data folder that cannot be written; the text names the path and why.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Until Commit() succeeds the old file stays untouched; a writer destroyed before that removes its
// temporary file. Temporaries that a killed process left behind are removed by the next writer of
// the same file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    // Flushes the new content to the disk, renames it over the old file and flushes the folder.
    void Commit();

    const std::string& temporaryPath() const { return m_temporaryPath; }
    // Whether a file name in the same folder is a temporary of a write of `path` (this writer's
    // kind, or the single fixed name ".tmp" that earlier versions used).
    static bool IsTemporaryName(const std::string& path, std::string_view name);

private:
    void Discard() noexcept;

    std::string m_path;
    std::string m_temporaryPath;
    int m_fd = -1;
    std::size_t m_written = 0;
};

// The whole new content of `path` through an AtomicFileWriter; false, with the reason, when it
// cannot be written.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& why);

// Removes what interrupted writes of `path` left beside it. Folders of such a name are left alone.
void RemoveStaleTemporaries(const std::string& path);

// Creates a folder and its missing parents, each readable by this user only (0700); folders that
// already exist are left as they are. Throws FileWriteError when it cannot.
void CreatePrivateFolders(const std::string& path);

// Flushes a folder's entries (a rename in it) to the disk; false, with errno set, when it cannot.
bool SyncFolder(const std::string& folder);

}  // namespace engine
