/*
 * Gathers debug lines from different threads into one shared text and draws it from a component in
 * the scene. Text and holderComing are shared under the mutex, while the holder itself is created
 * on the main thread, directly or by a posted call. Destroying the holder keeps the text.
 */
#include "platform/ads/AdsDebug.h"

#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/device/Screen.h"
#include "engine/ui/GUI.h"
#include "platform/ads/AdsManager.h"

namespace DorvPlatform {

namespace {
constexpr const char* kHolderName = "AdsDebugMessagesHolder";
constexpr const char* kHolderLine = "DebugMessages instance created on AdsDebugMessagesHolder";
constexpr float kClearSize = 100.0f;
}  // namespace

// Each line is preceded by a break, so a first line "a" is stored as "\na".
void AdsDebug::Append(const std::string& line) { logMessage = logMessage.value_or("") + "\n" + line; }

void AdsDebug::CreateHolder() {
    // A posted creation may run after a main-thread Log has already made the holder.
    if (instance) return;
    engine::GameObject* holder = engine::GameObject::Create(kHolderName);
    instance = holder->AddComponent<AdsDebug>();
}

void AdsDebug::Log(const std::string& message) {
    if (engine::MainThread::IsMainThread()) {
        if (!AdsManager::Instance().debug) return;
        bool fresh = !instance;
        CreateHolder();
        std::lock_guard lock(mutex);
        // If another thread has already announced the holder and its posted creation is still
        // waiting, holderComing prevents a second announcement.
        if (fresh && !holderComing) Append(kHolderLine);
        holderComing = true;
        Append(message);
        return;
    }
    std::lock_guard lock(mutex);
    if (!holderComing) {
        holderComing = true;
        Append(kHolderLine);
        engine::MainThread::Post([] { CreateHolder(); });
    }
    Append(message);
}

void AdsDebug::OnGUI() {
    if (!AdsManager::Instance().debug) return;
    std::optional<std::string> text = GetLogMessage();
    if (!text) return;
    float width = static_cast<float>(engine::Screen::width());
    float height = static_cast<float>(engine::Screen::height());
    engine::GUI::Label({0.0f, 0.0f, width, height}, *text);
    if (engine::GUI::Button({width - kClearSize, height - kClearSize, kClearSize, kClearSize}, "Clear")) {
        // The label was drawn from a copy, so the lock is needed only for the reset.
        std::lock_guard lock(mutex);
        logMessage.reset();
    }
}

void AdsDebug::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    std::lock_guard lock(mutex);
    holderComing = false;
}

std::optional<std::string> AdsDebug::GetLogMessage() {
    std::lock_guard lock(mutex);
    return logMessage;
}

void AdsDebug::ResetForTests() {
    instance = nullptr;
    std::lock_guard lock(mutex);
    logMessage.reset();
    holderComing = false;
}

}  // namespace DorvPlatform
