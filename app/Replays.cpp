#include "app/Replays.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/core/Debug.h"
#include "engine/core/StateHash.h"
#include "engine/device/Application.h"
#include "engine/device/DataFolderLock.h"
#include "engine/replay/DataFolderCopy.h"

#ifndef EGGSCEND_BUILD_ID
#define EGGSCEND_BUILD_ID "unknown"
#endif

std::optional<engine::replay::Header> RecordingHeader(CommandLine& cl, const std::string& dataFolder, std::string& error) {
    engine::replay::Header header;
    header.build = EGGSCEND_BUILD_ID;
    if (!cl.seed) cl.seed = (static_cast<unsigned long long>(std::random_device{}()) << 32) | std::random_device{}();
    header.seed = *cl.seed;
    bool windowed = !cl.headless;
    header.options = {
        {"windowed", windowed},
        {"screen", {windowed ? cl.windowWidth : cl.screenWidth, windowed ? cl.windowHeight : cl.screenHeight}},
        {"hashEvery", cl.hashEvery >= 0 ? cl.hashEvery : engine::StateHashTrace::kDefaultInterval},
        {"scene", cl.scene},
        {"cardsCloseThemselves", cl.autoplay},
        {"remoteConfig", cl.remoteConfigUrl},
        // The saves are sealed with a key of the device's: the replay needs it to read them.
        {"device", engine::SystemInfo::deviceUniqueIdentifier()},
    };
    if (cl.hashEvery < 0) cl.hashEvery = engine::StateHashTrace::kDefaultInterval;
    if (!engine::replay::SnapshotFolder(dataFolder, engine::DataFolderLock::kFileName, header.dataFolder, error))
        return std::nullopt;
    return header;
}

std::optional<engine::replay::Recording> PrepareReplay(CommandLine& cl, std::string& madeFolder, std::string& error) {
    auto recording = engine::replay::Read(cl.replayPath, error);
    if (!recording) return std::nullopt;
    const nlohmann::json& options = recording->header.options;
    if (recording->header.build != EGGSCEND_BUILD_ID)
        engine::Debug::Log("replay: recorded by build " + recording->header.build + ", replayed by " +
                                  EGGSCEND_BUILD_ID);
    cl.seed = recording->header.seed;
    cl.screenWidth = options["screen"][0].get<int>();
    cl.screenHeight = options["screen"][1].get<int>();
    if (!cl.windowAsked) {
        cl.windowWidth = cl.screenWidth;
        cl.windowHeight = cl.screenHeight;
    }
    cl.hashEvery = options.value("hashEvery", engine::StateHashTrace::kDefaultInterval);
    cl.scene = options.value("scene", "");
    cl.remoteConfigUrl = options.value("remoteConfig", "");
    // Read by whatever asks for the identifier later, before the saves are opened.
    if (std::string device = options.value("device", ""); !device.empty()) setenv("EGGSCEND_DEVICE_ID", device.c_str(), 1);
    if (cl.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "eggscend-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a data folder for the replay";
            return std::nullopt;
        }
        cl.dataDir = madeFolder = pattern;
    }
    if (!engine::replay::RestoreFolder(recording->header.dataFolder, cl.dataDir, error)) return std::nullopt;
    return recording;
}

int ReportReplay(bool differs, const std::string& difference, size_t hashes, size_t frames) {
    if (differs) {
        std::fprintf(stderr, "eggscend: the replay differs from its recording at %s\n", difference.c_str());
        return kReplayDiffersExitCode;
    }
    std::printf("replay matched: %zu state hashes over %zu frames\n", hashes, frames);
    return 0;
}
