// The stop signals as the handler takes them: the first one is recorded and
// the process goes on to stop by itself. A later signal is the same request
// and changes nothing, unless it is a SIGINT half a second or more after the
// first: that one ends the process at once with 128 plus the first one's
// number. A stop signal ignored at the start stays ignored. Each case runs
// in a child process, whose signal handling it changes.
#include "udf/interrupt.h"

#include "udf/jx_console.h"
#include "udf/jx_files.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the child's status means when it did not end in the handler.
constexpr int kWentOn = 0;          // the second signal changed nothing
constexpr int kFirstNotRecorded = 2;
constexpr int kFirstOverwritten = 3;

struct signal_case {
    const char* label;
    int first;    // the signal that asks the process to stop
    int second;   // the one that comes while it is stopping
    bool later;   // the second comes a second after the first, not at once
    int status;   // kWentOn, or 128 plus the first one's number
};

const signal_case kCases[] = {
    {"hang-up twice at once", SIGHUP, SIGHUP, false, kWentOn},
    {"interrupt, then terminate at once", SIGINT, SIGTERM, false, kWentOn},
    {"terminate, then interrupt at once", SIGTERM, SIGINT, false, kWentOn},
    {"interrupt twice at once", SIGINT, SIGINT, false, kWentOn},
    {"hang-up twice a second apart", SIGHUP, SIGHUP, true, kWentOn},
    {"terminate twice a second apart", SIGTERM, SIGTERM, true, kWentOn},
    {"interrupt, then hang-up a second later", SIGINT, SIGHUP, true, kWentOn},
    {"interrupt twice a second apart", SIGINT, SIGINT, true, 130},
    {"hang-up, then interrupt a second later", SIGHUP, SIGINT, true, 129},
    {"terminate, then interrupt a second later", SIGTERM, SIGINT, true, 143},
};

// The stop signals at their default in a child, however the test was
// started (nohup, a background job of a script).
void defaultStopSignals()
{
    for (const int stop : {SIGINT, SIGTERM, SIGHUP})
        (void)signal(stop, SIG_DFL);
}

// Starts the case in a child: the first signal, a stop held up for a
// second where the case says so, then the second signal.
pid_t startChild(const signal_case& c)
{
    const pid_t pid = fork();
    if (pid == 0) {
        defaultStopSignals();
        jx_lib::catchInterrupts();
        (void)raise(c.first);
        if (!jx_lib::interrupted() || jx_lib::interruptSignal() != c.first)
            _exit(kFirstNotRecorded);
        if (c.later)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        (void)raise(c.second);
        _exit(jx_lib::interruptSignal() == c.first ? kWentOn : kFirstOverwritten);
    }
    return pid;
}

// The child's exit status, or -1 when a signal killed it.
int statusOf(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Interrupt, OnlyASigintHalfASecondAfterTheFirstStopSignalEndsTheProcessAtOnce)
{
    // All children at once: the test takes the one second, not one each.
    std::vector<pid_t> children;
    for (const signal_case& c : kCases)
        children.push_back(startChild(c));
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(statusOf(children[i]), kCases[i].status) << kCases[i].label;
}

// nohup starts a program with SIGHUP ignored, a script starts its background
// jobs with SIGINT ignored: such a signal stays ignored, the others are
// still caught.
TEST(Interrupt, AStopSignalIgnoredAtTheStartStaysIgnored)
{
    const int stops[] = {SIGINT, SIGTERM, SIGHUP};
    for (const int ignored : stops) {
        const int caught = ignored == SIGTERM ? SIGHUP : SIGTERM;
        const pid_t pid = fork();
        if (pid == 0) {
            defaultStopSignals();
            (void)signal(ignored, SIG_IGN);
            jx_lib::catchInterrupts();
            (void)raise(ignored);
            struct sigaction now {};
            (void)sigaction(ignored, nullptr, &now);
            if (jx_lib::interrupted() || now.sa_handler != SIG_IGN)
                _exit(1);
            (void)raise(caught);
            _exit(jx_lib::interruptSignal() == caught ? 0 : 2);
        }
        EXPECT_EQ(statusOf(pid), 0) << "signal " << ignored << " ignored at the start (1 taken, 2 the other not)";
    }
}

// What the child of the writer case found wrong; 0 when nothing.
enum writer_fault { kWriterFine, kNoInterrupt, kNameTaken, kPartLeft };

// A writer that an interrupt stopped leaves its file open to the
// destructor: the name keeps what it held (or stays free) and no part
// stays. Run in a child, whose interrupt flag it sets.
writer_fault stoppedWriter(const std::string& folder, bool earlier)
{
    const std::string name = folder + "/mating_table.csv";
    if (earlier)
        vek_test::writeFile(name, "whole\n");
    jx_lib::catchInterrupts();
    (void)raise(SIGINT);
    if (!jx_lib::interrupted())
        return kNoInterrupt;
    (void)vek_test::capture([&] {
        jx_lib::WriteFile f;
        f.setFileName(name);
        if (f.fileOpen())
            f.writeLine("cut");
    });
    if (vek_test::readFile(name) != (earlier ? "whole\n" : "") ||
        std::filesystem::exists(name) != earlier)
        return kNameTaken;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != "mating_table.csv")
            return kPartLeft;
    return kWriterFine;
}

TEST(Interrupt, AFileItsWriterStoppedOnNeverTakesItsName)
{
    for (const bool earlier : {false, true}) {
        vek_test::TempDir dir;
        const pid_t pid = fork();
        if (pid == 0)
            _exit(stoppedWriter(dir.path().string(), earlier));
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kWriterFine) << (earlier ? "over an earlier file" : "a new file")
                                                    << " (1 no interrupt, 2 name taken, 3 part left)";
    }
}

// A prompt after an interrupt reads nothing, even with a line waiting: the
// input has ended, and no question may hold up the way out.
TEST(Interrupt, NoPromptReadsALineAfterAnInterrupt)
{
    int typed[2];
    ASSERT_EQ(pipe(typed), 0);
    const std::string line = "yes\n";
    ASSERT_EQ(write(typed[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    (void)close(typed[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(typed[0], 0) < 0)
            _exit(2);
        jx_lib::catchInterrupts();
        (void)raise(SIGINT);
        std::string answer;
        _exit(jx_lib::readLine("Go on? ", answer) || !answer.empty() ? 1 : 0);
    }
    (void)close(typed[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the prompt read the line";
}

} // namespace
