#pragma once
// The desktop's Android (the simulated Java bridge with its activity and installed packages) for
// the store links, and the QA script command that shows any object by name.

// Builds the Android stand-in from the settings EGGSCEND_ANDROID_PACKAGES (comma-separated
// installed packages, none by default) and EGGSCEND_STORE_WEB_HOST (default play.google.com) and
// hands it to NativeAndroidAPI; its view intents open their address with the system.
void ComposeAndroid();
void EndAndroid();

// {"activate": NAME}: activates the object of that name in the active scene (a panel that the
// game never shows itself, say).
void RegisterActivateCommand();
