#pragma once
// The eggscend command line.
#include <optional>
#include <string>

struct CommandLine {
    bool headless = false;
    bool help = false;
    double seconds = 0.0;
    long long frames = 0;
    float step = 0.0f;  // --step: a window's fixed frame time; 0: measured
    std::optional<unsigned long long> seed;
    std::string dataDir;
    int screenWidth = 1080, screenHeight = 1920;  // headless screen
    int windowWidth = 540, windowHeight = 960;
    std::string scriptPath;
    std::string tracePath;
    std::string screenshotPath;
    std::string scene;  // start scene, by name
    std::string remoteConfigUrl;  // --remote-config, else EGGSCEND_REMOTE_CONFIG_URL
    bool autoplay = false;
    bool humanBot = false;  // --autoplay human: the human-model bot plays
    int levels = 0;     // stop after this many completed levels (0: no limit)
    int hashEvery = -1;  // --hash-every: frames between state_hash lines (0: at milestones only); -1: the default
    bool mute = false;
    bool debugOverlays = false;  // the log, frame-rate and frame-rate-setting overlays on every scene
    bool gles = false;  // OpenGL ES 3.0 context (also EGGSCEND_GLES=1)
    bool glesAsked = false;  // --gles was given, not only EGGSCEND_GLES (which a headless run ignores)
    std::string recordPath;  // --record: write a replay of the run
    std::string replayPath;  // --replay: play a recorded run again and check its hashes
    bool windowAsked = false;  // --window was given (with or without a size)
    bool adsDebug = false;  // the ads manager's debug lines and ad log overlay (also EGGSCEND_ADS_DEBUG=1)

    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// Parses argv; on a bad option returns nothing and sets `error`.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error);

// The options and what they do, one or more lines each, from the same list the parser reads.
std::string Usage();
