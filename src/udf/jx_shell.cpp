// Shell commands, child processes and the platform's identity. A shell
// command is spawned rather than handed to system(), because system() reports
// a shell that could not be started as an ordinary exit status 127, the same
// as a command the shell did not find. Children are started with fork and
// exec; a child that is not waited for is started through a short-lived
// intermediate process, so the system adopts and reaps it and no zombie is
// left behind without installing any signal handler, and it runs in a
// session of its own, as desktop launchers start programs: the signals of
// the terminal (Ctrl-C, a hang-up) do not reach it, while a child that is
// waited for stays in the foreground, where Ctrl-C stops it. Every child tells a
// failed exec through a pipe that a good exec closes, so a program that
// cannot be started is said at once, without waiting for one that starts,
// and a program run to its end has a failed exec told apart from its own
// failure; the intermediate tells its own failed fork the same way. A caller
// may have started this process with the child-ended signal ignored, which
// has the system reap every child unasked and so fail the wait for it: each
// start sets it back to its default while it lasts, so a child's end is
// read as it was, and the child starts with the default too.
#include "udf/jx_shell.h"

#include "udf/file_name.h"
#include "udf/jx_console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace jx_lib {
namespace {

// The command processor, the one system() uses.
constexpr const char* shellPath = "/bin/sh";

// Exit status of a viewer's child whose program could not be started, and
// of the intermediate that could not fork it: it ends silently and
// successfully, its parent being told through the channel of tellAndEnd.
constexpr int cannotExec = 0;
// Exit status of a program run to its end that could not be started, as a
// shell ends for a command it cannot run: a parent that could not be told
// sees a failure all the same.
constexpr int cannotRun = 127;

// Waits for exactly this child, riding out interrupted waits. False when the
// child cannot be waited for.
bool waitForChild(pid_t pid, int& status)
{
    for (;;) {
        if (waitpid(pid, &status, 0) == pid)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Runs in a child only: tells `error` through `channel` and ends with
// `status`, without touching the parent's exit handlers and stream buffers.
[[noreturn]] void tellAndEnd(int channel, int error, int status)
{
    [[maybe_unused]] const ssize_t told = ::write(channel, &error, sizeof error);
    _exit(status);
}

// Runs in the child only: replaces the image, or tells the system's reason
// through `channel` (whose end the exec would have closed) and ends with
// `status`.
[[noreturn]] void execOrTell(const char* program, const char* argument, int channel, int status)
{
    execlp(program, program, argument, static_cast<char*>(nullptr));
    tellAndEnd(channel, errno, status);
}

// What the process at the other end of `channel` told before its exec
// closed the channel: the errno of a failed exec; 0 when every end closed
// without a word, the program running. Closes `channel`.
int startFault(int channel)
{
    int error = 0;
    ssize_t got = 0;
    do
        got = ::read(channel, &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(channel);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// For as long as it lives, the child-ended signal is at its default where
// the caller had the system reap this process's children unasked (the
// signal ignored, or no zombies asked for): a wait for a child then fails
// once the child has ended, whatever its end was. The children started
// meanwhile start with the default as well.
class ChildEndsKept {
public:
    ChildEndsKept()
    {
        sigaction(SIGCHLD, nullptr, &before_);
        changed_ = before_.sa_handler == SIG_IGN || (before_.sa_flags & SA_NOCLDWAIT) != 0;
        if (changed_) {
            struct sigaction standard {};
            standard.sa_handler = SIG_DFL;
            sigemptyset(&standard.sa_mask);
            sigaction(SIGCHLD, &standard, nullptr);
        }
    }
    ~ChildEndsKept()
    {
        if (changed_)
            sigaction(SIGCHLD, &before_, nullptr);
    }
    ChildEndsKept(const ChildEndsKept&) = delete;
    ChildEndsKept& operator=(const ChildEndsKept&) = delete;

private:
    struct sigaction before_ {}; // disposition of SIGCHLD before
    bool changed_ = false;       // whether it was set to the default here
};

// For as long as it lives, this process ignores interrupt and quit and holds
// back the child-ended signal, as system() does: Ctrl-C while a command runs
// stops the command, not the program that started it.
class ShellSignals {
public:
    ShellSignals()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &interrupt_);
        sigaction(SIGQUIT, &ignore, &quit_);
        sigset_t childEnded;
        sigemptyset(&childEnded);
        sigaddset(&childEnded, SIGCHLD);
        sigprocmask(SIG_BLOCK, &childEnded, &mask_);
    }
    ~ShellSignals()
    {
        sigaction(SIGINT, &interrupt_, nullptr);
        sigaction(SIGQUIT, &quit_, nullptr);
        sigprocmask(SIG_SETMASK, &mask_, nullptr);
    }
    ShellSignals(const ShellSignals&) = delete;
    ShellSignals& operator=(const ShellSignals&) = delete;

    // The shell starts with this process's own mask and with default handling
    // of interrupt and quit, unless they were ignored before.
    void prepare(posix_spawnattr_t& attributes) const
    {
        sigset_t defaults;
        sigemptyset(&defaults);
        if (interrupt_.sa_handler != SIG_IGN)
            sigaddset(&defaults, SIGINT);
        if (quit_.sa_handler != SIG_IGN)
            sigaddset(&defaults, SIGQUIT);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &mask_);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }

private:
    struct sigaction interrupt_ {}; // disposition of SIGINT before
    struct sigaction quit_ {};      // disposition of SIGQUIT before
    sigset_t mask_ {};              // signal mask before
};

// Runs the command through the shell and waits for it. False when the shell
// could not be started (a command too long to hand over, no process left) or
// its end could not be waited for.
bool runThroughShell(std::string& command)
{
    const ShellSignals signals;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    signals.prepare(attributes);
    char shellName[] = "sh";
    char commandOption[] = "-c";
    char endOfOptions[] = "--";
    char* arguments[] = {shellName, commandOption, endOfOptions, command.data(), nullptr};
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, shellPath, nullptr, &attributes, arguments, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    int status = 0;
    return started && waitForChild(pid, status);
}

// Output still buffered here would otherwise appear after a child's.
void flushBeforeChild()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

// Starts the program and answers once it runs: its pid; -1 with why := the
// line when no process could be made or the program could not be started
// (that child then reaped). The child tells a failed exec through a pipe
// that its exec closes, so a program that runs leaves it empty.
pid_t startProgram(const std::string& program, const std::string& argument, std::string& why)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        why = "cannot start \"" + program + "\": " + std::strerror(errno);
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(channel[0]);
        execOrTell(program.c_str(), argument.c_str(), channel[1], cannotRun);
    }
    const int forkError = errno;
    ::close(channel[1]);
    if (pid < 0) {
        ::close(channel[0]);
        why = "cannot start \"" + program + "\": " + std::strerror(forkError);
        return -1;
    }
    if (const int error = startFault(channel[0]); error != 0) {
        int status = 0;
        (void)waitForChild(pid, status);
        why = "cannot start \"" + program + "\": " + std::strerror(error);
        return -1;
    }
    return pid;
}

bool readIdentity(utsname& identity) { return uname(&identity) == 0; }

std::string identityOrUnknown(const char* text)
{
    return (text && *text) ? std::string(text) : std::string("unknown");
}

} // namespace

bool execShell(std::string command)
{
    std::cout.flush();
    std::fflush(nullptr);
    // The command processor is looked for by running it, too.
    const ChildEndsKept childEnds;
    if (std::system(nullptr) == 0) {
        std::cerr << "No command processor available" << std::endl;  // the system's own text
        return false;
    }
    if (!runThroughShell(command)) {
        std::cerr << "Problem executing command" << std::endl;  // the system's own text
        return false;
    }
    return true;
}

int childProcess(std::string program, const std::string& argument, bool wait)
{
    checkHomePath(program);
    flushBeforeChild();
    const ChildEndsKept childEnds;

    // Whether the program could be started is known once its exec has
    // closed this channel or said why it or the intermediate's fork failed,
    // long before a viewer ends.
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        errorMessage("cannot start \"" + program + "\": " + std::strerror(errno));
        return -1;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        const int forkError = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        errorMessage("cannot start \"" + program + "\": " + std::strerror(forkError));
        return -1;
    }
    if (pid == 0) {
        ::close(channel[0]);
        if (wait)
            execOrTell(program.c_str(), argument.c_str(), channel[1], cannotExec);
        // The intermediate process: start the real child and leave at once,
        // so the child is adopted by the system, which reaps it.
        const pid_t grandchild = fork();
        if (grandchild < 0)
            tellAndEnd(channel[1], errno, cannotExec);
        if (grandchild == 0) {
            // Out of the terminal's foreground: its Ctrl-C and hang-up are
            // meant for this program, not for the page it opened.
            (void)setsid();
            execOrTell(program.c_str(), argument.c_str(), channel[1], cannotExec);
        }
        _exit(0);
    }
    ::close(channel[1]);
    const int startError = startFault(channel[0]);

    int status = 0;
    if (wait && startError == 0)
        message("Waiting for child process #" + std::to_string(pid) + " to complete...");
    // Only reaps the intermediate, or a child that could not be started:
    // what went wrong was told through the channel.
    (void)waitForChild(pid, status);
    if (startError != 0) {
        errorMessage("cannot start \"" + program + "\": " + std::strerror(startError));
        return -1;
    }
    return 0;
}

bool runToEnd(std::string program, const std::string& argument, std::string& why)
{
    checkHomePath(program);
    flushBeforeChild();
    const ChildEndsKept childEnds;
    const pid_t pid = startProgram(program, argument, why);
    if (pid < 0)
        return false;
    int status = 0;
    if (!waitForChild(pid, status)) {
        why = "cannot wait for \"" + program + "\": " + std::strerror(errno);
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    why = WIFEXITED(status) ? "\"" + program + "\" ended with status " + std::to_string(WEXITSTATUS(status))
                            : "\"" + program + "\" was ended by signal " + std::to_string(WTERMSIG(status));
    return false;
}

bool platformInfo()
{
    utsname identity {};
    if (!readIdentity(identity))
        return false;
    std::cout << "Platform information" << std::endl;
    std::cout << "------------------------------" << std::endl;
    std::cout << "Name of OS          : " << identity.sysname << std::endl;
    std::cout << "Release level       : " << identity.release << std::endl;
    std::cout << "Hardware type       : " << identity.machine << std::endl;
    std::cout << "Name of network node: " << identity.nodename << std::endl;
    return true;
}

std::string getOSName()
{
    utsname identity {};
    return readIdentity(identity) ? identityOrUnknown(identity.sysname) : "unknown";
}

std::string getOSRelease()
{
    utsname identity {};
    return readIdentity(identity) ? identityOrUnknown(identity.release) : "unknown";
}

std::string defaultDocumentOpener()
{
#if defined(__APPLE__)
    return "/usr/bin/open";
#else
    return "xdg-open";
#endif
}

} // namespace jx_lib
