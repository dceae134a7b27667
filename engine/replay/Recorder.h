#pragma once
// Records a run as it plays (headless or in a window): each frame's outside input, time and
// hand-overs, and the state hashes it traced, into a replay file (docs/replay.md).
#include <string>

#include "engine/replay/ReplayFile.h"

namespace engine {
class Engine;
}

namespace engine::replay {

class Recorder {
public:
    // Writes the header and hooks into the engine's frames, the trace and the script runner.
    // `inputSources` name script commands that act only through input (a bot's): not recorded.
    bool Start(Engine& engine, const std::string& path, const Header& header, std::vector<std::string> inputSources,
               std::string& error);
    // Writes the last frame and the end line and unhooks; false when the file is incomplete.
    bool Finish(std::string& error);
    // An outcome decided outside the game's input in the frame under way (a card's close).
    void Note(const std::string& outcome);
    // A server's answer, as a fetch completes in the frame under way (main thread).
    void NoteFetched(Fetched answer);
    ~Recorder();

private:
    void FrameBegins(float dt);
    void EndFrame();

    Engine* engine_ = nullptr;
    Writer writer_;
    Frame current_;
    bool inFrame_ = false;
    unsigned long long landedBefore_ = 0;
    std::vector<std::pair<std::string, nlohmann::json>> commands_;  // since the last frame
    std::vector<std::string> inputSources_;
    std::vector<Hash> hashesBefore_;  // traced since the last frame ended
    std::vector<Fetched> fetchedBefore_;  // completed between frames: the next frame's
    int listener_ = 0;
};

}  // namespace engine::replay
