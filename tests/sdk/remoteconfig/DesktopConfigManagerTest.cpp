// The desktop remote configuration client against a real loopback server: what each kind of
// answer comes to (good, malformed, wrong shape, oversized, slow, refused, untrusted
// certificate, file), the origin rules with the cache, the completion on the main thread, and
// the typed getters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "sdk/remoteconfig/DesktopConfigManager.h"
#include "tests/sdk/TestHost.h"
#include "tests/sdk/remoteconfig/LoopbackServer.h"

namespace {

using namespace sdk::remoteconfig;

DesktopConfigSettings Settings(const std::string& url, const std::string& caCertPath = "") {
    DesktopConfigSettings settings;
    settings.url = url;
    settings.timeoutSeconds = 0.5;  // short, so the slow answer fails fast
    settings.caCertPath = caCertPath;
    return settings;
}

// A port on which nothing listens any more.
int ClosedPort() {
    sdktest::LoopbackServer server;
    return server.port();
}

TEST(DesktopConfigManagerTest, EachKindOfAnswerComesToItsOutcome) {
    sdktest::SelfSignedCertificate certificate;
    sdktest::TestHost files;
    std::string pem = files.folder() + "/ca.pem";
    certificate.WritePem(pem);
    std::string goodFile = files.folder() + "/good.json";
    std::ofstream(goodFile) << sdktest::LoopbackServer::kGood;
    std::string bigFile = files.folder() + "/big.json";
    std::ofstream(bigFile) << std::string(1024 * 1024 + 1, ' ');

    std::string fifo = files.folder() + "/fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    sdktest::LoopbackServer http;
    sdktest::LoopbackServer https(&certificate);
    sdktest::TrickleServer trickle(std::chrono::milliseconds(20));  // its headers: 3 s
    sdktest::FullListener full;
    struct Case {
        std::string url;
        std::string caCertPath;
        bool ok;
        std::string error;  // a fragment of the reason
    };
    const Case cases[] = {
        {http.Url("/good"), "", true, ""},
        {http.Url("/good-chunked"), "", true, ""},
        {https.Url("/good"), pem, true, ""},
        {"file://" + goodFile, "", true, ""},
        {"file://localhost" + goodFile, "", true, ""},
        // A scheme in any case is the same scheme.
        {"HTTP" + http.Url("/good").substr(4), "", true, ""},
        {"HttpS" + https.Url("/good").substr(5), pem, true, ""},
        {"FILE://" + goodFile, "", true, ""},
        {"File://LocalHost" + goodFile, "", true, ""},
        {"file://good.json", "", false, "needs an absolute path"},
        {"file://", "", false, "needs an absolute path"},
        {https.Url("/good"), "", false, "not trusted"},  // self-signed, not in the system's store
        {http.Url("/malformed"), "", false, "not JSON"},
        {http.Url("/shape"), "", false, "assignmentId"},
        {http.Url("/big"), "", false, "larger than 1048576"},
        {"file://" + bigFile, "", false, "larger than 1048576"},
        {http.Url("/missing"), "", false, "404"},
        {http.Url("/redirect"), "", false, "302"},  // not followed
        {http.Url("/slow"), "", false, "timed out"},
        {trickle.Url(), "", false, "timed out"},
        {full.Url(), "", false, "timed out"},  // the connection is never taken
        {"file://" + fifo, "", false, "no regular file"},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/good", "", false, ""},
        {"file://" + files.folder() + "/none.json", "", false, "cannot read"},
        {"ftp://127.0.0.1/good", "", false, "not an http"},
        {"", "", false, "no address"},
    };
    for (const Case& c : cases) {
        auto started = std::chrono::steady_clock::now();
        FetchOutcome outcome = DesktopConfigManager::Fetch(Settings(c.url, c.caCertPath));
        EXPECT_EQ(outcome.ok, c.ok) << c.url << ": " << outcome.error;
        EXPECT_NE(outcome.error.find(c.error), std::string::npos) << c.url << ": " << outcome.error;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.url;
        if (c.ok) {
            EXPECT_EQ(outcome.assignmentId, "a-17");
            EXPECT_EQ(outcome.settings["reviewMinimalLevelsCompleted"], 5);
        }
    }
    trickle.WaitUntilDone();
    EXPECT_TRUE(trickle.clientLeftEarly()) << "the time-out did not bound the trickled headers";
}

// A file is read whatever the process left behind: an errno of EINTR from an earlier call (a
// successful call leaves errno as it was), or no standard input, so that the file is opened as
// descriptor 0.
TEST(DesktopConfigManagerTest, AFileIsReadAfterAStaleInterruptionAndWithoutStandardInput) {
    sdktest::TestHost files;
    const std::string goodFile = files.folder() + "/good.json";
    std::ofstream(goodFile) << sdktest::LoopbackServer::kGood;
    const DesktopConfigSettings settings = Settings("file://" + goodFile);

    errno = EINTR;
    FetchOutcome afterInterruption = DesktopConfigManager::Fetch(settings);
    EXPECT_TRUE(afterInterruption.ok) << afterInterruption.error;
    EXPECT_EQ(afterInterruption.assignmentId, "a-17");

    int input = ::dup(0);
    ASSERT_GE(input, 0);
    ::close(0);
    FetchOutcome withoutInput = DesktopConfigManager::Fetch(settings);
    int reopened = ::open("/dev/null", O_RDONLY);  // takes descriptor 0 back when the fetch left it free
    ::dup2(input, 0);
    ::close(input);
    EXPECT_EQ(reopened, 0) << "the fetch left a descriptor open";
    if (reopened > 0) ::close(reopened);
    EXPECT_TRUE(withoutInput.ok) << withoutInput.error;
}

// The cap holds for each way an answer comes: a file, a body of a declared length, a body in
// chunks. An answer of exactly the cap is read, one byte less of cap refuses it.
TEST(DesktopConfigManagerTest, AnAnswerOfExactlyTheCapIsReadAndOneByteMoreIsRefused) {
    sdktest::TestHost files;
    std::string goodFile = files.folder() + "/good.json";
    std::ofstream(goodFile) << sdktest::LoopbackServer::kGood;
    sdktest::LoopbackServer http;
    const size_t size = std::string_view(sdktest::LoopbackServer::kGood).size();
    for (const std::string& url : {"file://" + goodFile, http.Url("/good"), http.Url("/good-chunked")}) {
        for (size_t cap : {size, size - 1}) {
            DesktopConfigSettings settings = Settings(url);
            settings.maxBytes = cap;
            FetchOutcome outcome = DesktopConfigManager::Fetch(settings);
            EXPECT_EQ(outcome.ok, cap == size) << url << " with a cap of " << cap << ": " << outcome.error;
            if (cap < size) {
                EXPECT_EQ(outcome.error, "the answer is larger than " + std::to_string(cap) + " bytes") << url;
            }
        }
    }
}

// An answer refused by its status or its declared length is refused at its headers, and one
// without a declared length as soon as it passes the cap: the client hangs up there, without
// reading on to the end, and without waiting for its time-out (here a long one).
TEST(DesktopConfigManagerTest, ARefusedAnswerIsNotReadOn) {
    sdktest::LoopbackServer server;
    const struct {
        const char* path;
        std::string error;
        size_t body;  // what the server would send
    } cases[] = {
        {"/missing-body", "the server answered 404", 256 * 1024},
        {"/declared-big", "the answer is larger than 1048576 bytes", 2 * 1024 * 1024},
        {"/endless", "the answer is larger than 1048576 bytes", 64 * 1024 * 1024},
    };
    for (const auto& c : cases) {
        DesktopConfigSettings settings = Settings(server.Url(c.path));
        settings.timeoutSeconds = 20;
        auto started = std::chrono::steady_clock::now();
        FetchOutcome outcome = DesktopConfigManager::Fetch(settings);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.path;
        EXPECT_FALSE(outcome.ok) << c.path;
        EXPECT_EQ(outcome.error, c.error) << c.path;
        const auto& report = server.DripOf(c.path);
        EXPECT_TRUE(report.ended) << c.path;
        EXPECT_FALSE(report.complete) << c.path;
        EXPECT_LT(report.sent, c.body / 2) << c.path;
    }
    // A good answer, likewise, ends the fetch when it is in.
    DesktopConfigSettings settings = Settings(server.Url("/good"));
    settings.timeoutSeconds = 20;
    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(DesktopConfigManager::Fetch(settings).ok);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// The time-out set is the fetch's own, also where it is longer than the waits that httplib
// would give each connect and read by itself.
TEST(DesktopConfigManagerTest, AnAnswerWithinALongTimeOutIsReadHoweverLateItComes) {
    sdktest::LoopbackServer server;
    DesktopConfigSettings settings = Settings(server.Url("/late"));
    settings.timeoutSeconds = 20;
    FetchOutcome outcome = DesktopConfigManager::Fetch(settings);
    EXPECT_TRUE(outcome.ok) << outcome.error;
}

TEST(DesktopConfigManagerTest, AnAnswerOfTheWrongShapeOrNestedTooDeepIsRefused) {
    // The answer's own object with `levels` arrays nested in its settings' one key.
    auto nested = [](int levels) {
        return R"({"assignmentId": "n", "settings": {"k": )" + std::string(levels, '[') + std::string(levels, ']') + "}}";
    };
    const struct {
        std::string text;
        const char* error;  // nullptr: read
    } cases[] = {
        {R"({"assignmentId": "a", "settings": {}})", nullptr},
        {R"({"assignmentId": "", "settings": {"x": 1}, "extra": true})", nullptr},
        {R"([{"assignmentId": "a", "settings": {}}])", "is not {"},
        {R"("a")", "is not {"},
        {R"({"settings": {}})", "is not {"},
        {R"({"assignmentId": 4, "settings": {}})", "is not {"},
        {R"({"assignmentId": null, "settings": {}})", "is not {"},
        {R"({"assignmentId": "a"})", "is not {"},
        {R"({"assignmentId": "a", "settings": []})", "is not {"},
        {R"({"assignmentId": "a", "settings": "{}"})", "is not {"},
        {R"({"assignmentId": "a", "settings": {})", "not JSON"},
        {"", "not JSON"},
        {nested(63), nullptr},  // 64 levels below the answer's object: the deepest read
        {nested(64), "nests deeper than 64"},
        {nested(5000), "nests deeper than 64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 70));
        FetchOutcome outcome = DesktopConfigManager::Parse(c.text);
        EXPECT_EQ(outcome.ok, c.error == nullptr) << outcome.error;
        if (c.error) {
            EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
        }
    }
    FetchOutcome read = DesktopConfigManager::Parse(R"({"assignmentId": "", "settings": {"x": 1}, "extra": true})");
    EXPECT_EQ(read.assignmentId, "");
    EXPECT_EQ(read.settings, nlohmann::json({{"x", 1}}));
}

// Quitting the game destroys the client: a fetch under way with a minute's time-out ends then,
// at any stage, instead of holding the exit: headers that would take seconds more, and a TLS
// handshake that the server never answers (it gives up itself only after 20 s).
TEST(DesktopConfigManagerTest, DestroyingTheClientEndsAFetchUnderWayAtAnyStage) {
    auto quitWhileConnected = [](const std::string& url, const std::function<bool()>& connected) {
        sdktest::TestHost host;
        DesktopConfigSettings settings;
        settings.url = url;
        settings.timeoutSeconds = 60;
        auto client = std::make_unique<DesktopConfigManager>(host.host(), settings);
        client->FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
        for (int i = 0; i < 5000 && !connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(connected()) << url;
        client.reset();
    };
    sdktest::TrickleServer trickle(std::chrono::milliseconds(20));
    quitWhileConnected(trickle.Url(), [&] { return trickle.connected(); });
    trickle.WaitUntilDone();
    EXPECT_TRUE(trickle.clientLeftEarly());
    EXPECT_FALSE(trickle.finished());

    sdktest::SilentServer silent(std::chrono::seconds(20));
    quitWhileConnected(silent.Url(), [&] { return silent.connected(); });
    EXPECT_TRUE(silent.ClientLeftBeforeTheServerGaveUp());
}

// The same for a fetch on a thread of the caller's: raising the stop signal ends it at once, as
// stopped, even within a minute's time-out.
TEST(DesktopConfigManagerTest, RaisingTheStopSignalEndsAFetchAsStopped) {
    sdktest::TrickleServer trickle(std::chrono::milliseconds(20));
    auto stop = std::make_shared<DesktopConfigManager::StopSignal>();
    DesktopConfigSettings settings = Settings(trickle.Url());
    settings.timeoutSeconds = 60;
    FetchOutcome outcome;
    std::thread fetch([&] { outcome = DesktopConfigManager::Fetch(settings, stop); });
    for (int i = 0; i < 5000 && !trickle.connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        std::lock_guard lock(stop->mutex);
        stop->stopping = true;
    }
    stop->changed.notify_all();
    fetch.join();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "stopped");
    trickle.WaitUntilDone();
    EXPECT_FALSE(trickle.finished());
}

TEST(DesktopConfigManagerTest, AddressesSplitIntoOriginAndPathAndOverlongOnesAreBadInput) {
    const std::string longPath = "/" + std::string(DesktopConfigManager::kMaxAddressLength - 9, 'a');
    const struct {
        std::string url;
        const char* origin;  // nullptr: no http address
        std::string path;
    } cases[] = {
        {"http://127.0.0.1", "http://127.0.0.1", "/"},
        {"https://h", "https://h", "/"},
        {"http://h/", "http://h", "/"},
        {"https:///path", nullptr, ""},
        {"https://", nullptr, ""},
        {"https://config.example:8443/v1/app?id=7", "https://config.example:8443", "/v1/app?id=7"},
        {"HTTP://Host?x=1", "http://Host", "/?x=1"},  // the scheme as the client knows it
        {"hTTpS://h/p", "https://h", "/p"},
        {"http://h" + longPath, "http://h", longPath},  // exactly the longest accepted
        {"http://h" + longPath + "a", nullptr, ""},
        {"http://", nullptr, ""},
        {"http:///path", nullptr, ""},
        {"http://h#top", nullptr, ""},
        {"http://h/p#top", nullptr, ""},
        {"http:/h", nullptr, ""},
        {"ftp://h/", nullptr, ""},
        {" http://h/", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        auto address = DesktopConfigManager::ParseHttpAddress(c.url);
        ASSERT_EQ(address.has_value(), c.origin != nullptr);
        if (!address) continue;
        EXPECT_EQ(address->origin, c.origin);
        EXPECT_EQ(address->path, c.path);
    }
    // The longest address is fetched (here a file named with leading slashes to pad it), one
    // character more is refused.
    sdktest::TestHost files;
    const std::string goodFile = files.folder() + "/good.json";
    std::ofstream(goodFile) << sdktest::LoopbackServer::kGood;
    const std::string longest = "file://" + std::string(DesktopConfigManager::kMaxAddressLength - 7 - goodFile.size(), '/') + goodFile;
    ASSERT_EQ(longest.size(), DesktopConfigManager::kMaxAddressLength);
    EXPECT_TRUE(DesktopConfigManager::Fetch(Settings(longest)).ok);
    EXPECT_EQ(DesktopConfigManager::Fetch(Settings("file:///" + longest.substr(7))).error, "the address is longer than 4096 characters");
    // Far longer addresses, of every kind, are refused before anything looks into them.
    for (const char* scheme : {"http://h/", "file:///", "x"}) {
        FetchOutcome outcome = DesktopConfigManager::Fetch(Settings(scheme + std::string(30000, 'a')));
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.error.find("longer than 4096"), std::string::npos) << outcome.error;
    }
}

class ConfigClientTest : public ::testing::Test {
protected:
    // Starts a fetch with a fresh client on `host` and runs frames until it completes.
    // `sdkHost`: the host handed to the client when not `host`'s own; `log`: where the client's
    // log goes, when it has one.
    ConfigResponse FetchWith(sdktest::TestHost& host, const DesktopConfigSettings& settings,
                             std::unique_ptr<DesktopConfigManager>& client, std::optional<sdk::Host> sdkHost = std::nullopt,
                             std::vector<std::string>* log = nullptr) {
        client = std::make_unique<DesktopConfigManager>(sdkHost.value_or(host.host()), settings);
        if (log) client->SetLog([log](const std::string& line) { log->push_back(line); });
        std::optional<ConfigResponse> response;
        bool onMainThread = false;
        client->SubscribeFetchCompleted([&](const ConfigResponse& r) {
            response = r;
            onMainThread = host.OnMainThread();
        });
        client->FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
        EXPECT_EQ(client->appConfig().assignmentId(), "");  // nothing is in force before the completion
        for (int i = 0; i < 5000 && !response; ++i) {
            host.Frame(host.now + 1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(response.has_value());
        EXPECT_TRUE(onMainThread);
        return response.value_or(ConfigResponse{});
    }
};

TEST_F(ConfigClientTest, AGoodAnswerIsCachedAndAFailedFetchFallsBackToTheCacheElseTheDefaults) {
    sdktest::LoopbackServer server;
    sdktest::TestHost host;
    std::unique_ptr<DesktopConfigManager> client;

    ConfigResponse first = FetchWith(host, Settings(server.Url("/good")), client);
    EXPECT_EQ(first.requestOrigin, ConfigOrigin::Remote);
    EXPECT_EQ(first.status, ConfigRequestStatus::Success);
    EXPECT_EQ(client->appConfig().assignmentId(), "a-17");
    EXPECT_EQ(client->appConfig().GetInt("reviewMinimalLevelsCompleted", 15), 5);
    ASSERT_TRUE(std::filesystem::exists(client->cachePath()));

    // A bad answer later: the cached good one is in force, and the cache is not overwritten.
    ConfigResponse second = FetchWith(host, Settings(server.Url("/malformed")), client);
    EXPECT_EQ(second.requestOrigin, ConfigOrigin::Cached);
    EXPECT_EQ(second.status, ConfigRequestStatus::Failed);
    EXPECT_EQ(client->appConfig().assignmentId(), "a-17");
    EXPECT_FLOAT_EQ(client->appConfig().GetFloat("adsMinimalTimeInterval", 90.0f), 45.5f);

    // A newer good answer replaces the cache.
    FetchWith(host, Settings(server.Url("/other")), client);
    ConfigResponse third = FetchWith(host, Settings(""), client);
    EXPECT_EQ(third.requestOrigin, ConfigOrigin::Cached);
    EXPECT_EQ(client->appConfig().GetInt("reviewLevelInterval", 20), 3);
    EXPECT_FALSE(client->appConfig().HasKey("reviewMinimalLevelsCompleted"));

    // No cache at all: the built-in defaults, an empty configuration.
    sdktest::TestHost fresh;
    ConfigResponse none = FetchWith(fresh, Settings(server.Url("/slow")), client);
    EXPECT_EQ(none.requestOrigin, ConfigOrigin::Default);
    EXPECT_EQ(none.status, ConfigRequestStatus::Failed);
    EXPECT_EQ(client->appConfig().GetInt("reviewLevelInterval", 20), 20);
    EXPECT_FALSE(std::filesystem::exists(client->cachePath()));
    client.reset();  // before the host it runs on
}

// The cache is written as the save is: a private new file renamed over the old one, so a link
// planted at its name is replaced, never written through, and nothing is left beside it.
TEST_F(ConfigClientTest, TheCacheIsPrivateAndNeverWrittenThroughALink) {
    sdktest::LoopbackServer server;
    sdktest::TestHost host;
    std::unique_ptr<DesktopConfigManager> client;
    const std::string victim = host.folder() + "/victim.txt";
    std::ofstream(victim) << "keep me";
    std::filesystem::create_symlink(victim, host.folder() + "/remoteconfig.json");

    EXPECT_EQ(FetchWith(host, Settings(server.Url("/good")), client).status, ConfigRequestStatus::Success);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(client->cachePath())));
    EXPECT_EQ(std::filesystem::status(client->cachePath()).permissions(), std::filesystem::perms(0600));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(host.folder())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"remoteconfig.json", "victim.txt"}));
}

TEST_F(ConfigClientTest, AnUnreadableCacheCountsAsNone) {
    sdktest::TestHost host;
    std::ofstream(host.folder() + "/remoteconfig.json") << R"({"assignmentId": "a-1", "settings": )";
    std::unique_ptr<DesktopConfigManager> client;
    EXPECT_EQ(FetchWith(host, Settings(""), client).requestOrigin, ConfigOrigin::Default);
}

// What the log says about each way a configuration comes (or does not) into force, with the
// cache's own cap of four answers.
TEST_F(ConfigClientTest, TheLogSaysWhyAnAnswerWasNotTakenOrNotCached) {
    sdktest::LoopbackServer server;
    const std::string good = sdktest::LoopbackServer::kGood;
    enum class Files { Normal, WriteFails, None };
    const struct Case {
        const char* name;
        std::string url;
        std::optional<std::string> cache;  // what the cache holds at the start
        Files files;
        ConfigOrigin origin;
        std::vector<std::string> log;  // a fragment of each line, in order
    } cases[] = {
        {"a good answer", server.Url("/good"), std::nullopt, Files::Normal, ConfigOrigin::Remote, {}},
        {"a good answer over a cache", server.Url("/other"), good, Files::Normal, ConfigOrigin::Remote, {}},
        {"the cache cannot be written", server.Url("/good"), std::nullopt, Files::WriteFails, ConfigOrigin::Remote,
         {"Remote configuration: the answer was not cached: the disk is full"}},
        {"no file access", server.Url("/good"), std::nullopt, Files::None, ConfigOrigin::Remote,
         {"Remote configuration: the answer was not cached: no file access"}},
        {"a failed fetch", server.Url("/missing"), std::nullopt, Files::Normal, ConfigOrigin::Default,
         {"Remote configuration: the fetch failed: the server answered 404"}},
        {"a failed fetch over a cache", server.Url("/missing"), good, Files::Normal, ConfigOrigin::Cached,
         {"Remote configuration: the fetch failed: the server answered 404"}},
        {"no address", "", std::nullopt, Files::Normal, ConfigOrigin::Default, {}},
        {"no address, a cache", "", good, Files::Normal, ConfigOrigin::Cached, {}},
        {"a malformed cache", "", "{", Files::Normal, ConfigOrigin::Default, {"remoteconfig.json was ignored: the answer is not JSON"}},
        {"a cache of four answers", "", good + std::string(4 * 200 - good.size(), ' '), Files::Normal, ConfigOrigin::Cached, {}},
        {"a cache over four answers", "", good + std::string(4 * 200 + 1 - good.size(), ' '), Files::Normal,
         ConfigOrigin::Default, {"remoteconfig.json is larger than 800 bytes and was ignored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdktest::TestHost host;
        if (c.cache) std::ofstream(host.folder() + "/remoteconfig.json") << *c.cache;
        sdk::Host sdkHost = host.host();
        if (c.files == Files::WriteFails)
            sdkHost.replaceDataFile = [](const std::string&, const std::string&, std::string& why) { return why = "the disk is full", false; };
        if (c.files == Files::None) sdkHost.replaceDataFile = nullptr, sdkHost.readDataFile = nullptr;
        DesktopConfigSettings settings = Settings(c.url);
        settings.maxBytes = 200;
        std::unique_ptr<DesktopConfigManager> client;
        std::vector<std::string> log;
        ConfigResponse response = FetchWith(host, settings, client, sdkHost, &log);
        EXPECT_EQ(response.requestOrigin, c.origin);
        ASSERT_EQ(log.size(), c.log.size()) << (log.empty() ? "" : log[0]);
        for (size_t i = 0; i < log.size(); ++i) EXPECT_NE(log[i].find(c.log[i]), std::string::npos) << log[i];
        // The configuration in force warns through the same log.
        client->appConfig().GetBool("reviewMinimalLevelsCompleted");
        if (c.origin == ConfigOrigin::Remote && c.url == server.Url("/good")) {
            ASSERT_EQ(log.size(), c.log.size() + 1);
            EXPECT_EQ(log.back(), "Remote configuration: \"reviewMinimalLevelsCompleted\" is not true or false; the default is used");
        }
    }
    // A log set after a completion takes the warnings of the configuration in force.
    sdktest::TestHost host;
    std::unique_ptr<DesktopConfigManager> client;
    FetchWith(host, Settings(server.Url("/good")), client);
    std::vector<std::string> later;
    client->SetLog([&later](const std::string& line) { later.push_back(line); });
    client->appConfig().GetInt("adsMinimalTimeInterval");
    EXPECT_EQ(later, (std::vector<std::string>{"Remote configuration: \"adsMinimalTimeInterval\" is not an integer; the default is used"}));
}

TEST_F(ConfigClientTest, AHandlerThatLeftIsNotCalledAndTheOthersAre) {
    sdktest::TestHost host;
    std::unique_ptr<DesktopConfigManager> client;
    std::vector<std::string> called;
    auto subscribe = [&](const std::string& name) {
        return client->SubscribeFetchCompleted([&called, name](const ConfigResponse&) { called.push_back(name); });
    };
    client = std::make_unique<DesktopConfigManager>(host.host(), Settings(""));
    int first = subscribe("first");
    int second = subscribe("second");
    subscribe("third");
    EXPECT_NE(first, second);
    client->UnsubscribeFetchCompleted(second);
    client->FetchConfigs({}, {});
    for (int i = 0; i < 5000 && called.empty(); ++i) {
        host.Frame(host.now + 1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(called, (std::vector<std::string>{"first", "third"}));
}

TEST(RuntimeConfigTest, AValueOfTheWrongTypeOrOutOfRangeReadsAsTheDefaultWithAWarning) {
    RuntimeConfig config("x", nlohmann::json::parse(R"({
        "int": 7, "negative": -3, "big": 3000000000, "huge": 18446744073709551615, "float": 2.5,
        "text": "5", "flag": true, "null": null, "floatHuge": 1e300,
        "intMax": 2147483647, "intMin": -2147483648, "intMaxPlus": 2147483648, "intMinMinus": -2147483649,
        "floatMax": 3.4028234663852886e38, "longMax": 9223372036854775807})"));
    int warnings = 0;
    config.SetWarningSink([&](const std::string&) { ++warnings; });
    struct Case {
        std::string key;
        int asInt;
        float asFloat;
        int warningsAfter;  // warnings after both reads
    };
    // Default 11 for ints, 0.75 for floats.
    const Case cases[] = {
        {"int", 7, 7.0f, 0},        {"negative", -3, -3.0f, 0}, {"big", 11, 3e9f, 1},
        {"huge", 11, 1.8446744e19f, 1}, {"float", 11, 2.5f, 1}, {"text", 11, 0.75f, 2},
        {"flag", 11, 0.75f, 2},     {"null", 11, 0.75f, 2},     {"floatHuge", 11, 0.75f, 2},
        {"absent", 11, 0.75f, 0},
        // Each limit is in range, one past it is not.
        {"intMax", std::numeric_limits<int>::max(), 2147483647.0f, 0},
        {"intMin", std::numeric_limits<int>::min(), -2147483648.0f, 0},
        {"intMaxPlus", 11, 2147483648.0f, 1},
        {"intMinMinus", 11, -2147483649.0f, 1},
        {"floatMax", 11, std::numeric_limits<float>::max(), 1},
    };
    for (const Case& c : cases) {
        warnings = 0;
        EXPECT_EQ(config.GetInt(c.key, 11), c.asInt) << c.key;
        EXPECT_FLOAT_EQ(config.GetFloat(c.key, 0.75f), c.asFloat) << c.key;
        EXPECT_EQ(warnings, c.warningsAfter) << c.key;
    }
    EXPECT_EQ(config.GetLong("big", 1), 3000000000LL);
    EXPECT_EQ(config.GetLong("huge", 1), 1);
    EXPECT_EQ(config.GetLong("longMax", 1), std::numeric_limits<long long>::max());
    EXPECT_TRUE(config.GetBool("flag", false));
    EXPECT_EQ(config.GetString("text", ""), "5");
    EXPECT_EQ(config.GetString("int", "d"), "d");
}

// A configuration built in code holds its integers as signed ones (a parsed one holds the
// non-negative ones unsigned): the same limits hold.
TEST(RuntimeConfigTest, SignedIntegersBuiltInCodeHaveTheSameLimits) {
    const int64_t intMax = std::numeric_limits<int>::max(), intMin = std::numeric_limits<int>::min();
    RuntimeConfig config("x", {{"max", intMax}, {"maxPlus", intMax + 1}, {"min", intMin}, {"minMinus", intMin - 1},
                               {"zero", int64_t{0}}, {"longMax", std::numeric_limits<int64_t>::max()}});
    const struct {
        const char* key;
        int asInt;
    } cases[] = {{"max", std::numeric_limits<int>::max()}, {"maxPlus", 11}, {"min", std::numeric_limits<int>::min()},
                 {"minMinus", 11}, {"zero", 0}, {"longMax", 11}};
    for (const auto& c : cases) EXPECT_EQ(config.GetInt(c.key, 11), c.asInt) << c.key;
    EXPECT_EQ(config.GetLong("longMax", 1), std::numeric_limits<long long>::max());
    EXPECT_EQ(config.GetLong("minMinus", 1), intMin - 1);
}

// Headless, a fetch completes at its latency on the host's clock whatever the answer's pace in
// wall time: a file read at once, a server that takes longer than many frames, and one slower
// than the time-out (a time-out then, at that same point). In real time it lands when it is done.
TEST_F(ConfigClientTest, TheCompletionLandsAtItsLatencyUnlessInRealTime) {
    sdktest::LoopbackServer server;
    sdktest::TestHost files;
    const std::string good = files.folder() + "/good.json";
    std::ofstream(good) << sdktest::LoopbackServer::kGood;
    const struct {
        const char* name;
        std::string url;
        double timeout;
        bool realTime;
        ConfigRequestStatus status;
        bool atLatency;  // else before it
    } cases[] = {
        {"a file", "file://" + good, 5.0, false, ConfigRequestStatus::Success, true},
        {"a server's pause", server.Url("/pause"), 5.0, false, ConfigRequestStatus::Success, true},
        {"slower than the time-out", server.Url("/slow"), 0.3, false, ConfigRequestStatus::Failed, true},
        {"a file in real time", "file://" + good, 5.0, true, ConfigRequestStatus::Success, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sdktest::TestHost host;
        sdk::Host sdkHost = host.host();
        sdkHost.realTime = c.realTime;
        DesktopConfigSettings settings = Settings(c.url);
        settings.timeoutSeconds = c.timeout;
        settings.latency = 0.5;
        auto client = std::make_unique<DesktopConfigManager>(sdkHost, settings);
        std::optional<ConfigResponse> response;
        double landedAt = -1.0;
        client->SubscribeFetchCompleted([&](const ConfigResponse& r) {
            response = r;
            landedAt = host.now;
        });
        client->FetchConfigs({}, {});
        // Frames of 1/60 s that take a little wall time each, as a busy headless run's would.
        for (int frame = 1; frame <= 600 && !response; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            host.Frame(frame / 60.0);
        }
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->status, c.status);
        if (c.atLatency) EXPECT_DOUBLE_EQ(landedAt, 0.5);
        else EXPECT_LT(landedAt, 0.5);
    }
}

// Thread sanitizer: fetches on their own threads while the main thread runs frames, and a client
// destroyed with a fetch still under way.
TEST_F(ConfigClientTest, FetchesRunSafelyBesideTheMainThread) {
    sdktest::LoopbackServer server;
    sdktest::TestHost host;
    std::unique_ptr<DesktopConfigManager> client;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FetchWith(host, Settings(server.Url("/good")), client).status, ConfigRequestStatus::Success);
    client = std::make_unique<DesktopConfigManager>(host.host(), Settings(server.Url("/slow")));
    bool called = false;
    client->SubscribeFetchCompleted([&](const ConfigResponse&) { called = true; });
    client->FetchConfigs({}, {});
    host.Frame(host.now + 0.1);
    client.reset();  // waits for the fetch; its completion is never raised
    for (int i = 0; i < 5; ++i) host.Frame(host.now + 0.1);
    EXPECT_FALSE(called);
}

}  // namespace
