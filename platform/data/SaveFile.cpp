/*
 * Moves save data between memory and disk, raising the failures it detects as SaveFileError so
 * that callers have one type to catch. Written text passes from FileTextWriter through
 * SaveFileWriter to the engine's atomic writer, and becomes the stored file at Commit. Reading
 * happens whole in the reader's constructor, so a missing or unreadable file raises when the
 * stream is opened, not at ReadToEnd.
 */
#include "platform/data/SaveFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/device/Application.h"
#include "engine/device/DataFile.h"

namespace DorvPlatform::Data {
namespace {

// The error code is a parameter because ReadWholeFile learns of a missing file from an empty
// optional and supplies ENOENT itself.
[[noreturn]] void RaiseSystemError(const std::string& what, const std::string& path, int error) {
    throw SaveFileError(what + " " + path + ": " + std::strerror(error));
}

// The engine's writer, with its errors raised as errors of the save.
template <typename F>
auto AsSaveError(F&& action) {
    // Only FileWriteError is translated; any other exception passes through unchanged.
    try {
        return action();
    } catch (const engine::FileWriteError& error) {
        throw SaveFileError(error.what());
    }
}

class FileTextWriter final : public TextWriter {
public:
    explicit FileTextWriter(const std::string& path) : m_file(path) {}
    void Write(std::string_view text) override { m_file.Write(text); }
    void Close() override { m_file.Commit(); }

private:
    SaveFileWriter m_file;
};

class FileTextReader final : public TextReader {
public:
    explicit FileTextReader(const std::string& path) : m_text(ReadWholeFile(path)) {}
    // Good for one call: the text is moved out, so a later call must not count on getting it
    // again.
    std::string ReadToEnd() override {
        StripByteOrderMark(m_text);
        return std::move(m_text);
    }

private:
    std::string m_text;
};

}  // namespace

std::string FinalSaveFilename(const std::string& baseFilename) {
    return engine::Application::persistentDataPath() + "/" + baseFilename;
}

SaveFileWriter::SaveFileWriter(const std::string& path)
    : m_file(AsSaveError([&] { return std::make_unique<engine::AtomicFileWriter>(path); })) {}

SaveFileWriter::~SaveFileWriter() = default;

void SaveFileWriter::Write(std::string_view bytes) {
    AsSaveError([&] { m_file->Write(bytes); });
}

void SaveFileWriter::Commit() {
    AsSaveError([&] { m_file->Commit(); });
}

void ReplaceSaveFile(const std::string& path, std::string_view bytes) {
    std::string why;
    if (!engine::ReplaceFile(path, bytes, why)) throw SaveFileError(why);
}

std::unique_ptr<TextWriter> OpenTextFileWriter(const std::string& path) {
    return std::make_unique<FileTextWriter>(path);
}

std::unique_ptr<TextReader> OpenTextFileReader(const std::string& path) {
    return std::make_unique<FileTextReader>(path);
}

std::string ReadWholeFile(const std::string& path) {
    auto bytes = ReadFileIfPresent(path);
    if (!bytes) RaiseSystemError("Cannot open", path, ENOENT);
    return std::move(*bytes);
}

std::optional<std::string> ReadFileIfPresent(const std::string& path) {
    engine::DataFileRead file = engine::ReadDataFile(path, engine::kSaveFileCap);
    if (file.status == engine::DataFileRead::Status::Missing) return std::nullopt;
    // Missing was handled above, so whatever else prevented the read raises here instead of
    // passing for an absent file.
    if (!file.read()) throw SaveFileError("Cannot read " + path + ": it is " + file.why);
    return std::move(file.bytes);
}

void StripByteOrderMark(std::string& text) {
    // Removes one mark at most: the six bytes EF BB BF 61 62 63 become "abc".
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

bool SaveFileExists(const std::string& path) {
    std::error_code error;
    bool exists = std::filesystem::exists(path, error);
    if (error) throw SaveFileError("Cannot look for " + path + ": " + error.message());
    return exists;
}

void DeleteSaveFile(const std::string& path) {
    std::error_code error;
    // An absent file sets no error here, so only a real failure raises. A check file beside the
    // path stays.
    std::filesystem::remove(path, error);
    if (error) throw SaveFileError("Cannot delete " + path + ": " + error.message());
}

}  // namespace DorvPlatform::Data
