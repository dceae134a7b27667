/*
 * Reads the remote configuration over HTTP, in a blocking form and a callback form. Both build
 * their GET with Request and judge the answer with Outcome, so they differ in waiting and
 * ownership, not in checks. The callback form keeps its settings and callback in a heap InPage,
 * freed by Answered or by a refused start.
 */
#include "sdk/remoteconfig/WebFetch.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace sdk::remoteconfig {

namespace {
FetchOutcome Failure(std::string why) {
    FetchOutcome outcome;
    outcome.error = std::move(why);
    return outcome;
}
// What the browser's answer comes to: the same checks, whichever way it was asked for.
FetchOutcome Outcome(const emscripten_fetch_t* fetch, const DesktopConfigSettings& settings) {
    // Status 0 is the browser's word for no answer at all: a network error, a refused
    // cross-origin read or the time-out.
    if (fetch->status == 0) return Failure("no answer (a network error or timed out)");
    if (fetch->status != 200) return Failure("the server answered " + std::to_string(fetch->status));
    // Exactly maxBytes still passes; the check comes before the body is copied.
    if (fetch->numBytes > settings.maxBytes)
        return Failure("the answer is larger than " + std::to_string(settings.maxBytes) + " bytes");
    // Copied by length, since the fetched data has no terminating null.
    return DesktopConfigManager::Parse(std::string(fetch->data, static_cast<size_t>(fetch->numBytes)));
}

// Name and value pairs ended by a null. Static, because the attributes keep just the pointer after
// Request returns.
const char* const kHeaders[] = {"Accept", "application/json", nullptr};

emscripten_fetch_attr_t Request(const DesktopConfigSettings& settings, uint32_t mode) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // Without LOAD_TO_MEMORY there would be no body in fetch->data for Outcome to read.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | mode;
    // Whole milliseconds: 2.5 seconds become 2500.
    attr.timeoutMSecs = static_cast<unsigned long>(settings.timeoutSeconds * 1000.0);
    attr.requestHeaders = kHeaders;
    return attr;
}

// An asynchronous request's own state, from its start to its one answer.
struct InPage {
    DesktopConfigSettings settings;
    std::function<void(FetchOutcome)> done;
};

void Answered(emscripten_fetch_t* fetch) {
    auto* request = static_cast<InPage*>(fetch->userData);
    FetchOutcome outcome = Outcome(fetch, request->settings);
    // Closing frees the status and body, so Outcome must have read them first.
    emscripten_fetch_close(fetch);
    auto done = std::move(request->done);
    delete request;
    done(std::move(outcome));
}
}  // namespace

void FetchHttpInPage(const std::string& origin, const std::string& path, const DesktopConfigSettings& settings,
                     std::function<void(FetchOutcome)> done) {
    emscripten_fetch_attr_t attr = Request(settings, 0);
    // Settings are copied because the caller's reference may be gone when the answer comes.
    attr.userData = new InPage{settings, std::move(done)};
    attr.onsuccess = Answered;
    // An HTTP error such as 404 arrives here, and Outcome tells the cases apart by status.
    attr.onerror = Answered;
    std::string url = origin + path;
    if (emscripten_fetch(&attr, url.c_str())) return;
    auto* request = static_cast<InPage*>(attr.userData);
    auto failed = std::move(request->done);
    delete request;
    failed(Failure("the browser refused the request"));
}

FetchOutcome FetchHttp(const std::string& origin, const std::string& path, const DesktopConfigSettings& settings,
                       std::shared_ptr<DesktopConfigManager::StopSignal> /*stop*/) {
    // The call returns once the request has ended, so its result can be read straight away.
    emscripten_fetch_attr_t attr = Request(settings, EMSCRIPTEN_FETCH_SYNCHRONOUS);
    std::string url = origin + path;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (!fetch) return Failure("the browser refused the request");
    FetchOutcome outcome = Outcome(fetch, settings);
    emscripten_fetch_close(fetch);
    return outcome;
}

}  // namespace sdk::remoteconfig
