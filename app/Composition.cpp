#include "app/Composition.h"

#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

ServiceSettings TestServiceSettings(const std::string& dataFolder) {
    ServiceSettings settings;
    settings.dataFolder = dataFolder;
    return settings;
}

sdk::Host EngineHost(const std::string& dataFolder) {
    sdk::Host host;
    host.gameTime = [] { return engine::Time::time; };
    host.postToMainThread = [](sdk::Host::Work work) { engine::MainThread::Post(std::move(work)); };
    host.everyFrame = [](sdk::Host::Work step) { return engine::MainThread::AddFrameStep(std::move(step)); };
    host.stopEveryFrame = [](int id) { engine::MainThread::RemoveFrameStep(id); };
    host.dataFolder = dataFolder;
    return host;
}

void ComposeServices(const ServiceSettings& settings) {
    sdk::Host host = EngineHost(settings.dataFolder);
    (void)host;  // each SDK kind joins here as its stand-in lands
}

void EndServices() {}
