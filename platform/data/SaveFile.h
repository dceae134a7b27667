#pragma once
// Files of the savers: where they live, the text streams over them, and replacing a file safely.
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/device/AtomicFile.h"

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

// What vouches for the bytes of a file that was read: nothing, for a plain text file (meant to be
// read and edited as text); for an encrypted one its keyed check, or, when the check file is
// missing, nothing but the text itself.
enum class Integrity { Plain, Checked, Unchecked };

// Text read back from a save file, a leading UTF-8 byte-order mark removed.
class TextReader {
public:
    virtual ~TextReader() = default;
    virtual std::string ReadToEnd() = 0;
    virtual Integrity integrity() const { return Integrity::Plain; }
};

// The persistent data folder's path, a slash, and the name.
std::string FinalSaveFilename(const std::string& baseFilename);

// The new content of a save file (or of its check), written beside it under a temporary name of its
// own and renamed over it only once it is completely on the disk (engine::AtomicFileWriter), with
// the errors of a save.
// Until Commit() succeeds the old file stays untouched; a writer destroyed before that removes its
// temporary file, and temporaries that a killed process left behind go at the next write.
class SaveFileWriter {
public:
    explicit SaveFileWriter(const std::string& path);
    ~SaveFileWriter();
    SaveFileWriter(const SaveFileWriter&) = delete;
    SaveFileWriter& operator=(const SaveFileWriter&) = delete;

    void Write(std::string_view bytes);
    // Flushes the new content to the disk and renames it over the old file.
    void Commit();

private:
    std::unique_ptr<engine::AtomicFileWriter> m_file;
};

// The whole new content of a save file (or of its check) at once, as a SaveFileWriter writes it.
void ReplaceSaveFile(const std::string& path, std::string_view bytes);

// Unencrypted UTF-8 text streams over a save file (written atomically, read whole).
std::unique_ptr<TextWriter> OpenTextFileWriter(const std::string& path);
std::unique_ptr<TextReader> OpenTextFileReader(const std::string& path);

// Every byte of an existing file.
std::string ReadWholeFile(const std::string& path);
// Every byte of a file, or nothing when it does not exist.
std::optional<std::string> ReadFileIfPresent(const std::string& path);
void StripByteOrderMark(std::string& text);

bool SaveFileExists(const std::string& path);
void DeleteSaveFile(const std::string& path);

}  // namespace DorvPlatform::Data
