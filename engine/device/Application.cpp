#include "engine/device/Application.h"

#include <sys/random.h>
#include <sys/wait.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>

#include "engine/core/CallbackList.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/AtomicFile.h"
#include "engine/device/DataFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <signal.h>
#include <spawn.h>
#endif

extern char** environ;

namespace engine {
namespace {
struct AppState {
    std::string dataPathOverride;
    std::string identifier = "com.dorv.eggscend";
    CallbackList<bool()> quitHandlers;
    bool opensUrls = false;
    bool quitAsked = false;
    CallbackList<bool()> quitHolds;
    double heldSince = -1.0;  // unscaled clock when a hold first kept the quit waiting
    long long heldFrom = 0;   // and the frame
    bool focused = true;  // Quit() since the driver last looked
    bool playing = false;
};
AppState& State() {
    static AppState state;
    return state;
}

// Set by a signal's handler, taken by TakeQuit: the one thing a handler may safely do.
volatile std::sig_atomic_t quitSignal = 0;
void OnQuitSignal(int) { quitSignal = 1; }

std::string DefaultDataPath() {
    if (const char* dir = std::getenv("EGGSCEND_DATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/eggscend";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/eggscend";
}
}  // namespace

std::string Application::persistentDataPath() {
    std::string path = State().dataPathOverride.empty() ? DefaultDataPath() : State().dataPathOverride;
    try {
        CreatePrivateFolders(path);
    } catch (const FileWriteError& error) {
        Debug::LogError(std::string("No data folder: ") + error.what());
    }
    return path;
}

void Application::SetDataPath(const std::string& path) { State().dataPathOverride = path; }

std::string Application::identifier() {
    if (const char* name = std::getenv("EGGSCEND_PACKAGE_NAME"); name && *name) return name;
    return State().identifier;
}
void Application::SetIdentifier(const std::string& id) { State().identifier = id; }

int Application::AddQuitHandler(QuitHandler handler) { return State().quitHandlers.Add(std::move(handler)); }

void Application::RemoveQuitHandler(int id) { State().quitHandlers.Remove(id); }

bool Application::RequestQuit() {
    bool allowed = true;
    State().quitHandlers.ForEach([&](const QuitHandler& handler) { allowed = handler() && allowed; });
    return allowed;
}

bool Application::isFocused() { return State().focused; }
void Application::SetFocused(bool focused) { State().focused = focused; }

void Application::Quit() { State().quitAsked = true; }

bool Application::TakeQuit() {
    AppState& state = State();
    if (quitSignal) {
        quitSignal = 0;
        state.quitAsked = true;
        Trace::Emit("quit_signal");
    }
    if (!state.quitAsked) return false;
    if (QuitHeld()) {
        if (state.heldSince < 0.0) {
            state.heldSince = Time::unscaledTime;
            state.heldFrom = Time::frameCount;
            Trace::Emit("quit_held");
        }
        bool waited = Time::unscaledTime - state.heldSince >= kQuitHoldSeconds ||
                      Time::frameCount - state.heldFrom >= kQuitHoldFrames;
        if (!waited) return false;
    }
    state.heldSince = -1.0;
    state.quitAsked = false;
    return true;
}

int Application::AddQuitHold(std::function<bool()> holding) { return State().quitHolds.Add(std::move(holding)); }
void Application::RemoveQuitHold(int id) { State().quitHolds.Remove(id); }

bool Application::QuitHeld() {
    bool held = false;
    State().quitHolds.ForEach([&](const std::function<bool()>& holding) { held = held || holding(); });
    return held;
}

void Application::QuitOnSignals() {
#ifndef __EMSCRIPTEN__
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the next one is the default's again: it ends the process
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
#endif
}

void Application::SetOpensUrls(bool opens) { State().opensUrls = opens; }

bool Application::IsOpenableUrl(const std::string& url) {
    // Web addresses, and the store app's own scheme that the Android bridge builds; nothing that
    // the opener could take for an option or a local file or program.
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "market://"};
    for (std::string_view scheme : kSchemes) {
        if (url.size() > scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), url.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
            return true;
        }
    }
    return false;
}

bool Application::playing() { return State().playing; }

void Application::SetPlaying(bool playing) {
    if (State().playing == playing) return;
    State().playing = playing;
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.gameplay) Module.gameplay($0 !== 0); }, playing ? 1 : 0);
#endif
}

bool Application::CanVibrate() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return typeof navigator.vibrate === 'function' ? 1 : 0; }) != 0;
#else
    return true;
#endif
}

void Application::Vibrate(int milliseconds) {
#ifdef __EMSCRIPTEN__
    // Before the first touch the browser refuses it, with a warning in the console.
    EM_ASM({
        if (typeof navigator.vibrate === 'function' && (!navigator.userActivation || navigator.userActivation.hasBeenActive))
            navigator.vibrate($0);
    }, milliseconds);
#else
    (void)milliseconds;
#endif
}

void Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Debug::LogWarning("OpenURL refused " + url + ": only http, https and market addresses are opened");
        return;
    }
    Debug::Log("OpenURL " + url);
    Trace::Emit("url", {{"url", url}});
    if (!State().opensUrls) return;
#ifdef __EMSCRIPTEN__
    // In a browser tab the address opens in a new tab, cut off from this page.
    MAIN_THREAD_EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
#else
    // The address is one argument of xdg-open, never passed through a shell.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    // The opener starts with the usual signal actions, whatever the game ignores (SIGXFSZ).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "xdg-open", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        Debug::LogWarning("xdg-open is not available to open " + url);
        return;
    }
    // Reap it in the background so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
#endif
}

namespace {

struct DeviceIdState {
    std::mutex mutex;  // the save writer's thread asks as well as the main thread
    std::string machineIdPath = "/etc/machine-id";
    bool warned = false;  // once per run, however often the save key is derived
};
DeviceIdState& DeviceId() {
    static DeviceIdState state;
    return state;
}

// As /etc/machine-id writes it: 32 lowercase hexadecimal digits.
bool IsDeviceId(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string RandomDeviceId() {
    unsigned char bytes[16];
    if (::getentropy(bytes, sizeof bytes) != 0) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        id += kDigits[byte >> 4];
        id += kDigits[byte & 15];
    }
    return id;
}

// A machine without an identifier of its own (a container, a minimal system) gets one made at the
// first start, kept in the data folder: without it every such machine would derive the same save
// key from an empty identifier. Read without following a link; written crash-safely. Called with
// the state's lock held.
std::string DataFolderDeviceId(DeviceIdState& state) {
    std::string path = Application::persistentDataPath() + "/" + SystemInfo::kDeviceIdFile;
    DataFileRead file = ReadDataFile(path, 64);
    std::string stored = file.bytes;
    if (!stored.empty() && stored.back() == '\n') stored.pop_back();
    if (file.read() && IsDeviceId(stored)) return stored;
    // Missing, or unusable (a link, a folder, damaged): a new one, which the saves use from now on.
    std::string what = file.status == DataFileRead::Status::Missing ? std::string("made one")
                       : file.read() ? std::string("its file held no identifier, made a new one")
                                     : "its file is " + file.why + ", made a new one";
    std::string id = RandomDeviceId();
    std::string why = id.empty() ? "no random bytes" : "";
    if (!id.empty() && !ReplaceFile(path, id + "\n", why)) id.clear();
    if (!state.warned) {
        state.warned = true;
        Debug::LogWarning(id.empty() ? "No device identifier (no " + state.machineIdPath +
                                           ", EGGSCEND_DEVICE_ID unset), and none can be kept in " + path + ": " + why +
                                           "; the save key derives from an empty identifier"
                                     : "No device identifier (no " + state.machineIdPath +
                                           ", EGGSCEND_DEVICE_ID unset): " + what + ", kept in " + path);
    }
    return id;
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
    if (const char* id = std::getenv("EGGSCEND_DEVICE_ID"); id && *id) return id;
    DeviceIdState& state = DeviceId();
    std::lock_guard lock(state.mutex);
    std::ifstream file(state.machineIdPath);
    std::string id;
    std::getline(file, id);
    return id.empty() ? DataFolderDeviceId(state) : id;
}

void SystemInfo::SetMachineIdPath(const std::string& path) {
    std::lock_guard lock(DeviceId().mutex);
    DeviceId().machineIdPath = path;
    DeviceId().warned = false;
}

}  // namespace engine
