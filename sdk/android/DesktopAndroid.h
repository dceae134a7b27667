#pragma once
// The desktop's Android: the Java classes the game uses (android.content.Intent,
// android.net.Uri, the engine's player class with the current activity, its package manager and
// the installed packages) on a simulated bridge. Started intents are recorded; on the desktop a
// view intent's address is opened with the system through a callback of the host.
#include <functional>
#include <string>
#include <vector>

#include "sdk/android/JavaBridge.h"

namespace sdk::android {

// The engine's Java class that keeps the current activity in its static field "currentActivity".
inline constexpr const char* kPlayerClass = "org.eggscend.engine.EggscendPlayer";

struct StartedIntent {
    std::string action;
    std::string data;  // the Uri as text, empty when none
    std::string packageName;
};

struct AndroidSettings {
    // Package names that the package manager lists (EGGSCEND_ANDROID_PACKAGES, comma-separated).
    std::vector<std::string> installedPackages;
    bool hasActivity = true;            // false: currentActivity is null
    bool refusesPackageQueries = false; // true: getInstalledPackages raises a SecurityException
    // Opens an address with the system (the desktop's browser); called for view intents.
    std::function<void(const std::string& url)> openUrl;
    // Told of every started intent (the trace).
    std::function<void(const StartedIntent&)> onStartActivity;
};

// "a, b,,c" → {"a", "b", "c"}: spaces around names and empty entries are dropped.
std::vector<std::string> ParsePackageList(const std::string& commaSeparated);

class DesktopAndroid {
public:
    explicit DesktopAndroid(AndroidSettings settings);
    DesktopAndroid(const DesktopAndroid&) = delete;  // its classes hold on to it
    DesktopAndroid& operator=(const DesktopAndroid&) = delete;

    JavaVM& vm() { return vm_; }
    const std::vector<StartedIntent>& startedIntents() const { return started_; }
    // How many list entries the package manager's lists handed out (a walk's length).
    int packageEntriesRead() const { return entriesRead_; }
    // The flags of each package query, in order.
    const std::vector<int>& packageQueryFlags() const { return queryFlags_; }

private:
    JavaRef NewIntent();
    JavaRef NewUri(const std::string& text);
    JavaRef NewActivity();
    JavaRef NewPackageList();

    AndroidSettings settings_;
    JavaVM vm_;
    std::vector<StartedIntent> started_;
    int entriesRead_ = 0;
    std::vector<int> queryFlags_;
};

}  // namespace sdk::android
