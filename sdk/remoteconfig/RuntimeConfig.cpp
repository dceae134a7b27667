/*
 * Gives typed, read-only access to a JSON settings object, and text names for the two enums. Each
 * typed getter takes the same path: Find looks the key up, a missing key gives the default
 * silently, and a value of the wrong type or range goes through Warn before the default is
 * returned. Nothing is converted between kinds, so the string "5" is not an integer here.
 */
#include <cmath>
#include <limits>

#include "sdk/remoteconfig/ConfigManager.h"

namespace sdk::remoteconfig {

const char* ToString(ConfigOrigin origin) {
    switch (origin) {
        case ConfigOrigin::Default: return "Default";
        case ConfigOrigin::Cached: return "Cached";
        case ConfigOrigin::Remote: return "Remote";
    }
    // Reached only by a number cast to the enum that matches no enumerator.
    return "Default";
}

const char* ToString(ConfigRequestStatus status) {
    switch (status) {
        case ConfigRequestStatus::None: return "None";
        case ConfigRequestStatus::Failed: return "Failed";
        case ConfigRequestStatus::Success: return "Success";
        case ConfigRequestStatus::Pending: return "Pending";
    }
    return "None";
}

RuntimeConfig::RuntimeConfig(std::string assignmentId, nlohmann::json settings)
    : assignmentId_(std::move(assignmentId)), settings_(std::move(settings)) {
    // A null or an array becomes an empty object, so every key then reads as missing.
    if (!settings_.is_object()) settings_ = nlohmann::json::object();
}

// The pointer looks into settings_, so it must not outlive this object or an assignment to it. A
// key holding JSON null is still found: HasKey says true, while the typed getters warn and give
// the default.
const nlohmann::json* RuntimeConfig::Find(const std::string& key) const {
    auto it = settings_.find(key);
    return it == settings_.end() ? nullptr : &*it;
}

bool RuntimeConfig::HasKey(const std::string& key) const { return Find(key) != nullptr; }

void RuntimeConfig::Warn(const std::string& key, const char* expected) const {
    if (warn_) warn_("Remote configuration: \"" + key + "\" is not " + expected + "; the default is used");
}

namespace {
// An integer of the configuration within [lo, hi], or nothing.
template <class T>
std::optional<T> IntegerIn(const nlohmann::json& value) {
    // Unsigned values are compared as unsigned first: 9223372036854775808 read as int64_t would
    // turn negative and could pass the check below. For int, 3000000000 exceeds 2147483647 and
    // gives nothing.
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(v);
    }
    auto v = value.get<int64_t>();
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) || v > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(v);
}
}  // namespace

int RuntimeConfig::GetInt(const std::string& key, int defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (!value) return defaultValue;
    // A number stored as floating point fails here even when whole, such as 3.0.
    if (!value->is_number_integer()) return Warn(key, "an integer"), defaultValue;
    auto v = IntegerIn<int>(*value);
    if (!v) return Warn(key, "an integer in range"), defaultValue;
    return *v;
}

long long RuntimeConfig::GetLong(const std::string& key, long long defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (!value) return defaultValue;
    if (!value->is_number_integer()) return Warn(key, "an integer"), defaultValue;
    auto v = IntegerIn<long long>(*value);
    if (!v) return Warn(key, "an integer in range"), defaultValue;
    return *v;
}

float RuntimeConfig::GetFloat(const std::string& key, float defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (!value) return defaultValue;
    if (!value->is_number()) return Warn(key, "a number"), defaultValue;
    double v = value->get<double>();
    // The range is checked before the cast, since narrowing a double like 1e39 to float is
    // undefined. Lost precision passes without a warning.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return Warn(key, "a number in range"), defaultValue;
    return static_cast<float>(v);
}

double RuntimeConfig::GetDouble(const std::string& key, double defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (!value) return defaultValue;
    if (!value->is_number()) return Warn(key, "a number"), defaultValue;
    double v = value->get<double>();
    if (!std::isfinite(v)) return Warn(key, "a finite number"), defaultValue;
    return v;
}

bool RuntimeConfig::GetBool(const std::string& key, bool defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (!value) return defaultValue;
    // 0 and 1 are not accepted as booleans.
    if (!value->is_boolean()) return Warn(key, "true or false"), defaultValue;
    return value->get<bool>();
}

std::string RuntimeConfig::GetString(const std::string& key, const std::string& defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (!value) return defaultValue;
    if (!value->is_string()) return Warn(key, "a string"), defaultValue;
    return value->get<std::string>();
}

}  // namespace sdk::remoteconfig
