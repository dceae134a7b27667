#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

const char* const kUsage =
    "Usage: eggscend [options]\n"
    "  (no options)          play in a window\n"
    "  --headless            run without window, GL or sound device\n"
    "  --seconds S           stop after S seconds (any finite number above 0) of the clock that\n"
    "                        runs on while the game is paused (under an ad, on the pause card)\n"
    "  --frames N            stop after N frames (headless)\n"
    "  --autoplay [MODE]     let the bot play (steers by dragging); MODE win (default) or human\n"
    "  --levels N            stop after N completed levels, once the last is saved\n"
    "  --script FILE         scripted input and test commands (JSON lines; in a window at a fixed\n"
    "                        step, as headless, also without --screenshot)\n"
    "  --trace FILE          write what the game did as JSON lines\n"
    "  --seed N              seed the random numbers\n"
    "  --hash-every N        trace the state hash every N frames (default 60; 0: only at level ends)\n"
    "  --data-dir DIR        keep saved data in DIR\n"
    "  --screen WxH          headless screen size (default 1080x1920)\n"
    "  --window [WxH]        window size (default 540x960); with --replay: replay in a window\n"
    "  --record FILE         write a replay of the run to FILE (docs/replay.md)\n"
    "  --replay FILE         play FILE's recorded run again headless (or with --window) and stop\n"
    "                        with exit code 8 at the first state hash that differs\n"
    "  --screenshot FILE     play --seconds S in a window, then save the frame as PNG\n"
    "  --step S              a window's frames each take S seconds of game time (frames repeat for a\n"
    "                        seed, as headless); default: the measured frame time\n"
    "  --scene NAME          start in the named scene\n"
    "  --remote-config URL   fetch the remote configuration from URL (http://, https://, file://;\n"
    "                        also EGGSCEND_REMOTE_CONFIG_URL)\n"
    "  --mute                no sound\n"
    "  --debug-overlays      show the log, the frame rate and the frame-rate setting on every scene\n"
    "  --gles                draw on OpenGL ES 3.0, as phones do (also EGGSCEND_GLES=1)\n"
    "  --ads-debug           the ads' debug lines in the log and the ad log on screen\n"
    "                        (also EGGSCEND_ADS_DEBUG=1)\n"
    "  --help                this text\n";

namespace {
bool ParseSize(std::string_view text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() &&
           b.ptr == text.data() + text.size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

template <class T>
bool ParseNumber(std::string_view text, T& value) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value > 0.0;
}
}  // namespace

std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error) {
    CommandLine cl;
    bool glesOption = false;  // asked for here, not only set in the environment for every run
    if (const char* gles = std::getenv("EGGSCEND_GLES")) cl.gles = std::string_view(gles) == "1";
    if (const char* ads = std::getenv("EGGSCEND_ADS_DEBUG")) cl.adsDebug = std::string_view(ads) == "1";
    if (const char* url = std::getenv("EGGSCEND_REMOTE_CONFIG_URL")) cl.remoteConfigUrl = url;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = option + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (option == "--headless") cl.headless = true;
        else if (option == "--help" || option == "-h") cl.help = true;
        else if (option == "--autoplay") {
            cl.autoplay = true;
            if (i + 1 < argc && (std::string_view(argv[i + 1]) == "win" || std::string_view(argv[i + 1]) == "human"))
                cl.humanBot = std::string_view(argv[++i]) == "human";
        }
        else if (option == "--mute") cl.mute = true;
        else if (option == "--debug-overlays") cl.debugOverlays = true;
        else if (option == "--gles") cl.gles = glesOption = true;
        else if (option == "--ads-debug") cl.adsDebug = true;
        else if (option == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!ParseSeconds(v, cl.seconds)) return error = "--seconds needs a finite number of seconds above 0, not " + v, std::nullopt;
        } else if (option == "--step") {
            if (!value(v)) return std::nullopt;
            double step = 0.0;
            if (!ParseSeconds(v, step) || step > 1.0)
                return error = "--step needs a number of seconds above 0 and at most 1, not " + v, std::nullopt;
            cl.step = static_cast<float>(step);
        } else if (option == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, cl.frames) || cl.frames <= 0)
                return error = "--frames needs a whole number above 0, not " + v, std::nullopt;
        } else if (option == "--levels") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, cl.levels) || cl.levels <= 0)
                return error = "--levels needs a whole number above 0, not " + v, std::nullopt;
        } else if (option == "--hash-every") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, cl.hashEvery) || cl.hashEvery < 0)
                return error = "--hash-every needs a whole number of frames, 0 or more, not " + v, std::nullopt;
        } else if (option == "--seed") {
            if (!value(v)) return std::nullopt;
            unsigned long long seed = 0;
            if (!ParseNumber(v, seed)) return error = "--seed needs a whole number, not " + v, std::nullopt;
            cl.seed = seed;
        } else if (option == "--window" && (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0)) {
            cl.windowAsked = true;  // a replay's window, at the default size
        } else if (option == "--screen" || option == "--window") {
            if (!value(v)) return std::nullopt;
            cl.windowAsked = cl.windowAsked || option == "--window";
            int& w = option == "--screen" ? cl.screenWidth : cl.windowWidth;
            int& h = option == "--screen" ? cl.screenHeight : cl.windowHeight;
            if (!ParseSize(v, w, h)) return error = option + " needs WxH, such as 1080x1920, not " + v, std::nullopt;
        } else if (option == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
            // An empty name would quietly fall back to the real data folder.
            if (cl.dataDir.empty()) return error = "--data-dir needs a folder, not an empty name", std::nullopt;
        } else if (option == "--script") {
            if (!value(cl.scriptPath)) return std::nullopt;
        } else if (option == "--record") {
            if (!value(cl.recordPath)) return std::nullopt;
        } else if (option == "--replay") {
            if (!value(cl.replayPath)) return std::nullopt;
        } else if (option == "--trace") {
            if (!value(cl.tracePath)) return std::nullopt;
        } else if (option == "--screenshot") {
            if (!value(cl.screenshotPath)) return std::nullopt;
        } else if (option == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else if (option == "--remote-config") {
            if (!value(cl.remoteConfigUrl)) return std::nullopt;
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
    }
    if (!cl.replayPath.empty()) {
        // The run's seed, screen, start and input come from the file.
        if (!cl.recordPath.empty() || !cl.scriptPath.empty() || cl.autoplay || cl.seed || cl.levels > 0 ||
            cl.frames > 0 || cl.seconds > 0.0 || !cl.scene.empty() || cl.hashEvery >= 0 || !cl.screenshotPath.empty() ||
            cl.step > 0.0f)
            return error = "--replay takes the run from its file: give it only --window, --trace, --data-dir, --mute or --gles",
                   std::nullopt;
        if (cl.headless && cl.windowAsked) return error = "--replay plays headless unless --window is given; not both", std::nullopt;
        cl.headless = !cl.windowAsked;
    }
    if (!cl.screenshotPath.empty() && cl.headless) return error = "--screenshot needs a window, not --headless", std::nullopt;
    if (glesOption && cl.headless) return error = "--gles needs a window, not --headless", std::nullopt;
    if (!cl.screenshotPath.empty() && cl.seconds <= 0.0) return error = "--screenshot needs --seconds S", std::nullopt;
    if (!cl.headless && cl.frames > 0) return error = "--frames needs --headless", std::nullopt;
    if (cl.headless && cl.step > 0.0f) return error = "--step is for a window; headless runs take 1/60 s", std::nullopt;
    return cl;
}
