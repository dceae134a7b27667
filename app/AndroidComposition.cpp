/*
 * Creates the simulated Android and connects it both ways: the store code reaches it through the
 * Java bridge lent to NativeAndroidAPI, and started intents and opened addresses come back through
 * callbacks to the trace and to the system. Also registers the activate command, which does not
 * depend on any of this.
 */
#include "app/AndroidComposition.h"

#include <cstdlib>
#include <memory>

#include "engine/app/ScriptCommands.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "platform/services/NativeAndroidAPI.h"
#include "sdk/android/DesktopAndroid.h"

namespace {

std::unique_ptr<sdk::android::DesktopAndroid> android;

// A variable that is set but empty counts as unset and gives the fallback.
std::string Setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace

void ComposeAndroid() {
    sdk::android::AndroidSettings settings;
    settings.installedPackages = sdk::android::ParsePackageList(Setting("EGGSCEND_ANDROID_PACKAGES", ""));
    settings.openUrl = [](const std::string& url) { engine::Application::OpenURL(url); };
    settings.onStartActivity = [](const sdk::android::StartedIntent& intent) {
        engine::Trace::Emit("android_intent",
                            {{"action", intent.action}, {"data", intent.data}, {"package", intent.packageName}});
    };
    android = std::make_unique<sdk::android::DesktopAndroid>(std::move(settings));
    DorvPlatform::Android::NativeAndroidAPI::SetJavaBridge(&android->vm());
    DorvPlatform::Android::NativeAndroidAPI::SetStoreWebHost(Setting("EGGSCEND_STORE_WEB_HOST", "play.google.com"));
}

// The bridge points into the android object, so it is withdrawn before that is destroyed.
void EndAndroid() {
    DorvPlatform::Android::NativeAndroidAPI::SetJavaBridge(nullptr);
    android.reset();
}

void RegisterActivateCommand() {
    engine::ScriptCommands::Register(
        "activate",
        [](const nlohmann::json& value) -> std::string {
            return value.is_string() ? "" : "activate takes the name of an object";
        },
        [](const nlohmann::json& value) -> std::string {
            const std::string name = value.get<std::string>();
            // The first match in the scene's list wins; destroyed objects are skipped even if
            // still listed.
            for (auto& object : engine::Engine::Current().activeScene().objects()) {
                if (object->name == name && !object->destroyed()) {
                    object->SetActive(true);
                    return "";
                }
            }
            return "activate: no object named " + name;
        });
}
