#pragma once
// The desktop remote configuration client. A fetch runs on a thread of its own: it reads the
// configured address (http://, https:// with the server's certificate verified, or file://)
// within a time-out and a size cap, and checks that the answer is
// {"assignmentId": "...", "settings": {...}}. A good answer becomes the configuration in force
// (origin Remote, status Success) and is cached in the data folder, written atomically; any
// failure gives status Failed with the cached answer in force (origin Cached) when there is one,
// else the built-in defaults (origin Default). The completion is raised on the main thread: in
// real time (a window) on the frame the fetch is done; otherwise at a fixed latency of the host's
// clock after the fetch started, the main thread waiting there in wall time for the answer up to
// the time-out, so a headless run lands it on the same frame whatever the server's speed.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdk/EventWorker.h"
#include "sdk/Host.h"
#include "sdk/WorkerClock.h"
#include "sdk/remoteconfig/ConfigManager.h"

namespace sdk::remoteconfig {

// What one fetch came to, before it is put in force; for tests and the log.
struct FetchOutcome {
    bool ok = false;
    std::string error;  // why it failed
    std::string assignmentId;
    nlohmann::json settings;
};

struct DesktopConfigSettings {
    std::string url;                  // empty: no address, every fetch fails (a player offline)
    double timeoutSeconds = 5.0;      // the whole fetch, connection included (wall time)
    double latency = 0.5;             // seconds of the host's clock to the completion, not in real time
    size_t maxBytes = 1024 * 1024;    // the largest answer accepted
    std::string caCertPath;           // trusted certificates for https; empty: the system's
    std::string cacheFile = "remoteconfig.json";  // in the data folder
    // A recording's and a replay's hold on the answers, so that a replay needs no server:
    // `answered` sees each fetch's outcome on the main thread as it completes; `replayed`, when
    // set, gives the outcomes in their order in place of the server, on the fetch's thread
    // (nullopt: the recording holds no more, and the fetch fails).
    std::function<void(const FetchOutcome&)> answered;
    std::function<std::optional<FetchOutcome>()> replayed;
};

// An http or https address split for the client: the scheme with the host and port, and the
// path with the query ("/" when there is none).
struct HttpAddress {
    std::string origin;
    std::string path;
};

class DesktopConfigManager : public ConfigManager {
public:
    DesktopConfigManager(Host host, DesktopConfigSettings settings);
    ~DesktopConfigManager() override;  // ends fetches under way at once

    int SubscribeFetchCompleted(FetchCompletedHandler handler) override;
    void UnsubscribeFetchCompleted(int id) override;
    void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes) override;
    const RuntimeConfig& appConfig() const override { return config_; }

    // Where the getters' warnings and the failures' reasons go (the host's log).
    void SetLog(RuntimeConfig::WarningSink warning);

    // Ends the fetches under way at once: set by the client's destruction, so a quit never waits
    // on a server.
    struct StopSignal {
        std::mutex mutex;
        std::condition_variable changed;
        bool stopping = false;
    };

    // Reads and checks one answer from `settings.url`, on the calling thread, within the time-out
    // as a whole (connection, headers and body), or until `stop` is raised.
    static FetchOutcome Fetch(const DesktopConfigSettings& settings, std::shared_ptr<StopSignal> stop = nullptr);
    // Addresses longer than this are bad input, whatever their kind.
    static constexpr size_t kMaxAddressLength = 4096;
    // http:// or https:// (any case; the origin has it in lower case), a host, then a path or
    // query without a fragment.
    static std::optional<HttpAddress> ParseHttpAddress(std::string_view url);
    // Checks the shape of an answer's text.
    static FetchOutcome Parse(const std::string& text);

    std::string cachePath() const;

private:
    // What one fetch came to with the cache: the configuration to put in force and its origin.
    struct Answer {
        FetchOutcome outcome;
        ConfigOrigin origin = ConfigOrigin::Default;
        RuntimeConfig config;
        std::string cacheProblem;
    };
    // A fetch's answer on its way to its completion at a fixed point (under stop_->mutex).
    struct PendingAnswer {
        std::optional<Answer> answer;
    };

    // Any thread: caches a good answer, or falls back to the cache for a failed one.
    Answer Resolve(FetchOutcome outcome, const std::string& cache) const;
    // Main thread, later: the completion of `answer`, unless the client has gone by then.
    void PostCompletion(Answer answer);
    // On the worker at the completion's fixed point: the answer, waited for until `deadline`.
    void CompleteAtFixedPoint(const std::shared_ptr<PendingAnswer>& pending, std::chrono::steady_clock::time_point deadline);
    FetchOutcome ReadCache(const std::string& path, size_t maxAnswerBytes, std::string& problem) const;
    void Complete(const FetchOutcome& outcome, ConfigOrigin origin, const RuntimeConfig& config);

    Host host_;
    DesktopConfigSettings settings_;
    RuntimeConfig config_;  // main thread only
    RuntimeConfig::WarningSink log_;
    std::vector<std::pair<int, FetchCompletedHandler>> handlers_;  // main thread only
    int nextHandler_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // posted completions check it
    std::shared_ptr<StopSignal> stop_ = std::make_shared<StopSignal>();
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
    // The completions' fixed points; last, so that its thread ends before the members above go.
    EventWorker worker_;
    WorkerClock clock_{host_, worker_};
};

}  // namespace sdk::remoteconfig
