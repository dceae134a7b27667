#pragma once
// Opens the store page of an app on Android: inside the store app through a view intent when it
// is installed, else the page's web address with the system. All Java calls go through the
// engine's Java bridge (the simulated one on the desktop).
#include <string>

namespace sdk::android {
class JavaVM;
}

namespace DorvPlatform::Android {

class NativeAndroidAPI {
public:
    static constexpr const char* GooglePlayStorePackageName = "com.android.vending";
    // The engine's Java class whose static field "currentActivity" holds the current activity.
    static const char* const UnityPlayerClassName;

    // Opens the store page of the app whose package name is googlePlayAppID.
    static void OpenGooglePlay_App(const std::string& googlePlayAppID);

    // The bridge to Java (none: every Java call fails, so addresses open with the system), and
    // the store's web host of the page addresses (default "play.google.com").
    static void SetJavaBridge(sdk::android::JavaVM* vm) { s_vm = vm; }
    static void SetStoreWebHost(const std::string& host) { s_storeWebHost = host; }
    static const std::string& storeWebHost() { return s_storeWebHost; }

    static void ResetForTests();

private:
    friend struct NativeAndroidAPITestAccess;
    // Opens url in the app packageName when it is installed, else with the system.
    static void OpenURL(const std::string& url, const std::string& packageName);
    // True when an installed package has exactly this name.
    static bool CheckIfAppInstalled(const std::string& packageName);
    static sdk::android::JavaVM& Bridge();

    static inline sdk::android::JavaVM* s_vm = nullptr;
    static inline std::string s_storeWebHost = "play.google.com";
};

}  // namespace DorvPlatform::Android
