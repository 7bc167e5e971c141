// A stop signal during the start, before main runs: the program is held at
// the first instruction of main as a debugger holds it (a breakpoint set
// through ptrace), by then the global engine is built, and SIGTERM comes
// there. The program ends the way quit does, 143 and nothing written that
// did not change, instead of dying of the raw signal with its start half
// done. The breakpoint is x86-64 code; elsewhere the test is skipped.
#include "engine/engine_support.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using vek_test::readFile;

#if defined(__x86_64__)

// The address of main in the program file, as nm gives it; 0 when not found.
std::uintptr_t mainInFile(const std::string& program)
{
    FILE* nm = popen(("nm '" + program + "' 2> /dev/null").c_str(), "r");
    if (nm == nullptr)
        return 0;
    std::uintptr_t address = 0;
    char line[512];
    while (fgets(line, sizeof line, nm) != nullptr) {
        std::istringstream fields(line);
        std::string value;
        std::string kind;
        std::string name;
        if (fields >> value >> kind >> name && (kind == "T" || kind == "t") && name == "main")
            address = static_cast<std::uintptr_t>(std::stoull(value, nullptr, 16));
    }
    (void)pclose(nm);
    return address;
}

// Whether the program file is position-independent: its addresses then
// count from where the kernel loaded it.
bool positionIndependent(const std::string& program)
{
    Elf64_Ehdr header {};
    std::ifstream file(program, std::ios::binary);
    return file.read(reinterpret_cast<char*>(&header), sizeof header) && header.e_type == ET_DYN;
}

// Where the program file starts in the process's memory: its first mapping.
std::uintptr_t loadBase(pid_t pid, const std::string& program)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const std::string real = std::filesystem::canonical(program).string();
    for (std::string line; std::getline(maps, line);)
        if (line.ends_with(" " + real))
            return static_cast<std::uintptr_t>(std::stoull(line.substr(0, line.find('-')), nullptr, 16));
    return 0;
}

// Waits for the traced child's next stop or end; false when it ended.
bool nextStop(pid_t pid, int& status)
{
    return waitpid(pid, &status, 0) == pid && WIFSTOPPED(status);
}

// Starts the program traced, holds it at main, sends the signal there and
// lets it go. The exit status, -1 when it did not exit normally; `why`
// says what went wrong with the tracing.
int signalAtMain(const std::string& home, const std::vector<std::string>& args, int signal, std::string& why)
{
    const std::string program = vek_test::programPath();
    const std::uintptr_t inFile = mainInFile(program);
    if (inFile == 0) {
        why = "no symbol main in " + program;
        return -2;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        for (const int stop : {SIGINT, SIGTERM, SIGHUP})
            (void)::signal(stop, SIG_DFL);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (chdir(home.c_str()) != 0 || in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(126);
        std::vector<char*> argv {const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    bool held = false;
    std::uintptr_t at = 0;
    long original = 0;
    // Every exec stops the child (a sanitizer runtime may exec the program
    // again): the breakpoint is set in each new image until it is hit.
    while (!held && nextStop(pid, status)) {
        int pass = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
        if (pass == 0) {
            user_regs_struct regs {};
            (void)ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
            if (at != 0 && regs.rip == at + 1) {
                regs.rip = at;
                held = ptrace(PTRACE_SETREGS, pid, nullptr, &regs) == 0 &&
                       ptrace(PTRACE_POKETEXT, pid, reinterpret_cast<void*>(at), reinterpret_cast<void*>(original)) == 0;
                break;
            }
            at = inFile + (positionIndependent(program) ? loadBase(pid, program) : 0);
            errno = 0;
            original = ptrace(PTRACE_PEEKTEXT, pid, reinterpret_cast<void*>(at), nullptr);
            const long trap = (original & ~0xffL) | 0xcc;
            if (errno != 0 ||
                ptrace(PTRACE_POKETEXT, pid, reinterpret_cast<void*>(at), reinterpret_cast<void*>(trap)) != 0) {
                why = "cannot set the breakpoint";
                break;
            }
        }
        (void)ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
    }
    if (!held) {
        if (why.empty())
            why = "the program never reached main";
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -2;
    }
    // Let go with the signal delivered at once, at main's first instruction.
    (void)ptrace(PTRACE_DETACH, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    while (waitpid(pid, &status, 0) == pid && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StartSignal, ASignalBeforeMainEndsTheProgramAsQuitDoes)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string files[] = {"Library/Application Support/vek/config.xml", "vek/projects/leopard/leopard.project",
                                 "vek/projects/leopard/leopard.biology"};
    std::map<std::string, std::string> before;
    for (const std::string& file : files)
        before[file] = readFile(home.file(file));
    std::string why;
    EXPECT_EQ(signalAtMain(home.path(), {"-v", "-p", "leopard"}, SIGTERM, why), 128 + SIGTERM) << why;
    for (const std::string& file : files)
        EXPECT_TRUE(readFile(home.file(file)) == before[file]) << file << " changed";
}

#else

TEST(StartSignal, ASignalBeforeMainEndsTheProgramAsQuitDoes)
{
    GTEST_SKIP() << "the breakpoint at main is x86-64 code";
}

#endif

} // namespace
