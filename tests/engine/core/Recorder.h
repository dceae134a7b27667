/*
 * Appends one line per hook, the object's name and the hook's name, to a log that the test owns.
 * Parts on several objects can share one HookLog, so their hooks can be compared in a single
 * order. The part does not own the log: it has to be set before a hook arrives and must outlive
 * the part.
 */
#pragma once
// A part that writes every hook it receives into a shared log, for order tests.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

struct HookLog {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    // Counts whole-line matches: each comparison adds 0 or 1, so "A.Update" does not match
    // "AB.Update".
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
};

class Recorder : public engine::Component {
public:
    HookLog* log = nullptr;
    std::string Name() const { return gameObject().name; }
    void Awake() override { log->Add(Name() + ".Awake"); }
    void OnEnable() override { log->Add(Name() + ".OnEnable"); }
    void Start() override { log->Add(Name() + ".Start"); }
    void Update() override { log->Add(Name() + ".Update"); }
    void LateUpdate() override { log->Add(Name() + ".LateUpdate"); }
    void OnDisable() override { log->Add(Name() + ".OnDisable"); }
    void OnGUI() override { log->Add(Name() + ".OnGUI"); }
    void OnDestroy() override { log->Add(Name() + ".OnDestroy"); }
};
