#pragma once
// The desktop analytics SDK: the dependency check finishes on a worker thread after a delay of
// the host's clock, with a result that is a setting; every logged event is appended as one JSON line to
// analytics.jsonl in the data folder, which is capped and rotated.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/EventWorker.h"
#include "sdk/Host.h"
#include "sdk/WorkerClock.h"
#include "sdk/analytics/Analytics.h"

namespace sdk::analytics {

struct DesktopAnalyticsSettings {
    bool available = true;  // the check's result: Available, else UnavailableOther
    double delay = 0.3;     // seconds of the host's clock from the check's start to its result
    // The log's cap in bytes: a line that would take it past the cap first moves the log to
    // analytics.jsonl.1 (replacing the one before), so the two never hold more than twice this.
    std::size_t logCap = 128 * 1024;
};

class DesktopAnalytics : public Analytics {
public:
    DesktopAnalytics(Host host, DesktopAnalyticsSettings settings = {});
    ~DesktopAnalytics() override;

    std::shared_ptr<DependencyTask> CheckAndFixDependenciesAsync() override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;

    // Main thread: the settings for checks started from now on.
    void SetSettings(const DesktopAnalyticsSettings& settings);
    DesktopAnalyticsSettings settings() const;

    std::string logPath() const { return logPath_; }
    EventWorker& worker() { return worker_; }

private:
    void Append(const std::string& line);
    int OpenForLine(std::size_t lineLength);  // the log, with room made for the line; -1 when none

    Host host_;
    std::string logPath_;
    mutable std::mutex mutex_;  // settings and the log file
    DesktopAnalyticsSettings settings_;
    bool logChecked_ = false;
    EventWorker worker_;  // its thread stops before the members above go
    WorkerClock clock_{host_, worker_};
};

}  // namespace sdk::analytics
