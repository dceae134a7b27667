#pragma once
// A real configuration server on the loopback address for tests: http, or https with a
// self-signed certificate for 127.0.0.1 made here with OpenSSL. Each path gives one kind of
// answer: a good one, a slow one, an oversized one, a malformed one, one of the wrong shape, a
// redirect.
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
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
        server_->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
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

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::atomic<bool> released_ = false;
    std::thread thread_;
};

}  // namespace sdktest
