#pragma once
// What the SDK stand-ins need from the program that hosts them, handed in at start-up. The
// stand-ins know neither the engine's objects nor the game: they see the app's clock, a way to
// run work on the main thread, a per-frame step on the main thread, whether the run plays in real
// time, and the data folder.
#include <cstddef>
#include <functional>
#include <string>

namespace sdk {

struct Host {
    using Work = std::function<void()>;

    // Seconds of the app's clock (it runs on while the game is paused under a full-screen ad,
    // unlike the game clock), read on the main thread only; SDK latencies are measured on it, so
    // headless runs repeat.
    std::function<double()> gameTime;
    // A window's play, at the pace of a person: work of a stand-in's thread that waits on the
    // outside world (a server's answer) lands on the frame it is done and never holds a frame.
    // False (headless runs, replays): every hand-over from a stand-in's thread lands at a fixed
    // point of the clock above, the main thread waiting there in wall time when it must, so the
    // same seed and input give the same run.
    bool realTime = false;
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
