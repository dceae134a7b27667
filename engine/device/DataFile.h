#pragma once
// Reading a file of the data folder, whatever is found at its name: the file is opened without
// following a link and without blocking (a FIFO or a device never holds the game), must be a
// regular file, and is read only up to a size cap of its kind, so no odd file can crash, hang or
// flood the game. What is refused says why, for the owner's warning and its fall-back.
#include <cstddef>
#include <string>

namespace engine {

struct DataFileRead {
    enum class Status { Read, Missing, Refused };
    Status status = Status::Missing;
    std::string bytes;  // the whole file when Read
    std::string why;    // when Refused: what was found ("a folder", "a link", "larger than N bytes", ...)

    bool read() const { return status == Status::Read; }
};

// Caps per kind, each far above any real file of that kind.
inline constexpr std::size_t kSaveFileCap = 1 << 20;          // save, check and copy: a few hundred bytes
inline constexpr std::size_t kPreferencesFileCap = 1 << 20;   // a few dozen keys

DataFileRead ReadDataFile(const std::string& path, std::size_t maxBytes);
// The same as the SDKs' host hands it on: false when missing (`why` empty) or refused.
bool ReadDataFileInto(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& why);

}  // namespace engine
