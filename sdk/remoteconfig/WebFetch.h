#pragma once
// The browser's side of the remote configuration fetch: an http(s) address read through the
// browser's fetch machinery (emscripten's Fetch API) instead of cpp-httplib, with the same time-
// out, size cap and answer check. FetchHttp is called on the fetch's own worker thread, where
// the browser allows a synchronous request; a build without threads uses FetchHttpInPage, the
// browser's asynchronous request, answered on the page's thread.
#include <functional>
#include <memory>
#include <string>

#include "sdk/remoteconfig/DesktopConfigManager.h"

namespace sdk::remoteconfig {

FetchOutcome FetchHttp(const std::string& origin, const std::string& path, const DesktopConfigSettings& settings,
                       std::shared_ptr<DesktopConfigManager::StopSignal> stop);
// Starts the request; `done` runs on the page's thread, from the browser's event loop, once.
void FetchHttpInPage(const std::string& origin, const std::string& path, const DesktopConfigSettings& settings,
                     std::function<void(FetchOutcome)> done);

}  // namespace sdk::remoteconfig
