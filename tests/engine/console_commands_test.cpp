// The console commands: messages and the edit placeholder with verbose
// output on and off, shell commands, clearing the screen, the two pauses
// reading one line each from a file and at the terminal, every pause taking
// no line of commands read from a file, and exit and quit, which end the
// run at once but still let the exit handlers save.
#include "engine/engine_support.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::PtySession;
using vek_test::runScript;
using vek_test::TempDir;

TEST(ConsoleCommands, MessagesShowOnlyWhenVerbose)
{
    const struct {
        const char* script;
        const char* verbose;  // standard output with the verbose option, "Bye" left out
    } cases[] = {
        {"message \"Census of 2019\"", "Census of 2019\n"},
        {"message \"\"", ""},
        {"message 'first' message `second`", "first\nsecond\n"},
        {"edit \"notes.txt\"", "Not implemented\n"},
        // Clearing the screen writes nothing when the output is no terminal.
        {"message \"a\" clear screen message \"b\"", "a\nb\n"},
    };
    for (const auto& c : cases) {
        TempDir home;
        const auto loud = runScript(home.path(), std::string(c.script) + "\n", {"-v"});
        EXPECT_EQ(loud.out, std::string(c.verbose) + "Bye\n") << c.script;
        EXPECT_EQ(loud.err, "") << c.script;
        const auto quiet = runScript(home.path(), std::string(c.script) + "\n");
        EXPECT_EQ(quiet.out, "") << c.script;
        EXPECT_EQ(quiet.err, "") << c.script;
    }
    TempDir home;
    EXPECT_FALSE(fs::exists(home.file("notes.txt")));
}

TEST(ConsoleCommands, ShellRunsTheTextInTheWorkingFolder)
{
    TempDir home;
    const auto run = runScript(home.path(), "shell \"echo made > made.txt; echo to-out; echo to-err >&2\"\n");
    EXPECT_EQ(vek_test::readFile(home.file("made.txt")), "made\n");
    EXPECT_EQ(run.out, "to-out\n");
    EXPECT_EQ(run.err, "to-err\n");
}

TEST(ConsoleCommands, ClearScreenAtTheTerminal)
{
    TempDir home;
    PtySession session(home.path(), {"-p", "none"});
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    session.sendLine("clear screen");
    ASSERT_TRUE(session.expect("clear screen\r\n\033[H\033[2J")) << session.output();
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    session.sendEnd();
    EXPECT_EQ(session.finish(), 0);
}

// Each pause takes exactly one line of standard input: what is left is
// what the shell's cat gets.
TEST(ConsoleCommands, PausesReadOneLineFromAFile)
{
    const struct {
        const char* script;
        const char* rest;
    } cases[] = {
        {"wait", "second\nthird\n"},
        {"more", "second\nthird\n"},
        {"more wait", "third\n"},
    };
    for (const auto& c : cases) {
        TempDir home;
        const std::string input = home.file("answers");
        vek_test::writeFile(input, "first\nsecond\nthird\n");
        const auto run = runScript(home.path(), std::string(c.script) + " shell \"cat\"\n", {}, {}, input);
        EXPECT_EQ(run.out, c.rest) << c.script;
        EXPECT_EQ(run.err, "") << c.script;
    }
}

// Commands read from a file as standard input, after the answer to the
// start-up question: `count` lines `message "<tag>nnnn"`, and what the run
// prints from the first of them to its end, a prompt after each.
struct Markers {
    std::string lines;
    std::string printed;
};

Markers markers(const std::string& tag, int count)
{
    Markers m;
    for (int i = 1; i <= count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", i);
        m.lines += "message \"" + tag + number + "\"\n";
        m.printed += tag + number + "\nvek # ";
    }
    m.printed += "Bye\n";
    return m;
}

// When the commands come from standard input and it is no terminal, the
// scanner has read a block ahead: a pause that read its answer there would
// take it from beyond that block, a line the commands never see. So a
// pause takes the empty answer without reading, and every line after it
// runs once, in order: after `wait` and `more` at the console and in a
// script run from it, and with the 2 of "set census day 12" the first
// byte past the block read after the answer "no".
TEST(ConsoleCommands, PausesInCommandsFromAFileTakeNoLine)
{
    const Markers after = markers("L", 2000);
    const std::string padding = "#" + std::string(8195 - 8 - 16 - 2, '-') + "\n";
    const struct {
        const char* label;
        std::string input;  // after the answer "no"
        std::string out;    // from the first prompt on
    } cases[] = {
        {"wait", "wait\n" + after.lines, "vek # vek # " + after.printed},
        {"more", "more\n" + after.lines, "vek # vek # " + after.printed},
        {"both pauses in a script run from the console", "run \"pause.vek\"\n" + after.lines,
         "vek # in script\nvek # " + after.printed},
        {"a digit just past the block read", "wait\n" + padding + "set census day 12\nget census day\n",
         "vek # vek # vek # 12\nvek # Bye\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        fs::create_directories(home.file("vek/scripts"));
        vek_test::writeFile(home.file("vek/scripts/pause.vek"), "wait\nmore\nmessage \"in script\"\n");
        vek_test::writeFile(home.file("input"), "no\n" + c.input);
        const auto run = vek_test::runProgram(home.path().string(), {}, home.file("input"));
        const std::size_t prompt = run.out.find("vek # ");
        ASSERT_NE(prompt, std::string::npos) << run.out;
        EXPECT_TRUE(run.out.substr(prompt) == c.out) << run.out.substr(prompt, 300);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

// The page pauses of the listings take no line of such input either: on
// the loaded LEOPARD studbook (the answer "yes" loads it), every marker
// after the listing runs once, in order, and only after it.
TEST(ConsoleCommands, ListingPausesInCommandsFromAFileTakeNoLine)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const Markers after = markers("marker", 1200);
    for (const char* listing : {"list living", "list studbook all", "list animal \"5\""}) {
        SCOPED_TRACE(listing);
        vek_test::writeFile(home.file("input"), "yes\n" + std::string(listing) + "\n" + after.lines);
        const auto run = vek_test::runProgram(home.path(), {}, home.file("input"));
        const std::size_t first = run.out.find("marker");
        ASSERT_NE(first, std::string::npos) << run.out.substr(0, 300);
        EXPECT_TRUE(run.out.substr(first) == after.printed) << run.out.substr(first, 300);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

TEST(ConsoleCommands, PausesAtTheTerminal)
{
    const struct {
        const char* command;
        const char* prompt;
        const char* answer;
    } cases[] = {
        {"wait", "Press <Enter> to continue ", ""},
        {"more", "Press Q to quit, any other key to continue ", "q"},
    };
    for (const auto& c : cases) {
        TempDir home;
        PtySession session(home.path(), {"-p", "none"});
        ASSERT_TRUE(session.expect("vek # ")) << session.output();
        session.sendLine(std::string(c.command) + " message \"after\"");
        ASSERT_TRUE(session.expect(c.prompt)) << session.output();
        // Nothing runs past the pause before the answer.
        EXPECT_FALSE(session.expect("after", std::chrono::milliseconds(300))) << session.output();
        session.sendLine(c.answer);
        ASSERT_TRUE(session.expect("after\r\n")) << session.output();
        ASSERT_TRUE(session.expect("vek # ")) << session.output();
        session.sendEnd();
        EXPECT_EQ(session.finish(), 0) << c.command;
    }
}

TEST(ConsoleCommands, ExitAndQuitEndTheRunAtOnce)
{
    for (const char* command : {"exit", "quit"}) {
        TempDir home;
        const auto run = runScript(home.path(),
                                   "message \"before\" set configuration \"K\" \"v\"\n" + std::string(command) +
                                       "\nmessage \"after\"\n",
                                   {"-v"});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(run.out, "before\n") << command << ": no \"Bye\"";
        EXPECT_EQ(run.err, "") << command;
        // The exit handlers still save the changed program settings.
        EXPECT_NE(vek_test::readFile(home.file("Library/Application Support/vek/config.xml"))
                      .find("<K data_type='TEXT' describe='K'>v</K>"),
                  std::string::npos)
            << command;
    }
}

TEST(ConsoleCommands, QuitInAScriptStartedFromTheConsoleEndsTheWholeRun)
{
    for (const char* command : {"exit", "quit"}) {
        TempDir home;
        PtySession session(home.path(), {"-p", "none"});
        ASSERT_TRUE(session.expect("vek # ")) << session.output();
        vek_test::writeFile(home.file("vek/scripts/end.vek"), "message \"in script\"\n" + std::string(command) +
                                                                  "\nmessage \"after\"\n");
        session.sendLine("run 'end.vek'");
        ASSERT_TRUE(session.expect("in script\r\n")) << session.output();
        EXPECT_EQ(session.finish(), 0) << command;
        EXPECT_EQ(session.pending(), "") << command << ": no prompt, no \"Bye\"";
    }
}

} // namespace
