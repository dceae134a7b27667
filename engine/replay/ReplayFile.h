#pragma once
// A replay file: what a run needs to be played again frame for frame, as JSON lines
// (docs/replay.md). The first line is the header, then one line per frame (a run of frames with
// nothing new is one line), then the end line.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine::replay {

constexpr int kVersion = 2;

struct Header {
    std::string build;       // the recording build's identity
    uint64_t seed = 0;
    nlohmann::json options = nlohmann::json::object();  // the options that shape the run
    std::map<std::string, std::string> dataFolder;      // path in the folder -> bytes, at the start
};

// A state_hash line as traced: where in the frame, the whole hash, each group's hash in order.
struct Hash {
    long long frame = 0;
    std::string at;
    std::string hash;
    std::vector<std::pair<std::string, std::string>> groups;
};

struct Fetched {
    bool ok = false;
    std::string text;
    bool operator==(const Fetched&) const = default;
};

struct Frame {
    float dt = 1.0f / 60.0f;
    std::vector<InputEvent> input;
    bool focused = true;
    int width = 0, height = 0;  // the screen
    size_t landed = 0;          // hand-overs landed in the frame
    std::vector<std::pair<std::string, nlohmann::json>> commands;  // script commands before it
    std::vector<Hash> hashes;
    // What a person decided on a window's own cards in the frame ("card_earned", "card_closed"):
    // outcomes that reach the game through no input event.
    std::vector<std::string> outcomes;
    // What servers answered, as each fetch completed in the frame: whether it succeeded, and the
    // answer's text (or why it failed). A replay hands them to its fetches in their order.
    std::vector<Fetched> fetched;
};

// Writes line by line, each frame against the one before it, so a run cut short keeps its frames.
class Writer {
public:
    bool Open(const std::string& path, const Header& header, std::string& error);
    void Add(const Frame& frame);
    // The end line, and whether every line reached the file.
    bool Close(std::string& error);
    bool open() const { return file_ != nullptr; }
    ~Writer();

private:
    void Line(const nlohmann::ordered_json& line);
    void FlushEmpty();
    void FlushTimes();
    static constexpr size_t kTimesPerLine = 64;
    std::FILE* file_ = nullptr;
    Frame last_;
    long long frames_ = 0;
    long long emptyRun_ = 0;  // frames like the last with nothing new, not written yet
    std::string times_;       // frames with only a new time, not written yet
    bool failed_ = false;
};

struct Recording {
    Header header;
    std::vector<Frame> frames;
};

// Reads and checks a whole file; on failure `error` names the line and why.
std::optional<Recording> Read(const std::string& path, std::string& error);

Hash HashFromTrace(const nlohmann::ordered_json& line);

}  // namespace engine::replay
