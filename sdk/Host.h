#pragma once
// What the SDK stand-ins need from the program that hosts them, handed in at start-up. The
// stand-ins know neither the engine's objects nor the game: they see the game clock, a way to
// run work on the main thread, a per-frame step on the main thread, and the data folder.
#include <functional>
#include <string>

namespace sdk {

struct Host {
    using Work = std::function<void()>;

    // Seconds of the game clock, read on the main thread only; SDK latencies are measured on it,
    // so headless runs repeat.
    std::function<double()> gameTime;
    // Runs `work` on the main thread at its next hand-over (any thread may call it).
    std::function<void(Work work)> postToMainThread;
    // Registers a step that the main thread runs once a frame, at the hand-over; returns an id
    // for stopEveryFrame. A stand-in removes its step before it is destroyed.
    std::function<int(Work step)> everyFrame;
    std::function<void(int id)> stopEveryFrame;
    // Folder for the stand-ins' own files (analytics log, configuration cache).
    std::string dataFolder;
    // Replaces a file of the data folder crash-safely: the bytes go to a new file of this user
    // only (never through a link planted at any name) that is renamed over the old one once it is
    // on the disk. False, with the reason, when it cannot. Any thread may call it.
    std::function<bool(const std::string& path, const std::string& bytes, std::string& why)> replaceDataFile;
};

}  // namespace sdk
