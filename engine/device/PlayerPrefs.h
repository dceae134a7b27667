#pragma once
// The preference store: integers by string key, kept in prefs.json in the data folder. Every change
// reaches the disk within a frame or two, off the frame: the whole store goes to a writer thread of
// its own (engine/device/DiskWriter.h), which replaces the file crash-safely (a new file renamed
// over the old once it is on the disk), a burst of changes coalescing into one write of the newest
// store. Main thread only.
#include <string>

#include "engine/core/Pending.h"

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);  // a missing key reads the default
    // Each of these three asks for a write of the store at once.
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Lands once every change made so far is on the disk (or its write failed): what must follow a
    // stored choice (the consent dialog's closing) awaits it. At once when nothing is on its way.
    static Pending Written();
    // Asks for a write of what is not on the disk yet and waits until it is there (the quit
    // request; a test). A failure is logged and the values stay in memory.
    static void Save();
    // True while the last write of the store failed (the game shows it as it shows a failed save);
    // the next change, or Save, tries again.
    static bool SaveFailing();
    // A change not on the disk yet: its write is on its way, or failed.
    static bool HasUnsavedChanges();
    // Waits for the writes on their way, then forgets what is in memory so the next access reads
    // the file again (a restart, in tests).
    static void Reload();
};

}  // namespace engine
