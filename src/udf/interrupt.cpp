// The interrupt flag with its signal handler, and the registry of the
// process's temporary files.
//
// The handler writes one sig_atomic_t, which is all a handler may safely
// do; everything that reacts to the signal runs in the normal flow of the
// program. A later signal finds the first one recorded and leaves through
// _exit, the one way out that is safe inside a handler, so a stop that
// takes too long (or hangs) can always be cut short. A hang-up is a
// request to stop like SIGTERM: a closed terminal or a dropped remote
// session still saves the session's settings. The handlers are installed
// without SA_RESTART, so a read waiting at the console comes back at once.
#include "udf/interrupt.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>

#include <unistd.h>

namespace jx_lib {
namespace {

volatile std::sig_atomic_t signal_seen = 0;

extern "C" void recordSignal(int signal)
{
    if (signal_seen != 0)
        _exit(128 + signal_seen);
    signal_seen = signal;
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
    // One handler at a time: a second signal waits until the first is
    // recorded, so it is always the second that leaves.
    sigemptyset(&action.sa_mask);
    for (const int stop : kStops)
        sigaddset(&action.sa_mask, stop);
    action.sa_flags = 0;
    for (const int stop : kStops)
        (void)sigaction(stop, &action, nullptr);
}

bool interrupted() { return signal_seen != 0; }

int interruptSignal() { return static_cast<int>(signal_seen); }

void registerTemporaryFile(const std::string& path) { temporaryFiles().paths.insert(path); }

void releaseTemporaryFile(const std::string& path) { temporaryFiles().paths.erase(path); }

void registerTemporaryFolder(const std::string& path) { temporaryFiles().folders.insert(path); }

void releaseTemporaryFolder(const std::string& path) { temporaryFiles().folders.erase(path); }

void removeTemporaryFiles() { temporaryFiles().removeAll(); }

} // namespace jx_lib
