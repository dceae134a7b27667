#pragma once
// The browser's copy of the data folder: the page (web/storage.js) keeps it in IndexedDB, and a
// write counts as kept only once the page has written the folder back there.
#include <functional>
#include <string>

namespace engine {

// Asks the page to write the data folder back to IndexedDB. `kept`, when given, runs on the
// page's thread once a write-back that began after this request has ended: with an empty text,
// or with what went wrong (the browser refused it, or did not answer within the page's time-out).
void StoreDataFolderInPage(std::function<void(const std::string& error)> kept = {});

// From now on every DiskWriter's write (the saves, the preferences) is done only once the page
// has stored it: what waits for a save waits for IndexedDB.
void KeepWritesInPage();

}  // namespace engine
