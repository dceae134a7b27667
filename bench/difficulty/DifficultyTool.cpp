// difficulty: how hard each level is for a person, measured with the human-model bot.
//
//   difficulty [--from 0] [--to 60] [--seeds 5] [--attempts 4] [--out docs/difficulty]
//              [--compare OTHER.csv] [--label TEXT] [--screen WxH] [--turn-per-width DEGREES]
//              [--replot RESULT.csv]
//
// For every level and seed it plays that many attempts of the real Game scene, headless at the
// fixed step, each from a fresh load at that level (a cleared level is put back, so the attempts
// are alike). It writes OUT.md (a table), OUT.csv (the same numbers) and OUT.png (the success
// rate per level, with the rate of the --compare run in grey behind it). --turn-per-width tries
// another steering than the scene's, for tuning; --replot draws an earlier run's CSV again.
#include <stb_easy_font.h>
#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Composition.h"
#include "engine/app/EngineReset.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Screen.h"
#include "game/GameReset.h"
#include "game/bot/Bots.h"
#include "game/data/GameData.h"
#include "game/level/RotateLevel.h"
#include "game/scenes/GameScenes.h"
#include "platform/PlatformReset.h"

namespace {

// Measures how often the human-model bot clears each level, then writes the counts as CSV, a
// Markdown table and a plot. main calls PlayLevel once per level and seed and sums the clears into
// a LevelResult; a replot fills the same list with ReadCsv instead. WriteTables and WritePlot work
// from that list alone, so played and reread results take one path. PlayLevel sets up and tears
// down the process-wide game state around every call, because all the runs share one process.
constexpr float kStep = 1.0f / 60.0f;
constexpr double kAttemptLimitSeconds = 600.0;  // an attempt that neither ends nor fails counts as failed
constexpr double kSaveSeconds = 0.5;            // after a success: the save has been written

struct Options {
    int from = 0;
    int to = 60;
    int seeds = 5;
    int attempts = 4;
    std::string out = "docs/difficulty";
    std::string compare;
    std::string label = "human-model bot";
    std::string replot;  // a CSV of an earlier run: draw it again instead of playing
    int width = 1080, height = 1920;
    // Above 0 it replaces the steering of each freshly loaded scene.
    float turnPerWidth = 0.0f;  // 0: the scene's
};

// Holds raw counts only; both ratios are worked out from them, so a result read back from a CSV
// needs nothing more.
struct LevelResult {
    int level = 0;
    int attempts = 0;
    int cleared = 0;
    // No attempts give 0 rather than a division by zero; 12 clears in 20 attempts give 0.6.
    double rate() const { return attempts ? static_cast<double>(cleared) / attempts : 0.0; }
    // The expected attempts until the first clear, for attempts alike: attempts per clear.
    double attemptsToClear() const { return cleared ? static_cast<double>(attempts) / cleared : INFINITY; }
};

// Plays `attempts` attempts of one level with one seed; returns how many were cleared.
int PlayLevel(const Options& options, int level, int seed) {
    // A new folder for each call, so no save of one seed or level is found by the next.
    std::string folder = (std::filesystem::temp_directory_path() / "eggscend-difficulty-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    engine::Application::SetDataPath(folder);
    engine::ResetForTests();
    ResetGameForTests();
    DorvPlatform::ResetForTests();
    engine::Debug::SetEcho(false);
    int ends = 0, cleared = 0;
    double endedAt = -1.0;
    bool lastSuccess = false;
    // The listener is the only source of the outcome: the loop below sees an attempt end by the
    // change in `ends`, then reads lastSuccess and endedAt.
    int listener = engine::Trace::AddListener([&](const engine::Trace::Fields& line) {
        if (line["event"] != "level_end") return;
        ++ends;
        lastSuccess = line["success"] == true;
        cleared += lastSuccess;
        endedAt = engine::Time::time;
    });
    {
        engine::Engine engine;
        ComposeServices(TestServiceSettings(folder));
        RegisterGameScenes();
        engine::Screen::SetSize(options.width, options.height);
        // Seed 2 at level 7 gives 2007. The sums stay distinct while levels are below 1000.
        uint64_t runSeed = static_cast<uint64_t>(seed) * 1000 + static_cast<uint64_t>(level);
        engine::Random::InitState(runSeed);
        HumanBot::Settings settings;
        settings.seed = runSeed;
        Bots bots;
        bots.SetHumanSettings(settings);
        bots.Choose(Bots::Choice::Human);
        // The random state and the bot are set up once, outside this loop, so the attempts of one
        // seed carry on from each other instead of repeating the same play.
        for (int attempt = 0; attempt < options.attempts; ++attempt) {
            // Must come before the load, since a clear in the previous attempt may have moved the
            // saved level on.
            GameData::gameDataStore().level = level;
            engine.LoadSceneNow(kGameSceneBuildIndex);
            // Set again after every load, because the load brings a new RotateLevel; the scene has
            // to contain one.
            if (options.turnPerWidth > 0.0f) engine.FindObjectOfType<RotateLevel>()->turnPerScreenWidth = options.turnPerWidth;
            double started = engine::Time::time;
            int endsBefore = ends;
            // Time is counted from this attempt's start, as the engine runs on through all of
            // them. Running into the limit adds nothing to `cleared`, while main still counts the
            // attempt.
            while (engine::Time::time - started < kAttemptLimitSeconds) {
                bots.BeforeFrame();
                engine.Frame(kStep);
                if (ends == endsBefore) continue;
                // A failure ends the attempt at once; a success keeps the frames running for
                // kSaveSeconds more.
                if (!lastSuccess || engine::Time::time - endedAt >= kSaveSeconds) break;
            }
        }
        bots.Choose(Bots::Choice::Off);
        EndServices();
    }
    // Removed only after the engine is gone, and before the locals it captures go out of scope.
    engine::Trace::RemoveListener(listener);
    // The same resets as before the run, so the next call in this process does not inherit this
    // one's state.
    ResetGameForTests();
    DorvPlatform::ResetForTests();
    engine::PlayerPrefs::Reload();
    engine::Application::SetDataPath("");
    std::filesystem::remove_all(folder);
    return cleared;
}

// --- The plot --------------------------------------------------------------------------------

struct Canvas {
    int width, height;
    std::vector<unsigned char> rgb;
    // Three bytes a pixel, row by row from the top, starting all white.
    Canvas(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w * h * 3), 255) {}
    void Pixel(int x, int y, const unsigned char (&c)[3]) {
        // Drawing outside the canvas is dropped here, so Rect, Line and Text need no bounds checks
        // of their own.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::copy(c, c + 3, &rgb[static_cast<size_t>((y * width + x) * 3)]);
    }
    // Both corners are included and may come in either order: 3 to 5 fills three pixels.
    void Rect(int x0, int y0, int x1, int y1, const unsigned char (&c)[3]) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Pixel(x, y, c);
    }
    void Line(float x0, float y0, float x1, float y1, int thickness, const unsigned char (&c)[3]) {
        // At least one step per pixel along the longer axis, so the line has no gaps; the added 1
        // also keeps a line of no length from dividing by zero.
        int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t)), y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            // The two halves add up to the thickness for odd and even values: 4 covers x-2 to x+1,
            // 3 covers x-1 to x+1.
            Rect(x - thickness / 2, y - thickness / 2, x + (thickness - 1) / 2, y + (thickness - 1) / 2, c);
        }
    }
    // Text with stb_easy_font's quads, scaled up by `scale`.
    void Text(int x, int y, const std::string& text, int scale, const unsigned char (&c)[3]) {
        // Shared by all calls, so Text must not run on two threads at once. At 64 bytes a quad it
        // holds 937 quads, and text beyond that is cut off.
        static char buffer[60000];
        int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buffer, sizeof buffer);
        auto* v = reinterpret_cast<float*>(buffer);
        for (int q = 0; q < quads; ++q, v += 16) {  // four vertices of x, y, z and a colour
            int qx0 = static_cast<int>(v[0]) * scale, qy0 = static_cast<int>(v[1]) * scale;
            // Entries 8 and 9 are x and y of the third vertex, the corner opposite the first. Rect
            // includes its far edge, hence the -1 below: 2 to 3 at scale 3 fills offsets 6 to 8.
            int qx1 = static_cast<int>(v[8]) * scale, qy1 = static_cast<int>(v[9]) * scale;
            Rect(x + qx0, y + qy0, x + qx1 - 1, y + qy1 - 1, c);
        }
    }
};

bool WritePlot(const std::string& path, const std::vector<LevelResult>& results, const std::vector<LevelResult>& compare,
               const Options& options) {
    const unsigned char ink[3] = {50, 50, 70}, grid[3] = {225, 225, 232}, main[3] = {225, 70, 100},
                        other[3] = {170, 170, 185}, target[3] = {120, 200, 140};
    Canvas canvas(1000, 520);
    const int left = 80, right = 970, top = 60, bottom = 460;
    // At least 1, so a plot of a single level does not divide by zero.
    int levels = std::max(1, options.to - options.from);
    // The axis follows the options, not the results, so a replot needs the --from and --to of its
    // CSV. With 0 to 60, level 30 lands at x 525.
    auto X = [&](int level) { return left + static_cast<float>((level - options.from) * (right - left)) / levels; };
    // Rows count downwards, so a higher rate gives a smaller y: 0 is at 460, 0.9 at 100 and 1 at
    // 60.
    auto Y = [&](double rate) { return static_cast<float>(bottom - rate * (bottom - top)); };
    for (int p = 0; p <= 100; p += 10) {
        canvas.Line(left, Y(p / 100.0), right, Y(p / 100.0), 1, grid);
        canvas.Text(left - 50, static_cast<int>(Y(p / 100.0)) - 7, std::to_string(p) + "%", 2, ink);
    }
    canvas.Line(left, Y(0.9), X(std::min(options.to, 5)), Y(0.9), 3, target);  // the goal for the first levels
    for (int level = options.from; level <= options.to; level += 5) {
        canvas.Line(X(level), bottom, X(level), bottom + 6, 1, ink);
        canvas.Text(static_cast<int>(X(level)) - 8, bottom + 12, std::to_string(level), 2, ink);
    }
    canvas.Line(left, bottom, right, bottom, 2, ink);
    canvas.Line(left, top, left, bottom, 2, ink);
    auto draw = [&](const std::vector<LevelResult>& series, const unsigned char (&c)[3], int thickness) {
        // Joins each result to the one before it, in list order; a series with fewer than two
        // results draws nothing.
        for (size_t i = 1; i < series.size(); ++i)
            canvas.Line(X(series[i - 1].level), Y(series[i - 1].rate()), X(series[i].level), Y(series[i].rate()), thickness, c);
    };
    // The comparison goes first so that the main line covers it where they meet.
    draw(compare, other, 3);
    draw(results, main, 4);
    canvas.Text(left, 14, "Success rate per level, " + options.label, 3, ink);
    canvas.Text(right - 60, bottom + 36, "level", 2, ink);
    if (!compare.empty()) canvas.Text(left, bottom + 36, "grey: " + std::filesystem::path(options.compare).stem().string(), 2, other);
    // The last argument is the length of a row in bytes; stb returns 0 when it cannot write the
    // file.
    return stbi_write_png(path.c_str(), canvas.width, canvas.height, 3, canvas.rgb.data(), canvas.width * 3) != 0;
}

// --- Files -----------------------------------------------------------------------------------

std::vector<LevelResult> ReadCsv(const std::string& path) {
    // A file that cannot be opened gives an empty list, and lines without three leading numbers
    // are skipped. "57,20,12" becomes level 57 with 12 clears in 20 attempts.
    std::vector<LevelResult> results;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        LevelResult r;
        if (std::sscanf(line.c_str(), "%d,%d,%d", &r.level, &r.attempts, &r.cleared) == 3) results.push_back(r);
    }
    return results;
}

void WriteTables(const Options& options, const std::vector<LevelResult>& results) {
    std::ofstream csv(options.out + ".csv");
    // ReadCsv relies on this column order and on there being exactly one header line.
    csv << "level,attempts,cleared\n";
    for (const LevelResult& r : results) csv << r.level << ',' << r.attempts << ',' << r.cleared << '\n';

    std::ofstream md(options.out + ".md");
    md << "# Difficulty: " << options.label << "\n\n"
       << "Made by `bench/difficulty` with the human-model bot: " << options.seeds << " seeds x " << options.attempts
       << " attempts per level on a " << options.width << " x " << options.height << " screen.\n"
       << "Success rate = attempts cleared / attempts; attempts to clear = attempts / attempts cleared.\n\n"
       << "| level | attempts | cleared | success rate | attempts to clear |\n|---|---|---|---|---|\n";
    for (const LevelResult& r : results) {
        char rate[32], toClear[32];
        std::snprintf(rate, sizeof rate, "%.0f %%", 100.0 * r.rate());
        // Without a clear the ratio is infinite, so the table gives the attempts as a lower bound:
        // 8 of 20 prints 2.50, 0 of 20 prints "more than 20".
        if (r.cleared) std::snprintf(toClear, sizeof toClear, "%.2f", r.attemptsToClear());
        else std::snprintf(toClear, sizeof toClear, "more than %d", r.attempts);
        md << "| " << r.level << " | " << r.attempts << " | " << r.cleared << " | " << rate << " | " << toClear << " |\n";
    }
}

// The whole text must be a number that fits an int: "12x", "+5" and an empty text all fail.
bool ParseInt(std::string_view text, int& value) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Every option takes a value, so a lone last one is an error. On false, `o` may already be partly
// changed, and main stops without using it.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        bool ok = true;
        if (option == "--from") ok = ParseInt(value, o.from) && o.from >= 0;
        else if (option == "--to") ok = ParseInt(value, o.to);
        else if (option == "--seeds") ok = ParseInt(value, o.seeds) && o.seeds > 0;
        else if (option == "--attempts") ok = ParseInt(value, o.attempts) && o.attempts > 0;
        else if (option == "--out") o.out = value;
        else if (option == "--compare") o.compare = value;
        else if (option == "--label") o.label = value;
        else if (option == "--replot") o.replot = value;
        else if (option == "--turn-per-width") ok = std::sscanf(value.c_str(), "%f", &o.turnPerWidth) == 1 && o.turnPerWidth > 0.0f;
        else if (option == "--screen") ok = std::sscanf(value.c_str(), "%dx%d", &o.width, &o.height) == 2 && o.width > 0 && o.height > 0;
        else ok = false;
        if (!ok) return false;
    }
    // Checked last because the two may come in either order; --from 70 alone fails against the
    // default --to of 60.
    return o.to >= o.from;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: difficulty [--from 0] [--to 60] [--seeds 5] [--attempts 4] [--out docs/difficulty]\n"
                     "                  [--compare OTHER.csv] [--label TEXT] [--screen WxH] [--turn-per-width DEGREES]\n"
                     "                  [--replot RESULT.csv]\n");
        return 2;
    }
    // Read in full before WriteTables runs, so replotting OUT.csv onto itself does not lose the
    // results.
    std::vector<LevelResult> results = options.replot.empty() ? std::vector<LevelResult>{} : ReadCsv(options.replot);
    for (int level = options.from; options.replot.empty() && level <= options.to; ++level) {
        LevelResult r;
        r.level = level;
        for (int seed = 1; seed <= options.seeds; ++seed) r.cleared += PlayLevel(options, level, seed);
        // Every attempt counts, including those stopped by the time limit: 5 seeds of 4 attempts
        // give 20.
        r.attempts = options.seeds * options.attempts;
        std::printf("level %2d: %2d of %2d cleared\n", level, r.cleared, r.attempts);
        // Shows progress level by level even when the output goes to a pipe or file, which would
        // otherwise be buffered.
        std::fflush(stdout);
        results.push_back(r);
    }
    // The tables are written before the plot, so a picture that fails does not cost the numbers of
    // a long run.
    WriteTables(options, results);
    std::vector<LevelResult> compare = options.compare.empty() ? std::vector<LevelResult>{} : ReadCsv(options.compare);
    if (!WritePlot(options.out + ".png", results, compare, options)) {
        std::fprintf(stderr, "difficulty: cannot write %s.png\n", options.out.c_str());
        return 1;
    }
    return 0;
}
