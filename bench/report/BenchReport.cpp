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
// "game_us" and "floor_us").
enum class Clock { Wall, Cpu, AllCpu, TimesRealTime, Turns };

// A row: the measured benchmark, the floor it is compared with (none: an absolute aim in
// microseconds, or the least speed), and the aim for the ratio (or the time, or the speed).
struct Row {
    const char* name;
    const char* benchmark;
    const char* floor;
    double aim;
    Clock clock;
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
    // An attempt's first two frames: the tower generated, then its colliders joining the physics world.
    {"generation of level 100 (2 frames)", "BM_GenerateLevel/100", nullptr, 1000.0, Clock::Wall},
    {"generation of level 1000 (2 frames)", "BM_GenerateLevel/1000", nullptr, 10000.0, Clock::Wall},
    {"load of the save", "BM_LoadTypicalRecord", "BM_DeriveSaveKey", 1.2, Clock::Wall},
    // A save beside one derivation plus the bare crash-safe write of its two files.
    {"save (CPU, all threads)", "BM_SaveTypicalRecord", "BM_SaveFloor/1", 1.2, Clock::AllCpu},
    {"save (wall), floor with the fsyncs", "BM_SaveTypicalRecord", "BM_SaveFloor/1", 1.2, Clock::Wall},
    {"game save: file + last good copy", "BM_GameSave", "BM_SaveFloor/2", 1.2, Clock::Wall},
    {"game save (CPU, all threads)", "BM_GameSave", "BM_SaveFloor/2", 1.2, Clock::AllCpu},
    {"render frame 720x1280, GL 3.3", "BM_GameFrame/GL33", "BM_FloorFrame/GL33", 2.0, Clock::Wall},
    {"render CPU/frame, GL 3.3", "BM_GameFrame/GL33", "BM_FloorFrame/GL33", 1.2, Clock::AllCpu},
    {"render frame 720x1280, GLES 3.0", "BM_GameFrame/GLES3", "BM_FloorFrame/GLES3", 2.0, Clock::Wall},
    {"render CPU/frame, GLES 3.0", "BM_GameFrame/GLES3", "BM_FloorFrame/GLES3", 1.2, Clock::AllCpu},
    {"render frame, 2 llvmpipe threads, GL 3.3", "lp2:BM_GameFrame/GL33", "lp2:BM_FloorFrame/GL33", 2.0, Clock::Wall},
    {"render CPU/frame, 2 threads, GL 3.3", "lp2:BM_GameFrame/GL33", "lp2:BM_FloorFrame/GL33", 1.2, Clock::AllCpu},
    {"render frame, 2 llvmpipe threads, GLES", "lp2:BM_GameFrame/GLES3", "lp2:BM_FloorFrame/GLES3", 2.0, Clock::Wall},
    {"render CPU/frame, 2 threads, GLES", "lp2:BM_GameFrame/GLES3", "lp2:BM_FloorFrame/GLES3", 1.2, Clock::AllCpu},
};

struct Median {
    double real = 0.0, cpu = 0.0, allCpu = 0.0;  // microseconds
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
                         allCpu, b.value("x_real_time", 0.0), b.value("game_us", 0.0), b.value("floor_us", 0.0)};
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
            std::snprintf(aimText, sizeof aimText, "<=%.1fx", row.aim);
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
