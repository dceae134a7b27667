#pragma once
// The analytics SDK, in the vocabulary of a phone analytics SDK: an asynchronous dependency check
// whose task takes a continuation (run on a worker thread, as a task library would), and event
// logging with string and 64-bit integer parameters, with the SDK's predefined names.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sdk::analytics {

// The dependency check's result; the first value means every dependency is usable.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

// The SDK's predefined event and parameter names.
inline constexpr const char* EventLevelUp = "level_up";
inline constexpr const char* EventSpendVirtualCurrency = "spend_virtual_currency";
inline constexpr const char* ParameterLevel = "level";
inline constexpr const char* ParameterItemName = "item_name";
inline constexpr const char* ParameterValue = "value";

// One event parameter: a name with a string or a 64-bit integer value.
struct Parameter {
    Parameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
    Parameter(std::string name, const char* value) : name(std::move(name)), value(std::string(value)) {}
    Parameter(std::string name, int64_t value) : name(std::move(name)), value(value) {}
    Parameter(std::string name, int value) : name(std::move(name)), value(int64_t{value}) {}

    std::string name;
    std::variant<std::string, int64_t> value;
};

// An asynchronous task with a result. A continuation runs once, on the SDK's worker thread, when
// the task has finished (soon after on that thread if it already has). Made by the SDK, always
// held by a shared pointer.
class DependencyTask : public std::enable_shared_from_this<DependencyTask> {
public:
    using Continuation = std::function<void(const DependencyTask& task)>;
    // Posts a continuation to the worker; given by the SDK that made the task.
    using Runner = std::function<void(std::function<void()> work)>;

    explicit DependencyTask(Runner runner) : runner_(std::move(runner)) {}

    void ContinueWith(Continuation continuation);
    bool IsCompleted() const;
    DependencyStatus Result() const;  // meaningful once completed

    // The SDK, on its worker thread: the task finished with `status`.
    void Complete(DependencyStatus status);

private:
    mutable std::mutex mutex_;
    std::optional<DependencyStatus> result_;
    std::vector<Continuation> continuations_;
    Runner runner_;
};

class Analytics {
public:
    virtual ~Analytics() = default;

    // Checks (and, where it can, fixes) what the SDK needs; the task finishes on the worker.
    virtual std::shared_ptr<DependencyTask> CheckAndFixDependenciesAsync() = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
};

}  // namespace sdk::analytics
