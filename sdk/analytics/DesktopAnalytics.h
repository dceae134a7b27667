#pragma once
// The desktop analytics SDK: the dependency check finishes on a worker thread after a delay of
// game time, with a result that is a setting; every logged event is appended as one JSON line to
// analytics.jsonl in the data folder.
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
    double delay = 0.3;     // game seconds from the check's start to its result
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

    Host host_;
    std::string logPath_;
    mutable std::mutex mutex_;  // settings and the log file
    DesktopAnalyticsSettings settings_;
    bool logChecked_ = false;
    EventWorker worker_;  // its thread stops before the members above go
    WorkerClock clock_{host_, worker_};
};

}  // namespace sdk::analytics
