#include "sdk/analytics/DesktopAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace sdk::analytics {
namespace {

// A line that a crash cut short has no newline at its end: cut the file back to the last whole
// line, so every line of the log parses.
void DropTornTail(const std::string& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error || size == 0) return;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty() || text.back() == '\n') return;
    auto last = text.find_last_of('\n');
    std::filesystem::resize_file(path, last == std::string::npos ? 0 : last + 1, error);
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(Host host, DesktopAnalyticsSettings settings)
    : host_(std::move(host)), settings_(settings) {
    logPath_ = (std::filesystem::path(host_.dataFolder) / "analytics.jsonl").string();
    if (host_.everyFrame) frameStep_ = host_.everyFrame([this] { worker_.Advance(host_.gameTime()); });
}

DesktopAnalytics::~DesktopAnalytics() {
    if (frameStep_ && host_.stopEveryFrame) host_.stopEveryFrame(frameStep_);
}

void DesktopAnalytics::SetSettings(const DesktopAnalyticsSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

DesktopAnalyticsSettings DesktopAnalytics::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

std::shared_ptr<DependencyTask> DesktopAnalytics::CheckAndFixDependenciesAsync() {
    auto task = std::make_shared<DependencyTask>([this](std::function<void()> work) {
        worker_.Schedule(-1.0, std::move(work));  // due at once, on the worker
    });
    DesktopAnalyticsSettings now = settings();
    DependencyStatus status = now.available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
    // The task is kept alive by the event until it has finished.
    worker_.Schedule(host_.gameTime() + now.delay, [task, status] { task->Complete(status); });
    return task;
}

void DesktopAnalytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void DesktopAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    nlohmann::ordered_json line;
    line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    line["t"] = host_.gameTime ? host_.gameTime() : 0.0;
    line["name"] = name;
    line["params"] = nlohmann::ordered_json::array();
    for (const Parameter& p : parameters) {
        std::visit([&](const auto& value) { line["params"].push_back({p.name, value}); }, p.value);
    }
    Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void DesktopAnalytics::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (!logChecked_) {
        DropTornTail(logPath_);
        logChecked_ = true;
    }
    // One write of the whole line to a file opened for appending: a crash leaves the line whole
    // or absent, never half of it after another line.
    int fd = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;  // like a phone SDK, analytics never fails the game
    size_t written = 0;
    while (written < line.size()) {
        ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    if (written < line.size()) logChecked_ = false;  // a short write: repair before the next line
}

}  // namespace sdk::analytics
