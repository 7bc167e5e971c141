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

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vek_test {

struct OpenerRun {
    int status = -1;     // exit status; -1 when the program did not end by itself within the limit
    std::string out;     // everything written to standard output
    std::string err;     // everything written to standard error
    std::string opened;  // the opener stand-in's record ("1\n<url>\n"); "" when no opener was started
};

// Runs bin/vekopen on the URL and waits for it; one that has not ended
// after a minute (a hang) is killed and its status is -1.
inline OpenerRun runOpener(const std::string& home, const std::string& url)
{
    TempDir tools;
    writeRecordingScript(tools.file("xdg-open"), tools.file("record"));
    const std::string program = std::string(VEK_BINARY_DIR) + "/bin/vekopen";
    const char* path = std::getenv("PATH");
    const std::string searched = tools.path().string() + ":" + (path ? path : "/usr/bin:/bin");
    const std::string outFile = tools.file("out");
    const std::string errFile = tools.file("err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("PATH", searched.c_str(), 1);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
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

} // namespace vek_test
