// The stop signals as the handler takes them: the first one is recorded and
// the process goes on to stop by itself; a second one, of any of the three
// kinds, ends the process at once with 128 plus the first one's number.
// Each case runs in a child process, whose signal handling it changes.
#include "udf/interrupt.h"

#include "udf/jx_console.h"
#include "udf/jx_files.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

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
