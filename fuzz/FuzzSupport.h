#pragma once
// What the fuzz targets share: a throwaway data folder of their own, set up once per process.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/Debug.h"
#include "engine/device/Application.h"

namespace fuzz {

// The data folder (in memory where there is /dev/shm) and a fixed device identifier. Its name
// outlives the static destructors, so the exit handler that removes the folder can still read it.
inline const std::string& DataFolder() {
    static const std::string* folder = [] {
        engine::Debug::SetEcho(false);
        setenv("EGGSCEND_DEVICE_ID", "fuzz-device-0001", 1);
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/eggscend-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no fuzz data folder");
        engine::Application::SetDataPath(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(DataFolder(), ignored);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

// Empties the data folder, as a first start would find it.
inline void ClearDataFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder())) std::filesystem::remove_all(entry);
}

inline std::string AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of the code under test: libFuzzer reports the input that led here.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

}  // namespace fuzz
