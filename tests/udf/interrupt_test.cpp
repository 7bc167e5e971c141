// The stop signals as the handler takes them: the first one is recorded and
// the process goes on to stop by itself; a second one, of any of the three
// kinds, ends the process at once with 128 plus the first one's number.
// Each case runs in a child process, whose signal handling it changes.
#include "udf/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the child's status means when it went on where it should not have.
constexpr int kFirstNotRecorded = 2;
constexpr int kWentOnAfterSecond = 3;

struct signal_case {
    const char* label;
    int first;   // the signal that asks the process to stop
    int second;  // the one that comes while it is stopping
    int status;  // the exit status expected: 128 plus the first one's number
};

const signal_case kCases[] = {
    {"interrupt, then terminate", SIGINT, SIGTERM, 130},
    {"terminate, then hang-up", SIGTERM, SIGHUP, 143},
    {"hang-up, then interrupt", SIGHUP, SIGINT, 129},
    {"hang-up twice", SIGHUP, SIGHUP, 129},
};

// The child's exit status, or -1 when a signal killed it.
int runChild(const signal_case& c)
{
    const pid_t pid = fork();
    if (pid == 0) {
        jx_lib::catchInterrupts();
        (void)raise(c.first);
        if (!jx_lib::interrupted() || jx_lib::interruptSignal() != c.first)
            _exit(kFirstNotRecorded);
        (void)raise(c.second);
        _exit(kWentOnAfterSecond);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Interrupt, TheFirstStopSignalIsRecordedAndASecondEndsTheProcessWithTheFirstsStatus)
{
    for (const signal_case& c : kCases)
        EXPECT_EQ(runChild(c), c.status) << c.label;
}

} // namespace
