/*
 * Reads a folder's files into a map from relative name to bytes, and writes such a map back out
 * into a fresh folder. Both directions report failure by returning false with a message in error;
 * whatever was gathered or written before that stays. The file system queries take an error_code,
 * so their failures land in status instead of throwing.
 */
#include "engine/replay/DataFolderCopy.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::replay {
namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t kMaxFile = 1 << 20;   // a save is a few kilobytes
constexpr std::uintmax_t kMaxTotal = 4 << 20;

bool IsPlainRelative(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    for (const auto& part : fs::path(name)) {
        // A trailing slash gives an empty last part, so "saves/" is refused just as "saves/../x"
        // is.
        if (part == ".." || part == "." || part.empty()) return false;
    }
    return true;
}
}  // namespace

bool SnapshotFolder(const std::string& folder, const std::string& skip, std::map<std::string, std::string>& files,
                    std::string& error) {
    std::error_code status;
    if (!fs::is_directory(folder, status)) return true;  // a first start: nothing yet
    std::uintmax_t total = 0;
    // A listing error ends the loop and stays in status, which is why status is tested again after
    // it.
    for (auto it = fs::recursive_directory_iterator(folder, status); !status && it != fs::recursive_directory_iterator();
         it.increment(status)) {
        // is_regular_file follows links, so a link to a file needs its own test to be left out.
        if (!it->is_regular_file(status) || it->is_symlink(status)) continue;
        std::string name = fs::relative(it->path(), folder, status).generic_string();
        if (name == skip) continue;
        std::uintmax_t size = it->file_size(status);
        total += size;
        // Tested before the file is opened, so an oversized one is never loaded; exactly 1 MiB
        // still passes.
        if (size > kMaxFile || total > kMaxTotal) {
            error = "the data folder is too large to record (" + name + "): record with a fresh --data-dir";
            return false;
        }
        std::ifstream file(it->path(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        // Tests file, not bytes: copying an empty file sets the fail bit on bytes, yet it is a
        // valid entry with no content.
        if (!file) {
            error = "cannot read " + it->path().string() + " for the recording";
            return false;
        }
        files[name] = bytes.str();
    }
    if (status) {
        error = "cannot list the data folder " + folder + ": " + status.message();
        return false;
    }
    return true;
}

bool RestoreFolder(const std::map<std::string, std::string>& files, const std::string& folder, std::string& error) {
    std::error_code status;
    if (fs::exists(folder, status) && !fs::is_empty(folder, status)) {
        error = "the replay's data folder " + folder + " is not empty: name a fresh one";
        return false;
    }
    for (auto& [name, bytes] : files) {
        if (!IsPlainRelative(name)) {
            error = "the replay names a file outside its data folder: " + name;
            return false;
        }
        fs::path path = fs::path(folder) / name;
        fs::create_directories(path.parent_path(), status);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        // Closing flushes the buffered bytes, so testing afterwards also catches a late write
        // error, as well as a file that never opened.
        if (!file) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace engine::replay
