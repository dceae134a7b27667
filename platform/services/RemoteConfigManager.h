#pragma once
// Asks the remote configuration client for the application's configuration once per process
// and, when the configuration in force came from the service or from the client's cache, lets
// its consumers (the ads manager, then the review service) read their settings from it. The ads
// manager creates the one instance, names the consumers and starts the fetch.
#include <optional>
#include <string>
#include <vector>

namespace sdk::remoteconfig {
class ConfigManager;
struct ConfigResponse;
}  // namespace sdk::remoteconfig

namespace DorvPlatform {

// A service whose settings the remote configuration may override. Each consumer reads its own
// keys (through RemoteConfigManager::GetInt and GetFloat) with its current values as defaults.
class RemoteConfigConsumer {
public:
    virtual ~RemoteConfigConsumer() = default;
    // A configuration from the service or the cache is in force now: read the settings from it.
    virtual void SetRemoteConfigurationToSettings() = 0;
};

class RemoteConfigManager {
public:
    // The records sent with the fetch: always empty.
    struct userAttributes {};
    struct appAttributes {};

    // `consumers` read their settings in this order each time a configuration is applied; they
    // must outlive the manager.
    explicit RemoteConfigManager(std::vector<RemoteConfigConsumer*> consumers);
    ~RemoteConfigManager();  // leaves the client's fetch-completed event
    RemoteConfigManager(const RemoteConfigManager&) = delete;
    RemoteConfigManager& operator=(const RemoteConfigManager&) = delete;

    // Subscribes ApplyRemoteSettings to the client's fetch-completed event, then starts a fetch.
    // Returns at once; with no client composed nothing happens and the defaults stay.
    void FetchRemoteConfiguration();

    // The assignment identifier of the last configuration that came from the service.
    std::optional<std::string> assignmentId;

    // The configuration in force, read by the consumers: the value under `key`, or
    // `defaultValue` when there is none (or no client), or when it has the wrong type.
    static int GetInt(const std::string& key, int defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    // The same, for a pacing setting: a count (of levels or ads) or an interval of seconds. What
    // the key gives is taken, however large (a huge value is how a rule is switched off): a count
    // beyond an int's range is the largest int, seconds beyond a float's the largest float. Only
    // a negative value is refused, with a warning, and `defaultValue`, the value in force, stays.
    static int GetCount(const std::string& key, int defaultValue);
    static float GetSeconds(const std::string& key, float defaultValue);

    // The composition hands in the client (null takes it away).
    static void SetClient(sdk::remoteconfig::ConfigManager* client);
    static sdk::remoteconfig::ConfigManager* Client();
    // Tests: back to the state at process start (no client).
    static void ResetForTests();

private:
    // Main thread: a fetch completed; the origin alone decides whether settings are applied.
    void ApplyRemoteSettings(const sdk::remoteconfig::ConfigResponse& configResponse);

    std::vector<RemoteConfigConsumer*> consumers;
    int subscription = -1;
    sdk::remoteconfig::ConfigManager* subscribedTo = nullptr;
};

}  // namespace DorvPlatform
