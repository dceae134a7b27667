#pragma once
// Files of the savers: where they live, the text streams over them, and replacing a file safely.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace DorvPlatform::Data {

// A save file that cannot be written, read, decrypted or understood.
class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text on its way into a save file. Close() completes the save; a writer destroyed without a
// successful Close() leaves the stored file exactly as it was before.
class TextWriter {
public:
    virtual ~TextWriter() = default;
    virtual void Write(std::string_view text) = 0;
    virtual void Close() = 0;
};

// Text read back from a save file, a leading UTF-8 byte-order mark removed.
class TextReader {
public:
    virtual ~TextReader() = default;
    virtual std::string ReadToEnd() = 0;
};

// The persistent data folder's path, a slash, and the name.
std::string FinalSaveFilename(const std::string& baseFilename);

// The new content of a file, written beside it under a temporary name and renamed over it only
// once it is completely on the disk. Until Commit() succeeds the old file stays untouched; a
// writer destroyed before that removes its temporary file. A temporary file left by a crashed
// process is simply overwritten by the next save.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    // Flushes the new content to the disk and renames it over the old file.
    void Commit();

    static std::string TemporaryPath(const std::string& path);

private:
    void Discard() noexcept;

    std::string m_path;
    std::string m_temporaryPath;
    int m_fd = -1;
    std::size_t m_written = 0;
};

// Unencrypted UTF-8 text streams over a save file (written atomically, read whole).
std::unique_ptr<TextWriter> OpenTextFileWriter(const std::string& path);
std::unique_ptr<TextReader> OpenTextFileReader(const std::string& path);

// Every byte of an existing file.
std::string ReadWholeFile(const std::string& path);
void StripByteOrderMark(std::string& text);

bool SaveFileExists(const std::string& path);
void DeleteSaveFile(const std::string& path);

}  // namespace DorvPlatform::Data
