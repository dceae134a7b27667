#pragma once
// The data folder's files as a recording keeps them (the saves, preferences and caches a run
// starts from; all small) and their restoring into a fresh folder for the replay.
#include <map>
#include <string>

namespace engine::replay {

// Every regular file under `folder` (paths relative to it, '/'-separated), except `skip` (the
// folder's lock). False when a file cannot be read or they are too large for a recording.
bool SnapshotFolder(const std::string& folder, const std::string& skip, std::map<std::string, std::string>& files,
                    std::string& error);

// Writes the files into `folder`, which must be empty or missing. Only plain relative names are
// written (no "..", no absolute path), so a replay file never writes outside the folder.
bool RestoreFolder(const std::map<std::string, std::string>& files, const std::string& folder, std::string& error);

}  // namespace engine::replay
