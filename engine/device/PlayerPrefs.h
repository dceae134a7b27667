#pragma once
// The preference store: integers by string key, kept in prefs.json in the data folder.
#include <string>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);  // a missing key reads the default
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store atomically (a temporary file on the disk, then a rename). Also run at quit; a
    // failure is logged and the values stay in memory.
    static void Save();
    // A value was set or deleted since the last successful Save (or since the store was read):
    // the browser, which has no quit, saves at the end of such a frame.
    static bool HasUnsavedChanges();
    // Forgets what is in memory so the next access reads the file again (a restart, in tests).
    static void Reload();
};

}  // namespace engine
