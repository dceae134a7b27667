#pragma once
// The browser's copy of the data folder: the page (web/storage.js) keeps it in IndexedDB, and a
// write counts as kept only once the page has written the folder back there.
#include <string>

namespace engine {

// Asks the page to write the data folder back to IndexedDB. From a worker thread (the save
// writer, the configuration's cache) it waits for the outcome: false, with `why`, when the
// browser's storage refused it or did not answer. The page's own thread never waits (the
// write-back needs its event loop): there it asks and returns true; a failure there is told to
// the player by the page.
bool StoreDataFolderInPage(std::string& why);

}  // namespace engine
