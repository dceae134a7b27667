/*
 * Builds a store page address and hands it either to the store app through an Android view intent
 * or to the system's own opener. A search through the installed packages decides which, and a
 * failed search counts as not installed. Java classes are reached through Bridge(), which throws
 * while no bridge is set.
 */
#include "platform/services/NativeAndroidAPI.h"

#include "engine/device/Application.h"
#include "sdk/android/DesktopAndroid.h"
#include "sdk/android/JavaBridge.h"

namespace DorvPlatform::Android {

using sdk::android::AsInt;
using sdk::android::AsObject;
using sdk::android::AsString;
using sdk::android::JavaClass;
using sdk::android::JavaRef;

const char* const NativeAndroidAPI::UnityPlayerClassName = sdk::android::kPlayerClass;

void NativeAndroidAPI::OpenGooglePlay_App(const std::string& googlePlayAppID) {
    std::string url = "https://" + s_storeWebHost + "/store/apps/details?id=" + googlePlayAppID;
    OpenURL(url, GooglePlayStorePackageName);
}

void NativeAndroidAPI::OpenURL(const std::string& url, const std::string& packageName) {
    bool installed = false;
    // The try covers the search only: an exception while the intent is built or started below
    // reaches the caller.
    try {
        installed = CheckIfAppInstalled(packageName);
    } catch (...) {
        installed = false;  // no activity, a refused query, any error: as if the app were missing
    }
    if (!installed) {
        engine::Application::OpenURL(url);
        return;
    }
    JavaClass intentClass("android.content.Intent", Bridge());
    JavaRef intent = intentClass.New();
    intent->Call("setAction", {intentClass.GetStatic("ACTION_VIEW")});
    JavaClass uriClass("android.net.Uri", Bridge());
    intent->Call("setData", {uriClass.CallStatic("parse", {url})});
    // Naming the package binds the intent to that app; otherwise Android could offer any app that
    // handles the address.
    intent->Call("setPackage", {packageName});
    JavaRef activity = AsObject(JavaClass(UnityPlayerClassName, Bridge()).GetStatic("currentActivity"));
    activity->Call("startActivity", {intent});
}

bool NativeAndroidAPI::CheckIfAppInstalled(const std::string& packageName) {
    JavaRef activity = AsObject(JavaClass(UnityPlayerClassName, Bridge()).GetStatic("currentActivity"));
    JavaRef packageManager = AsObject(activity->Call("getPackageManager"));
    JavaRef packages = AsObject(packageManager->Call("getInstalledPackages", {1}));
    int n = AsInt(packages->Call("size"));
    for (int i = 0; i < n; ++i) {
        JavaRef info = AsObject(packages->Call("get", {i}));
        if (AsString(info->Get("packageName")) == packageName) return true;
    }
    return false;
}

sdk::android::JavaVM& NativeAndroidAPI::Bridge() {
    // Throwing instead of returning null makes CheckIfAppInstalled fail inside OpenURL's try
    // block, which then opens the address with the system.
    if (!s_vm) throw sdk::android::JavaException("java.lang.UnsatisfiedLinkError", "no Java bridge");
    return *s_vm;
}

void NativeAndroidAPI::ResetForTests() {
    s_vm = nullptr;
    s_storeWebHost = "play.google.com";
}

}  // namespace DorvPlatform::Android
