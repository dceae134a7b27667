/*
 * Carries what a run needs to be repeated into a recording and back out again. Going in, the run's
 * options, seed and data folder become a header, and outcomes that no input event carries (remote
 * configuration answers, card and rating decisions) are noted as they happen. Coming out, the
 * header is written over the command line and the noted outcomes are handed to the same callbacks.
 * Card and rating outcomes travel as plain strings with a prefix, and each replaying presenter
 * picks its own from the frame's shared list.
 */
#include "app/Replays.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string_view>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/StateHash.h"
#include "engine/device/Application.h"
#include "engine/device/DataFolderLock.h"
#include "engine/replay/DataFolderCopy.h"
#include "engine/window/ModalOverlay.h"

#ifndef EGGSCEND_BUILD_ID
// Two builds without an id both count as "unknown", so a replay between them logs no difference.
#define EGGSCEND_BUILD_ID "unknown"
#endif

// The seed and hash interval settled here are also written back to `cl`, so this must run before
// the caller seeds the random generator and sets the interval; otherwise the header would describe
// another run.
std::optional<engine::replay::Header> RecordingHeader(CommandLine& cl, const std::string& dataFolder, std::string& error) {
    engine::replay::Header header;
    header.build = EGGSCEND_BUILD_ID;
    // random_device yields 32 bits a call, so two draws are joined into a 64-bit seed.
    if (!cl.seed) cl.seed = (static_cast<unsigned long long>(std::random_device{}()) << 32) | std::random_device{}();
    header.seed = *cl.seed;
    bool windowed = !cl.headless;
    // PrepareReplay looks these up by the same keys, so a key renamed here must be renamed there
    // too.
    header.options = {
        {"windowed", windowed},
        {"screen", {windowed ? cl.windowWidth : cl.screenWidth, windowed ? cl.windowHeight : cl.screenHeight}},
        {"hashEvery", cl.hashEvery >= 0 ? cl.hashEvery : engine::StateHashTrace::kDefaultInterval},
        {"scene", cl.scene},
        {"remoteConfig", cl.remoteConfigUrl},
        {"adsDemo", windowed && std::getenv("EGGSCEND_ADS_DEMO") ? std::getenv("EGGSCEND_ADS_DEMO") : ""},
        // The saves are sealed with a key of the device's: the replay needs it to read them.
        {"device", engine::SystemInfo::deviceUniqueIdentifier()},
    };
    if (cl.hashEvery < 0) cl.hashEvery = engine::StateHashTrace::kDefaultInterval;
    if (!engine::replay::SnapshotFolder(dataFolder, engine::DataFolderLock::kFileName, header.dataFolder, error))
        return std::nullopt;
    return header;
}

// Must run before the data path is set and the folder locked, since it may choose the folder. On
// failure `cl` can already be partly rewritten, so the caller has to give up the run.
std::optional<engine::replay::Recording> PrepareReplay(CommandLine& cl, std::string& madeFolder, std::string& error) {
    auto recording = engine::replay::Read(cl.replayPath, error);
    if (!recording) return std::nullopt;
    const nlohmann::json& options = recording->header.options;
    // A different build is logged and not refused; the hash checks then show whether the run still
    // matches.
    if (recording->header.build != EGGSCEND_BUILD_ID)
        engine::Debug::Log("replay: recorded by build " + recording->header.build + ", replayed by " +
                                  EGGSCEND_BUILD_ID);
    cl.seed = recording->header.seed;
    cl.screenWidth = options["screen"][0].get<int>();
    cl.screenHeight = options["screen"][1].get<int>();
    // A window size asked for on the command line wins, but the recorded screen size stays in
    // `cl.screenWidth` and `cl.screenHeight`.
    if (!cl.windowAsked) {
        cl.windowWidth = cl.screenWidth;
        cl.windowHeight = cl.screenHeight;
    }
    cl.hashEvery = options.value("hashEvery", engine::StateHashTrace::kDefaultInterval);
    cl.scene = options.value("scene", "");
    cl.remoteConfigUrl = options.value("remoteConfig", "");
    // Cleared when the recording had none, so a value in the replaying shell's environment cannot
    // change the run.
    if (std::string demo = options.value("adsDemo", ""); !demo.empty()) setenv("EGGSCEND_ADS_DEMO", demo.c_str(), 1);
    else unsetenv("EGGSCEND_ADS_DEMO");
    // Read by whatever asks for the identifier later, before the saves are opened.
    if (std::string device = options.value("device", ""); !device.empty()) setenv("EGGSCEND_DEVICE_ID", device.c_str(), 1);
    if (cl.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "eggscend-replay-XXXXXX").string();
        // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a data folder for the replay";
            return std::nullopt;
        }
        // Handed to the caller before the files are restored, so the folder is removed even when
        // restoring fails.
        cl.dataDir = madeFolder = pattern;
    }
    if (!engine::replay::RestoreFolder(recording->header.dataFolder, cl.dataDir, error)) return std::nullopt;
    return recording;
}

// `text` holds the error of a failed fetch, or the JSON that OutcomeOf parses again for a
// successful one.
engine::replay::Fetched FetchedOf(const sdk::remoteconfig::FetchOutcome& outcome) {
    if (!outcome.ok) return {false, outcome.error};
    return {true, nlohmann::json{{"assignmentId", outcome.assignmentId}, {"settings", outcome.settings}}.dump()};
}

sdk::remoteconfig::FetchOutcome OutcomeOf(const engine::replay::Fetched& fetched) {
    if (fetched.ok) return sdk::remoteconfig::DesktopConfigManager::Parse(fetched.text);
    sdk::remoteconfig::FetchOutcome failed;
    failed.error = fetched.text;
    return failed;
}

void RecordRemoteAnswers(ServiceSettings& services, engine::replay::Recorder& recorder) {
    // The recorder is captured by reference and must outlive the services that call this.
    services.remoteConfigAnswered = [&recorder](const sdk::remoteconfig::FetchOutcome& outcome) {
        recorder.NoteFetched(FetchedOf(outcome));
    };
}

void ReplayRemoteAnswers(ServiceSettings& services, engine::replay::Replayer& replayer) {
    services.remoteConfigReplayed = [&replayer]() -> std::optional<sdk::remoteconfig::FetchOutcome> {
        std::optional<engine::replay::Fetched> next = replayer.NextFetched();
        if (!next) return std::nullopt;
        return OutcomeOf(*next);
    };
}

void RecordedAdCards::Present(const sdk::ads::AdCard& card, sdk::ads::AdCardResult result) {
    auto wrap = [this](std::function<void()> taken, const char* outcome) -> std::function<void()> {
        // An empty callback stays empty: wrapped, it would look set to the presenter and throw
        // when called.
        if (!taken) return nullptr;
        // `note_` is copied into the callback, which therefore does not depend on this presenter
        // still existing.
        return [note = note_, taken = std::move(taken), outcome] {
            // Noted first, so the outcome precedes any that the callback itself brings about.
            note(outcome);
            taken();
        };
    };
    shown_->Present(card, {wrap(std::move(result.earnedReward), "card_earned"), wrap(std::move(result.closed), "card_closed")});
}

ReplayedAdCards::ReplayedAdCards(std::function<const std::vector<std::string>&()> outcomes)
    : outcomes_(std::move(outcomes)) {
    // The overlay captures `this`, so the destructor has to remove it.
    overlay_ = engine::ModalOverlays::Add([this] { return TakeOutcomes(); });
}

ReplayedAdCards::~ReplayedAdCards() { engine::ModalOverlays::Remove(overlay_); }

bool ReplayedAdCards::TakeOutcomes() {
    for (const std::string& outcome : outcomes_()) {
        if (outcome.rfind("card_", 0) != 0) continue;  // another overlay's
        if (!shown_) {
            engine::Debug::LogError("replay: the recording took " + outcome + " where no card is shown");
            continue;
        }
        // A reward leaves the card up: "card_earned" followed by "card_closed" calls both
        // callbacks of one card.
        if (outcome == "card_earned" && shown_->earnedReward) shown_->earnedReward();
        if (outcome == "card_closed") {
            // The card is cleared before its callback runs, because the callback may present the
            // next card, which a later reset would wipe out.
            auto closed = std::move(shown_->closed);
            shown_.reset();
            if (closed) closed();
        }
    }
    return false;  // nothing drawn: the game's input stays the recording's
}

namespace {
constexpr std::string_view kRatingOutcome = "rating_";
}

void RecordedRatingDialog::Show(std::function<void(int stars)> closed) {
    // Unlike a card's callbacks, the answer is noted even when `closed` is empty. Four stars
    // become "rating_4".
    shown_->Show([note = note_, closed = std::move(closed)](int stars) {
        note(std::string(kRatingOutcome) + std::to_string(stars));
        if (closed) closed(stars);
    });
}

ReplayedRatingDialog::ReplayedRatingDialog(std::function<const std::vector<std::string>&()> outcomes)
    : outcomes_(std::move(outcomes)) {
    overlay_ = engine::ModalOverlays::Add([this] { return TakeOutcomes(); });
}

ReplayedRatingDialog::~ReplayedRatingDialog() { engine::ModalOverlays::Remove(overlay_); }

bool ReplayedRatingDialog::TakeOutcomes() {
    for (const std::string& outcome : outcomes_()) {
        if (outcome.rfind(kRatingOutcome, 0) != 0) continue;  // another overlay's
        int stars = -1;
        std::string_view digits = std::string_view(outcome).substr(kRatingOutcome.size());
        auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), stars);
        // The whole rest of the string must be a number from 0 to 5: "rating_4" gives 4, while
        // "rating_", "rating_4x" and "rating_7" are logged and skipped.
        if (failed != std::errc() || end != digits.data() + digits.size() || stars < 0 || stars > 5) {
            engine::Debug::LogError("replay: the recording gave the rating dialog " + outcome);
            continue;
        }
        if (!closed_) {
            engine::Debug::LogError("replay: the recording took " + outcome + " where no rating dialog is shown");
            continue;
        }
        // Emptied before the call, so the callback can show the dialog again, and a second answer
        // without a new dialog is reported as an error.
        std::exchange(closed_, nullptr)(stars);
    }
    return false;  // nothing drawn: the game's input stays the recording's
}

int ReportReplay(bool differs, const std::string& difference, size_t hashes, size_t frames) {
    if (differs) {
        std::fprintf(stderr, "eggscend: the replay differs from its recording at %s\n", difference.c_str());
        return kReplayDiffersExitCode;
    }
    std::printf("replay matched: %zu state hashes over %zu frames\n", hashes, frames);
    return 0;
}
