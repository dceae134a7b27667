#include "platform/data/SaveSlot.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "engine/device/DiskWriter.h"

namespace DorvPlatform::Data {
namespace {

// A file as a save can tell it apart without reading it: another write, a removal or a
// replacement changes its stamp.
struct FileStamp {
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static std::optional<FileStamp> Of(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return FileStamp{info.st_ino, info.st_size, info.st_mtim};
    }
    bool operator==(const FileStamp& other) const {
        return inode == other.inode && size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The four files of a save: the file, the last good copy and their checks.
using SaveStamps = std::array<std::optional<FileStamp>, 4>;

SaveStamps StampsOf(const std::string& file, const std::string& copy) {
    return {FileStamp::Of(file), FileStamp::Of(CheckFilePath(file)), FileStamp::Of(copy),
            FileStamp::Of(CheckFilePath(copy))};
}

}  // namespace

// The text the writer last put on the disk whole (file and copy), with the stamps of the files it
// left.
struct SaveSlot::WrittenSave {
    std::string text;
    SaveStamps stamps;
};

SaveSlot::SaveSlot(std::string path) : m_path(std::move(path)), m_copyPath(m_path + ".bak") {}

SaveSlot::~SaveSlot() = default;

std::optional<SaveSlot::FileText> SaveSlot::Read(const std::string& path, const Bytes& key) {
    if (!SaveFileExists(path)) return std::nullopt;
    auto reader = OpenEncryptedFileReader(path, key);
    FileText file;
    file.text = reader->ReadToEnd();
    file.integrity = reader->integrity();
    return file;
}

std::string SaveSlot::NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

engine::Pending SaveSlot::Save(std::string text, Landed landed) {
    if (!m_writer) m_writer = std::make_unique<engine::DiskWriter>();
    engine::Pending saved = engine::Pending::Expected();
    auto outcome = std::make_shared<Outcome>();  // filled by the writer, read once it is done
    m_writer->Submit([this, text = std::move(text), outcome] { WriteFiles(text, *outcome); },
                     [outcome, saved, landed = std::move(landed)](const std::string& error) mutable {
                         outcome->error = error;
                         if (landed) landed(*outcome);
                         saved.Land(error.empty());
                     });
    return saved;
}

void SaveSlot::Finish() {
    if (m_writer) m_writer->Finish();
}

// The copy is written only after the file was written and read back; a copy that fails leaves the
// save standing (the file is good) and is written again by the next save.
void SaveSlot::WriteFiles(const std::string& text, Outcome& outcome) {
    if (!AlreadyOnDisk(text)) {
        m_lastWritten.reset();
        const Bytes key = DeviceSaveKey();  // one derivation serves the file and the copy
        SaveEncryptedText(m_path, text, key);
        try {
            SaveEncryptedText(m_copyPath, text, key);
            m_lastWritten = std::make_unique<WrittenSave>(WrittenSave{text, StampsOf(m_path, m_copyPath)});
        } catch (const std::exception& error) {
            outcome.copyError = error.what();
        }
    }
    std::error_code error;
    auto bytes = std::filesystem::file_size(m_path, error);
    outcome.bytes = error ? 0 : bytes;
}

bool SaveSlot::AlreadyOnDisk(const std::string& text) const {
    if (!m_lastWritten || m_lastWritten->text != text) return false;
    SaveStamps now = StampsOf(m_path, m_copyPath);
    return std::all_of(now.begin(), now.end(), [](const auto& stamp) { return stamp.has_value(); }) &&
           now == m_lastWritten->stamps;
}

}  // namespace DorvPlatform::Data
