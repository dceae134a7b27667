#include "sdk/analytics/DesktopAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace sdk::analytics {
namespace {

// A line that a crash cut short has no newline at its end: cut the file back to the last whole
// line, so every line of the log parses. Reads backwards from the end, a block at a time, so a
// log of any size costs one block of memory.
void DropTornTail(int fd, off_t size) {
    char block[4096];
    off_t end = size;
    while (end > 0) {
        off_t start = end > static_cast<off_t>(sizeof block) ? end - static_cast<off_t>(sizeof block) : 0;
        ssize_t n = ::pread(fd, block, static_cast<size_t>(end - start), start);
        if (n != end - start) return;  // unreadable: leave the log as it is
        for (ssize_t i = n; i > 0; --i) {
            if (block[i - 1] != '\n') continue;
            if (start + i != size) (void)::ftruncate(fd, start + i);
            return;
        }
        end = start;
    }
    (void)::ftruncate(fd, 0);
}

// The log itself, never a file that a link planted at its name points to, and only when it is a
// regular file of one name: a FIFO or a device there is neither written to nor waited on, and a
// hard link to a file elsewhere is no more the log than a symbolic one.
int OpenLog(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

off_t SizeOf(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : 0;
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(Host host, DesktopAnalyticsSettings settings)
    : host_(std::move(host)), settings_(settings) {
    logPath_ = (std::filesystem::path(host_.dataFolder) / "analytics.jsonl").string();
}

DesktopAnalytics::~DesktopAnalytics() = default;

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

int DesktopAnalytics::OpenForLine(std::size_t lineLength) {
    int fd = OpenLog(logPath_);
    if (fd < 0) return -1;
    if (!logChecked_) {
        if (off_t size = SizeOf(fd); size > 0) DropTornTail(fd, size);
        logChecked_ = true;
    }
    off_t size = SizeOf(fd);
    if (size == 0 || static_cast<std::size_t>(size) + lineLength <= settings_.logCap) return fd;
    // Full: the log becomes the older one (a rename replaces whatever is at that name, never
    // writing through it), and a new log starts. Should that fail, the log starts over in place,
    // so it never grows past its cap.
    if (::rename(logPath_.c_str(), (logPath_ + ".1").c_str()) != 0) {
        (void)::ftruncate(fd, 0);
        return fd;
    }
    ::close(fd);
    return OpenLog(logPath_);
}

void DesktopAnalytics::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    // Like a phone SDK, analytics never fails the game: a log that cannot be opened loses the line.
    int fd = OpenForLine(line.size());
    if (fd < 0) return;
    // One write of the whole line to a file opened for appending: a crash leaves the line whole
    // or absent, never half of it after another line.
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
