#include "sdk/remoteconfig/DesktopConfigManager.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include "sdk/remoteconfig/WebFetch.h"  // the browser fetches instead of httplib
#else
#include <httplib.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace sdk::remoteconfig {
namespace {

using Clock = std::chrono::steady_clock;

// Schemes and the host "localhost" are the same in any case; `prefix` is in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

FetchOutcome Failure(std::string why) {
    FetchOutcome outcome;
    outcome.error = std::move(why);
    return outcome;
}

// A file address is read as a server's answer would be: never waited on (a FIFO or a device at
// the path is refused at once) and never beyond the size cap.
FetchOutcome FetchFile(const std::string& path, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Failure("cannot read " + path + ": " + std::strerror(errno));
    struct stat info {};
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string text;
    ssize_t n = 0;
    if (regular && static_cast<unsigned long long>(info.st_size) <= maxBytes) {
        text.resize(maxBytes + 1);
        size_t size = 0;
        while (size < text.size() && (n = ::read(fd, text.data() + size, text.size() - size)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            size += static_cast<size_t>(n);
        }
        text.resize(size);
    }
    ::close(fd);
    if (!regular) return Failure("cannot read " + path + ": no regular file");
    if (n < 0) return Failure("cannot read " + path);
    if (static_cast<unsigned long long>(info.st_size) > maxBytes || text.size() > maxBytes)
        return Failure("the answer is larger than " + std::to_string(maxBytes) + " bytes");
    return DesktopConfigManager::Parse(text);
}

#ifndef __EMSCRIPTEN__
// httplib's time-outs bound each read, so a server that trickles its headers a byte at a time
// would hold a fetch for ever: a watchdog cuts the connection at the deadline, or as soon as the
// client stops. httplib's own stop waits for a connection or a TLS handshake under way to end by
// itself (it holds its lock through both), so the watchdog shuts the socket's reading down first,
// through a descriptor of its own for it: that wakes the fetch at any stage, connection and
// handshake included, and leaves its writes be (a write to a socket shut for writing raises
// SIGPIPE). A socket made after the cut (the next address of the host) is cut at once.
class FetchWatchdog {
public:
    FetchWatchdog(httplib::Client& client, Clock::time_point deadline, std::shared_ptr<DesktopConfigManager::StopSignal> stop)
        : stop_(stop ? std::move(stop) : std::make_shared<DesktopConfigManager::StopSignal>()) {
        client.set_socket_options([this](socket_t socket) { Adopt(socket); });
        thread_ = std::thread([this, &client, deadline] { Watch(client, deadline); });
    }
    ~FetchWatchdog() {
        {
            std::lock_guard lock(stop_->mutex);
            finished_ = true;
        }
        stop_->changed.notify_all();
        thread_.join();
        if (socket_ >= 0) ::close(socket_);
    }
    FetchWatchdog(const FetchWatchdog&) = delete;
    FetchWatchdog& operator=(const FetchWatchdog&) = delete;

    bool stopped() {
        std::lock_guard lock(stop_->mutex);
        return stop_->stopping;
    }

private:
    void Watch(httplib::Client& client, Clock::time_point deadline) {
        std::unique_lock lock(stop_->mutex);
        stop_->changed.wait_until(lock, deadline, [&] { return finished_ || stop_->stopping; });
        while (!finished_) {
            lock.unlock();  // the stop may wait for the fetch to let go; nobody waits for it here
            Cut();
            client.stop();
            lock.lock();
            stop_->changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished_; });
        }
    }
    // On the fetch's thread, as httplib makes each socket.
    void Adopt(socket_t socket) {
        std::lock_guard lock(socketMutex_);
        if (socket_ >= 0) ::close(socket_);
        socket_ = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
        if (cut_ && socket_ >= 0) ::shutdown(socket_, SHUT_RD);
    }
    void Cut() {
        std::lock_guard lock(socketMutex_);
        cut_ = true;
        if (socket_ >= 0) ::shutdown(socket_, SHUT_RD);
    }

    std::shared_ptr<DesktopConfigManager::StopSignal> stop_;
    bool finished_ = false;  // under stop_->mutex
    std::mutex socketMutex_;
    int socket_ = -1;   // our own descriptor of the fetch's socket, under socketMutex_
    bool cut_ = false;  // under socketMutex_
    std::thread thread_;  // last: started once the rest is in place
};

FetchOutcome FetchHttp(const std::string& origin, const std::string& path, const DesktopConfigSettings& settings,
                       std::shared_ptr<DesktopConfigManager::StopSignal> stop) {
    auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(settings.timeoutSeconds));
    auto deadline = Clock::now() + timeout;
    httplib::Client client(origin);
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_follow_location(false);
    client.enable_server_certificate_verification(true);
    if (!settings.caCertPath.empty()) client.set_ca_cert_path(settings.caCertPath.c_str());

    std::string body;
    std::string why;
    int status = 0;
    FetchWatchdog watchdog(client, deadline, std::move(stop));
    auto result = client.Get(
        path, httplib::Headers{{"Accept", "application/json"}},
        [&](const httplib::Response& response) {
            status = response.status;
            if (status != 200) return why = "the server answered " + std::to_string(status), false;
            if (response.has_header("Content-Length")) {
                auto length = std::strtoull(response.get_header_value("Content-Length").c_str(), nullptr, 10);
                if (length > settings.maxBytes) return why = "the answer is larger than " + std::to_string(settings.maxBytes) + " bytes", false;
            }
            return true;
        },
        [&](const char* data, size_t length) {
            if (Clock::now() > deadline) return why = "timed out", false;
            if (body.size() + length > settings.maxBytes)
                return why = "the answer is larger than " + std::to_string(settings.maxBytes) + " bytes", false;
            body.append(data, length);
            return true;
        });
    if (!why.empty()) return Failure(why);
    if (!result && watchdog.stopped()) return Failure("stopped");
    if (!result) {
        auto error = result.error();
        if (error == httplib::Error::SSLServerVerification) return Failure("the server's certificate is not trusted");
        // Whatever broke the request at the deadline (a read time-out, the watchdog's shutdown).
        if (Clock::now() >= deadline - std::chrono::milliseconds(50)) return Failure("timed out");
        return Failure(httplib::to_string(error));
    }
    if (Clock::now() > deadline) return Failure("timed out");
    return DesktopConfigManager::Parse(body);
}
#endif

}  // namespace

FetchOutcome DesktopConfigManager::Parse(const std::string& text) {
    // An answer nested deeper than any configuration is refused while it is read: nested values
    // are copied recursively, and a deep enough one (it fits in the size cap) overflows the stack.
    constexpr int kMaxDepth = 64;
    bool tooDeep = false;
    nlohmann::json answer = nlohmann::json::parse(
        text, [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return !(tooDeep = tooDeep || depth > kMaxDepth); },
        false);
    if (tooDeep) return Failure("the answer nests deeper than 64");
    if (answer.is_discarded()) return Failure("the answer is not JSON");
    if (!answer.is_object() || !answer.contains("assignmentId") || !answer["assignmentId"].is_string() ||
        !answer.contains("settings") || !answer["settings"].is_object())
        return Failure("the answer is not {\"assignmentId\": \"...\", \"settings\": {...}}");
    FetchOutcome outcome;
    outcome.ok = true;
    outcome.assignmentId = answer["assignmentId"].get<std::string>();
    outcome.settings = answer["settings"];
    return outcome;
}

FetchOutcome DesktopConfigManager::Fetch(const DesktopConfigSettings& settings, std::shared_ptr<StopSignal> stop) {
    const std::string& url = settings.url;
    if (url.empty()) return Failure("no address is configured");
    if (url.size() > kMaxAddressLength)
        return Failure("the address is longer than " + std::to_string(kMaxAddressLength) + " characters");
    if (StartsWithNoCase(url, "file://")) {
        std::string path = url.substr(7);
        if (StartsWithNoCase(path, "localhost/")) path = path.substr(9);
        if (path.empty() || path[0] != '/') return Failure("a file address needs an absolute path: " + url);
        return FetchFile(path, settings.maxBytes);
    }
    auto address = ParseHttpAddress(url);
    if (!address) return Failure("not an http, https or file address: " + url);
    return FetchHttp(address->origin, address->path, settings, std::move(stop));
}

std::optional<HttpAddress> DesktopConfigManager::ParseHttpAddress(std::string_view url) {
    bool secure = StartsWithNoCase(url, "https://");
    std::size_t hostStart = secure ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (hostStart == 0 || url.size() > kMaxAddressLength) return std::nullopt;
    // The host (with its port) runs to the first "/", "?" or "#"; a fragment is never sent.
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string_view::npos) hostEnd = url.size();
    if (hostEnd == hostStart || url.find('#', hostEnd) != std::string_view::npos) return std::nullopt;
    // The scheme in lower case: the client knows no other spelling of it.
    HttpAddress address{(secure ? "https://" : "http://") + std::string(url.substr(hostStart, hostEnd - hostStart)),
                        std::string(url.substr(hostEnd))};
    if (address.path.empty() || address.path[0] == '?') address.path.insert(0, "/");
    return address;
}

namespace {
// A replay's answer in place of the server's.
FetchOutcome Replayed(const DesktopConfigSettings& settings) {
    std::optional<FetchOutcome> outcome = settings.replayed();
    return outcome ? std::move(*outcome) : Failure("the replay holds no answer for this fetch");
}
}  // namespace

DesktopConfigManager::DesktopConfigManager(Host host, DesktopConfigSettings settings)
    : host_(std::move(host)), settings_(std::move(settings)) {}

DesktopConfigManager::~DesktopConfigManager() {
    alive_.reset();
    {
        std::lock_guard lock(stop_->mutex);
        stop_->stopping = true;
    }
    stop_->changed.notify_all();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(threadsMutex_);
        threads.swap(threads_);
    }
    for (auto& thread : threads) thread.join();
}

void DesktopConfigManager::SetLog(RuntimeConfig::WarningSink warning) {
    log_ = std::move(warning);
    config_.SetWarningSink(log_);
}

std::string DesktopConfigManager::cachePath() const {
    return (std::filesystem::path(host_.dataFolder) / settings_.cacheFile).string();
}

int DesktopConfigManager::SubscribeFetchCompleted(FetchCompletedHandler handler) {
    handlers_.emplace_back(++nextHandler_, std::move(handler));
    return nextHandler_;
}

void DesktopConfigManager::UnsubscribeFetchCompleted(int id) {
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
}

void DesktopConfigManager::FetchConfigs(const nlohmann::json& /*userAttributes*/, const nlohmann::json& /*appAttributes*/) {
    // The attribute records would go to a targeting service; this one answers everyone alike.
    auto pending = host_.realTime ? nullptr : std::make_shared<PendingAnswer>();
    auto work = [this, pending, settings = settings_, cache = cachePath(), stop = stop_] {
        Answer answer = Resolve(settings.replayed ? Replayed(settings) : Fetch(settings, stop), cache);
        if (!pending) return PostCompletion(std::move(answer));
        std::lock_guard lock(stop->mutex);
        pending->answer = std::move(answer);
        stop->changed.notify_all();
    };
    if (pending) {
        // The fetch bounds itself by its time-out; the margin lets it read the cache after that,
        // and only a fetch stuck where nothing can end it (a name lookup) meets the deadline.
        auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(settings_.timeoutSeconds + 1.0));
        worker_.Schedule(host_.gameTime() + settings_.latency,
                         [this, pending, deadline] { CompleteAtFixedPoint(pending, deadline); });
    }
    std::lock_guard lock(threadsMutex_);
    threads_.emplace_back(std::move(work));
}

DesktopConfigManager::Answer DesktopConfigManager::Resolve(FetchOutcome outcome, const std::string& cache) const {
    Answer answer;
    if (outcome.ok) {
        answer.origin = ConfigOrigin::Remote;
        answer.config = RuntimeConfig(outcome.assignmentId, outcome.settings);
        nlohmann::json text = {{"assignmentId", outcome.assignmentId}, {"settings", outcome.settings}};
        if (!host_.replaceDataFile || !host_.replaceDataFile(cache, text.dump(), answer.cacheProblem))
            answer.cacheProblem =
                "the answer was not cached: " + (answer.cacheProblem.empty() ? "no file access" : answer.cacheProblem);
    } else {
        FetchOutcome cached = ReadCache(cache, settings_.maxBytes, answer.cacheProblem);
        if (cached.ok) {
            answer.origin = ConfigOrigin::Cached;
            answer.config = RuntimeConfig(cached.assignmentId, cached.settings);
        }
    }
    answer.outcome = std::move(outcome);
    return answer;
}

void DesktopConfigManager::PostCompletion(Answer answer) {
    std::weak_ptr<int> alive = alive_;
    host_.postToMainThread([this, alive, answer = std::move(answer)] {
        if (alive.expired()) return;  // the client is gone
        if (!answer.cacheProblem.empty() && log_) log_("Remote configuration: " + answer.cacheProblem);
        Complete(answer.outcome, answer.origin, answer.config);
    });
}

void DesktopConfigManager::CompleteAtFixedPoint(const std::shared_ptr<PendingAnswer>& pending, Clock::time_point deadline) {
    std::unique_lock lock(stop_->mutex);
    stop_->changed.wait_until(lock, deadline, [&] { return pending->answer || stop_->stopping; });
    if (stop_->stopping) return;  // the client is going: no completion
    std::optional<Answer> answer = std::move(pending->answer);
    lock.unlock();
    // With no answer by the deadline it is a time-out, here, as the fetch would have called it.
    PostCompletion(answer ? std::move(*answer) : Resolve(Failure("timed out"), cachePath()));
}

// The last good answer, read through the host (no link followed, never blocking, at most a few
// times the largest answer). Anything else there counts as no cache, with a warning.
FetchOutcome DesktopConfigManager::ReadCache(const std::string& path, size_t maxAnswerBytes, std::string& problem) const {
    std::string text;
    std::string why;
    if (!host_.readDataFile || !host_.readDataFile(path, 4 * maxAnswerBytes, text, why)) {
        if (!why.empty()) problem = "the cache " + path + " is " + why + " and was ignored";
        return {};
    }
    FetchOutcome cached = Parse(text);
    if (!cached.ok) problem = "the cache " + path + " was ignored: " + cached.error;
    return cached;
}

void DesktopConfigManager::Complete(const FetchOutcome& outcome, ConfigOrigin origin, const RuntimeConfig& config) {
    // No address is the ordinary state of a player offline: not worth a warning.
    if (!outcome.ok && log_ && !settings_.url.empty()) log_("Remote configuration: the fetch failed: " + outcome.error);
    if (settings_.answered) settings_.answered(outcome);
    config_ = config;
    config_.SetWarningSink(log_);
    ConfigResponse response;
    response.requestOrigin = origin;
    response.status = outcome.ok ? ConfigRequestStatus::Success : ConfigRequestStatus::Failed;
    auto handlers = handlers_;  // a handler may subscribe or leave
    for (auto& [id, handler] : handlers) handler(response);
}

}  // namespace sdk::remoteconfig
