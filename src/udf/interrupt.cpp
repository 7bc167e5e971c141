// The interrupt flag with its signal handler, and the registry of the
// process's temporary files.
//
// The handler only records the first stop signal and when it came (one
// compare-and-swap and one store, lock-free atomics, and clock_gettime, all
// safe inside a handler, also when two threads take signals at once);
// everything that reacts to the signal runs in the normal flow of the
// program. A signal often arrives twice without anyone insisting: a closing
// terminal sends two SIGHUPs (the shell passes one on, the kernel sends one
// when the session ends), and a wrapper such as timeout sends its SIGTERM to
// the process and to its group. So a later signal is the same request and
// is ignored, and the orderly stop goes on, unless it is a SIGINT at least
// half a second after the first: a person pressing Ctrl-C again. That one
// leaves through _exit, the one way out that is safe inside a handler, so a
// stop that takes too long (or hangs) can always be cut short. A hang-up is
// a request to stop like SIGTERM: a closed terminal or a dropped remote
// session still saves the session's settings. A stop signal ignored when
// the process starts (nohup's SIGHUP, the SIGINT of a script's background
// job) stays ignored. The handlers are installed without SA_RESTART, so a
// read waiting at the console comes back at once.
#include "udf/interrupt.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>

#include <time.h>
#include <unistd.h>

namespace jx_lib {
namespace {

// How long after the first stop signal a SIGINT counts as insisting.
constexpr std::int64_t kInsistAfterNanoseconds = 500'000'000;

std::atomic<int> signal_seen {0};
// When the first signal came (CLOCK_MONOTONIC); 0 until its handler stored it.
std::atomic<std::int64_t> first_signal_time {0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
              "the handler may only use lock-free atomics");

std::int64_t monotonicNanoseconds()
{
    timespec now {};
    (void)clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

extern "C" void recordSignal(int signal)
{
    const int savedErrno = errno;
    const std::int64_t now = monotonicNanoseconds();
    int first = 0;
    if (signal_seen.compare_exchange_strong(first, signal)) {
        first_signal_time.store(now);
    } else if (signal == SIGINT) {
        // A first signal whose time is not stored yet came just now.
        const std::int64_t firstTime = first_signal_time.load();
        if (firstTime != 0 && now - firstTime >= kInsistAfterNanoseconds)
            _exit(128 + first);
    }
    errno = savedErrno;
}

// Removes what is still registered when the process ends, whichever way
// (end of main, exit from a command).
class TemporaryFiles {
public:
    ~TemporaryFiles() { removeAll(); }
    void removeAll()
    {
        for (const std::string& path : paths)
            (void)std::remove(path.c_str());
        paths.clear();
        for (const std::string& path : folders) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        folders.clear();
    }
    std::set<std::string> paths;
    std::set<std::string> folders;
};

TemporaryFiles& temporaryFiles()
{
    static TemporaryFiles files;
    return files;
}

} // namespace

void catchInterrupts()
{
    static constexpr int kStops[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action {};
    action.sa_handler = recordSignal;
    // One handler at a time in a thread: a second signal to the same thread
    // waits until the first is recorded.
    sigemptyset(&action.sa_mask);
    for (const int stop : kStops)
        sigaddset(&action.sa_mask, stop);
    action.sa_flags = 0;
    for (const int stop : kStops) {
        struct sigaction before {};
        if (sigaction(stop, nullptr, &before) == 0 && (before.sa_flags & SA_SIGINFO) == 0 &&
            before.sa_handler == SIG_IGN)
            continue;
        (void)sigaction(stop, &action, nullptr);
    }
}

bool interrupted() { return signal_seen.load(std::memory_order_relaxed) != 0; }

int interruptSignal() { return signal_seen.load(std::memory_order_relaxed); }

void registerTemporaryFile(const std::string& path) { temporaryFiles().paths.insert(path); }

void releaseTemporaryFile(const std::string& path) { temporaryFiles().paths.erase(path); }

void registerTemporaryFolder(const std::string& path) { temporaryFiles().folders.insert(path); }

void releaseTemporaryFolder(const std::string& path) { temporaryFiles().folders.erase(path); }

void removeTemporaryFiles() { temporaryFiles().removeAll(); }

} // namespace jx_lib
