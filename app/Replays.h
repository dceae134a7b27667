#pragma once
// --record and --replay: what the command line makes of a replay file.
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "engine/replay/ReplayFile.h"

namespace engine {
class Engine;
}

// A replay that parted from its recording.
constexpr int kReplayDiffersExitCode = 8;

// The header of a recording of this run: the build, the seed (chosen now when none was given, and
// then used), the options that shape the run and the data folder's files as the run starts.
std::optional<engine::replay::Header> RecordingHeader(CommandLine& cl, const std::string& dataFolder, std::string& error);

// Reads the file and turns the command line into its recorded run: the seed, the screen, the
// start scene, the hash interval, and a fresh data folder (--data-dir, else a new temporary one,
// `madeFolder`) holding the recorded files.
std::optional<engine::replay::Recording> PrepareReplay(CommandLine& cl, std::string& madeFolder, std::string& error);

// Says how the replay went; the exit code.
int ReportReplay(bool differs, const std::string& difference, size_t hashes, size_t frames);
