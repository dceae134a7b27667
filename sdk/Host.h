#pragma once
// What the SDK stand-ins need from the program that hosts them, handed in at start-up. The
// stand-ins know neither the engine's objects nor the game: they see the game clock, a way to
// run work on the main thread, a per-frame step on the main thread, and the data folder.
#include <cstddef>
#include <functional>
#include <string>

namespace sdk {

struct Host {
    using Work = std::function<void()>;

    // Seconds of the app's clock (it runs on while the game is paused under a full-screen ad),
    // read on the main thread only; SDK latencies are measured on it, so headless runs repeat.
    std::function<double()> gameTime;
    // Runs `work` on the main thread at its next hand-over (any thread may call it).
    std::function<void(Work work)> postToMainThread;
    // Registers a step that the main thread runs once a frame, at the hand-over; returns an id
    // for stopEveryFrame. A stand-in removes its step before it is destroyed.
    std::function<int(Work step)> everyFrame;
    std::function<void(int id)> stopEveryFrame;
    // Folder for the stand-ins' own files (analytics log, configuration cache).
    std::string dataFolder;
    // Reads a file of the data folder whatever is found at its name: no link followed, never
    // blocking on a FIFO or a device, only a regular file of at most maxBytes. False when the file
    // is missing (`why` empty) or refused (`why` says what was found). Any thread may call it.
    std::function<bool(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& why)>
        readDataFile;
    // Replaces a file of the data folder crash-safely: the bytes go to a new file of this user
    // only (never through a link planted at any name) that is renamed over the old one once it is
    // on the disk. False, with the reason, when it cannot. Any thread may call it.
    std::function<bool(const std::string& path, const std::string& bytes, std::string& why)> replaceDataFile;
};

}  // namespace sdk
