/*
 * Stands between the configuration client and the consumers of its settings. A completed fetch
 * arrives in ApplyRemoteSettings, which calls the consumers in turn; they read their values back
 * through the static getters, from the same client. That client is one pointer shared by all
 * instances and getters, so it has to be set before a fetch; until then the getters return the
 * caller's default.
 */
#include "platform/services/RemoteConfigManager.h"

#include <algorithm>
#include <limits>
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
    // Touches the client only while it is still the one in place: once SetClient has replaced it
    // or taken it away, the old pointer may no longer be valid.
    if (subscribedTo && subscribedTo == client) subscribedTo->UnsubscribeFetchCompleted(subscription);
}

void RemoteConfigManager::FetchRemoteConfiguration() {
    if (!client) return;
    // Repeated fetches on one client keep a single subscription; a second would apply the settings
    // twice per completion. Subscribing comes before the fetch so that its completion cannot be
    // missed. The callback holds `this`, which is why the destructor has to unsubscribe.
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
    // A cached configuration leaves the identifier as it was, so the trace below then shows the
    // one from an earlier service answer, or null.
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
// A negative count or interval: refused, the value in force stays.
template <typename T>
T RefuseNegative(const std::string& key, double value, T defaultValue) {
    std::ostringstream warning;
    warning << "Remote configuration: " << key << " = " << value << " is negative and was refused; " << defaultValue
            << " stays in force";
    engine::Debug::LogWarning(warning.str());
    return defaultValue;
}
}  // namespace

int RemoteConfigManager::GetCount(const std::string& key, int defaultValue) {
    if (!client) return defaultValue;
    // Any whole number of 64 bits (the getter refuses other values with a warning).
    long long value = client->appConfig().GetLong(key, defaultValue);
    // With 20 in force, a remote -3 is warned about and 20 is returned; 0 is accepted as a real
    // value.
    if (value < 0) return RefuseNegative(key, static_cast<double>(value), defaultValue);
    // Limited while still 64 bits wide: 3000000000 becomes 2147483647, where a bare cast to a
    // 32-bit int would give a negative count.
    return static_cast<int>(std::min<long long>(value, std::numeric_limits<int>::max()));
}

float RemoteConfigManager::GetSeconds(const std::string& key, float defaultValue) {
    if (!client) return defaultValue;
    // Any finite number (the getter refuses other values with a warning).
    double value = client->appConfig().GetDouble(key, defaultValue);
    if (value < 0.0) return RefuseNegative(key, value, defaultValue);
    // Limited before the conversion, since a finite double beyond float's range, such as 1e300,
    // has no defined result when cast.
    return static_cast<float>(std::min<double>(value, std::numeric_limits<float>::max()));
}

void RemoteConfigManager::SetClient(sdk::remoteconfig::ConfigManager* c) { client = c; }
sdk::remoteconfig::ConfigManager* RemoteConfigManager::Client() { return client; }
void RemoteConfigManager::ResetForTests() { client = nullptr; }

}  // namespace DorvPlatform
