#pragma once
// A saver whose record lives in one file of the persistent data folder.
#include <memory>
#include <string>

#include "platform/data/IDataSaver.h"
#include "platform/data/SaveFile.h"

namespace DorvPlatform::Data {

template <typename T>
class FileSaver : public IDataSaver<T> {
public:
    // The persistent data folder's path, a slash, and the name.
    static std::string GetFinalSaveFilename(const std::string& baseFilename) {
        return FinalSaveFilename(baseFilename);
    }

    // Deleting a file that does not exist is no error.
    void Delete() override { DeleteSaveFile(m_Filename); }

protected:
    explicit FileSaver(const std::string& filename) : m_Filename(GetFinalSaveFilename(filename)) {}

    // Plain UTF-8 text without a byte-order mark; the new text replaces the file only when the
    // writer is closed successfully.
    virtual std::unique_ptr<TextWriter> GetWriteStream() { return OpenTextFileWriter(m_Filename); }
    // The existing file's UTF-8 text; a leading byte-order mark is honoured.
    virtual std::unique_ptr<TextReader> GetReadStream() { return OpenTextFileReader(m_Filename); }

    std::string m_Filename;
};

}  // namespace DorvPlatform::Data
