// eggscend: the game in a window, or headless for tests, bots and benchmarks.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AdsComposition.h"
#include "app/AndroidComposition.h"
#include "app/CommandLine.h"
#include "app/Composition.h"
#include "app/DebugOverlays.h"
#include "app/Replays.h"
#include "app/presenters/AdCardPresenter.h"
#include "app/presenters/RatingDialogPresenter.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/HandOver.h"
#include "engine/core/Random.h"
#include "engine/core/StateHash.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/DataFolderLock.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Screen.h"
#include "engine/replay/Recorder.h"
#include "engine/replay/Replayer.h"
#include "engine/window/ModalOverlay.h"
#include "engine/window/WindowDriver.h"
#include "game/bot/Bots.h"
#include "game/data/GameData.h"
#include "game/determinism/GameStateHash.h"
#include "game/scripting/BotCommands.h"
#include "game/scripting/RecordCommands.h"
#include "game/scenes/GameScenes.h"

namespace {

void RegisterEverything(Bots& bots) {
    RegisterStartScene();
    RegisterGameScenes();
    RegisterRecordCommands();
    RegisterBotCommands(bots);
    RegisterActivateCommand();
    RegisterServiceCommands();
    RegisterAdsCommands();
    RegisterGameStateHash();
}

// Counts level ends for --levels and the bot's summary line. A completed level counts as done
// for --levels once its save is asked for (the run's end waits for it to be on the disk), so the
// next start continues after it.
struct LevelTally {
    int completed = 0;
    int failed = 0;
    bool saving = false;  // a level was completed and its save is not asked for yet
    std::string saveError;  // the save of a completed level failed: why
    double lastCompleted = 0.0;  // game time of the last completed level, or of the start
    size_t platforms = 0;        // of the tower built last
    int listener = 0;
    LevelTally() {
        // The lines it counts, no others: a listener of every line would have each tower's whole
        // list of platforms traced.
        listener = engine::Trace::AddListener({"save_queued", "save_failed", "level_built", "level_end"},
                                              [this](const engine::Trace::Fields& line) {
            if (line["event"] == "save_queued") saving = false;
            // Every save after a completed level holds that level: its failure, reported at a
            // later frame or at the run's end, means the level is not on the disk.
            if (line["event"] == "save_failed" && completed > 0 && saveError.empty()) saveError = line["error"].get<std::string>();
            if (line["event"] == "level_built") platforms = line["levelSize"].get<size_t>();
            if (line["event"] != "level_end") return;
            bool success = line["success"] == true;
            (success ? completed : failed) += 1;
            saving = saving || success;
            if (success) lastCompleted = engine::Time::time;
        });
    }
    bool Done(int levels) const { return completed >= levels && !saving; }
    // No level completed for longer than a few climbs of the current tower take the bot (about a
    // second a platform): a bot that cannot win stops instead of playing on for ever.
    bool Stalled() const { return engine::Time::time - lastCompleted > 180.0 + 2.0 * static_cast<double>(platforms); }
    ~LevelTally() { engine::Trace::RemoveListener(listener); }
};

// Checks what the run will need before anything is written.
bool Prepare(const CommandLine& cl, const engine::Engine& engine, std::optional<engine::Script>& script,
             std::string& error) {
    if (!cl.scene.empty() && engine.BuildIndexOf(cl.scene) < 0) {
        error = "no scene named " + cl.scene;
        return false;
    }
    if (!cl.scriptPath.empty()) {
        script = engine::Script::Load(cl.scriptPath, error);
        if (!script) return false;
    }
    if (!cl.tracePath.empty()) {
        auto folder = std::filesystem::path(cl.tracePath).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder)) {
            error = "cannot write the trace " + cl.tracePath + ": no folder " + folder.string();
            return false;
        }
    }
    // The data folder named on the command line, else by the environment, must be a folder.
    const char* fromEnvironment = std::getenv("EGGSCEND_DATA_DIR");
    std::string dataDir = !cl.dataDir.empty() ? cl.dataDir : fromEnvironment ? fromEnvironment : "";
    std::error_code status;
    if (!dataDir.empty() && std::filesystem::exists(dataDir, status) && !std::filesystem::is_directory(dataDir, status)) {
        error = (cl.dataDir.empty() ? "EGGSCEND_DATA_DIR " : "--data-dir ") + dataDir + " is not a folder";
        return false;
    }
    return true;
}

void PrintSummary(const LevelTally& tally, std::chrono::steady_clock::time_point started) {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("levels completed %d, failures %d, game seconds %.1f, wall seconds %.2f\n", tally.completed,
                tally.failed, engine::Time::time, wall);
}

// A run with --levels that reached its limit first (--seconds, --frames, or else a stretch without
// a completed level, so a bot that cannot win never runs forever).
constexpr int kLevelsNotReachedExitCode = 4;
// A run with --levels in which a completed level could not be saved: it stops there, since no
// later level can count either.
constexpr int kLevelNotSavedExitCode = 5;
// Another game holds the data folder: two games on one folder would overwrite each other's saves.
constexpr int kDataFolderInUseExitCode = 6;
// The trace (--trace) could not be written to its end: what a test or a bot reads of the run is
// incomplete.
constexpr int kTraceNotWrittenExitCode = 7;

std::string CompletedLevels(int count) {
    return std::to_string(count) + (count == 1 ? " completed level" : " completed levels");
}

// A save after a completed level failed: says what the disk holds now that the run's last save
// (the quit's) is done, which may have written the level after all.
void ReportFailedSave(const std::string& why) {
    int reached = GameData::GetLevel();
    std::optional<int> stored = GameData::StoredLevel();
    if (stored && *stored >= reached) {
        std::fprintf(stderr,
                     "eggscend: a save after a completed level failed (%s), so the run stopped; a later save wrote "
                     "it: the save file holds %s\n",
                     why.c_str(), CompletedLevels(*stored).c_str());
        return;
    }
    std::string holds = stored ? CompletedLevels(*stored) : "no record that loads";
    std::fprintf(stderr, "eggscend: the record of %s could not be saved (the save file holds %s): %s\n",
                 CompletedLevels(reached).c_str(), holds.c_str(), why.c_str());
}

int RunHeadless(engine::Engine& engine, const CommandLine& cl, std::optional<engine::Script> script, Bots& bots) {
    auto started = std::chrono::steady_clock::now();
    LevelTally tally;

    engine::HeadlessOptions options;
    options.seconds = cl.seconds;
    options.frames = cl.frames;
    options.script = std::move(script);
    options.beforeFrame = [&bots] { bots.BeforeFrame(); };
    bool unlimited = options.seconds <= 0.0 && options.frames <= 0 && !options.script;
    if (cl.levels > 0) {
        bool guard = unlimited;
        options.shouldStop = [&tally, &cl, guard] {
            return tally.Done(cl.levels) || !tally.saveError.empty() || (guard && tally.Stalled());
        };
    } else if (unlimited) {
        options.seconds = 10.0;  // never endless
    }
    engine::HeadlessResult result = engine::RunHeadless(engine, options);
    if (result.exitCode != 0) std::fprintf(stderr, "eggscend: %s\n", result.message.c_str());
    if (cl.autoplay || cl.levels > 0) PrintSummary(tally, started);
    if (result.exitCode == 0 && cl.levels > 0 && !tally.saveError.empty()) {
        ReportFailedSave(tally.saveError);
        return kLevelNotSavedExitCode;
    }
    if (result.exitCode == 0 && cl.levels > 0 && !tally.Done(cl.levels)) {
        std::fprintf(stderr, "eggscend: the run's limit came after %.1f game seconds, before %d completed levels\n",
                     engine::Time::time, cl.levels);
        return kLevelsNotReachedExitCode;
    }
    return result.exitCode;
}

// A window's fixed step, 0 for the measured frame time. A script plays at the headless run's step
// unless --step says otherwise, so a headless run with the same seed and screen finds the same
// moments; the script's end does not end the run (the screenshot or --seconds does). A recording
// keeps the measured frame times instead: the script then plays at a person's pace, uneven frames
// and all, and the replay plays them as they came.
float WindowStep(const CommandLine& cl) {
    if (cl.step > 0.0f) return cl.step;
    return !cl.scriptPath.empty() && cl.recordPath.empty() ? 1.0f / 60.0f : 0.0f;
}

// In a window a script runs before each frame as headless, beside the player's own input; a timed
// out `until` is logged and the play goes on.
int RunWindowed(engine::Engine& engine, const CommandLine& cl, std::optional<engine::Script> script, Bots& bots) {
    engine::WindowOptions options;
    options.width = cl.windowWidth;
    options.height = cl.windowHeight;
    options.screenshotPath = cl.screenshotPath;
    options.seconds = static_cast<float>(cl.seconds);
    options.fixedStep = WindowStep(cl);
    options.mute = cl.mute;
    options.gles = cl.gles;
    auto shared = std::make_shared<std::optional<engine::Script>>(std::move(script));
    return engine::RunWindowed(engine, options, [shared, &bots] {
        auto& running = *shared;
        if (running && running->Advance() == engine::Script::Status::TimedOut) {
            engine::Debug::LogError("script: " + running->failure());
            running.reset();
        }
        // A script's quit is the game's own: raised after this frame, as the back key's.
        if (running && running->quitRequested()) {
            running->ClearQuitRequest();
            engine::Application::Quit();
        }
        bots.BeforeFrame();
    });
}

// The recorded frames in order, each checked against its recorded hashes as it ends.
int RunReplay(engine::Engine& engine, const CommandLine& cl, engine::replay::Replayer& replayer) {
    if (cl.headless) {
        engine::replay::RunHeadless(engine, replayer);
    } else {
        engine::WindowOptions options;
        options.width = cl.windowWidth;
        options.height = cl.windowHeight;
        options.mute = cl.mute;
        options.gles = cl.gles;
        size_t next = 0;
        bool checked = true;  // the frame before passed its check
        int code = engine::RunReplayWindowed(engine, options, [&]() -> float {
            if (next > 0) checked = replayer.AfterFrame(next - 1);
            if (!checked || next == replayer.frames()) return -1.0f;
            return replayer.BeforeFrame(next++);
        });
        if (code != 0) return code;
        if (checked && next < replayer.frames()) {
            std::fprintf(stderr, "eggscend: the window closed at frame %zu of the replay's %zu\n", next, replayer.frames());
            return 1;
        }
    }
    return ReportReplay(replayer.differs(), replayer.difference(), replayer.hashesChecked(), replayer.frames());
}


// Says why the run cannot start; the exit code of bad input.
int Refuse(const std::string& why) {
    std::fprintf(stderr, "eggscend: %s\n", why.c_str());
    return 2;
}

// A folder the run made for itself, removed when the run ends, however it ends.
struct MadeFolder {
    std::string path;
    MadeFolder() = default;
    MadeFolder(const MadeFolder&) = delete;
    MadeFolder& operator=(const MadeFolder&) = delete;
    ~MadeFolder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

// False, saying so, when another game holds the data folder; a folder that cannot be locked
// is only warned about.
bool Holds(const engine::DataFolderLock& lock, const std::string& folder) {
    if (lock.status() == engine::DataFolderLock::Status::InUse) {
        std::string holder = lock.holder().empty() ? "" : " (" + lock.holder() + ")";
        std::fprintf(stderr,
                     "eggscend: the game is already running with the data folder %s%s; close it first, or start "
                     "this one with another --data-dir\n",
                     folder.c_str(), holder.c_str());
        return false;
    }
    if (lock.status() == engine::DataFolderLock::Status::Unavailable) {
        engine::Debug::LogWarning("The data folder is not locked against a second game: " + lock.why());
    }
    return true;
}

// The human-model bot plays with the run's seed, also when a script chooses it later.
void StartBots(Bots& bots, const CommandLine& cl) {
    HumanBot::Settings human;
    human.seed = cl.seed.value_or(1);
    bots.SetHumanSettings(human);
    if (cl.autoplay) bots.Choose(cl.humanBot ? Bots::Choice::Human : Bots::Choice::Win);
}

void HandleQuit(const CommandLine& cl) {
    // The quit request waits for the preferences' writes, as GameData's handler waits for the saves.
    engine::Application::AddQuitHandler([] {
        engine::PlayerPrefs::Save();
        return true;
    });
    // A signal ends the run through the quit request, which keeps what the game holds.
    engine::Application::QuitOnSignals();
    // Headless, the writers' outcomes land at moments fixed on the game clock, so a run repeats; in
    // the window they land as soon as they are done, and no frame waits for the disk. A window at a
    // fixed step (--step, a page's ?step=, a script's) repeats as headless does.
    engine::HandOver::SetRealTime(!cl.headless && WindowStep(cl) <= 0.0f);
}

bool RecordedInAWindow(const engine::replay::Recording& recording) {
    return recording.header.options.value("windowed", false);
}

// The services as this run composes them. A recording (`recorder`) notes its cards' outcomes; a
// replay composes them as its recording did (a window's card presenter, its ads demo), and both
// land their fetches at fixed points of the clock.
ServiceSettings ServicesFor(const CommandLine& cl, const std::string& dataFolder, engine::replay::Recorder* recorder,
                            const engine::replay::Recording* recording, std::optional<engine::replay::Replayer>& replayer,
                            Bots& bots) {
    ServiceSettings services;
    services.dataFolder = dataFolder;
    services.windowed = !cl.headless || (recording && RecordedInAWindow(*recording));
    services.recording = recorder || recording;
    services.fixedStep = WindowStep(cl) > 0.0f;
    services.remoteConfigUrl = cl.remoteConfigUrl;
    if (!cl.headless) services.ratingPresenter = std::make_shared<RatingDialogPresenter>();
    // The bot cannot press a card's close control, so with it a card closes itself.
    if (!cl.headless) services.adPresenter = std::make_shared<AdCardPresenter>(cl.autoplay);
    if (recorder && services.adPresenter) {
        services.adPresenter = std::make_shared<RecordedAdCards>(
            services.adPresenter, [recorder](const std::string& outcome) { recorder->Note(outcome); });
    }
    if (recorder && services.ratingPresenter) {
        services.ratingPresenter = std::make_shared<RecordedRatingDialog>(
            services.ratingPresenter, [recorder](const std::string& outcome) { recorder->Note(outcome); });
    }
    if (recorder) RecordRemoteAnswers(services, *recorder);
    if (replayer) ReplayRemoteAnswers(services, *replayer);
    // A window's recording took its cards' and its rating dialog's decisions in its frames: the
    // replay takes them there.
    if (recording && RecordedInAWindow(*recording)) {
        auto outcomes = [&replayer]() -> const std::vector<std::string>& { return replayer->outcomes(); };
        services.adPresenter = std::make_shared<ReplayedAdCards>(outcomes);
        services.ratingPresenter = std::make_shared<ReplayedRatingDialog>(outcomes);
    }
    services.adsDebug = cl.adsDebug;
    services.stopBot = [&bots] { bots.Choose(Bots::Choice::Off); };
    return services;
}

// Closes the trace; a trace that could not be written to its end fails a run that did not fail.
int CloseTrace(int code) {
    engine::Trace::Close();
    if (std::string failure = engine::Trace::WriteFailure(); !failure.empty()) {
        std::fprintf(stderr, "eggscend: cannot write the trace %s; it stops there\n", failure.c_str());
        if (code == 0) code = kTraceNotWrittenExitCode;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) is a write error like any other, reported by whatever wrote
    // (a save, the preferences, the trace, the analytics log), never a signal that ends the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    auto cl = ParseCommandLine(argc, argv, error);
    if (!cl) {
        std::fprintf(stderr, "eggscend: %s\n%s", error.c_str(), Usage().c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    MadeFolder madeFolder;  // a replay's own data folder
    std::optional<engine::replay::Recording> recording;
    if (!cl->replayPath.empty() && !(recording = PrepareReplay(*cl, madeFolder.path, error))) return Refuse(error);
    engine::Engine engine;
    Bots bots;
    RegisterEverything(bots);  // script commands must be known before the script is checked
    std::optional<engine::Script> script;
    if (!Prepare(*cl, engine, script, error)) return Refuse(error);
    if (!cl->dataDir.empty()) engine::Application::SetDataPath(cl->dataDir);
    // Held until the process ends; taken before anything of the folder (or the trace) is touched.
    std::string dataFolder = engine::Application::persistentDataPath();
    engine::DataFolderLock folderLock(dataFolder);
    if (!Holds(folderLock, dataFolder)) return kDataFolderInUseExitCode;
    std::optional<engine::replay::Header> header;
    if (!cl->recordPath.empty() && !(header = RecordingHeader(*cl, dataFolder, error))) return Refuse(error);
    if (cl->seed) engine::Random::InitState(*cl->seed);
    if (cl->hashEvery >= 0) engine::StateHashTrace::SetInterval(cl->hashEvery);
    StartBots(bots, *cl);
    if (!cl->tracePath.empty() && !engine::Trace::Open(cl->tracePath)) return Refuse("cannot write the trace " + cl->tracePath);
    HandleQuit(*cl);

    engine::replay::Recorder recorder;
    std::optional<engine::replay::Replayer> replayer;
    if (recording) replayer.emplace(*recording);
    ComposeServices(ServicesFor(*cl, dataFolder, header ? &recorder : nullptr, recording ? &*recording : nullptr, replayer, bots));
    // A window's recording took its cards' decisions in its frames: a headless replay draws them too.
    if (replayer && RecordedInAWindow(*recording) && cl->headless) engine.endDraw = [] { engine::ModalOverlays::DrawAll(); };

    int code = 0;
    if (cl->headless) engine::Screen::SetSize(cl->screenWidth, cl->screenHeight);
    engine.LoadSceneNow(engine.BuildIndexOf(cl->scene.empty() ? "Start" : cl->scene));
    if (cl->debugOverlays) AddDebugOverlays();
    // The bots' commands only start and steer input, which is recorded as it comes.
    if (header && !recorder.Start(engine, cl->recordPath, *header, {"autoplay", "human_bot"}, error)) {
        code = Refuse(error);
    } else if (replayer) {
        code = RunReplay(engine, *cl, *replayer);
    } else if (cl->headless) {
        code = RunHeadless(engine, *cl, std::move(script), bots);
    } else {
        code = RunWindowed(engine, *cl, std::move(script), bots);
    }
    if (header && !recorder.Finish(error)) {
        std::fprintf(stderr, "eggscend: %s\n", error.c_str());
        if (code == 0) code = kTraceNotWrittenExitCode;
    }
    EndServices();
    return CloseTrace(code);
}
