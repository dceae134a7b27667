// A slow disk for the kill tests: preloaded into the game (LD_PRELOAD), it makes every fsync and
// fdatasync take EGGSCEND_FSYNC_DELAY_MS milliseconds longer (a phone's flush takes about 20).
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
void Delay() {
    const char* text = std::getenv("EGGSCEND_FSYNC_DELAY_MS");
    long ms = text ? std::strtol(text, nullptr, 10) : 0;
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

using Sync = int (*)(int);
Sync Real(const char* name) { return reinterpret_cast<Sync>(dlsym(RTLD_NEXT, name)); }
}  // namespace

extern "C" int fsync(int fd) {
    static Sync real = Real("fsync");
    Delay();
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static Sync real = Real("fdatasync");
    Delay();
    return real(fd);
}
