/*
 * Makes one blocking GET request through the browser and turns its end into a FetchOutcome. Only a
 * 200 answer within the size cap reaches DesktopConfigManager::Parse, which judges the body; the
 * other endings become a failure with its reason.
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
}  // namespace

FetchOutcome FetchHttp(const std::string& origin, const std::string& path, const DesktopConfigSettings& settings,
                       std::shared_ptr<DesktopConfigManager::StopSignal> /*stop*/) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
    // Emscripten counts in milliseconds: 5.0 seconds becomes 5000.
    attr.timeoutMSecs = static_cast<unsigned long>(settings.timeoutSeconds * 1000.0);
    // Names and values alternate, and the null pointer ends the list.
    const char* headers[] = {"Accept", "application/json", nullptr};
    attr.requestHeaders = headers;
    std::string url = origin + path;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (!fetch) return Failure("the browser refused the request");
    FetchOutcome outcome;
    // Status 0 is the browser's word for no answer at all: a network error, a refused
    // cross-origin read or the time-out.
    if (fetch->status == 0) {
        outcome = Failure("no answer (a network error or timed out)");
    } else if (fetch->status != 200) {
        outcome = Failure("the server answered " + std::to_string(fetch->status));
    } else if (fetch->numBytes > settings.maxBytes) {
        outcome = Failure("the answer is larger than " + std::to_string(settings.maxBytes) + " bytes");
    } else {
        // The body has no terminating zero, so its length is passed explicitly. A body of exactly
        // maxBytes still gets here.
        outcome = DesktopConfigManager::Parse(std::string(fetch->data, static_cast<size_t>(fetch->numBytes)));
    }
    // Closing frees the body and status, so it must follow their last use.
    emscripten_fetch_close(fetch);
    return outcome;
}

}  // namespace sdk::remoteconfig
