// The program at a terminal: the welcome and its start-up question, the
// prompt after each line, console syntax errors, a run line from the
// console and the end of the input, also inside a comment, and a terminal
// that is no longer there.
#include "engine/engine_support.h"

#include "support/leopard_studbook.h"
#include "support/project_files.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::PtySession;
using vek_test::TempDir;

// How many bytes the process has read through read calls so far; -1 when
// that cannot be seen.
long bytesRead(int pid)
{
    std::istringstream io(vek_test::readFile("/proc/" + std::to_string(pid) + "/io"));
    for (std::string key, value; io >> key >> value;)
        if (key == "rchar:")
            return std::stol(value);
    return -1;
}

// Whether the process waits in a read of its standard input.
bool readingInput(int pid)
{
    std::istringstream call(vek_test::readFile("/proc/" + std::to_string(pid) + "/syscall"));
    std::string number;
    std::string descriptor;
    call >> number >> descriptor;
    return number == std::to_string(SYS_read) && descriptor == "0x0";
}

// Waits until the process has read `count` bytes in all and waits for more
// in a read of its standard input.
bool waitForRead(int pid, long count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (bytesRead(pid) < count || !readingInput(pid)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(Interactive, WelcomeQuestionNoThenCommandsAtThePrompt)
{
    TempDir home;
    PtySession session(home.path(), {});
    ASSERT_TRUE(session.expect("Previous project:\r\n\r\nProject  : \r\nStudbook :  []\r\n")) << session.output();
    ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
    session.sendLine("no");
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    // The answer comes before the next prompt: the command runs when its
    // last word is read, the prompt when the line end after it is.
    session.sendLine("get resamples");
    ASSERT_TRUE(session.expect("999\r\nvek # ")) << session.output();
    session.sendLine("set verbose");
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    session.sendLine("off get verbose");
    ASSERT_TRUE(session.expect("Verbose is off\r\nvek # ")) << session.output();
    session.sendLine("set verbose on nonsense verbose");
    ASSERT_TRUE(session.expect("syntax error at verbose\r\nEnter another command\r\nvek # ")) << session.output();
    session.sendEnd();
    EXPECT_EQ(session.finish(), 0);
    EXPECT_TRUE(session.pending().ends_with("Bye\r\n")) << session.output();
}

TEST(Interactive, CommentLineShowsNoPrompt)
{
    TempDir home;
    PtySession session(home.path(), {});
    ASSERT_TRUE(session.expect("Use previous project (yes/no)?"));
    session.sendLine("");
    ASSERT_TRUE(session.expect("vek # "));
    session.sendLine("# a note");
    session.sendLine("get bootstrap");
    ASSERT_TRUE(session.expect("on\r\nvek # ")) << session.output();
    EXPECT_EQ(session.output().find("# a note\r\nvek # "), std::string::npos) << session.output();
    session.sendEnd();
    EXPECT_EQ(session.finish(), 0);
}

TEST(Interactive, RunLineReadsAScriptThenReturnsToThePrompt)
{
    TempDir home;
    fs::create_directories(home.file("vek/scripts"));
    vek_test::writeFile(home.file("vek/scripts/job.vek"), "set resamples 42\nverbose\nget resamples\n");
    PtySession session(home.path(), {});
    ASSERT_TRUE(session.expect("Use previous project (yes/no)?"));
    session.sendLine("n");
    ASSERT_TRUE(session.expect("vek # "));
    session.sendLine("run \"job.vek\"");
    // The script's lines show no prompt; its error names the line, counted
    // on from the console's lines (the run line itself is not counted).
    ASSERT_TRUE(session.expect("Line #2: syntax error at verbose\r\n42\r\nvek # ")) << session.output();
    session.sendLine("run \"missing.vek\"");
    ASSERT_TRUE(session.expect(home.file("vek/scripts") + "/missing.vek: No such file or directory\r\nvek # "))
        << session.output();
    // A run line naming no script is said; the next line is a command.
    session.sendLine("run \"\"");
    ASSERT_TRUE(session.expect("ERROR: the run line names no script\r\nvek # ")) << session.output();
    session.sendLine("get resamples");
    ASSERT_TRUE(session.expect("42\r\nvek # ")) << session.output();
    session.sendEnd();
    EXPECT_EQ(session.finish(), 0);
}

// Standard output goes to a file or a pipe while the answers are typed at
// the terminal: the start-up question and a pause are shown there all the
// same, and the output keeps the rest.
TEST(Interactive, QuestionsShowOnTheTerminalWhereverTheOutputGoes)
{
    const struct {
        const char* label;
        const char* wrapper;  // "$@" the program, "$LOG" the file output goes to
    } cases[] = {
        {"a file", "\"$@\" > \"$LOG\""},
        {"a pipe", "\"$@\" | tee \"$LOG\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        const std::string log = home.file("log");
        PtySession session(home.path(), {}, "LOG='" + log + "'; " + c.wrapper);
        ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
        session.sendLine("no");
        ASSERT_TRUE(vek_test::waitForEnding(log, "\nvek # ")) << vek_test::readFile(log);
        session.sendLine("wait");
        ASSERT_TRUE(session.expect("Press <Enter> to continue ")) << session.output();
        session.sendLine("");
        // The prompt again once the pause is over.
        ASSERT_TRUE(vek_test::waitForEnding(log, "vek # vek # ")) << vek_test::readFile(log);
        session.sendEnd();
        EXPECT_EQ(session.finish(), 0);
        const std::string logged = vek_test::readFile(log);
        EXPECT_NE(logged.find("Previous project:\n"), std::string::npos) << logged;
        EXPECT_TRUE(logged.ends_with("vek # vek # Bye\n")) << logged;
    }
}

// An answer pasted with the lines after it, in one write, is taken as a
// shell takes type-ahead: the lines run after it, in order, a pause among
// them takes its answer from them too, and the last one, quit, ends the run.
TEST(Interactive, LinesPastedWithAnAnswerRunAfterIt)
{
    const struct {
        const char* label;
        const char* typed;   // a line typed at the prompt after "no" to the start-up question; null for none
        const char* asked;   // the question or pause the paste answers
        const char* pasted;  // its answer and the lines after it
    } cases[] = {
        {"the start-up question", nullptr, "Use previous project (yes/no)?", "no\rmessage \"AFTER1\"\rquit\r"},
        {"the start-up question, a pause after it", nullptr, "Use previous project (yes/no)?",
         "no\rwait\r\rmessage \"AFTER1\"\rquit\r"},
        {"wait", "wait", "Press <Enter> to continue ", "\rmore\r\rmessage \"AFTER1\"\rquit\r"},
        {"more", "more", "Press Q to quit, any other key to continue ", "\rwait\r\rmessage \"AFTER1\"\rquit\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        vek_test::writeProject(home.path(), "tiger",
                               "<STUDBOOK data_type='TEXT' describe='Studbook name'>tiger.studbook</STUDBOOK>\n");
        vek_test::writeLastProject(home.path(), "tiger");
        PtySession session(home.path(), {});
        if (c.typed) {
            ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
            session.sendLine("no");
            ASSERT_TRUE(session.expect("vek # ")) << session.output();
            session.sendLine(c.typed);
        }
        ASSERT_TRUE(session.expect(c.asked)) << session.output();
        session.paste(c.pasted);
        const bool ran = session.expect("AFTER1\r\n");
        EXPECT_TRUE(ran) << session.output();
        if (ran) {
            EXPECT_EQ(session.finish(), 0) << session.output();
        }
    }
}

// The page pauses of a listing of the loaded LEOPARD (the answer "yes"
// loads it) take their answers from the lines pasted with that answer, one
// Enter each, and the commands after them run.
TEST(Interactive, ListingPausesTakeTheirAnswersFromPastedLines)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    // A pause after every 20 lines of the 347 animals, and one at the end.
    const std::string pauses(vek_test::kLeopardAnimals / 20 + 1, '\r');
    PtySession session(home.path(), {});
    ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
    session.paste("yes\rlist studbook all\r" + pauses + "message \"AFTER1\"\rquit\r");
    ASSERT_TRUE(session.expect("AFTER1\r\n")) << session.output();
    EXPECT_EQ(session.finish(), 0) << session.output();
    std::size_t shown = 0;
    for (std::size_t at = 0; (at = session.output().find("Press <Enter> to continue ", at)) != std::string::npos; ++at)
        ++shown;
    EXPECT_EQ(shown, pauses.size());
}

TEST(Interactive, CommandCutShortByTheEndOfInput)
{
    TempDir home;
    PtySession session(home.path(), {});
    ASSERT_TRUE(session.expect("Use previous project (yes/no)?"));
    session.sendLine("Yes");
    ASSERT_TRUE(session.expect("\r\nType commands at the prompt")) << session.output();
    ASSERT_TRUE(session.expect("vek # "));
    session.sendLine("get");
    ASSERT_TRUE(session.expect("vek # "));
    session.sendEnd();
    ASSERT_TRUE(session.expect("syntax error at \r\nEnter another command\r\nBye\r\n")) << session.output();
    EXPECT_EQ(session.finish(), 0);
}

// A terminal closed while SIGHUP is ignored (as under nohup) is input that
// cannot be read: the run ends with status 2 after the one line, whether the
// terminal closed at a line's start or after part of a line handed over
// with Ctrl-D, whose command has run all the same: a run line's whole
// script, though the scanner had to read on for the end of its name.
TEST(Interactive, ATerminalClosedUnderAnIgnoredHangUpIsAReadError)
{
    const struct {
        const char* label;
        const char* typed;  // handed over with Ctrl-D before the terminal closes; "" for none
        const char* out;    // what standard output ends with
    } cases[] = {
        {"at a line's start", "", "vek # Bye\n"},
        {"after part of a line", "message \"X\"", "vek # X\nBye\n"},
        {"after part of a run line", "run 'three.vek'", "vek # ONE\n3\nTWO\nTHREE\nvek # Bye\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        fs::create_directories(home.file("vek/scripts"));
        vek_test::writeFile(home.file("vek/scripts/three.vek"),
                            "set resamples 3\nmessage \"ONE\"\nget resamples\nmessage \"TWO\"\nmessage \"THREE\"\n");
        const std::string out = home.file("out");
        const std::string err = home.file("err");
        PtySession session(home.path(), {},
                           "trap '' HUP; exec \"$@\" > '" + out + "' 2> '" + err + "'");
        ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
        session.sendLine("no");
        ASSERT_TRUE(vek_test::waitForEnding(out, "\nvek # ")) << vek_test::readFile(out);
        const long before = bytesRead(session.pid());
        if (*c.typed != '\0') {
            session.paste(c.typed);
            session.sendEnd();
        }
        // The terminal closes only once the program holds what was typed
        // and waits for more.
        ASSERT_TRUE(waitForRead(session.pid(), before + static_cast<long>(std::strlen(c.typed))));
        session.hangUp();
        EXPECT_EQ(session.finish(), 2);
        EXPECT_TRUE(vek_test::readFile(out).ends_with(c.out)) << vek_test::readFile(out);
        EXPECT_EQ(vek_test::readFile(err), "ERROR: cannot read the command input: Input/output error\n");
    }
}

// Opens the fifo for writing once a reader holds it open, as the shell
// command of a case does while it waits there; -1 when none came.
int openWhenRead(const std::string& fifo)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0 || errno != ENXIO || std::chrono::steady_clock::now() > end)
            return writer;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The end of input of a terminal that is no longer there, closed while
// SIGHUP is ignored or revoked as vhangup revokes it, is a read error too,
// wherever the program meets it: the start-up question, a pause, a command
// at work and a script run from the terminal take it as their end of input,
// and the prompt's read after them says it. None passes for Ctrl-D: the run
// ends with status 2 after the one line.
TEST(Interactive, AnEndOfInputAtATerminalNoLongerThereIsAReadError)
{
    enum class Until {
        question,  // the start-up question is shown
        pause,     // the pause is shown
        gate,      // a shell command waits at the fifo "gate"
        read,      // the program waits for the next line
    };
    const struct {
        const char* label;
        const char* typed;  // typed at the prompt after "no" to the question; null: the question is not answered
        Until until;        // what the program is at when the terminal goes
        bool revoked;       // revoked rather than closed
        const char* out;    // what standard output ends with
    } cases[] = {
        {"closed at the start-up question", nullptr, Until::question, false, "vek # Bye\n"},
        {"closed at wait", "wait", Until::pause, false, "vek # vek # Bye\n"},
        {"closed during a command", "shell \"read x < gate\"", Until::gate, false, "vek # vek # Bye\n"},
        {"closed during a script run from it", "run 'gate.vek'", Until::gate, false, "vek # AFTER\nvek # Bye\n"},
        {"revoked at a line's start", "", Until::read, true, "vek # Bye\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        fs::create_directories(home.file("vek/scripts"));
        vek_test::writeFile(home.file("vek/scripts/gate.vek"), "shell \"read x < gate\"\nmessage \"AFTER\"\n");
        ASSERT_EQ(mkfifo(home.file("gate").c_str(), 0600), 0) << std::strerror(errno);
        const std::string out = home.file("out");
        const std::string err = home.file("err");
        PtySession session(home.path(), {},
                           "trap '' HUP; exec \"$@\" > '" + out + "' 2> '" + err + "'");
        ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
        if (c.typed) {
            session.sendLine("no");
            ASSERT_TRUE(vek_test::waitForEnding(out, "\nvek # ")) << vek_test::readFile(out);
        }
        const long before = bytesRead(session.pid());
        if (c.typed && *c.typed != '\0')
            session.sendLine(c.typed);
        int gate = -1;
        switch (c.until) {
        case Until::question:
            break;
        case Until::pause:
            ASSERT_TRUE(session.expect("Press <Enter> to continue ")) << session.output();
            break;
        case Until::gate:
            gate = openWhenRead(home.file("gate"));
            ASSERT_GE(gate, 0) << std::strerror(errno);
            break;
        case Until::read:
            ASSERT_TRUE(waitForRead(session.pid(), before));
            break;
        }
        if (c.revoked && !session.revoke()) {
            // Revoking a terminal takes CAP_SYS_ADMIN.
            ASSERT_EQ(errno, EPERM) << std::strerror(errno);
            std::cout << "not tried, " << c.label << ": this run may not revoke a terminal\n";
            session.hangUp();
            (void)session.finish();
            continue;
        }
        if (!c.revoked) {
            session.hangUp();
        }
        // The command at work ends only now, the terminal gone.
        if (gate >= 0) {
            EXPECT_EQ(write(gate, "\n", 1), 1);
            close(gate);
        }
        EXPECT_EQ(session.finish(), 2);
        EXPECT_TRUE(vek_test::readFile(out).ends_with(c.out)) << vek_test::readFile(out);
        EXPECT_EQ(vek_test::readFile(err), "ERROR: cannot read the command input: Input/output error\n");
    }
}

TEST(Interactive, TypoInANumberAndACommentLeftOpen)
{
    TempDir home;
    PtySession session(home.path(), {});
    ASSERT_TRUE(session.expect("Use previous project (yes/no)?"));
    session.sendLine("no");
    ASSERT_TRUE(session.expect("vek # "));
    session.sendLine("set max class 7 set max class 2OO");
    ASSERT_TRUE(session.expect("syntax error at 2OO\r\nEnter another command\r\nvek # ")) << session.output();
    session.sendLine("get max class /* never closed");
    ASSERT_TRUE(session.expect("7\r\n")) << session.output();
    session.sendEnd();
    ASSERT_TRUE(session.expect("ERROR: unterminated comment: no \"*/\" before the end of the input\r\nBye\r\n"))
        << session.output();
    EXPECT_EQ(session.finish(), 0);
}

TEST(Interactive, ProjectOptionSkipsTheQuestion)
{
    TempDir home;
    PtySession session(home.path(), {"-p", "tiger"});
    ASSERT_TRUE(session.expect("Studbook :  []\r\n")) << session.output();
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    EXPECT_EQ(session.output().find("yes/no"), std::string::npos) << session.output();
    session.sendEnd();
    EXPECT_EQ(session.finish(), 0);
    EXPECT_FALSE(fs::exists(home.file("vek/projects/tiger"))) << "a project that cannot be opened is not made";
}

TEST(Interactive, YesLoadsThePreviousProjectsStudbook)
{
    TempDir home;
    std::string why;
    ASSERT_TRUE(vek_test::importLeopard(home.path().string(), why)) << why;
    vek_test::writeProject(home.path(), "leopard", vek_test::leopardKeys(home.path().string()));
    vek_test::writeLastProject(home.path(), "leopard");
    PtySession session(home.path(), {});
    ASSERT_TRUE(session.expect("Project  : leopard\r\nStudbook : leopard.studbook [SQLITE3]\r\n")) << session.output();
    ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
    session.sendLine("yes");
    ASSERT_TRUE(session.expect("Loading and sorting studbook data..\r\n")) << session.output();
    ASSERT_TRUE(session.expect("=> done\r\n")) << session.output();
    ASSERT_TRUE(session.expect("Used records            : ")) << session.output();
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    EXPECT_EQ(session.output().find("ERROR"), std::string::npos) << session.output();
    // The load set the view's period to the studbook's data days.
    session.sendLine("get period");
    ASSERT_TRUE(session.expect(std::string(vek_test::kLeopardPeriodStart) + " - " + vek_test::kLeopardPeriodEnd +
                               "\r\nvek # "))
        << session.output();
    session.sendEnd();
    EXPECT_EQ(session.finish(), 0);
}

TEST(Interactive, YesWithAStudbookThatCannotBeLoaded)
{
    const struct {
        const char* dbSystem;
        const char* format;
    } cases[] = {{"MYSQL", "SPARKS"}, {"SQLITE3", "VEK"}, {"SQLITE3", "SPARKS"}};
    for (const auto& c : cases) {
        TempDir home;  // holds no studbook database
        vek_test::writeProject(home.path(), "leopard", vek_test::leopardKeys(home.path().string(), c.dbSystem, c.format));
        vek_test::writeLastProject(home.path(), "leopard");
        PtySession session(home.path(), {});
        ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
        session.sendLine("y");
        ASSERT_TRUE(session.expect("ERROR: Error loading data\r\n")) << c.dbSystem << c.format << session.output();
        ASSERT_TRUE(session.expect("vek # ")) << session.output();
        EXPECT_EQ(session.output().find("=> done"), std::string::npos) << session.output();
        session.sendEnd();
        EXPECT_EQ(session.finish(), 0);
    }
}

TEST(Interactive, NoStartsAFreshProjectAndLeavesThePreviousOneAlone)
{
    TempDir home;
    vek_test::writeProject(home.path(), "tiger",
                           "<STUDBOOK data_type='TEXT' describe='Studbook name'>tiger.studbook</STUDBOOK>\n");
    vek_test::writeFile(home.file("vek/projects/tiger/tiger.biology"),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='BIOLOGY'>\n"
                        "<COMMON_NAME data_type='TEXT' describe='English name'>Tiger</COMMON_NAME>\n"
                        "</CONFIGURATION>\n");
    vek_test::writeLastProject(home.path(), "tiger");
    const std::string project = vek_test::readFile(home.file("vek/projects/tiger/tiger.project"));
    const std::string biology = vek_test::readFile(home.file("vek/projects/tiger/tiger.biology"));
    PtySession session(home.path(), {});
    ASSERT_TRUE(session.expect("Studbook : tiger.studbook []\r\n")) << session.output();
    ASSERT_TRUE(session.expect("Use previous project (yes/no)?")) << session.output();
    session.sendLine("no");
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    session.sendLine("get project name");
    ASSERT_TRUE(session.expect("\r\nvek # ")) << session.output();
    session.sendLine("get project \"STUDBOOK\" get common name");
    ASSERT_TRUE(session.expect("get project \"STUDBOOK\" get common name\r\n\r\n\r\nvek # ")) << session.output();
    session.sendLine("set project \"K\" \"v\" set common name \"Changed\"");
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    session.sendEnd();
    EXPECT_EQ(session.finish(), 0);
    EXPECT_EQ(vek_test::readFile(home.file("vek/projects/tiger/tiger.project")), project);
    EXPECT_EQ(vek_test::readFile(home.file("vek/projects/tiger/tiger.biology")), biology);
}

} // namespace
