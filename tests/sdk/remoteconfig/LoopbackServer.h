#pragma once
// A real configuration server on the loopback address for tests: http, or https with a
// self-signed certificate for 127.0.0.1 made here with OpenSSL. Each path gives one kind of
// answer: a good one (also chunked, also after a pause), a slow one, a late one, an oversized one, a malformed one, one of the
// wrong shape, a redirect, and bodies sent slowly or endlessly that tell how much of them went out.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace sdktest {

// A self-signed certificate for the address 127.0.0.1, and its key.
struct SelfSignedCertificate {
    SelfSignedCertificate() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        if (!key || !cert) throw std::runtime_error("cannot make a test key");
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        if (!X509_sign(cert, key, EVP_sha256())) throw std::runtime_error("cannot sign the test certificate");
    }
    ~SelfSignedCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    void WritePem(const std::string& path) const {
        FILE* out = std::fopen(path.c_str(), "w");
        if (!out) throw std::runtime_error("cannot write " + path);
        PEM_write_X509(out, cert);
        std::fclose(out);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

class LoopbackServer {
public:
    static constexpr const char* kGood =
        R"({"assignmentId": "a-17", "settings": {"reviewMinimalLevelsCompleted": 5, "adsMinimalTimeInterval": 45.5}})";

    // Plain http, or https with `certificate`.
    explicit LoopbackServer(const SelfSignedCertificate* certificate = nullptr) {
        if (certificate) server_ = std::make_unique<httplib::SSLServer>(certificate->cert, certificate->key);
        else server_ = std::make_unique<httplib::Server>();
        auto json = [](const std::string& body) {
            return [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); };
        };
        server_->Get("/good", json(kGood));
        server_->Get("/other", json(R"({"assignmentId": "b-2", "settings": {"reviewLevelInterval": 3}})"));
        server_->Get("/malformed", json(R"({"assignmentId": "a-1", "settings": {)"));
        server_->Get("/shape", json(R"({"assignmentId": 4, "settings": []})"));
        server_->Get("/big", json(std::string(R"({"assignmentId": "big", "settings": {"pad": ")") +
                                  std::string(1024 * 1024, 'x') + "\"}}"));
        server_->Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // A redirect to a good answer: the client must not follow it to wherever it points.
        server_->Get("/redirect", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(Url("/good"), 302);
        });
        server_->Get("/good-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                std::string_view good = kGood;
                sink.write(good.data(), good.size() / 2);
                sink.write(good.data() + good.size() / 2, good.size() - good.size() / 2);
                sink.done();
                return true;
            });
        });
        // Bodies that must be refused at their headers, before they are read: a 404 and an answer
        // that declares itself over the cap, both sent slowly, and one without a declared length
        // that never ends before 64 MiB.
        Drip("/missing-body", drips_[0], 404, 256 * 1024, std::chrono::milliseconds(5));
        Drip("/declared-big", drips_[1], 200, 2 * 1024 * 1024, std::chrono::milliseconds(5));
        Drip("/endless", drips_[2], 200, 0, std::chrono::milliseconds(0));
        server_->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!released_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content(kGood, "application/json");
        });
        // A good answer a fifth of a second later: slower than frames that cost nothing.
        server_->Get("/pause", [this](const httplib::Request&, httplib::Response& res) {
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while (!released_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content(kGood, "application/json");
        });
        // Later than the 5 s that httplib waits for a read by itself.
        server_->Get("/late", [this](const httplib::Request&, httplib::Response& res) {
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5500);
            while (!released_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content(kGood, "application/json");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        scheme_ = certificate ? "https" : "http";
    }
    ~LoopbackServer() { Stop(); }

    void Stop() {
        released_ = true;
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }
    std::string Url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

    // What a dripped body came to: the bytes that went out, and whether the client took it all.
    struct DripReport {
        std::atomic<size_t> sent = 0;
        std::atomic<bool> ended = false, complete = false;
    };
    // The report of "/missing-body", "/declared-big" or "/endless", once the server is done with
    // it (the client hung up or took everything).
    const DripReport& DripOf(const std::string& path) const {
        const DripReport& report = drips_[path == "/missing-body" ? 0 : path == "/declared-big" ? 1 : 2];
        for (int i = 0; i < 10000 && !report.ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return report;
    }

private:
    static constexpr size_t kDripChunk = 4096;

    // `total` bytes of `status` in chunks of 4 KiB with `gap` between them, the length declared;
    // total 0: chunked, without a declared length, 64 MiB.
    void Drip(const std::string& path, DripReport& report, int status, size_t total, std::chrono::milliseconds gap) {
        server_->Get(path, [this, &report, status, total, gap](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            auto send = [this, &report, gap](httplib::DataSink& sink, size_t left) {
                static const std::string chunk(kDripChunk, ' ');
                if (released_ || !sink.write(chunk.data(), std::min(left, kDripChunk))) return report.ended = true, false;
                report.sent += std::min(left, kDripChunk);
                std::this_thread::sleep_for(gap);
                return true;
            };
            auto finish = [&report](bool success) {
                report.complete = success && !report.ended;
                report.ended = true;
            };
            if (total == 0) {
                res.set_chunked_content_provider(
                    "application/json",
                    [&report, send](size_t, httplib::DataSink& sink) {
                        constexpr size_t kEndless = 64 * 1024 * 1024;
                        if (report.sent >= kEndless) return sink.done(), true;
                        return send(sink, kEndless - report.sent);
                    },
                    finish);
            } else {
                res.set_content_provider(
                    total, "application/json",
                    [send](size_t, size_t left, httplib::DataSink& sink) { return send(sink, left); },
                    finish);
            }
        });
    }


    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::atomic<bool> released_ = false;
    DripReport drips_[3];
    std::thread thread_;
};

// A socket listening on a free loopback port; `port` is set to it.
inline int ListenOnLoopback(int& port) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on the loopback address");
    port = ntohs(address.sin_port);
    return listener;
}

// A server that trickles its headers (an empty answer, about 150 bytes) one byte every `gap`:
// each read of the client gets a byte well within its time-out, so only a bound on the whole
// fetch makes the client hang up before the server is done.
class TrickleServer {
public:
    explicit TrickleServer(std::chrono::milliseconds gap) : gap_(gap) {
        listener_ = ListenOnLoopback(port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TrickleServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/good"; }
    bool connected() const { return connected_; }
    // The client hung up before the whole answer was sent; finished: it was all sent.
    bool clientLeftEarly() const { return leftEarly_; }
    bool finished() const { return finished_; }
    // Until the client hung up or the server sent everything.
    void WaitUntilDone() const {
        for (int i = 0; i < 10000 && !leftEarly_ && !finished_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    void Serve() {
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        connected_ = true;
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\nX-Pad: " +
                             std::string(80, 'x') + "\r\n\r\n";
        for (char byte : answer) {
            if (stopping_) break;
            std::this_thread::sleep_for(gap_);
            if (::send(client, &byte, 1, MSG_NOSIGNAL) != 1) {
                leftEarly_ = true;
                break;
            }
        }
        finished_ = !leftEarly_ && !stopping_;
        ::close(client);
    }

    std::chrono::milliseconds gap_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false, connected_ = false, leftEarly_ = false, finished_ = false;
    std::thread thread_;
};

// A server that takes the connection and then says nothing, for at most `patience`: a TLS
// handshake with it never finishes. It tells whether the client hung up while it still waited.
class SilentServer {
public:
    explicit SilentServer(std::chrono::milliseconds patience) : patience_(patience) {
        listener_ = ListenOnLoopback(port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~SilentServer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/good"; }
    bool connected() const { return connected_; }
    // Until the client hung up or the server's patience ran out.
    bool ClientLeftBeforeTheServerGaveUp() {
        for (int i = 0; i < 100000 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return leftEarly_;
    }

private:
    void Serve() {
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        connected_ = true;
        auto until = std::chrono::steady_clock::now() + patience_;
        char buffer[4096];
        // Read what the client sends (its hello) and answer nothing, until it hangs up.
        while (std::chrono::steady_clock::now() < until) {
            pollfd wait{client, POLLIN, 0};
            if (::poll(&wait, 1, 10) <= 0) continue;
            if (::recv(client, buffer, sizeof buffer, 0) <= 0) {
                leftEarly_ = true;
                break;
            }
        }
        ::close(client);
        done_ = true;
    }

    std::chrono::milliseconds patience_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> connected_ = false, leftEarly_ = false, done_ = false;
    std::thread thread_;
};

// A port that never takes a connection: it listens with room for one unaccepted connection and
// holds that room itself, so the kernel drops every further handshake and a client's connect
// waits until its own time-out.
class FullListener {
public:
    FullListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        holder_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || holder_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::connect(holder_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot fill a loopback listener");
        port_ = ntohs(address.sin_port);
    }
    ~FullListener() {
        ::close(holder_);
        ::close(listener_);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/good"; }

private:
    int listener_ = -1;
    int holder_ = -1;
    int port_ = 0;
};

}  // namespace sdktest
