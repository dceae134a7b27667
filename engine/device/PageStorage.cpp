#include "engine/device/PageStorage.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace engine {
namespace {

// The outcomes of the write-backs that worker threads wait for, by the ticket each asked with.
struct Waits {
    std::mutex mutex;
    std::condition_variable answered;
    int nextTicket = 1;
    std::map<int, int> outcomes;  // ticket -> 1 kept, 0 refused, -1 not answered yet
};
Waits& TheWaits() {
    static Waits waits;
    return waits;
}

// The page answers within its own time-out (10 s); this one only guards against a page that
// never runs the request at all.
constexpr auto kLongestWait = std::chrono::seconds(30);

}  // namespace

bool StoreDataFolderInPage(std::string& why) {
    if (emscripten_is_main_browser_thread()) {
        MAIN_THREAD_ASYNC_EM_ASM({ if (Module.storeDataFolder) Module.storeDataFolder(0); });
        return true;
    }
    Waits& waits = TheWaits();
    std::unique_lock lock(waits.mutex);
    int ticket = waits.nextTicket++;
    waits.outcomes[ticket] = -1;
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.storeDataFolder) Module.storeDataFolder($0);
        else Module._eggscend_data_folder_stored($0, 0);
    }, ticket);
    bool answered = waits.answered.wait_for(lock, kLongestWait, [&] { return waits.outcomes[ticket] >= 0; });
    bool kept = answered && waits.outcomes[ticket] == 1;
    waits.outcomes.erase(ticket);
    if (!kept) why = answered ? "the browser's storage refused the data folder" : "the page did not store the data folder";
    return kept;
}

}  // namespace engine

// The page's answer to a ticket (web/storage.js), on the page's thread.
extern "C" EMSCRIPTEN_KEEPALIVE void eggscend_data_folder_stored(int ticket, int kept) {
    engine::Waits& waits = engine::TheWaits();
    {
        std::lock_guard lock(waits.mutex);
        auto it = waits.outcomes.find(ticket);
        if (it == waits.outcomes.end()) return;  // given up on already
        it->second = kept ? 1 : 0;
    }
    waits.answered.notify_all();
}
