#include "engine/device/PageStorage.h"

#include <emscripten.h>

#include <map>
#include <mutex>
#include <utility>

#include "engine/device/DiskWriter.h"

namespace engine {
namespace {

// What waits for the page's answer, by the ticket each request was made with (0: nothing).
struct Waits {
    std::mutex mutex;
    int nextTicket = 1;
    std::map<int, std::function<void(const std::string&)>> kept;
};
Waits& TheWaits() {
    static Waits waits;
    return waits;
}

}  // namespace

void StoreDataFolderInPage(std::function<void(const std::string& error)> kept) {
    int ticket = 0;
    if (kept) {
        Waits& waits = TheWaits();
        std::lock_guard lock(waits.mutex);
        ticket = waits.nextTicket++;
        waits.kept.emplace(ticket, std::move(kept));
    }
    // Any thread: the request runs on the page's thread, which every file operation goes through.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.storeDataFolder) Module.storeDataFolder($0);
        else if ($0) Module._eggscend_data_folder_stored($0, 0);
    }, ticket);
}

void KeepWritesInPage() {
    DiskWriter::SetKeepStep([](std::function<void(const std::string&)> kept) { StoreDataFolderInPage(std::move(kept)); });
}

}  // namespace engine

// The page's answer to a ticket (web/storage.js), on the page's thread.
extern "C" EMSCRIPTEN_KEEPALIVE void eggscend_data_folder_stored(int ticket, int stored) {
    std::function<void(const std::string&)> kept;
    {
        engine::Waits& waits = engine::TheWaits();
        std::lock_guard lock(waits.mutex);
        auto it = waits.kept.find(ticket);
        if (it == waits.kept.end()) return;
        kept = std::move(it->second);
        waits.kept.erase(it);
    }
    kept(stored ? "" : "the browser did not keep the data folder (its storage for this site is blocked, full or gone)");
}
