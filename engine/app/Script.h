#pragma once
// Scripted input and test commands for headless runs: JSON lines executed in order.
//
//   {"wait": 1.5}                                   seconds of the unscaled clock (it runs on
//                                                   while the game is paused)
//   {"tap": [540, 960]}                             press and release, screen pixels from the top-left
//   {"drag": {"from": [x, y], "to": [x, y], "seconds": 0.5}}
//   {"touch": {"from": [x, y], "to": [x, y], "seconds": 0.5, "hold": 0.1}}   a touch that begins,
//                                                   rests for the hold (optional), moves and ends
//   {"press": "ObjectName"}                         taps the centre of that object's active button
//   {"set_pref": {"key": "K", "value": 1}}
//   {"load_scene": "Game"}
//   {"until": {"event": "level_end", "success": true}, "timeout": 30}
//   {"quit": true}
//   {"back": true}                                  the platform's back key
//   {"focus": false}                                the app loses (false) or regains (true) the focus
//   {"resize": [720, 1280]}                         the screen's new size (headless; a window keeps its own)
// plus the commands the game registers (ScriptCommands). docs/scripting.md lists them all.
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Script {
public:
    struct Command {
        int line;  // 1-based line in the file
        std::string name;
        nlohmann::json value;
        double timeout = 0.0;  // for until
    };

    // Reads and checks every line; on failure `error` says which line and why.
    static std::optional<Script> Load(const std::string& path, std::string& error);
    static std::optional<Script> Parse(const std::string& text, std::string& error);

    enum class Status { Running, Finished, TimedOut };

    // Called before every frame: injects this frame's input and runs due commands.
    Status Advance();
    // Why the run stopped (a time-out of until).
    const std::string& failure() const { return failure_; }
    bool quitRequested() const { return quitRequested_; }
    void ClearQuitRequest() { quitRequested_ = false; }

    // Sees every command that acts on the game other than by input or waiting (set_pref,
    // load_scene and the game's registered commands) as it begins: a recording keeps them.
    using CommandObserver = std::function<void(const std::string& name, const nlohmann::json& value)>;
    static void SetCommandObserver(CommandObserver observer);

    ~Script();
    Script() = default;
    Script(Script&& other) noexcept;
    Script& operator=(Script&& other) noexcept;

private:
    // One row of the built-in commands: the check at load, the start (true when it finished at
    // once) and, for commands that span frames, the step of each later frame (true when done).
    struct BuiltIn {
        const char* name;
        std::string (*check)(const nlohmann::json& value);
        bool (Script::*begin)(const Command& command);
        bool (Script::*next)();
    };
    static const BuiltIn* FindBuiltIn(const std::string& name);
    static std::string Check(const std::string& name, const nlohmann::json& value);

    bool Begin(const Command& command);
    bool BeginWait(const Command& command);
    bool BeginTap(const Command& command);
    bool BeginPress(const Command& command);
    bool BeginStroke(const Command& command);
    bool BeginSetPref(const Command& command);
    bool BeginLoadScene(const Command& command);
    bool BeginQuit(const Command& command);
    bool BeginBack(const Command& command);
    bool BeginFocus(const Command& command);
    bool BeginResize(const Command& command);
    bool BeginUntil(const Command& command);
    bool Continue();
    bool NextWait();
    bool NextStroke();
    bool NextPress();
    bool NextUntil();
    void StopListening();
    void RecordLine(const nlohmann::ordered_json& line);
    void ReportError(const Command& command, const std::string& message);

    std::vector<Command> commands_;
    size_t next_ = 0;
    const Command* running_ = nullptr;
    bool (Script::*step)() = nullptr;  // the running command's step

    // State of the running command.
    double startTime_ = 0.0;
    double duration_ = 0.0;
    double hold_ = 0.0;  // a stroke's rest at its start point before it moves
    int step_ = 0;
    static constexpr int kAwaitingSettle = -1;  // a press waiting for its button to settle
    const Command* pressed_ = nullptr;          // the press command under way
    glm::vec2 from_{0.0f}, to_{0.0f};
    bool touch_ = false;
    int listener_ = 0;
    bool matched_ = false;
    // Scripts with an until keep the trace lines of the current frame (see BeginUntil).
    int recorder_ = 0;
    long long recordedFrame_ = -1;
    std::vector<nlohmann::ordered_json> recordedLines_;

    bool quitRequested_ = false;
    std::string failure_;
};

}  // namespace engine
