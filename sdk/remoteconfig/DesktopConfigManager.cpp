#include "sdk/remoteconfig/DesktopConfigManager.h"

#ifdef __EMSCRIPTEN__
#include "sdk/remoteconfig/WebFetch.h"  // the browser fetches instead of httplib
#else
#include <httplib.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

namespace sdk::remoteconfig {
namespace {

using Clock = std::chrono::steady_clock;

FetchOutcome Failure(std::string why) {
    FetchOutcome outcome;
    outcome.error = std::move(why);
    return outcome;
}

FetchOutcome FetchFile(const std::string& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure("cannot read " + path);
    std::string text(maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > maxBytes) return Failure("the answer is larger than " + std::to_string(maxBytes) + " bytes");
    return DesktopConfigManager::Parse(text);
}

#ifndef __EMSCRIPTEN__
FetchOutcome FetchHttp(const std::string& origin, const std::string& path, const DesktopConfigSettings& settings) {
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
    if (!result) {
        auto error = result.error();
        if (error == httplib::Error::SSLServerVerification) return Failure("the server's certificate is not trusted");
        if (error == httplib::Error::Read || error == httplib::Error::Connection || error == httplib::Error::ConnectionTimeout) {
            if (Clock::now() >= deadline - std::chrono::milliseconds(50)) return Failure("timed out");
        }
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

FetchOutcome DesktopConfigManager::Fetch(const DesktopConfigSettings& settings) {
    const std::string& url = settings.url;
    if (url.empty()) return Failure("no address is configured");
    if (url.rfind("file://", 0) == 0) {
        std::string path = url.substr(7);
        if (path.rfind("localhost/", 0) == 0) path = path.substr(9);
        if (path.empty() || path[0] != '/') return Failure("a file address needs an absolute path: " + url);
        return FetchFile(path, settings.maxBytes);
    }
    static const std::regex http(R"(^(https?://[^/?#]+)([/?][^#]*)?$)", std::regex::icase);
    std::smatch match;
    if (!std::regex_match(url, match, http)) return Failure("not an http, https or file address: " + url);
    std::string path = match[2].matched ? match[2].str() : "/";
    if (path[0] == '?') path = "/" + path;
    return FetchHttp(match[1].str(), path, settings);
}

DesktopConfigManager::DesktopConfigManager(Host host, DesktopConfigSettings settings)
    : host_(std::move(host)), settings_(std::move(settings)) {}

DesktopConfigManager::~DesktopConfigManager() {
    alive_.reset();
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
    std::weak_ptr<int> alive = alive_;
    auto work = [this, alive, settings = settings_, cache = cachePath()] {
        FetchOutcome outcome = Fetch(settings);
        std::string cacheProblem;
        ConfigOrigin origin = ConfigOrigin::Default;
        RuntimeConfig config;
        if (outcome.ok) {
            origin = ConfigOrigin::Remote;
            config = RuntimeConfig(outcome.assignmentId, outcome.settings);
            nlohmann::json answer = {{"assignmentId", outcome.assignmentId}, {"settings", outcome.settings}};
            if (!host_.replaceDataFile || !host_.replaceDataFile(cache, answer.dump(), cacheProblem))
                cacheProblem = "the answer was not cached: " + (cacheProblem.empty() ? "no file access" : cacheProblem);
        } else {
            std::ifstream in(cache, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            FetchOutcome cached = in.is_open() ? Parse(text) : FetchOutcome{};
            if (cached.ok) {
                origin = ConfigOrigin::Cached;
                config = RuntimeConfig(cached.assignmentId, cached.settings);
            }
        }
        host_.postToMainThread([this, alive, outcome, origin, config, cacheProblem] {
            if (alive.expired()) return;  // the client is gone
            if (!cacheProblem.empty() && log_) log_("Remote configuration: " + cacheProblem);
            Complete(outcome, origin, config);
        });
    };
    std::lock_guard lock(threadsMutex_);
    threads_.emplace_back(std::move(work));
}

void DesktopConfigManager::Complete(const FetchOutcome& outcome, ConfigOrigin origin, const RuntimeConfig& config) {
    // No address is the ordinary state of a player offline: not worth a warning.
    if (!outcome.ok && log_ && !settings_.url.empty()) log_("Remote configuration: the fetch failed: " + outcome.error);
    config_ = config;
    config_.SetWarningSink(log_);
    ConfigResponse response;
    response.requestOrigin = origin;
    response.status = outcome.ok ? ConfigRequestStatus::Success : ConfigRequestStatus::Failed;
    auto handlers = handlers_;  // a handler may subscribe or leave
    for (auto& [id, handler] : handlers) handler(response);
}

}  // namespace sdk::remoteconfig
