// A measuring tool, loaded with LD_PRELOAD into the game: every fsync and fdatasync does its real
// work and then waits a set delay, as a phone's flash takes about 20 ms to make a write durable.
// The delay is EGGSCEND_FSYNC_DELAY_MS milliseconds (20 when unset; 0 for none). The game reaches
// the disk's cache only through these two calls (the saves' files and their folder), so a run under
// the tool shows which frames would wait on a slow disk.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

using SyncCall = int (*)(int);

long DelayNanoseconds() {
    static const long delay = [] {
        const char* text = std::getenv("EGGSCEND_FSYNC_DELAY_MS");
        long ms = text && *text ? std::strtol(text, nullptr, 10) : 20;
        return ms > 0 ? ms * 1'000'000L : 0L;
    }();
    return delay;
}

void Wait() {
    timespec left{DelayNanoseconds() / 1'000'000'000L, DelayNanoseconds() % 1'000'000'000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// The real call, then the delay; the real call's result and errno are what the caller sees.
int Slowed(const char* name, int fd) {
    auto real = reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    int result = real(fd);
    int error = errno;
    Wait();
    errno = error;
    return result;
}

}  // namespace

extern "C" int fsync(int fd) { return Slowed("fsync", fd); }
extern "C" int fdatasync(int fd) { return Slowed("fdatasync", fd); }
