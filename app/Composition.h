#pragma once
// The one place that chooses the SDK implementations and hands them to the platform services.
// The executable calls ComposeServices once, after the engine exists and before the first scene
// loads; tests call it with their own settings, and EndServices in their tear-down.
#include <string>

#include "sdk/Host.h"

struct ServiceSettings {
    std::string dataFolder;  // the stand-ins' own files
    bool windowed = false;   // install the windowed looks (advertisement card, rating dialog)
};

// Settings for tests: headless, files in `dataFolder`.
ServiceSettings TestServiceSettings(const std::string& dataFolder);

// The host that the SDK stand-ins see: the engine's game clock and main-thread hand-over.
sdk::Host EngineHost(const std::string& dataFolder);

// Builds the SDK stand-ins and hands them to the platform services.
void ComposeServices(const ServiceSettings& settings);
// Takes the stand-ins away again (their threads end) and resets the services, as at start.
void EndServices();
