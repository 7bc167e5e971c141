// Tests of the console functions: what each writes, where, and when under
// the verbose flag, how the prompts read only the first character of an
// answer (standard input fed from a file), the pauses that read nothing of a
// file carrying the commands, and the prompt texts a user sees on a terminal
// (a pseudo-terminal, since the line reader shows no prompt when its input
// is not a terminal).
#include "udf/jx_console.h"

#include "support/test_home.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <editline/readline.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jx_lib;
using udf_test::VerboseGuard;
using vek_test::capture;

namespace {

// Runs a prompt with standard input fed from the given text.
template <typename Fn>
auto withInput(const std::string& input, Fn fn)
{
    vek_test::TempDir dir;
    std::string path = dir.file("input");
    vek_test::writeFile(path, input);
    int saved = dup(STDIN_FILENO);
    FILE* in = std::fopen(path.c_str(), "r");
    dup2(fileno(in), STDIN_FILENO);
    auto result = fn();
    dup2(saved, STDIN_FILENO);
    close(saved);
    std::fclose(in);
    clearerr(stdin);
    return result;
}

// Appends what the terminal shows next; false after 5 seconds of silence or
// once the other side has closed.
bool readSome(int fd, std::string& shown)
{
    pollfd watch{fd, POLLIN, 0};
    if (poll(&watch, 1, 5000) <= 0)
        return false;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    shown.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// Runs fn in a child process on a pseudo-terminal and types each answer once
// its prompt has appeared. Returns everything the terminal showed, with
// "<no prompt>" added when a prompt never came.
std::string onTerminal(void (*fn)(), const std::vector<std::pair<std::string, std::string>>& dialogue)
{
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0)
        return "<no terminal>";
    if (child == 0) {
        setenv("TERM", "dumb", 1);
        // The line reader set itself up for the input it met first, maybe a
        // file in an earlier test of this process: here it is the terminal.
        (void)rl_initialize();
        fn();
        std::cout.flush();
        _exit(0);
    }
    std::string shown;
    std::size_t seen = 0;
    for (const auto& [prompt, answer] : dialogue) {
        while (shown.find(prompt, seen) == std::string::npos) {
            if (!readSome(terminal, shown)) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
                close(terminal);
                return shown + "<no prompt>";
            }
        }
        seen = shown.find(prompt, seen) + prompt.size();
        if (write(terminal, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size()))
            break;
    }
    while (readSome(terminal, shown)) {
    }
    waitpid(child, nullptr, 0);
    close(terminal);
    return shown;
}

void askAllThree()
{
    pauseKey();
    const bool goOn = more();
    const bool yes = yesOrNo("Delete the view? ");
    std::cout << "more=" << goOn << " yes=" << yes << '\n';
}

} // namespace

TEST(Console, PromptsShowTheirTextOnATerminalWhateverTheVerboseFlag)
{
    for (const bool verbose : {false, true}) {
        VerboseGuard guard(verbose);
        const std::string shown = onTerminal(askAllThree, {{"Press <Enter> to continue ", "\n"},
                                                           {"Press Q to quit, any other key to continue ", "q\n"},
                                                           {"Delete the view? ", "yes\n"}});
        EXPECT_NE(shown.find("more=0 yes=1"), std::string::npos) << shown;
    }
}

TEST(Console, OutputFollowsTheVerboseFlag)
{
    VerboseGuard guard;
    struct Case {
        const char* label;
        bool verbose;
        std::function<void()> fn;
        const char* out;
        const char* err;
    } cases[] = {
        {"message quiet", false, [] { message("hi"); }, "", ""},
        {"message", true, [] { message("hi"); }, "hi\n", ""},
        {"message empty", true, [] { message(""); }, "", ""},
        {"display then message", true, [] { display("a"); message("b"); }, "ab\n", ""},
        {"display quiet", false, [] { display("a"); }, "", ""},
        {"error", true, [] { errorMessage("bad"); }, "", "ERROR: bad\n"},
        // A failure is said in a quiet run too.
        {"error quiet", false, [] { errorMessage("bad"); }, "", "ERROR: bad\n"},
        {"error empty quiet", false, [] { errorMessage(""); }, "", ""},
        {"error empty", true, [] { errorMessage(""); }, "", ""},
        // A note on changed data is seen in a quiet run too, and is no failure.
        {"warning quiet", false, [] { warningMessage("odd"); }, "", "Warning: odd\n"},
        {"warning", true, [] { warningMessage("odd"); }, "", "Warning: odd\n"},
        {"warning empty", false, [] { warningMessage(""); }, "", ""},
        {"title", true, [] { processTitle("Census"); }, "[Census]\n", ""},
        {"title quiet", false, [] { processTitle("Census"); }, "", ""},
        {"title empty", true, [] { processTitle(""); }, "", ""},
        {"debug quiet", false, [] { debugMessage("x"); }, "DEBUG: x\n", ""},
        {"debug empty", false, [] { debugMessage(""); }, "DEBUG: \n", ""},
        {"nul", true, [] { message(std::string("ab\0cd", 5)); }, "ab\n", ""},
    };
    for (const auto& c : cases) {
        setVerbose(c.verbose);
        auto got = capture(c.fn);
        EXPECT_EQ(got.out, c.out) << c.label;
        EXPECT_EQ(got.err, c.err) << c.label;
    }
}

TEST(Console, PromptsReadOnlyTheFirstCharacter)
{
    struct { const char* input; bool yes; bool more; } cases[] = {
        {"yes\n", true, true}, {"Y\n", true, true}, {"yeah whatever\n", true, true},
        {"no\n", false, true}, {" y\n", false, true}, {"\n", false, true}, {"", false, true},
        {"quit\n", false, false}, {"Q\n", false, false}, {"x\n", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withInput(c.input, [] { return yesOrNo("Go? "); }), c.yes) << c.input;
        EXPECT_EQ(withInput(c.input, [] { return more(); }), c.more) << c.input;
    }
    EXPECT_TRUE(withInput("", [] { pauseKey(); return true; }));
}

namespace {

// Standard input is the command input for the scope.
struct CommandsOnStandardInput {
    CommandsOnStandardInput() { setCommandsOnStandardInput(true); }
    ~CommandsOnStandardInput() { setCommandsOnStandardInput(false); }
};

void pauseOnCommandTerminal()
{
    setCommandsOnStandardInput(true);
    askAllThree();
}

} // namespace

// While standard input carries the commands, a pause reads nothing of it
// from a file (the reader of the commands has read ahead: a line read
// there would be lost to them) and takes the empty answer; the start-up
// question still reads its line. Lines read are counted by the file's
// offset.
TEST(Console, PausesReadNoCommandsFromAFile)
{
    const CommandsOnStandardInput commands;
    const auto read = [](auto prompt) {
        return withInput("q\nyes\n", [&] {
            const bool answer = prompt();
            return std::pair{answer, lseek(STDIN_FILENO, 0, SEEK_CUR)};
        });
    };
    EXPECT_EQ(read([] { pauseKey(); return true; }), std::pair(true, off_t{0})) << "pauseKey";
    EXPECT_EQ(read([] { return more(); }), std::pair(true, off_t{0})) << "more";
    EXPECT_EQ(read([] { return yesOrNo("Go? "); }), std::pair(false, off_t{2})) << "yesOrNo";
}

// At a terminal the same pauses wait for their answers.
TEST(Console, PausesOnACommandTerminalWait)
{
    const std::string shown = onTerminal(pauseOnCommandTerminal, {{"Press <Enter> to continue ", "\n"},
                                                                  {"Press Q to quit, any other key to continue ", "q\n"},
                                                                  {"Delete the view? ", "yes\n"}});
    EXPECT_NE(shown.find("more=0 yes=1"), std::string::npos) << shown;
}
