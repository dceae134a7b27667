#pragma once
// The browser's side of the remote configuration fetch: an http(s) address read through the
// browser's fetch machinery (emscripten's Fetch API) instead of cpp-httplib, with the same time-
// out, size cap and answer check. Called on the fetch's own worker thread, where the browser
// allows a synchronous request.
#include <memory>
#include <string>

#include "sdk/remoteconfig/DesktopConfigManager.h"

namespace sdk::remoteconfig {

FetchOutcome FetchHttp(const std::string& origin, const std::string& path, const DesktopConfigSettings& settings,
                       std::shared_ptr<DesktopConfigManager::StopSignal> stop);

}  // namespace sdk::remoteconfig
