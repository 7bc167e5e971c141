// Runs the built vekopen as the reports command starts it, for the tests of
// the program: HOME at the test's own folder, a recording stand-in of the
// desktop's opener first in PATH, standard input from /dev/null, standard
// output and error captured apart.
#pragma once

#include "support/child_process.h"
#include "support/test_home.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vek_test {

struct OpenerRun {
    int status = -1;     // exit status; -1 when the program did not end by itself within the limit
    std::string out;     // everything written to standard output
    std::string err;     // everything written to standard error
    std::string opened;  // the opener stand-in's record ("1\n<url>\n"); "" when no opener was started
};

// The desktop's opener a run finds: the recording stand-in; none at all (a
// PATH of the stand-in's folder alone, which then holds none); or a
// stand-in that records and then fails with status 3.
enum class Opener { recording, missing, failing };

// Variables set for one run, name and value.
using Environment = std::vector<std::pair<std::string, std::string>>;

// The variables that load `library` (one of tests/support/preload) into
// the program ahead of the system's own: LD_PRELOAD, and AddressSanitizer's
// check that its runtime comes first turned off, keeping the options the
// test was given.
inline Environment preloadEnvironment(const std::string& library)
{
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    return {{"LD_PRELOAD", library},
            {"ASAN_OPTIONS", (sanitizer ? std::string(sanitizer) + ":" : "") + "verify_asan_link_order=0"}};
}

// How a run starts, besides its home and URL.
struct OpenerStart {
    Opener opener = Opener::recording;
    std::vector<int> ignored;                // signals ignored (SIG_IGN) from its start, as a launcher may leave them
    Environment environment;                 // variables set for it
    std::string program;                     // the vekopen run; "" for bin/vekopen of the build
    rlim_t addressSpace = RLIM_INFINITY;     // its limit of address space (RLIMIT_AS), in bytes
};

// Runs vekopen on the URL as `start` says and waits for it; one that has
// not ended after a minute (a hang) is killed and its status is -1, as is
// one a signal ended.
inline OpenerRun runOpener(const std::string& home, const std::string& url, const OpenerStart& start)
{
    const Opener opener = start.opener;
    TempDir tools;
    const char* path = std::getenv("PATH");
    std::string searched = tools.path().string() + ":" + (path ? path : "/usr/bin:/bin");
    if (opener == Opener::missing)
        searched = tools.path().string();
    else
        writeRecordingScript(tools.file("xdg-open"), tools.file("record"));
    if (opener == Opener::failing)
        writeFile(tools.file("xdg-open"), readFile(tools.file("xdg-open")) + "exit 3\n");
    const std::string program = start.program.empty() ? std::string(VEK_BINARY_DIR) + "/bin/vekopen" : start.program;
    const std::string outFile = tools.file("out");
    const std::string errFile = tools.file("err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("PATH", searched.c_str(), 1);
        for (const auto& [name, value] : start.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        for (const int signal : start.ignored)
            (void)::signal(signal, SIG_IGN);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const rlimit space{start.addressSpace, start.addressSpace};
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            (start.addressSpace != RLIM_INFINITY && ::setrlimit(RLIMIT_AS, &space) != 0))
            ::_exit(126);
        ::execl(program.c_str(), program.c_str(), url.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    OpenerRun run;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    bool ended = false;
    while (pid > 0) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done != 0) {
            ended = done == pid;
            break;
        }
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(pid, SIGKILL);
            (void)::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    // vekopen waits for its opener, whose record is whole once there.
    run.opened = readFile(tools.file("record"));
    return run;
}

// Runs bin/vekopen on the URL with the opener given, the signals in
// `ignored` ignored from its start (runOpener above).
inline OpenerRun runOpener(const std::string& home, const std::string& url, Opener opener = Opener::recording,
                           const std::vector<int>& ignored = {})
{
    OpenerStart start;
    start.opener = opener;
    start.ignored = ignored;
    return runOpener(home, url, start);
}

} // namespace vek_test
