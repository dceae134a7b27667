#pragma once
// The one place that chooses the SDK implementations and hands them to the platform services.
// The executable calls ComposeServices once, after the engine exists and before the first scene
// loads; tests call it with their own settings, and EndServices in their tear-down.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/Host.h"
#include "sdk/ads/AdPresenter.h"
#include "sdk/remoteconfig/DesktopConfigManager.h"
#include "sdk/review/ReviewManager.h"

struct ServiceSettings {
    std::string dataFolder;  // the stand-ins' own files
    bool recording = false;  // --record, --replay: a fetch lands at its fixed point, as headless, not when it comes
    bool windowed = false;   // a window: its looks (advertisement card, rating dialog), real-time hand-overs
    bool fixedStep = false;  // a window at a fixed step (--step): its fetches land at their fixed point, as headless
    bool adsDebug = false;   // the ads manager's debug switch (--ads-debug, EGGSCEND_ADS_DEBUG=1)
    // The window's look of a shown advertisement and of banners; none headless.
    std::shared_ptr<sdk::ads::AdPresenter> adPresenter;
    // Remote configuration: the address (--remote-config, EGGSCEND_REMOTE_CONFIG_URL; empty: none),
    // the fetch's time-out, and trusted certificates for https (empty: the system's).
    std::string remoteConfigUrl;
    double remoteConfigTimeoutSeconds = 5.0;
    std::string remoteConfigCaCertPath;
    // A recording's and a replay's hold on the remote configuration's answers (see
    // sdk::remoteconfig::DesktopConfigSettings); unset, the server answers and nothing sees it.
    std::function<void(const sdk::remoteconfig::FetchOutcome&)> remoteConfigAnswered;
    std::function<std::optional<sdk::remoteconfig::FetchOutcome>()> remoteConfigReplayed;
    // The window's rating dialog; none headless (the review launch then ends after a second).
    std::shared_ptr<sdk::review::RatingDialogPresenter> ratingPresenter;
    // Stops the bot that plays, if any: the ads demo's failure leaves its offer up for the picture.
    std::function<void()> stopBot;
};

// Settings for tests: headless, files in `dataFolder`.
ServiceSettings TestServiceSettings(const std::string& dataFolder);

// The host that the SDK stand-ins see: the engine's game clock and main-thread hand-over.
sdk::Host EngineHost(const std::string& dataFolder);

// The script commands that set up the stand-ins (analytics_sdk, review_sdk); before a script loads.
void RegisterServiceCommands();

// Builds the SDK stand-ins and hands them, and the game's progress, to the platform services.
void ComposeServices(const ServiceSettings& settings);
// Takes the stand-ins away again (their threads end) and resets the services, as at start.
void EndServices();
