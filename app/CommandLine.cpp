/*
 * Turns the program's arguments into a CommandLine by looking each one up in a single table of
 * options. A row holds the option's name, its usage text and the function that applies its value,
 * so parsing and the usage text cannot list different options. Environment variables are read
 * first, then the arguments from left to right, and the first error ends the parse. Rules that
 * involve several options are judged last, once every field has its final value, and there a
 * replay also settles whether it runs headless.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Both numbers must fill their side of the x entirely: "540x960" passes, while "540x960px" fails
// because the second number ends before the text does. The outputs may be written even when the
// result is false, so callers must drop them then.
bool ParseSize(std::string_view text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() &&
           b.ptr == text.data() + text.size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// from_chars skips no spaces and takes no plus sign, and the end test refuses trailing text such
// as "12a". A number too large for T fails through the error code, and an unsigned T refuses "-1".
template <class T>
bool ParseNumber(std::string_view text, T& value) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan" and turns 1e999 into infinity; the finite test refuses
    // them. value is written in either case.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value > 0.0;
}

// Nothing when the value was good, else what the option needs, naming what it was given.
std::string Unless(bool good, std::string_view needs, std::string_view value) {
    return good ? std::string() : std::string(needs) + ", not " + std::string(value);
}

// One option: how the usage text shows it and what its value does to the command line.
struct Option {
    std::string_view name;
    // The value's name in the usage text: empty for a switch, in brackets when it may be left out.
    std::string_view value;
    std::string_view help;  // the usage text's lines for it; empty: not listed (an alias)
    // Applies the value (empty for a switch, or an optional value left out); returns what is
    // wrong with it, or nothing.
    std::string (*apply)(CommandLine& cl, const std::string& value);
    // For an optional value: whether the next argument is it.
    bool (*takes)(std::string_view next) = nullptr;

    // The bracket in the usage text decides how the option is parsed: "[MODE]" may be left out,
    // "FILE" may not. A row with a bracketed value must also set takes, which the parser calls
    // without a null test.
    bool optional() const { return value.starts_with('['); }
};

// The field is a template argument, so each use is a plain function that fits the apply pointer. A
// switch can only turn its field on.
template <bool CommandLine::*field>
std::string Switch(CommandLine& cl, const std::string&) {
    cl.*field = true;
    return "";
}

// Accepts whatever text is given; when an option is repeated, the last value wins.
template <std::string CommandLine::*field>
std::string Text(CommandLine& cl, const std::string& value) {
    cl.*field = value;
    return "";
}

std::string Size(CommandLine& cl, std::string_view option, const std::string& value) {
    bool screen = option == "--screen";
    // The option's name picks the pair of fields to fill and also opens the error message.
    return Unless(ParseSize(value, screen ? cl.screenWidth : cl.windowWidth, screen ? cl.screenHeight : cl.windowHeight),
                  std::string(option) + " needs WxH, such as 1080x1920", value);
}

// The options in the order the usage text lists them.
const std::vector<Option>& Options() {
    // Built once and kept until the program ends, so the pointers that Find returns stay valid.
    static const std::vector<Option> options = {
        {"--headless", "", "run without window, GL or sound device",
         Switch<&CommandLine::headless>},
        {"--seconds", "S",
         "stop after S seconds (any finite number above 0) of the clock that\n"
         "runs on while the game is paused (under an ad, on the pause card)",
         [](CommandLine& cl, const std::string& v) {
             return Unless(ParseSeconds(v, cl.seconds), "--seconds needs a finite number of seconds above 0", v);
         }},
        {"--frames", "N", "stop after N frames (headless)",
         [](CommandLine& cl, const std::string& v) {
             return Unless(ParseNumber(v, cl.frames) && cl.frames > 0, "--frames needs a whole number above 0", v);
         }},
        {"--autoplay", "[MODE]", "let the bot play (steers by dragging); MODE win (default) or human",
         [](CommandLine& cl, const std::string& v) {
             cl.autoplay = true;
             // Without a mode humanBot is left alone, so a plain --autoplay plays as "win" by the
             // field's default.
             if (!v.empty()) cl.humanBot = v == "human";
             return std::string();
         },
         [](std::string_view next) { return next == "win" || next == "human"; }},
        {"--levels", "N", "stop after N completed levels, once the last is saved",
         [](CommandLine& cl, const std::string& v) {
             return Unless(ParseNumber(v, cl.levels) && cl.levels > 0, "--levels needs a whole number above 0", v);
         }},
        {"--script", "FILE",
         "scripted input and test commands (JSON lines; in a window at a fixed\n"
         "step, as headless, also without --screenshot)",
         Text<&CommandLine::scriptPath>},
        {"--trace", "FILE", "write what the game did as JSON lines",
         Text<&CommandLine::tracePath>},
        {"--seed", "N", "seed the random numbers",
         [](CommandLine& cl, const std::string& v) {
             // Read into a local first because the field is an optional: seed 0 is a real seed,
             // distinct from no seed given.
             unsigned long long seed = 0;
             if (!ParseNumber(v, seed)) return Unless(false, "--seed needs a whole number", v);
             cl.seed = seed;
             return std::string();
         }},
        {"--hash-every", "N", "trace the state hash every N frames (default 60; 0: only at level ends)",
         [](CommandLine& cl, const std::string& v) {
             // Negative values are refused because -1 in the field means the option was not given,
             // which CheckTogether relies on.
             return Unless(ParseNumber(v, cl.hashEvery) && cl.hashEvery >= 0,
                           "--hash-every needs a whole number of frames, 0 or more", v);
         }},
        {"--data-dir", "DIR", "keep saved data in DIR",
         [](CommandLine& cl, const std::string& v) {
             cl.dataDir = v;
             // An empty name would quietly fall back to the real data folder.
             return v.empty() ? std::string("--data-dir needs a folder, not an empty name") : std::string();
         }},
        {"--screen", "WxH", "headless screen size (default 1080x1920)",
         [](CommandLine& cl, const std::string& v) { return Size(cl, "--screen", v); }},
        {"--window", "[WxH]", "window size (default 540x960); with --replay: replay in a window",
         [](CommandLine& cl, const std::string& v) {
             cl.windowAsked = true;  // without a size: a replay's window, at the default size
             // The row's takes function accepts whatever does not begin with "--", so "--window
             // 540" is reported as a bad size and not as an unknown option.
             return v.empty() ? std::string() : Size(cl, "--window", v);
         },
         [](std::string_view next) { return !next.starts_with("--"); }},
        {"--record", "FILE", "write a replay of the run to FILE (docs/replay.md)",
         Text<&CommandLine::recordPath>},
        {"--replay", "FILE",
         "play FILE's recorded run again headless (or with --window) and stop\n"
         "with exit code 8 at the first state hash that differs",
         Text<&CommandLine::replayPath>},
        {"--screenshot", "FILE", "play --seconds S in a window, then save the frame as PNG",
         Text<&CommandLine::screenshotPath>},
        {"--step", "S",
         "a window's frames each take S seconds of game time (frames repeat for a\n"
         "seed, as headless); default: the measured frame time",
         [](CommandLine& cl, const std::string& v) {
             double step = 0.0;
             // The range is tested on the double, before the value is narrowed to float for the
             // field.
             bool good = ParseSeconds(v, step) && step <= 1.0;
             cl.step = static_cast<float>(step);
             return Unless(good, "--step needs a number of seconds above 0 and at most 1", v);
         }},
        {"--scene", "NAME", "start in the named scene",
         Text<&CommandLine::scene>},
        {"--remote-config", "URL",
         "fetch the remote configuration from URL (http://, https://, file://;\n"
         "also EGGSCEND_REMOTE_CONFIG_URL)",
         Text<&CommandLine::remoteConfigUrl>},
        {"--mute", "", "no sound", Switch<&CommandLine::mute>},
        {"--debug-overlays", "", "show the log, the frame rate and the frame-rate setting on every scene",
         Switch<&CommandLine::debugOverlays>},
        {"--gles", "", "draw on OpenGL ES 3.0, as phones do (also EGGSCEND_GLES=1)",
         [](CommandLine& cl, const std::string&) {
             // The environment variable sets gles alone; glesAsked lets CheckTogether refuse a
             // headless run only when the option itself was typed.
             cl.gles = cl.glesAsked = true;
             return std::string();
         }},
        {"--ads-debug", "",
         "the ads' debug lines in the log and the ad log on screen\n"
         "(also EGGSCEND_ADS_DEBUG=1)",
         Switch<&CommandLine::adsDebug>},
        {"--help", "", "this text", Switch<&CommandLine::help>},
        {"-h", "", "", Switch<&CommandLine::help>},
    };
    return options;
}

// Names must match in full, so "--seconds=5" finds nothing and the parser calls it an unknown
// option.
const Option* Find(std::string_view name) {
    for (const Option& option : Options()) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// What the options say only together; a replay also settles here whether it has a window.
std::string CheckTogether(CommandLine& cl) {
    // An option counts as given when its field differs from the default, so these tests depend on
    // the defaults in CommandLine: 0, empty, or -1 for hashEvery.
    if (!cl.replayPath.empty()) {
        // The run's seed, screen, start and input come from the file.
        if (!cl.recordPath.empty() || !cl.scriptPath.empty() || cl.autoplay || cl.seed || cl.levels > 0 ||
            cl.frames > 0 || cl.seconds > 0.0 || !cl.scene.empty() || cl.hashEvery >= 0 || !cl.screenshotPath.empty() ||
            cl.step > 0.0f)
            return "--replay takes the run from its file: give it only --window, --trace, --data-dir, --mute or --gles";
        // Must come before the next line, which overwrites headless and with it the trace of
        // whether --headless was typed.
        if (cl.headless && cl.windowAsked) return "--replay plays headless unless --window is given; not both";
        // Settled before the window checks below, which read it: "--replay F --gles" is headless
        // by now and is refused, while adding --window lets it through.
        cl.headless = !cl.windowAsked;
    }
    if (!cl.screenshotPath.empty() && cl.headless) return "--screenshot needs a window, not --headless";
    if (cl.glesAsked && cl.headless) return "--gles needs a window, not --headless";
    // seconds is 0 unless --seconds was given, and without it there is no moment at which to save
    // the picture.
    if (!cl.screenshotPath.empty() && cl.seconds <= 0.0) return "--screenshot needs --seconds S";
    if (!cl.headless && cl.frames > 0) return "--frames needs --headless";
    if (cl.headless && cl.step > 0.0f) return "--step is for a window; headless runs take 1/60 s";
    return "";
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error) {
    CommandLine cl;
    // Read before the arguments so that these can override it: --remote-config replaces the
    // address from the environment. The two switches turn on only for exactly "1", and no option
    // turns them off again.
    if (const char* gles = std::getenv("EGGSCEND_GLES")) cl.gles = std::string_view(gles) == "1";
    if (const char* ads = std::getenv("EGGSCEND_ADS_DEBUG")) cl.adsDebug = std::string_view(ads) == "1";
    if (const char* url = std::getenv("EGGSCEND_REMOTE_CONFIG_URL")) cl.remoteConfigUrl = url;
    // Starts at 1 to pass over the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        const Option* option = Find(name);
        if (!option) {
            error = "unknown option " + name;
            return std::nullopt;
        }
        std::string value;
        bool more = i + 1 < argc;
        if (option->optional()) {
            // An argument that takes refuses is left for the next turn of the loop: in "--autoplay
            // --mute" the mode stays empty and --mute is read as an option, while "--autoplay
            // human" uses up both arguments.
            if (more && option->takes(argv[i + 1])) value = argv[++i];
        } else if (!option->value.empty()) {
            if (!more) {
                error = name + " needs a value";
                return std::nullopt;
            }
            // A required value is taken as it stands, even when it begins with dashes.
            value = argv[++i];
        }
        // A good value sets error to empty, so the caller finds it empty after success. On failure
        // the half-filled command line is thrown away, which is why the apply functions may write
        // a field before judging it.
        error = option->apply(cl, value);
        if (!error.empty()) return std::nullopt;
    }
    // Run after the loop so that the order in which options were typed does not matter.
    error = CheckTogether(cl);
    if (!error.empty()) return std::nullopt;
    return cl;
}

std::string Usage() {
    constexpr size_t kHelpColumn = 24;
    // The first entry is padded by hand to the same 24 columns as kHelpColumn; change both
    // together.
    std::string text = "Usage: eggscend [options]\n  (no options)          play in a window\n";
    for (const Option& option : Options()) {
        // An alias such as -h has no help text and is left out here, though Find still knows it.
        if (option.help.empty()) continue;
        std::string left = "  " + std::string(option.name);
        if (!option.value.empty()) left += " " + std::string(option.value);
        // Pads to the help column: "  --frames N" has 12 characters and gets 12 spaces. A left
        // part of 24 or more still gets one space, so the name and its help never run together.
        left.resize(std::max(kHelpColumn, left.size() + 1), ' ');
        text += left;
        for (char c : option.help) {
            text += c;
            // Indents the help's continuation lines to the same column as its first line.
            if (c == '\n') text += std::string(kHelpColumn, ' ');
        }
        text += '\n';
    }
    return text;
}
