#pragma once
// The application as the game sees it: data folder, package name, quit request, opening addresses.
#include <functional>
#include <string>

namespace engine {

class Application {
public:
    // The persistent data folder: $EGGSCEND_DATA_DIR, else $XDG_DATA_HOME/eggscend, else
    // ~/.local/share/eggscend (or the folder given by SetDataPath). Created when missing.
    static std::string persistentDataPath();
    static void SetDataPath(const std::string& path);  // --data-dir; empty returns to the default

    // The package name: $EGGSCEND_PACKAGE_NAME, else "com.dorv.eggscend" unless set here.
    static std::string identifier();
    static void SetIdentifier(const std::string& id);

    // Quit-request handlers: each returns whether the quit may go ahead. All run, in order.
    using QuitHandler = std::function<bool()>;
    static int AddQuitHandler(QuitHandler handler);
    static void RemoveQuitHandler(int id);
    // Raises the quit request; true when no handler refused (the caller then ends the run).
    static bool RequestQuit();
    // The game asks to quit (its back key on the Game scene): after this frame the driver raises
    // the quit request as for a closed window, and ends the run unless a handler refuses.
    static void Quit();
    // Whether the app can leave by itself, as a phone's back key at the root leaves it: a browser
    // tab cannot (its page would only stop, frozen on its last frame; the player closes the tab).
    static constexpr bool CanLeave() {
#ifdef __EMSCRIPTEN__
        return false;
#else
        return true;
#endif
    }
    // Takes the game's quit request, if any (the drivers call it after each frame): one asked for
    // by Quit or by a signal (QuitOnSignals). While a hold says so, the request waits, and the
    // drivers play frames on, until no hold does (or kQuitHoldFrames frames, kQuitHoldSeconds of
    // the unscaled clock, have passed, whichever comes first).
    static bool TakeQuit();

    // Work that a quit must let finish first, since the record saved at the quit would lack its
    // outcome (a rewarded ad's late reward). `holding` runs on the main thread.
    static int AddQuitHold(std::function<bool()> holding);
    static void RemoveQuitHold(int id);
    static bool QuitHeld();
    static constexpr double kQuitHoldSeconds = 3.0;
    static constexpr long long kQuitHoldFrames = 600;

    // SIGTERM, SIGINT, SIGHUP and SIGQUIT ask to quit as the game's Quit does, so the quit request
    // saves what the game holds; a second one ends the process at once, as by default.
    static void QuitOnSignals();

    // Whether the app has the input focus (the window driver, or a script, says when it changes;
    // a phone's app in the background has lost it). True at start.
    static bool isFocused();
    static void SetFocused(bool focused);

    // Opens an address with the system: logged and traced, and handed to xdg-open only when
    // SetOpensUrls(true) (the windowed game). Only http, https and market (the store app's own)
    // addresses are opened; any other is refused with a warning.
    static void OpenURL(const std::string& url);
    static bool IsOpenableUrl(const std::string& url);
    static void SetOpensUrls(bool opens);

    // The device's vibrator. The desktop has none to feel, and counts as one (its pulses are
    // traced as they would have been felt); a browser has one where it offers the Vibration API
    // (navigator.vibrate), which pulses only once the player has touched the page.
    static bool CanVibrate();
    static void Vibrate(int milliseconds);

    // Whether the player is playing now (an attempt under way, nothing pausing it), as the game
    // says at each frame; in a browser page each change goes to the page (web/pre.js), which
    // tells a game portal (gameplay start and stop).
    static bool playing();
    static void SetPlaying(bool playing);
};

// The device's unique identifier: $EGGSCEND_DEVICE_ID, else the contents of /etc/machine-id, else
// (a container, a minimal system) a random one made at the first start and kept in the data
// folder's device-id file (a warning in the log says when one is made). Any thread may ask.
struct SystemInfo {
    static std::string deviceUniqueIdentifier();
    static constexpr const char* kDeviceIdFile = "device-id";
    // Where the system's identifier is read; tests point it at a missing file.
    static void SetMachineIdPath(const std::string& path);
};

}  // namespace engine
