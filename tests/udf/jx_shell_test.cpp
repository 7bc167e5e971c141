// Tests of shell commands, child processes and the platform identity. Child
// programs are small stub scripts written into a temporary folder that
// record their arguments; nothing here opens a window.
#include "udf/jx_shell.h"

#include "support/child_process.h"
#include "support/test_home.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Set while a test wants to know whether a child ran our exit handlers.
char exitMarker[4096] = "";
pid_t testPid = 0;

void markExitHandlerInChild()
{
    if (exitMarker[0] == '\0' || getpid() == testPid)
        return;
    const int fd = open(exitMarker, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const auto n = ::write(fd, "x", 1);
        close(fd);
    }
}

[[maybe_unused]] const bool exitHandlerRegistered = [] {
    testPid = getpid();
    return std::atexit(markExitHandlerInChild) == 0;
}();

// The recording stand-in program `name` in `folder`; returns its path.
std::string writeStub(const fs::path& folder, const std::string& name, const std::string& record,
                      const std::string& pause = "")
{
    const std::string script = (folder / name).string();
    vek_test::writeRecordingScript(script, record, pause);
    return script;
}

bool waitForFile(const std::string& path)
{
    for (int i = 0; i < 200; ++i) {
        if (fs::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The first line a command prints, without its line end.
std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        if (std::fgets(buffer, sizeof buffer, pipe))
            out = buffer;
        pclose(pipe);
    }
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The processes, zombies included, whose parent is this process.
std::set<pid_t> childrenOfThisProcess()
{
    std::set<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // The parent follows the state letter after the closing parenthesis
        // of the command name, which may itself hold blanks and parentheses.
        const std::string stat = vek_test::readFile(entry.path().string() + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        long parent = 0;
        if (fields >> state >> parent && parent == getpid())
            children.insert(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

class Shell : public ::testing::Test {
protected:
    void TearDown() override
    {
        jx_lib::setVerbose(false);
        exitMarker[0] = '\0';
    }
    vek_test::TempDir dir;
};

TEST_F(Shell, ExecShellRunsTheCommandAndIgnoresItsExitStatus)
{
    const std::string out = dir.file("out.txt");
    const struct {
        const char* label;
        std::string command;
        std::string written;
    } cases[] = {
        {"status 0", "printf 'a b' > '" + out + "'", "a b"},
        {"status 3", "printf done > '" + out + "'; exit 3", "done"},
        {"pipeline", "printf 'x\\ny\\n' | wc -l | tr -d ' ' > '" + out + "'", "2\n"},
    };
    for (const auto& c : cases) {
        fs::remove(out);
        for (const bool verbose : {false, true}) {
            jx_lib::setVerbose(verbose);
            bool ran = false;
            const auto captured = vek_test::capture([&] { ran = jx_lib::execShell(c.command); });
            EXPECT_TRUE(ran) << c.label;
            EXPECT_EQ(captured.out, "") << c.label;
            EXPECT_EQ(captured.err, "") << c.label;
            EXPECT_EQ(vek_test::readFile(out), c.written) << c.label;
        }
    }
}

TEST_F(Shell, ExecShellWithoutACommandProcessorSaysSoOnStandardError)
{
    // Without any new process the command processor cannot be reached.
    EXPECT_EXIT(
        {
            if (!vek_test::forbidNewProcesses())
                _exit(2);
            bool ran = true;
            const auto captured = vek_test::capture([&] { ran = jx_lib::execShell("true"); });
            _exit(!ran && captured.out.empty() && captured.err == "No command processor available\n" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Shell, ExecShellOfACommandTheShellCannotTakeIsAProblem)
{
    // No system hands a single argument of 8 MiB to a new program, so the
    // shell cannot even start; that is not the command's own exit status.
    const std::string out = dir.file("out.txt");
    const std::string command = "printf ran > '" + out + "'; : " + std::string(8u << 20, 'x');
    for (const bool verbose : {false, true}) {
        jx_lib::setVerbose(verbose);
        bool ran = true;
        const auto captured = vek_test::capture([&] { ran = jx_lib::execShell(command); });
        EXPECT_FALSE(ran) << "verbose " << verbose;
        EXPECT_EQ(captured.out, "") << "verbose " << verbose;
        EXPECT_EQ(captured.err, "Problem executing command\n") << "verbose " << verbose;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(Shell, ExecShellLeavesInterruptsToTheCommand)
{
    // The command interrupts the process that started it; that process rides
    // it out while it waits and has its own handling back afterwards.
    EXPECT_EXIT(
        {
            struct sigaction before {};
            sigaction(SIGINT, nullptr, &before);
            const bool ran = jx_lib::execShell("kill -INT $PPID; kill -QUIT $PPID; kill -INT $$");
            struct sigaction after {};
            sigaction(SIGINT, nullptr, &after);
            sigset_t mask;
            sigprocmask(SIG_SETMASK, nullptr, &mask);
            _exit(ran && after.sa_handler == before.sa_handler && !sigismember(&mask, SIGCHLD) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Shell, ChildProcessWaitsForItsChildAndPassesOneArgument)
{
    const std::string record = dir.file("args.txt");
    const std::string stub = writeStub(dir.path(), "stub.sh", record, "0.2");
    const std::string argument = "file:/a b/it's \"here\".html#x";

    for (const bool verbose : {false, true}) {
        fs::remove(record);
        jx_lib::setVerbose(verbose);
        int result = -2;
        const auto captured = vek_test::capture([&] { result = jx_lib::childProcess(stub, argument, true); });
        EXPECT_EQ(result, 0);
        // Waiting means the stub finished before the call returned.
        EXPECT_EQ(vek_test::readFile(record), "1\n" + argument + "\n") << "verbose " << verbose;
        EXPECT_EQ(captured.err, "");
        if (verbose) {
            EXPECT_TRUE(captured.out.starts_with("Waiting for child process #")) << captured.out;
            EXPECT_TRUE(captured.out.ends_with(" to complete...\n")) << captured.out;
            const std::string pid = captured.out.substr(27, captured.out.size() - 27 - 16);
            EXPECT_FALSE(pid.empty());
            EXPECT_EQ(pid.find_first_not_of("0123456789"), std::string::npos) << pid;
        } else {
            EXPECT_EQ(captured.out, "");
        }
    }
}

TEST_F(Shell, ChildProcessWaitsForItsOwnChildNotAnother)
{
    // An unrelated child that has already ended must neither end the wait
    // early nor be reaped behind its owner's back.
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0)
        _exit(7);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const std::string record = dir.file("args.txt");
    const std::string stub = writeStub(dir.path(), "slow.sh", record, "0.3");
    EXPECT_EQ(jx_lib::childProcess(stub, "one", true), 0);
    EXPECT_EQ(vek_test::readFile(record), "1\none\n");

    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST_F(Shell, ChildProcessWithoutWaitingLeavesNoChildBehind)
{
    const std::string record = dir.file("args.txt");
    const std::string stub = writeStub(dir.path(), "stub.sh", record, "1");
    const std::set<pid_t> before = childrenOfThisProcess();
    jx_lib::setVerbose(true);
    int result = -2;
    const auto captured = vek_test::capture([&] { result = jx_lib::childProcess(stub, "page", false); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(record)) << "the call waited for the viewer";
    EXPECT_EQ(captured.out, "");
    EXPECT_EQ(captured.err, "");
    // No new child of ours remains, running or ended: nothing to reap later.
    EXPECT_EQ(childrenOfThisProcess(), before);
    ASSERT_TRUE(waitForFile(record));
    EXPECT_EQ(vek_test::readFile(record), "1\npage\n");
}

// A program that is not waited for runs in a session of its own, out of
// reach of the terminal's Ctrl-C and hang-up; one that is waited for stays
// in the caller's session and process group, in the terminal's foreground.
TEST_F(Shell, OnlyAProgramNotWaitedForLeavesTheCallersSession)
{
    const struct {
        const char* label;
        bool (*start)(const std::string& program);
        bool ownSession;
    } cases[] = {
        {"not waited for", [](const std::string& program) { return jx_lib::childProcess(program, "", false) == 0; },
         true},
        {"waited for", [](const std::string& program) { return jx_lib::childProcess(program, "", true) == 0; },
         false},
        {"run to its end", [](const std::string& program) {
             std::string why;
             return jx_lib::runToEnd(program, "", why);
         },
         false},
        {"shell command", [](const std::string& program) { return jx_lib::execShell(program); }, false},
    };
    const std::string record = dir.file("ids");
    const std::string program = dir.file("ids.sh");
    // Its process id, process group and session, from the fields after the
    // name in its status line.
    vek_test::writeFile(program, "#!/bin/sh\nread -r line < /proc/$$/stat\nset -- ${line##*) }\n"
                                 "echo \"$$ $3 $4\" > '" + record + ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(record);
        ASSERT_TRUE(c.start(program));
        std::istringstream ids(vek_test::waitForRecord(record));
        pid_t pid = 0;
        pid_t group = 0;
        pid_t session = 0;
        ASSERT_TRUE(ids >> pid >> group >> session) << ids.str();
        if (c.ownSession) {
            EXPECT_EQ(session, pid);
            EXPECT_EQ(group, pid);
        } else {
            EXPECT_EQ(session, getsid(0));
            EXPECT_EQ(group, getpgrp());
        }
    }
}

TEST_F(Shell, ChildProcessExpandsAHomePath)
{
    const fs::path folder = vek_test::homeDir() / "viewer-bin";
    fs::create_directories(folder);
    const std::string record = dir.file("args.txt");
    writeStub(folder, "viewer.sh", record);
    EXPECT_EQ(jx_lib::childProcess("~/viewer-bin/viewer.sh", "x", true), 0);
    EXPECT_EQ(vek_test::readFile(record), "1\nx\n");
    fs::remove_all(folder);
}

TEST_F(Shell, ChildThatCannotStartEndsWithoutRunningExitHandlers)
{
    const std::string marker = dir.file("marker");
    ASSERT_LT(marker.size(), sizeof exitMarker);
    std::strcpy(exitMarker, marker.c_str());
    const std::string plain = dir.file("plain.txt");
    vek_test::writeFile(plain, "no program\n");
    const struct {
        std::string program;
        const char* why;
    } programs[] = {{dir.file("no-such-program"), "No such file or directory"}, {plain, "Permission denied"}};
    for (const auto& p : programs) {
        for (const bool wait : {true, false}) {
            SCOPED_TRACE(p.program + (wait ? ", waited for" : ", not waited for"));
            jx_lib::setVerbose(true);
            int result = -2;
            const auto captured = vek_test::capture([&] { result = jx_lib::childProcess(p.program, "x", wait); });
            EXPECT_EQ(result, -1);
            EXPECT_EQ(captured.out, "");
            EXPECT_EQ(captured.err, "ERROR: cannot start \"" + p.program + "\": " + p.why + "\n");
        }
    }
    // Give a child that is not waited for the time to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(marker)) << "a child ran the parent's exit handlers";
}

TEST_F(Shell, ChildThatCannotStartEndsSilentlyWithStatusZero)
{
    // The viewer outlives the intermediate process and is adopted by the
    // nearest subreaper; making the death-test child one lets it read the
    // viewer's exit status. Its parent is told all the same.
    EXPECT_EXIT(
        {
            if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
                _exit(2);
            if (jx_lib::childProcess(dir.file("no-such-program"), "x", false) != -1)
                _exit(3);
            int status = -1;
            const pid_t orphan = ::wait(&status);
            _exit(orphan > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// No process can be made for the program, by this process or, for a child
// not waited for, by the intermediate that starts it: the call fails after
// one line naming the program and the system's reason, whether or not the
// caller ignores the child-ended signal (which makes the wait for the
// intermediate fail), and the program goes on.
TEST_F(Shell, FailedProcessCreationIsAnErrorNotTheEndOfTheProgram)
{
    const struct {
        const char* label;
        bool (*refuse)();
        bool wait;
    } cases[] = {
        {"no process at all, waited for", vek_test::forbidNewProcesses, true},
        {"no process at all, not waited for", vek_test::forbidNewProcesses, false},
        {"no process for the intermediate to start", vek_test::forbidGrandchildren, false},
    };
    for (const auto& c : cases) {
        for (const bool ignored : {false, true}) {
            EXPECT_EXIT(
                {
                    if (!c.refuse())
                        _exit(2);
                    if (ignored)
                        (void)signal(SIGCHLD, SIG_IGN);
                    jx_lib::setVerbose(true);
                    int result = 0;
                    const auto captured =
                        vek_test::capture([&] { result = jx_lib::childProcess("/bin/true", "x", c.wait); });
                    std::fputs(captured.err.c_str(), stderr);
                    _exit(result == -1 && captured.out.empty() &&
                                  captured.err ==
                                      "ERROR: cannot start \"/bin/true\": Resource temporarily unavailable\n"
                              ? 0
                              : 1);
                },
                ::testing::ExitedWithCode(0), "")
                << c.label << (ignored ? ", the child-ended signal ignored" : "");
        }
    }
}

// Sends standard output, a child's too, to the file; for death-test
// children only.
void outputTo(const std::string& file)
{
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0)
        _exit(2);
    close(fd);
}

// How the SigIgn line of a process's status, in the file, finds the
// child-ended signal.
std::string childEndsIgnored(const std::string& file)
{
    const std::string status = vek_test::readFile(file);
    const auto line = status.find("SigIgn:\t");
    if (line == std::string::npos)
        return "no status: " + status;
    const unsigned long long ignored = std::stoull(status.substr(line + 8), nullptr, 16);
    return (ignored >> (SIGCHLD - 1)) & 1 ? "ignored" : "at its default";
}

// A caller may ignore the child-ended signal (a launcher's setting carries
// across exec), which has the system reap every child unasked: a program
// run to its end and a shell command are still read as they ended, each
// child starts with the signal at its default, and the caller keeps its
// setting.
TEST_F(Shell, AnIgnoredChildEndedSignalDecidesNoChildsEnd)
{
    const std::string record = dir.file("args.txt");
    const std::string done = writeStub(dir.path(), "done.sh", record);
    const std::string failing = writeStub(dir.path(), "failing.sh", record);
    vek_test::writeFile(failing, vek_test::readFile(failing) + "exit 3\n");
    // cat's own status shows the signals it started with ignored; a shell
    // stand-in's would not, as the shell sets the child-ended signal back.
    const std::string status = dir.file("status.txt");
    const struct {
        const char* label;
        std::function<std::string()> run;  // what the call answered and said
        std::string expected;
    } cases[] = {
        {"a program that ends well",
         [&] {
             std::string why;
             return std::string(jx_lib::runToEnd(done, "x", why) ? "true" : "false") + " " + why;
         },
         "true "},
        {"a program that fails",
         [&] {
             std::string why;
             return std::string(jx_lib::runToEnd(failing, "x", why) ? "true" : "false") + " " + why;
         },
         "false \"" + failing + "\" ended with status 3"},
        {"a shell command that fails",
         [&] {
             bool ran = false;
             const auto captured = vek_test::capture([&] { ran = jx_lib::execShell("exit 3"); });
             return std::string(ran ? "true" : "false") + " " + captured.err;
         },
         "true "},
        {"the signal as a program run to its end starts",
         [&] {
             outputTo(status);
             std::string why;
             const bool ran = jx_lib::runToEnd("/bin/cat", "/proc/self/status", why);
             return std::string(ran ? "true" : "false") + " " + childEndsIgnored(status);
         },
         "true at its default"},
        {"the signal as a viewer starts",
         [&] {
             outputTo(status);
             const int result = jx_lib::childProcess("/bin/cat", "/proc/self/status", true);
             return std::to_string(result) + " " + childEndsIgnored(status);
         },
         "0 at its default"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                (void)signal(SIGCHLD, SIG_IGN);
                const std::string answer = c.run();
                struct sigaction after {};
                sigaction(SIGCHLD, nullptr, &after);
                std::fputs(answer.c_str(), stderr);
                _exit(answer == c.expected && after.sa_handler == SIG_IGN ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.label;
    }
}

TEST_F(Shell, PlatformInfoPrintsTheIdentityBlock)
{
    // The expected values come from the system's own uname command.
    const std::string expected = "Platform information\n"
                                 "------------------------------\n"
                                 "Name of OS          : " + commandOutput("uname -s") + "\n"
                                 "Release level       : " + commandOutput("uname -r") + "\n"
                                 "Hardware type       : " + commandOutput("uname -m") + "\n"
                                 "Name of network node: " + commandOutput("uname -n") + "\n";
    for (const bool verbose : {false, true}) {
        jx_lib::setVerbose(verbose);
        bool ok = false;
        const auto captured = vek_test::capture([&] { ok = jx_lib::platformInfo(); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(captured.out, expected);
        EXPECT_EQ(captured.err, "");
    }
}

TEST_F(Shell, OperatingSystemNameAndRelease)
{
    EXPECT_EQ(jx_lib::getOSName(), commandOutput("uname -s"));
    EXPECT_EQ(jx_lib::getOSRelease(), commandOutput("uname -r"));
    EXPECT_FALSE(jx_lib::getOSName().empty());
#if defined(__linux__)
    EXPECT_EQ(jx_lib::defaultDocumentOpener(), "xdg-open");
#endif
}

} // namespace
