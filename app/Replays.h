#pragma once
// --record and --replay: what the command line makes of a replay file.
#include <optional>
#include <string>

#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "app/Composition.h"
#include "engine/replay/Recorder.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/Replayer.h"
#include "sdk/ads/AdPresenter.h"
#include "sdk/review/ReviewManager.h"

namespace engine {
class Engine;
}

// A replay that parted from its recording.
constexpr int kReplayDiffersExitCode = 8;

// The header of a recording of this run: the build, the seed (chosen now when none was given, and
// then used), the options that shape the run and the data folder's files as the run starts.
std::optional<engine::replay::Header> RecordingHeader(CommandLine& cl, const std::string& dataFolder, std::string& error);

// Reads the file and turns the command line into its recorded run: the seed, the screen, the
// start scene, the hash interval, and a fresh data folder (--data-dir, else a new temporary one,
// `madeFolder`) holding the recorded files.
std::optional<engine::replay::Recording> PrepareReplay(CommandLine& cl, std::string& madeFolder, std::string& error);

// The remote configuration's answers: a recording keeps each fetch's outcome in the frame it
// completes; a replay hands them back to its fetches in their order, so it needs no server (the
// answer is checked again as the server's would be).
void RecordRemoteAnswers(ServiceSettings& services, engine::replay::Recorder& recorder);
void ReplayRemoteAnswers(ServiceSettings& services, engine::replay::Replayer& replayer);
engine::replay::Fetched FetchedOf(const sdk::remoteconfig::FetchOutcome& outcome);
sdk::remoteconfig::FetchOutcome OutcomeOf(const engine::replay::Fetched& fetched);

// A window's advertisement cards, recorded: the person's (or the card's own) decisions on them
// reach the game through no input event, so each is noted in the frame it is taken.
class RecordedAdCards : public sdk::ads::AdPresenter {
public:
    RecordedAdCards(std::shared_ptr<sdk::ads::AdPresenter> shown, std::function<void(const std::string&)> note)
        : shown_(std::move(shown)), note_(std::move(note)) {}
    void Present(const sdk::ads::AdCard& card, sdk::ads::AdCardResult result) override;
    void SetBanners(std::vector<sdk::ads::VisibleBanner> banners) override { shown_->SetBanners(std::move(banners)); }

private:
    std::shared_ptr<sdk::ads::AdPresenter> shown_;
    std::function<void(const std::string&)> note_;
};

// The cards of a window's recording, replayed: each decision is taken again in its recorded frame,
// at the place in the frame where the window's cards take theirs (the overlays' drawing).
class ReplayedAdCards : public sdk::ads::AdPresenter {
public:
    explicit ReplayedAdCards(std::function<const std::vector<std::string>&()> outcomes);
    ~ReplayedAdCards() override;
    void Present(const sdk::ads::AdCard&, sdk::ads::AdCardResult result) override { shown_ = std::move(result); }
    void SetBanners(std::vector<sdk::ads::VisibleBanner>) override {}

private:
    bool TakeOutcomes();
    std::function<const std::vector<std::string>&()> outcomes_;
    std::optional<sdk::ads::AdCardResult> shown_;
    int overlay_ = 0;
};

// A window's rating dialog, recorded: the stars given (0 for "Not now") reach the game through no
// input event (the dialog has the window's input while it is up), so the answer is noted in the
// frame it is given, as "rating_N".
class RecordedRatingDialog : public sdk::review::RatingDialogPresenter {
public:
    RecordedRatingDialog(std::shared_ptr<sdk::review::RatingDialogPresenter> shown,
                         std::function<void(const std::string&)> note)
        : shown_(std::move(shown)), note_(std::move(note)) {}
    void Show(std::function<void(int stars)> closed) override;

private:
    std::shared_ptr<sdk::review::RatingDialogPresenter> shown_;
    std::function<void(const std::string&)> note_;
};

// The rating dialog of a window's recording, replayed: the recorded answer is given again in its
// frame, at the place where the window's dialog gives its own (the overlays' drawing).
class ReplayedRatingDialog : public sdk::review::RatingDialogPresenter {
public:
    explicit ReplayedRatingDialog(std::function<const std::vector<std::string>&()> outcomes);
    ~ReplayedRatingDialog() override;
    void Show(std::function<void(int stars)> closed) override { closed_ = std::move(closed); }

private:
    bool TakeOutcomes();
    std::function<const std::vector<std::string>&()> outcomes_;
    std::function<void(int)> closed_;
    int overlay_ = 0;
};

// Says how the replay went; the exit code.
int ReportReplay(bool differs, const std::string& difference, size_t hashes, size_t frames);
