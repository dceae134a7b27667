#pragma once
// The remote configuration client, in the vocabulary of a phone remote-configuration SDK: a fetch
// that takes user and app attributes, a fetch-completed event with the origin of the
// configuration now in force and the request's status, and the application configuration with
// its assignment identifier and typed getters that take a default.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace sdk::remoteconfig {

enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };
enum class ConfigRequestStatus { None = 0, Failed = 1, Success = 2, Pending = 3 };

struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
    ConfigRequestStatus status = ConfigRequestStatus::None;
};

const char* ToString(ConfigOrigin origin);
const char* ToString(ConfigRequestStatus status);

// A configuration: its assignment identifier and its settings. A getter returns the default for
// a missing key, and for a value of the wrong type or out of the range of the asked type (the
// latter two logged as a warning through the warning sink, when one is set).
class RuntimeConfig {
public:
    RuntimeConfig() = default;
    RuntimeConfig(std::string assignmentId, nlohmann::json settings);

    const std::string& assignmentId() const { return assignmentId_; }
    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    long long GetLong(const std::string& key, long long defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    // Any finite number, at the precision JSON gives it.
    double GetDouble(const std::string& key, double defaultValue = 0.0) const;
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // Where the getters' warnings go (the host's log); none by default.
    using WarningSink = std::function<void(const std::string& message)>;
    void SetWarningSink(WarningSink sink) { warn_ = std::move(sink); }

private:
    const nlohmann::json* Find(const std::string& key) const;
    void Warn(const std::string& key, const char* expected) const;

    std::string assignmentId_;
    nlohmann::json settings_ = nlohmann::json::object();
    WarningSink warn_;
};

class ConfigManager {
public:
    using FetchCompletedHandler = std::function<void(const ConfigResponse& response)>;
    virtual ~ConfigManager() = default;

    // Main thread. Adds a handler to the fetch-completed event; returns an id for Unsubscribe.
    virtual int SubscribeFetchCompleted(FetchCompletedHandler handler) = 0;
    virtual void UnsubscribeFetchCompleted(int id) = 0;
    // Main thread. Starts a fetch; returns at once. The completion is raised on the main thread.
    virtual void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes) = 0;
    // Main thread. The configuration in force (the defaults' empty one until a completion).
    virtual const RuntimeConfig& appConfig() const = 0;
};

}  // namespace sdk::remoteconfig
