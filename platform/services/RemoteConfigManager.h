#pragma once
// Asks the remote configuration client for the application's configuration once per process
// and, when the configuration in force came from the service or from the client's cache, lets
// the ads manager and then the review service read their settings from it. The ads manager
// creates the one instance and starts the fetch.
#include <optional>
#include <string>

namespace sdk::remoteconfig {
class ConfigManager;
struct ConfigResponse;
}  // namespace sdk::remoteconfig

namespace DorvPlatform {

class RemoteConfigManager {
public:
    // The records sent with the fetch: always empty.
    struct userAttributes {};
    struct appAttributes {};

    RemoteConfigManager() = default;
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
    // The same, for a setting with a sane range: a value outside [min, max] (or not finite) is
    // refused with a warning, and `defaultValue`, the value in force, stays.
    static int GetInt(const std::string& key, int defaultValue, int min, int max);
    static float GetFloat(const std::string& key, float defaultValue, float min, float max);

    // The composition hands in the client (null takes it away).
    static void SetClient(sdk::remoteconfig::ConfigManager* client);
    static sdk::remoteconfig::ConfigManager* Client();
    // Tests: back to the state at process start (no client).
    static void ResetForTests();

private:
    // Main thread: a fetch completed; the origin alone decides whether settings are applied.
    void ApplyRemoteSettings(const sdk::remoteconfig::ConfigResponse& configResponse);

    int subscription = -1;
    sdk::remoteconfig::ConfigManager* subscribedTo = nullptr;
};

}  // namespace DorvPlatform
