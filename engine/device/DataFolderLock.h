#pragma once
// One game at a time on a data folder: an advisory lock on a file in the folder, held for the
// life of the process. The system drops it when the process ends, however it ends, so a killed
// game never leaves the folder locked.
#include <string>

namespace engine {

class DataFolderLock {
public:
    enum class Status {
        Held,          // this process holds the folder
        InUse,         // another process holds it; `holder` names it when it said who it is
        Unavailable,   // no lock can be taken here (no folder, no access, an odd file at the name)
    };

    // Takes the lock of `folder` without waiting.
    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Status status() const { return m_status; }
    const std::string& holder() const { return m_holder; }  // when InUse: "process N", or empty
    const std::string& why() const { return m_why; }        // when Unavailable

    static constexpr const char* kFileName = "eggscend.lock";

private:
    int m_fd = -1;
    Status m_status = Status::Unavailable;
    std::string m_holder;
    std::string m_why;
};

}  // namespace engine
