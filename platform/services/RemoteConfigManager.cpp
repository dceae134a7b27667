/*
 * Connects the remote configuration client to the services that take settings from it.
 * FetchRemoteConfiguration starts a fetch, its completion arrives in ApplyRemoteSettings, and the
 * consumers called from there read their values back through the static getters. The client
 * pointer is shared by the whole process and not owned here; while it is null, the getters return
 * their defaults.
 */
#include "platform/services/RemoteConfigManager.h"

#include <cmath>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "sdk/remoteconfig/ConfigManager.h"

namespace DorvPlatform {
namespace {
sdk::remoteconfig::ConfigManager* client = nullptr;
}

RemoteConfigManager::RemoteConfigManager(std::vector<RemoteConfigConsumer*> consumers) : consumers(std::move(consumers)) {}

RemoteConfigManager::~RemoteConfigManager() {
    // Unsubscribes only while the subscribed client is still the current one. After SetClient has
    // replaced it, the old client may already be gone, so its pointer is compared but not
    // dereferenced.
    if (subscribedTo && subscribedTo == client) subscribedTo->UnsubscribeFetchCompleted(subscription);
}

void RemoteConfigManager::FetchRemoteConfiguration() {
    if (!client) return;
    // Fetching again from the same client must not subscribe again, or each completion would apply
    // the settings twice.
    if (subscribedTo != client) {
        subscription = client->SubscribeFetchCompleted(
            [this](const sdk::remoteconfig::ConfigResponse& response) { ApplyRemoteSettings(response); });
        subscribedTo = client;
    }
    // The user and app attribute records are always empty.
    client->FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
}

void RemoteConfigManager::ApplyRemoteSettings(const sdk::remoteconfig::ConfigResponse& configResponse) {
    using sdk::remoteconfig::ConfigOrigin;
    // The origin alone decides; the request status is not looked at.
    ConfigOrigin origin = configResponse.requestOrigin;
    if (origin == ConfigOrigin::Remote) assignmentId = client->appConfig().assignmentId();
    engine::Trace::Emit("remote_config", {{"origin", sdk::remoteconfig::ToString(origin)},
                                          {"status", sdk::remoteconfig::ToString(configResponse.status)},
                                          {"assignmentId", assignmentId ? engine::Trace::Fields(*assignmentId) : nullptr}});
    if (origin != ConfigOrigin::Remote && origin != ConfigOrigin::Cached) return;  // the defaults stay
    for (RemoteConfigConsumer* consumer : consumers) consumer->SetRemoteConfigurationToSettings();
}

int RemoteConfigManager::GetInt(const std::string& key, int defaultValue) {
    return client ? client->appConfig().GetInt(key, defaultValue) : defaultValue;
}

float RemoteConfigManager::GetFloat(const std::string& key, float defaultValue) {
    return client ? client->appConfig().GetFloat(key, defaultValue) : defaultValue;
}

namespace {
template <typename T>
T InRange(const std::string& key, T value, T defaultValue, T min, T max) {
    // Both bounds are inclusive: with a range of 0 to 10, a value of 10 passes, while 11 logs the
    // warning and yields defaultValue. The default goes through the same check, so a missing key
    // whose default lies outside the range also logs the warning and still yields that default.
    if (std::isfinite(static_cast<double>(value)) && value >= min && value <= max) return value;
    std::ostringstream warning;
    warning << "Remote configuration: " << key << " = " << value << " is outside its range [" << min << ", " << max
            << "] and was refused; " << defaultValue << " stays in force";
    engine::Debug::LogWarning(warning.str());
    return defaultValue;
}
}  // namespace

int RemoteConfigManager::GetInt(const std::string& key, int defaultValue, int min, int max) {
    return InRange(key, GetInt(key, defaultValue), defaultValue, min, max);
}

float RemoteConfigManager::GetFloat(const std::string& key, float defaultValue, float min, float max) {
    return InRange(key, GetFloat(key, defaultValue), defaultValue, min, max);
}

void RemoteConfigManager::SetClient(sdk::remoteconfig::ConfigManager* c) { client = c; }
sdk::remoteconfig::ConfigManager* RemoteConfigManager::Client() { return client; }
void RemoteConfigManager::ResetForTests() { client = nullptr; }

}  // namespace DorvPlatform
