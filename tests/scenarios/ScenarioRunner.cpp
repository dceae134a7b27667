// Runs one scenario: the game headless, driven by a script, and its trace checked against the
// lines the scenario expects. A scenario file holds one or more runs that share a fresh data
// folder (so a later run sees what an earlier one saved):
//
//   # a comment
//   run: --scene Game --seed 1          options of this run (after --headless, --data-dir, ...)
//   {"autoplay": "win"}                 script lines of this run
//   expect: {"event": "level_end", "success": true}   trace lines, in this order (fields match)
//   never: {"event": "ad_request"}      a trace line that must not appear in this run
//   never after: {"event": "landing"}   a trace line that must not appear after the line that
//                                       the expect: just before it matched
//   exit: 3                             the run's exit code (0 unless given)
//
// Usage: scenario_runner EGGSCEND SCENARIO_FILE
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

struct Run {
    std::vector<std::string> options;
    std::string script;
    std::vector<std::pair<int, json>> expected;  // scenario line, fields
    std::vector<std::pair<int, json>> never;
    struct NeverAfter {
        int line;
        json fields;
        size_t expectation;  // index into expected
    };
    std::vector<NeverAfter> neverAfter;
    int exitCode = 0;
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool Parse(const fs::path& path, std::vector<Run>& runs, std::string& error) {
    std::ifstream file(path);
    if (!file) return error = "cannot read " + path.string(), false;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        auto where = [&] { return path.filename().string() + ":" + std::to_string(number) + ": "; };
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        auto after = [&](const char* prefix) { return line.substr(std::string(prefix).size()); };
        if (line.rfind("run:", 0) == 0) {
            runs.push_back({Words(after("run:")), "", {}, {}, {}, 0});
            continue;
        }
        if (runs.empty()) return error = where() + "the first line must be run:", false;
        Run& run = runs.back();
        if (line.rfind("never after:", 0) == 0) {
            json fields = json::parse(after("never after:"), nullptr, false);
            if (!fields.is_object()) return error = where() + "needs a JSON object of trace fields", false;
            if (run.expected.empty()) return error = where() + "never after: needs an expect: before it", false;
            run.neverAfter.push_back({number, fields, run.expected.size() - 1});
        } else if (line.rfind("expect:", 0) == 0 || line.rfind("never:", 0) == 0) {
            bool expect = line[0] == 'e';
            json fields = json::parse(after(expect ? "expect:" : "never:"), nullptr, false);
            if (!fields.is_object()) return error = where() + "needs a JSON object of trace fields", false;
            (expect ? run.expected : run.never).push_back({number, fields});
        } else if (line.rfind("exit:", 0) == 0) {
            run.exitCode = std::atoi(after("exit:").c_str());
        } else {
            run.script += line + "\n";
        }
    }
    if (runs.empty()) return error = path.string() + ": no run", false;
    return true;
}

bool Matches(const json& wanted, const json& line) {
    for (auto& [key, value] : wanted.items()) {
        if (!line.contains(key) || line[key] != value) return false;
    }
    return true;
}

int Execute(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<json> ReadTrace(const fs::path& path) {
    std::vector<json> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(json::parse(line, nullptr, false));
    return lines;
}

void ShowTail(const std::vector<json>& trace, size_t from) {
    std::cerr << "  trace from line " << from + 1 << ":\n";
    for (size_t i = from; i < trace.size() && i < from + 12; ++i) std::cerr << "    " << trace[i].dump() << "\n";
}

// True when every expected line appears in order and no forbidden line appears at all.
bool Check(const Run& run, const std::vector<json>& trace) {
    size_t at = 0;
    std::vector<size_t> matched;  // the trace line each expectation matched
    for (const auto& [number, wanted] : run.expected) {
        size_t found = at;
        while (found < trace.size() && !Matches(wanted, trace[found])) ++found;
        if (found == trace.size()) {
            std::cerr << "line " << number << ": expected " << wanted.dump() << " after trace line " << at << "\n";
            ShowTail(trace, at);
            return false;
        }
        at = found + 1;
        matched.push_back(found);
    }
    for (const auto& rule : run.neverAfter) {
        for (size_t i = matched[rule.expectation] + 1; i < trace.size(); ++i) {
            if (!Matches(rule.fields, trace[i])) continue;
            std::cerr << "line " << rule.line << ": trace line " << i + 1 << " must not appear after trace line "
                      << matched[rule.expectation] + 1 << ": " << trace[i].dump() << "\n";
            return false;
        }
    }
    for (const auto& [number, forbidden] : run.never) {
        for (size_t i = 0; i < trace.size(); ++i) {
            if (!Matches(forbidden, trace[i])) continue;
            std::cerr << "line " << number << ": trace line " << i + 1 << " must not appear: " << trace[i].dump()
                      << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: scenario_runner EGGSCEND SCENARIO_FILE\n";
        return 2;
    }
    std::vector<Run> runs;
    std::string error;
    if (!Parse(argv[2], runs, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "eggscend-scenario-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    fs::path folder = pattern;
    bool ok = true;
    for (size_t i = 0; i < runs.size() && ok; ++i) {
        fs::path script = folder / ("run" + std::to_string(i + 1) + ".script");
        fs::path trace = folder / ("run" + std::to_string(i + 1) + ".trace.jsonl");
        std::ofstream(script) << runs[i].script;
        std::vector<std::string> command = {argv[1], "--headless", "--data-dir", (folder / "data").string(),
                                            "--trace", trace.string()};
        if (!runs[i].script.empty()) command.insert(command.end(), {"--script", script.string()});
        command.insert(command.end(), runs[i].options.begin(), runs[i].options.end());
        int code = Execute(command);
        std::cerr << "run " << i + 1 << " exited with " << code << "\n";
        if (code != runs[i].exitCode) {
            std::cerr << "run " << i + 1 << ": expected exit code " << runs[i].exitCode << "\n";
            ok = false;
            break;
        }
        ok = Check(runs[i], ReadTrace(trace));
    }
    if (ok) fs::remove_all(folder);
    else std::cerr << "files kept in " << folder << "\n";
    return ok ? 0 : 1;
}
