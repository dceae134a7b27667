// One table of every cost beside its floor: reads the JSON that the bench programs wrote (medians
// of repeated runs), prints the table and writes it as JSON for tools.
//
// Usage: bench_report OUT.json [TAG:]BENCH.json...   (a tag prefixes that file's names: "TAG:BM_...")
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using json = nlohmann::json;

namespace {

// What a row compares: wall time, the thread's CPU time (user and kernel), or the CPU time of all
// the process's threads per iteration (the benchmarks' "cpu_all_us" counter, or the render
// bench's "cpu_ms": llvmpipe rasterises on threads of its own, a save may be written on one), or
// a speed: game seconds per wall second (the bot bench's "x_real_time"), where more is better and
// the aim is the least, or a cost and its floor measured by turns in one benchmark (the counters
// "game_us" and "floor_us"), or the main thread's CPU alone (the render bench's "main_cpu_ms").
enum class Clock { Wall, Cpu, AllCpu, MainCpu, TimesRealTime, Turns };

// A row: the measured benchmark, the floor it is compared with (none: an absolute aim in
// microseconds, or the least speed), and the aim for the ratio (or the time, or the speed; a
// row with a floor and `aimIsTime` shows the ratio beside an aim in microseconds).
struct Row {
    const char* name;
    const char* benchmark;
    const char* floor;
    double aim;
    Clock clock;
    bool aimIsTime = false;
};

constexpr Row kRows[] = {
    // The bot's 30 levels of seed 1 headless, spawn to exit: on the plain disk, and with every fsync
    // slowed by 20 ms as on a phone's flash (the frames must not wait for the saves).
    {"bot, 30 levels, plain disk (x real time)", "BM_BotThirtyLevels/0/iterations:1/manual_time", nullptr, 3500.0,
     Clock::TimesRealTime},
    {"bot, 30 levels, fsync +20 ms (x real time)", "BM_BotThirtyLevels/20/iterations:1/manual_time", nullptr, 2500.0,
     Clock::TimesRealTime},
    {"headless play frame, level 10", "BM_PlayFrameBesideFloor/10", "BM_PlayFrameBesideFloor/10", 1.5, Clock::Turns},
    {"headless play frame, level 100", "BM_PlayFrameBesideFloor/100", "BM_PlayFrameBesideFloor/100", 1.5, Clock::Turns},
    {"headless play frame, level 500", "BM_PlayFrameBesideFloor/500", "BM_PlayFrameBesideFloor/500", 1.5, Clock::Turns},
    {"headless play frame, level 1000", "BM_PlayFrameBesideFloor/1000", "BM_PlayFrameBesideFloor/1000", 1.5, Clock::Turns},
    // An attempt's first two frames: the tower generated, then its colliders joining the physics
    // world; beside the least work for the same tower (its draws, the colliders the game makes at
    // the start in one tree of one shared shape). Then the same with the unload that clears it.
    {"generation of level 100 (2 frames)", "BM_GenerateLevel/100", "BM_BuildFloor/100", 1000.0, Clock::Wall, true},
    {"generation of level 1000 (2 frames)", "BM_GenerateLevel/1000", "BM_BuildFloor/1000", 1000.0, Clock::Wall, true},
    {"build + clear of level 100", "BM_BuildAndClearLevel/100", "BM_BuildFloor/100", 1000.0, Clock::Wall, true},
    {"build + clear of level 1000", "BM_BuildAndClearLevel/1000", "BM_BuildFloor/1000", 1000.0, Clock::Wall, true},
    {"load of the save", "BM_LoadTypicalRecord", "BM_DeriveSaveKey", 1.2, Clock::Wall},
    // A save beside one derivation plus the bare crash-safe write of its two files, and beside the
    // write alone (the floor of a key kept for the process, which the game does not do).
    {"save (CPU, all threads)", "BM_SaveTypicalRecord", "BM_SaveFloor/1/1", 1.2, Clock::AllCpu},
    {"save (CPU), floor without derivation", "BM_SaveTypicalRecord", "BM_SaveFloor/1/0", 1.2, Clock::AllCpu},
    {"save (wall), floor with the fsyncs", "BM_SaveTypicalRecord", "BM_SaveFloor/1/1", 1.2, Clock::Wall},
    {"game save: file + last good copy", "BM_GameSave", "BM_SaveFloor/2/1", 1.2, Clock::Wall},
    {"game save (CPU, all threads)", "BM_GameSave", "BM_SaveFloor/2/1", 1.2, Clock::AllCpu},
    {"game save (CPU), floor without derivation", "BM_GameSave", "BM_SaveFloor/2/0", 1.2, Clock::AllCpu},
    // The windowed frame of a climbed tower: wall time, every thread's CPU (llvmpipe rasterises
    // on its own threads, as a phone's GPU would), and the main thread's own CPU, the rows that
    // count, beside a floor that draws only the meshes in view and the HUD.
    {"render frame 720x1280, GL 3.3, level 100", "BM_GameFrame/GL33/100", "BM_FloorFrame/GL33/100", 2.0, Clock::Wall},
    {"render CPU/frame, GL 3.3, level 100", "BM_GameFrame/GL33/100", "BM_FloorFrame/GL33/100", 1.2, Clock::AllCpu},
    {"render main thread CPU, GL 3.3, level 100", "BM_GameFrame/GL33/100", "BM_FloorFrame/GL33/100", 1.2, Clock::MainCpu},
    {"render main thread CPU, GL 3.3, level 1000", "BM_GameFrame/GL33/1000", "BM_FloorFrame/GL33/1000", 1.2, Clock::MainCpu},
    {"render frame 720x1280, GLES 3.0, level 100", "BM_GameFrame/GLES3/100", "BM_FloorFrame/GLES3/100", 2.0, Clock::Wall},
    {"render CPU/frame, GLES 3.0, level 100", "BM_GameFrame/GLES3/100", "BM_FloorFrame/GLES3/100", 1.2, Clock::AllCpu},
    {"render main thread CPU, GLES, level 100", "BM_GameFrame/GLES3/100", "BM_FloorFrame/GLES3/100", 1.2, Clock::MainCpu},
    {"render main thread CPU, GLES, level 1000", "BM_GameFrame/GLES3/1000", "BM_FloorFrame/GLES3/1000", 1.2, Clock::MainCpu},
    {"render frame, 2 llvmpipe threads, GL 3.3", "lp2:BM_GameFrame/GL33/100", "lp2:BM_FloorFrame/GL33/100", 2.0, Clock::Wall},
    {"render CPU/frame, 2 threads, GL 3.3", "lp2:BM_GameFrame/GL33/100", "lp2:BM_FloorFrame/GL33/100", 1.2, Clock::AllCpu},
    {"render frame, 2 llvmpipe threads, GLES", "lp2:BM_GameFrame/GLES3/100", "lp2:BM_FloorFrame/GLES3/100", 2.0, Clock::Wall},
    {"render CPU/frame, 2 threads, GLES", "lp2:BM_GameFrame/GLES3/100", "lp2:BM_FloorFrame/GLES3/100", 1.2, Clock::AllCpu},
};

struct Median {
    double real = 0.0, cpu = 0.0, allCpu = 0.0, mainCpu = 0.0;  // microseconds
    double timesRealTime = 0.0;
    double turnCost = 0.0, turnFloor = 0.0;  // microseconds
};

double ToMicroseconds(double value, const std::string& unit) {
    if (unit == "ns") return value / 1000.0;
    if (unit == "ms") return value * 1000.0;
    if (unit == "s") return value * 1e6;
    return value;
}

// The median of each benchmark (or its only run, without repetitions).
void Read(std::string path, std::map<std::string, Median>& medians) {
    std::string tag;
    if (size_t colon = path.find(':'); colon != std::string::npos) {
        tag = path.substr(0, colon + 1);
        path = path.substr(colon + 1);
    }
    std::ifstream file(path);
    json doc = json::parse(file, nullptr, false);
    if (!doc.is_object() || !doc.contains("benchmarks")) {
        std::cerr << "bench_report: no benchmarks in " << path << "\n";
        return;
    }
    for (const json& b : doc["benchmarks"]) {
        std::string name = tag + b.value("run_name", b.value("name", ""));
        bool median = b.value("aggregate_name", "") == "median";
        if (!median && (b.value("run_type", "") == "aggregate" || medians.count(name))) continue;
        std::string unit = b.value("time_unit", "ns");
        double allCpu = b.contains("cpu_ms") ? 1000.0 * b.value("cpu_ms", 0.0) : b.value("cpu_all_us", 0.0);
        medians[name] = {ToMicroseconds(b.value("real_time", 0.0), unit), ToMicroseconds(b.value("cpu_time", 0.0), unit),
                         allCpu, 1000.0 * b.value("main_cpu_ms", 0.0), b.value("x_real_time", 0.0),
                         b.value("game_us", 0.0), b.value("floor_us", 0.0)};
    }
}

std::optional<double> Time(const std::map<std::string, Median>& medians, const char* name, Clock clock,
                           bool floor = false) {
    auto it = medians.find(name);
    if (it == medians.end()) return std::nullopt;
    switch (clock) {
        case Clock::Cpu: return it->second.cpu;
        case Clock::AllCpu:
            if (it->second.allCpu <= 0.0) return std::nullopt;  // not counted by that benchmark
            return it->second.allCpu;
        case Clock::MainCpu:
            if (it->second.mainCpu <= 0.0) return std::nullopt;
            return it->second.mainCpu;
        case Clock::TimesRealTime:
            if (it->second.timesRealTime <= 0.0) return std::nullopt;
            return it->second.timesRealTime;
        case Clock::Turns: {
            double us = floor ? it->second.turnFloor : it->second.turnCost;
            if (us <= 0.0) return std::nullopt;
            return us;
        }
        case Clock::Wall: break;
    }
    return it->second.real;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: bench_report OUT.json BENCH.json...\n";
        return 2;
    }
    std::map<std::string, Median> medians;
    for (int i = 2; i < argc; ++i) Read(argv[i], medians);

    json report = json::array();
    std::printf("| %-42s | %12s | %12s | %7s | %7s |\n", "cost", "median", "floor", "ratio", "aim");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(44, '-').c_str(), std::string(14, '-').c_str(),
                std::string(14, '-').c_str(), std::string(9, '-').c_str(), std::string(9, '-').c_str());
    for (const Row& row : kRows) {
        std::optional<double> median = Time(medians, row.benchmark, row.clock);
        if (!median) continue;
        double floor = row.floor ? Time(medians, row.floor, row.clock, true).value_or(0.0) : 0.0;
        json entry = {{"name", row.name}, {"median", *median}, {"floor", nullptr}, {"ratio", nullptr}, {"aim", row.aim}};
        char floorText[32] = "-", ratioText[32] = "-", aimText[32];
        if (floor > 0.0) {
            double ratio = *median / floor;
            entry["floor"] = floor;
            entry["ratio"] = ratio;
            std::snprintf(floorText, sizeof floorText, "%.2f", floor);
            std::snprintf(ratioText, sizeof ratioText, "%.2fx", ratio);
            if (row.aimIsTime) {
                std::snprintf(aimText, sizeof aimText, "<%.0f", row.aim);
            } else {
                std::snprintf(aimText, sizeof aimText, "<=%.1fx", row.aim);
            }
        } else if (row.clock == Clock::TimesRealTime) {
            entry["higher_is_better"] = true;
            std::snprintf(aimText, sizeof aimText, ">=%.0fx", row.aim);
        } else {
            std::snprintf(aimText, sizeof aimText, "<%.0f", row.aim);
        }
        std::printf("| %-42s | %12.2f | %12s | %7s | %7s |\n", row.name, *median, floorText, ratioText, aimText);
        report.push_back(entry);
    }
    std::ofstream(argv[1]) << report.dump(2) << "\n";
    return 0;
}
