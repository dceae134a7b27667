#pragma once
// Work finished on another thread, handed to the main thread at a moment that every run repeats.
//
// A writer thread (the game's saves, the preferences) takes a ticket on the main thread when its
// work is asked for (Expect) and hands the outcome over when the work is done (Finish, from any
// thread). The outcome then runs on the main thread, at a frame's drain (MainThread::Drain, before
// the frame's physics and parts), in the order the tickets were taken:
//
//  - On the game clock (the default: headless runs, tests, replays): at the first frame whose
//    unscaled clock has reached the ticket's moment plus kLatency. That frame waits, in wall time,
//    for work that has not finished yet, so the outcome lands on the same frame in every run,
//    however fast or slow the thread and the disk were (headless frames run far faster than a
//    disk writes), as the ad SDK stand-in's events fall due on the game clock (sdk/EventWorker.h).
//  - In real time (SetRealTime(true): the window, where no frame may wait for the disk): at the
//    first drain after the work has finished.
//
// LandAll (the quit request, a test without frames) waits for every ticket taken and runs their
// outcomes at once, whatever the clock says (in the browser, whose page may not wait, it lands
// what is done and leaves the rest to the frames).
//
// What "done" means is the writer's: a ticket lands once its work has called Finish, so a write
// that is kept only after one more step (the browser's write-back of the data folder to IndexedDB,
// installed as DiskWriter::SetKeepStep by engine/device/PageStorage) lands only
// once that step is done, and everything that waits for the write waits for it too.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

class HandOver {
public:
    using Work = std::function<void()>;
    using Ticket = std::uint64_t;

    // Game seconds (of the unscaled clock) between asking for work and its outcome on the game
    // clock: about a phone's flush of a small file.
    static constexpr double kLatency = 0.02;

    // Main thread: a ticket for work asked for now; its outcome falls due kLatency later.
    static Ticket Expect();
    // Any thread, once per ticket: the work is done and `outcome` is what the main thread runs.
    static void Finish(Ticket ticket, Work outcome);

    // Main thread, once a frame (MainThread::Drain): runs the outcomes that are due.
    static void LandDue();
    // Main thread: waits for every ticket taken and runs their outcomes now.
    static void LandAll();

    // Real time (true) in the window; the game clock (false, the default) elsewhere.
    static void SetRealTime(bool realTime);
    static bool realTime();
    // Outcomes run by LandDue since the start (a recording notes how many land in each frame).
    static std::uint64_t landedAtFrames();
    // A replay: the next LandDue lands exactly `count` outcomes in ticket order (as many as have
    // tickets), waiting for their work, whatever the clock; nullopt: the clock decides again.
    static void SetQuota(std::optional<std::size_t> count);
    // Tickets taken whose outcome has not run yet.
    static std::size_t pending();
    // On the game clock: a frame whose unscaled clock reads `unscaledTime` would wait for work that
    // has not finished yet. A browser page, whose thread may not wait, holds that frame back
    // instead until the work is done. Always false in real time.
    static bool WouldWaitAt(double unscaledTime);
};

}  // namespace engine
