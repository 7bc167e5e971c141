// Stand-in programs and fork refusal for the tests of child processes.
#include "support/child_process.h"

#include "support/test_home.h"

#include <cerrno>
#include <filesystem>
#include <thread>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vek_test {

void writeRecordingScript(const std::string& script, const std::string& record, const std::string& pause)
{
    std::string body = "#!/bin/sh\n";
    if (!pause.empty())
        body += "sleep " + pause + "\n";
    // printf reuses its format for every argument, so the count and then each argument land on a
    // line of their own; mv swaps the finished file in.
    body += "printf '%s\\n' \"$#\" \"$@\" > '" + record + ".tmp' && mv '" + record + ".tmp' '" + record + "'\n";
    writeFile(script, body);
    namespace fs = std::filesystem;
    // Only the owner may run the script; the call replaces any earlier bits.
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

std::string waitForRecord(const std::string& record, std::chrono::milliseconds timeout)
{
    const auto step = std::chrono::milliseconds(10);
    // Polls every 10 ms until the record exists or the timeout is spent, so the wait overshoots by
    // at most one step.
    for (auto waited = std::chrono::milliseconds(0); waited < timeout && !std::filesystem::exists(record);
         waited += step)
        std::this_thread::sleep_for(step);
    return readFile(record);
}

bool forbidNewProcesses()
{
    // The group goes first, since after giving up root the process can no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        return false;
    const rlimit none {0, 0};
    // Soft and hard limits both zero, so the process cannot raise them again.
    return setrlimit(RLIMIT_NPROC, &none) == 0;
}

// Process 4242 gets user 1000004242.
uid_t userOfItsOwn() { return static_cast<uid_t>(1'000'000'000 + getpid()); }

bool forbidGrandchildren()
{
    if (geteuid() == 0) {
        const uid_t user = userOfItsOwn();
        // Supplementary groups are dropped while the process is still root.
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
            return false;
    }
    // The lowest limit at which this process still forks: its child, then
    // the second of the user's processes, can fork no more. The hard limit
    // stays, as only root may raise it again.
    rlimit now {};
    if (getrlimit(RLIMIT_NPROC, &now) != 0)
        return false;
    for (rlim_t limit = 1; limit <= 3 && limit <= now.rlim_max; ++limit) {
        const rlimit some {limit, now.rlim_max};
        if (setrlimit(RLIMIT_NPROC, &some) != 0)
            return false;
        const pid_t child = fork();
        // A failed fork means this limit is too low, so the next one is tried.
        if (child < 0)
            continue;
        if (child == 0) {
            const pid_t grandchild = fork();
            if (grandchild == 0)
                _exit(0);
            // The grandchild leaves at once; the child reports 0 only when its own fork was
            // refused.
            _exit(grandchild < 0 ? 0 : 1);
        }
        int status = 0;
        pid_t waited = 0;
        // Retries the wait when a signal interrupts it.
        while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        // Decided at the first limit that let this process fork; higher limits are not tried.
        return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return false;
}

} // namespace vek_test
