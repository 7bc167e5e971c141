// The scanner and the parser frame seen through scripts run with the script
// option: tokens and skipped characters, numbers and where they end,
// comments, strings, line numbers in syntax errors, recovery after an
// error, run lines (also from commands read from a file as standard input)
// and run lines that name no script, input that cannot be read, a script
// that is no regular file, lines far longer than the scanner's buffer, last
// lines and NUL bytes that once made reading slow, and a script that runs
// itself.
#include "engine/engine_support.h"

#include "support/open_watch.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::runScript;
using vek_test::StartedRun;
using vek_test::TempDir;

struct ScriptCase {
    const char* label;
    std::string script;
    std::string out;
};

void expectScripts(const std::vector<ScriptCase>& cases)
{
    for (const auto& c : cases) {
        TempDir home;
        const auto run = runScript(home.path(), c.script);
        EXPECT_EQ(run.out, c.out) << c.label;
        EXPECT_EQ(run.err, "") << c.label;
        // A syntax error fails the script run.
        EXPECT_EQ(run.status, c.out.find("syntax error") == std::string::npos ? 0 : 1) << c.label;
    }
}

TEST(ScriptInput, TokensAndSkippedCharacters)
{
    expectScripts({
        {"empty script", "", ""},
        {"comments only", "# one\n// two\n/* three\n * four */\n", ""},
        {"two commands on one line", "set verbose on get verbose set verbose off get verbose\n",
         "Verbose is on\nVerbose is off\n"},
        {"a command spread over lines", "set\nverbose\non get\nverbose\n", "Verbose is on\nBye\n"},
        {"no word boundary after a keyword", "getverbose\n", "Verbose is off\n"},
        {"letters of other words skipped", "get the resamples please\n", "999\n"},
        {"upper case never forms a keyword", "GET VERBOSE\nget RESAMPLES resamples\n", "999\n"},
        {"punctuation skipped", "set, resamples: 12; get (resamples)!\n", "12\n"},
        {"block comment with a lone star", "get /* a * b */ resamples\n", "999\n"},
        {"comment marks inside a string",
         "set configuration \"K\" \"a # b // c /* d\" get configuration \"K\"\n", "a # b // c /* d\n"},
        {"three kinds of quotes", "set configuration 'KEY' `v w` get configuration \"KEY\"\n", "v w\n"},
        {"string closed by the line end", "set configuration \"KEY\" 'open\nget configuration 'KEY'\n", "open\n"},
        {"comment on the last line without a line end", "get resamples # get verbose", "999\nVerbose is off\n"},
        {"largest integer", "set resamples 99999999 get resamples\n", "99999999\n"},
        {"a NUL byte skipped as other characters", std::string("get\0resamples\n", 15), "999\n"},
    });
}

TEST(ScriptInput, SyntaxErrorsNameTheLineAndTheToken)
{
    expectScripts({
        {"unknown first word", "get verbose\nverbose\nget resamples\n",
         "Verbose is off\nLine #2: syntax error at verbose\n999\n"},
        {"a typo costs the next command's words", "get nothing\nset verbose on\nget verbose\n",
         "Line #2: syntax error at set\nLine #2: syntax error at verbose\nLine #2: syntax error at on\n"
         "Verbose is off\n"},
        {"a real where an integer belongs", "set resamples 1.5\nget resamples\n",
         "Line #1: syntax error at 1.5\n999\n"},
        {"an eight-digit date is no integer", "set resamples 20170125\nget resamples\n",
         "Line #1: syntax error at 20170125\n999\n"},
        {"an exponent needs a decimal point", "set resamples 1E3\nget resamples\n",
         "Line #1: syntax error at 1E3\n999\n"},
        {"one character in single quotes is a character", "get configuration 'K'\nget configuration 'KEY'\n",
         "Line #1: syntax error at 'K'\n\n"},
        {"a command cut short by the end", "get resamples\nset resamples\n",
         "999\nLine #3: syntax error at \n"},
        {"comment lines are not counted", "# note\n// note\nverbose\n", "Line #1: syntax error at verbose\n"},
        {"string lines are not counted", "get configuration \"a\nverbose\n", "\nLine #1: syntax error at verbose\n"},
        {"block comment lines are not counted", "/* a\nb */ verbose\n", "Line #1: syntax error at verbose\n"},
    });
}

// A number or date with word characters run on is refused whole: the
// error names what was typed and the setting keeps the value set before.
TEST(ScriptInput, NumbersRunTogetherWithWordCharactersAreRefused)
{
    const struct {
        const char* label;
        const char* before;  // sets the value the typo must leave
        const char* typo;    // the command with the typo, its last word
        const char* read;
        const char* value;   // what read prints after both
    } cases[] = {
        {"letter O for zero", "set max class 7", "set max class 2OO", "get max class", "7"},
        {"letter O after one digit", "set census day 5", "set census day 1O", "get census day", "5"},
        {"date and letters", "set end date 2001-02-03", "set end date 2019-12-31xyz", "get end date", "2001-02-03"},
        {"date without hyphens and a letter", "set update 2001-02-03", "set update 20191231T", "get update",
         "2001-02-03"},
        {"date and one more digit", "set begin date 2001-02-03", "set begin date 2019-12-315", "get begin date",
         "2001-02-03"},
        {"real and a letter", "set inbreeding 0.25 0.5", "set inbreeding 3.5x", "get inbreeding", "0.25 - 0.5"},
        {"real and a second point", "set inbreeding 0.25 0.5", "set inbreeding 0.1.5", "get inbreeding",
         "0.25 - 0.5"},
        {"real with an exponent letter and no digits", "set inbreeding 0.25 0.5", "set inbreeding 1.5e",
         "get inbreeding", "0.25 - 0.5"},
        {"real and its unit", "set class width 2.0 days", "set class width 1.0years", "get class width", "2 days"},
        {"integer with an exponent", "set resamples 7", "set resamples 1e3", "get resamples", "7"},
        {"integer and an underscore", "set resamples 7", "set resamples 12_000", "get resamples", "7"},
        {"negative integer and a letter", "set resamples 7", "set resamples -5x", "get resamples", "7"},
        {"integer and a letter outside ASCII", "set census month 3", "set census month 1\u00e9", "get census month",
         "March"},
    };
    for (const auto& c : cases) {
        TempDir home;
        const std::string typo = std::string(c.typo).substr(std::string(c.typo).rfind(' ') + 1);
        const auto run = runScript(home.path(), std::string(c.before) + "\n" + c.typo + "\n" + c.read + "\n");
        EXPECT_EQ(run.out, "Line #2: syntax error at " + typo + "\n" + c.value + "\n") << c.label;
        EXPECT_EQ(run.err, "") << c.label;
        EXPECT_EQ(run.status, 1) << c.label;
    }
}

// Numbers and dates that end where a word ends are taken as before, and so
// are a keyword run on into a number and the literals inside quotes.
TEST(ScriptInput, NumbersEndedByOtherCharactersAreTaken)
{
    expectScripts({
        {"integers ended by punctuation", "set max class 30;\nset census day 4.\nset census month (5)\n"
                                          "get max class get census day get census month\n",
         "30\n4\nMay\n"},
        {"integers ended by comments", "set max class 30# note\nset census day 4// note\nset census month 5/* note */\n"
                                       "get max class get census day get census month\n",
         "30\n4\nMay\n"},
        {"keyword run on into a number", "set max class9\nget max class\n", "9\n"},
        {"nine digits are an integer and eight a date",
         "set resamples 201912315\nset end date 20191231\nget resamples get end date\n", "201912315\n2019-12-31\n"},
        {"dates ended by punctuation and a line end", "set begin date 2019-01-02,\nset end date 2019-12-31\r\n"
                                                      "get begin date get end date\n",
         "2019-01-02\n2019-12-31\n"},
        {"negative integer", "set generation -2\nget generations\n", "-2 - nan\n"},
        {"reals without a leading digit and with exponents", "set inbreeding .125 2.5E-1\nget inbreeding\n",
         "0.125 - 0.25\n"},
        {"negative real with an exponent", "set inbreeding -5.0e-1 0.5\nget inbreeding\n", "-0.5 - 0.5\n"},
        {"quoted text that looks like a typo", "set configuration \"K\" \"2OO\"\nget configuration \"K\"\n",
         "2OO\n"},
    });
}

TEST(ScriptInput, UnterminatedCommentIsAnErrorNamingItsFirstLine)
{
    TempDir home;
    // Commands before the comment run; the rest of the script is skipped.
    const auto run = runScript(home.path(), "get resamples\n/* never\nclosed\nget verbose\n", {"-v"});
    EXPECT_EQ(run.out, "999\nBye\n");
    EXPECT_EQ(run.err, "ERROR: unterminated comment from line 2: no \"*/\" before the end of the script\n");
    EXPECT_EQ(run.status, 1);
}

TEST(ScriptInput, UnterminatedCommentLineCountsEveryLineOfItsFile)
{
    // Comment lines, closed comments, strings and the lines of the script
    // that ran this one are not the comment's line in its own file.
    TempDir home;
    fs::create_directories(home.file("vek/scripts"));
    vek_test::writeFile(home.file("vek/scripts/second.vek"),
                        "# note\n/* a\nb */ get configuration \"a\n\nget resamples /* open\nx\n");
    const auto run = runScript(home.path(), "// first\n\nset resamples 5\nrun \"second.vek\"\nget verbose\n");
    EXPECT_EQ(run.out, "\n5\n");
    EXPECT_EQ(run.err, "ERROR: unterminated comment from line 5: no \"*/\" before the end of the script\n");
    EXPECT_EQ(run.status, 1);
}

TEST(ScriptInput, RunLineReplacesTheScript)
{
    TempDir home;
    fs::create_directories(home.file("vek/scripts"));
    vek_test::writeFile(home.file("vek/scripts/second.vek"), "get resamples\nverbose\n");
    const auto run = runScript(home.path(), "set resamples 7\n  run \"second.vek\" ignored words\nget verbose\n");
    EXPECT_EQ(run.out, "7\nLine #3: syntax error at verbose\n");
    EXPECT_EQ(run.err, "");
}

TEST(ScriptInput, RunLineNamingAMissingFileEndsAScriptRun)
{
    TempDir home;
    const auto run = runScript(home.path(), "run 'gone.vek'\nget verbose\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, home.file("vek/scripts") + "/gone.vek: No such file or directory\n");
}

// A run line whose quotes hold no name before the line's end names no
// script: it fails in one line, and the next line is read as commands, not
// taken as the name (a script named "message" stands ready to be run by
// mistake). Also at the very end of the script, with no line end.
TEST(ScriptInput, RunLineNamingNoScriptFailsAndTheNextLineRuns)
{
    const struct {
        const char* label;
        const char* script;
        const char* out;
    } cases[] = {
        {"empty double quotes", "run \"\"\nmessage \"after\"\n", "after\nBye\n"},
        {"empty single quotes", "run ''\nmessage \"after\"\n", "after\nBye\n"},
        {"a lone quote", "run \"\nmessage \"after\"\n", "after\nBye\n"},
        {"quotes around blanks and a tab", "  run \"  \t\"  \nmessage \"after\"\n", "after\nBye\n"},
        {"the next line counted", "run ''\nverbose\nmessage \"after\"\n",
         "Line #2: syntax error at verbose\nafter\nBye\n"},
        {"a lone quote at the end", "message \"before\"\nrun \"", "before\nBye\n"},
        {"empty quotes at the end", "message \"before\"\nrun ''", "before\nBye\n"},
        {"blanks at the end", "message \"before\"\nrun \"  ", "before\nBye\n"},
    };
    for (const auto& c : cases) {
        TempDir home;
        fs::create_directories(home.file("vek/scripts"));
        vek_test::writeFile(home.file("vek/scripts/message"), "message \"wrong script\"\n");
        const auto run = runScript(home.path(), c.script, {"-v"});
        EXPECT_EQ(run.out, c.out) << c.label;
        EXPECT_EQ(run.err, "ERROR: the run line names no script\n") << c.label;
        EXPECT_EQ(run.status, 1) << c.label;
    }
}

TEST(ScriptInput, RunOnlyAtTheStartOfALine)
{
    // Elsewhere "run" is three skipped letters and the quoted name a string.
    TempDir home;
    const auto run = runScript(home.path(), "get verbose run \"x.vek\"\n");
    EXPECT_EQ(run.out, "Verbose is off\nLine #1: syntax error at \"x.vek\"\n");
    EXPECT_EQ(run.err, "");
}

// The console input given as a file (as a pipe or a here-document would
// give it), after the answer to the start-up question: the commands after
// a run line run once the script has ended, however much of the input was
// read ahead into the scanner's buffer when the script started. The run
// line stands at and across the ends of the first two 8 KB reads, with
// 25 KB of commands after it. What the run prints from its first prompt
// on is compared whole.
TEST(ScriptInput, ConsoleInputFromAFileGoesOnAfterARunLine)
{
    const std::string runLine = "run \"x.vek\"\n";
    std::string after;
    std::string printed;
    for (int i = 1; i <= 1500; ++i) {
        after += "message \"after" + std::to_string(i) + "\"\n";
        printed += "after" + std::to_string(i) + "\nvek # ";
    }
    for (const std::size_t boundary : {8192u, 16384u}) {
        for (const std::size_t before : {runLine.size(), runLine.size() / 2, std::size_t{0}}) {
            SCOPED_TRACE("run line from " + std::to_string(boundary - before));
            TempDir home;
            fs::create_directories(home.file("vek/scripts"));
            vek_test::writeFile(home.file("vek/scripts/x.vek"), "message \"in x\"\n");
            // One comment line up to the run line: no prompt of its own.
            const std::string filler = "#" + std::string(boundary - before - 2, '-') + "\n";
            vek_test::writeFile(home.file("input"), "no\n" + filler + runLine + after);
            const auto run = vek_test::runProgram(home.path().string(), {}, home.file("input"));
            const std::size_t prompt = run.out.find("vek # ");
            ASSERT_NE(prompt, std::string::npos) << run.out;
            EXPECT_TRUE(run.out.substr(prompt) == "vek # in x\nvek # " + printed + "Bye\n")
                << run.out.size() << " bytes: " << run.out.substr(prompt, 200);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.status, 0);
        }
    }
}

// However the script ends (its end, a run line naming another script, a
// run line naming no file), the console goes on with its first unread
// line, in the state of a line's start: a last line of the script without
// a line end, where "#" forms no comment, leaves "#" a comment again.
TEST(ScriptInput, ConsoleInputFromAFileGoesOnAfterEveryEndOfAScript)
{
    const struct {
        const char* label;
        const char* script;  // main.vek, which the console runs
        const char* out;     // from the first prompt on
        const char* err;     // "@" stands for the scripts folder's path
    } cases[] = {
        {"a script that runs another", "message \"main\"\nrun \"x.vek\"\nmessage \"never\"\n",
         "vek # main\nin x\nvek # after\nvek # Bye\n", ""},
        {"a script whose run line names no file", "message \"main\"\nrun \"gone.vek\"\nmessage \"never\"\n",
         "vek # main\nvek # after\nvek # Bye\n", "@/gone.vek: No such file or directory\n"},
        {"a last line without a line end", "message \"main\" # message \"tail\"",
         "vek # main\ntail\nvek # after\nvek # Bye\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        const std::string scripts = home.file("vek/scripts");
        fs::create_directories(scripts);
        vek_test::writeFile(scripts + "/main.vek", c.script);
        vek_test::writeFile(scripts + "/x.vek", "message \"in x\"\n");
        vek_test::writeFile(home.file("input"), "no\nrun \"main.vek\"\n# message \"comment\"\nmessage \"after\"\n");
        const auto run = vek_test::runProgram(home.path().string(), {}, home.file("input"));
        const std::size_t prompt = run.out.find("vek # ");
        ASSERT_NE(prompt, std::string::npos) << run.out;
        EXPECT_EQ(run.out.substr(prompt), c.out);
        std::string err = c.err;
        if (const auto at = err.find('@'); at != std::string::npos)
            err.replace(at, 1, scripts);
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.status, 0);
    }
}

// At the console (commands from a file as standard input) a run line
// naming no script is said and the console goes on with the next line,
// also inside a script run from the console; the run ends with 0. What
// the run prints from its first prompt on is compared whole.
TEST(ScriptInput, ConsoleRunLineNamingNoScriptIsSaidAndTheNextLineRuns)
{
    const struct {
        const char* label;
        const char* input;  // after the answer to the start-up question
        const char* out;    // from the first prompt on
    } cases[] = {
        {"empty double quotes", "run \"\"\nmessage \"after\"\n", "vek # vek # after\nvek # Bye\n"},
        {"empty single quotes", "run ''\nmessage \"after\"\n", "vek # vek # after\nvek # Bye\n"},
        {"a lone quote", "run \"\nmessage \"after\"\n", "vek # vek # after\nvek # Bye\n"},
        {"quotes around blanks", "run \" \t \"\nmessage \"after\"\n", "vek # vek # after\nvek # Bye\n"},
        {"in a script run from the console", "run \"main.vek\"\nmessage \"after\"\n",
         "vek # main\non\nvek # after\nvek # Bye\n"},
        {"a lone quote at the end", "message \"before\"\nrun \"", "vek # before\nvek # Bye\n"},
        {"blanks at the end", "message \"before\"\nrun '  ", "vek # before\nvek # Bye\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        const std::string scripts = home.file("vek/scripts");
        fs::create_directories(scripts);
        vek_test::writeFile(scripts + "/main.vek", "message \"main\"\nrun \"\"\nmessage \"on\"\n");
        vek_test::writeFile(scripts + "/message", "message \"wrong script\"\n");
        vek_test::writeFile(home.file("input"), std::string("no\n") + c.input);
        const auto run = vek_test::runProgram(home.path().string(), {}, home.file("input"));
        const std::size_t prompt = run.out.find("vek # ");
        ASSERT_NE(prompt, std::string::npos) << run.out;
        EXPECT_EQ(run.out.substr(prompt), c.out);
        EXPECT_EQ(run.err, "ERROR: the run line names no script\n");
        EXPECT_EQ(run.status, 0);
    }
}

// Input the system cannot read ends the run with status 2 after one line
// naming it, wherever it was to be read from; the commands read before it
// have run. A script that is a folder is never opened: it is said as one
// that cannot be read. A script that cannot even be opened is said by the
// open, and fails the run as a failed command does.
TEST(ScriptInput, InputThatCannotBeReadIsSaid)
{
    const struct {
        const char* label;
        std::vector<std::string> args;
        const char* script;  // written as main.vek
        const char* input;   // standard input, a path in the scripts folder; /dev/null when empty
        const char* out;
        const char* err;     // "@" stands for the scripts folder's path
        int status;
    } cases[] = {
        {"a folder given with the script option", {"-s", "d.vek"}, "", "", "",
         "ERROR: cannot read script \"@/d.vek\": it is a folder\n", 2},
        {"a folder on a run line", {"-s", "main.vek"}, "get verbose\nrun \"d.vek\"\nget verbose\n", "",
         "Verbose is off\n", "ERROR: cannot read script \"@/d.vek\": it is a folder\n", 2},
        {"a file whose reading fails", {"-s", "mem.vek"}, "", "", "",
         "ERROR: cannot read script \"@/mem.vek\": Input/output error\n", 2},
        {"a folder as the console input", {}, "", "d.vek", nullptr,
         "ERROR: cannot read the command input: Is a directory\n", 2},
        {"a file without read permission", {"-s", "locked.vek"}, "", "", "", "@/locked.vek: Permission denied\n", 1},
    };
    for (const auto& c : cases) {
        TempDir home;
        const vek_test::OpenToOthers reach(home.path());
        const std::string scripts = home.file("vek/scripts");
        fs::create_directories(scripts + "/d.vek");
        vek_test::writeFile(scripts + "/main.vek", c.script);
        vek_test::writeFile(scripts + "/locked.vek", "get verbose\n");
        fs::permissions(scripts + "/locked.vek", fs::perms::none);
        // Reading a process's own memory at address 0 fails with EIO.
        fs::create_symlink("/proc/self/mem", scripts + "/mem.vek");
        const std::string input = *c.input ? scripts + "/" + c.input : "/dev/null";
        // File permissions do not bind root: the locked script is tried as
        // an ordinary user, the home open to its search.
        const bool locked = c.args.size() > 1 && c.args[1] == "locked.vek";
        const std::optional<vek_test::ProgramRun> ran =
            locked ? vek_test::runProgramAsOrdinaryUser(home.path().string(), c.args, input)
                   : vek_test::runProgram(home.path().string(), c.args, input);
        if (!ran)
            continue;  // root cannot become an ordinary user here
        const vek_test::ProgramRun& run = *ran;
        std::string err = c.err;
        if (err.find('@') != std::string::npos)
            err.replace(err.find('@'), 1, scripts);
        // The console's banner and prompts are no concern here.
        if (c.out) {
            EXPECT_EQ(run.out, c.out) << c.label;
        }
        EXPECT_EQ(run.err, err) << c.label;
        EXPECT_EQ(run.status, c.status) << c.label;
    }
}

// A script is an input like the others: only a regular file is read. A
// pipe, a link to a device that never ends (a zero device) or a socket in a
// script's place is refused at once as a script that cannot be read, with
// one line naming it and status 2, through the script option, a run line of
// a script and a run line at the console alike; the system's record of
// opens shows the pipe and the device never opened. A program that opened
// the pipe would wait in the open, and one that read the device would read
// for ever: the run's timeout would end either, with -1.
TEST(ScriptInput, OnlyARegularFileIsReadAsAScript)
{
    const struct {
        const char* label;
        std::vector<std::string> args;
        const char* input;  // the console's commands; none: /dev/null
        const char* out;    // nullptr: the console's banner and prompts are no concern here
    } ways[] = {
        {"the script option", {"-s", "t.vek"}, nullptr, ""},
        {"a run line of a script", {"-s", "main.vek"}, nullptr, "Verbose is off\n"},
        {"a run line at the console", {}, "no\nrun \"t.vek\"\nmessage \"after\"\n", nullptr},
    };
    enum class Kind { pipe, device, socket };
    const struct {
        const char* label;
        Kind kind;
    } kinds[] = {{"a pipe", Kind::pipe}, {"a link to a zero device", Kind::device}, {"a socket", Kind::socket}};
    for (const auto& way : ways) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.label) + " through " + way.label);
            TempDir home;
            const std::string scripts = home.file("vek/scripts");
            const std::string script = scripts + "/t.vek";
            fs::create_directories(scripts);
            vek_test::writeFile(scripts + "/main.vek", "get verbose\nrun \"t.vek\"\nget verbose\n");
            std::string watched = script;
            int socketFd = -1;
            switch (kind.kind) {
            case Kind::pipe:
                ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0);
                break;
            case Kind::device:
                // A zero device of the test's own, so no other program's
                // open of the system's one is taken for the run's; where
                // none can be made, the system's, unwatched.
                watched = home.file("zero");
                if (::mknod(watched.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0)
                    watched = "/dev/zero";
                fs::create_symlink(watched, script);
                if (watched == "/dev/zero")
                    watched.clear();
                break;
            case Kind::socket: {
                socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                ASSERT_GE(socketFd, 0);
                sockaddr_un address {};
                address.sun_family = AF_UNIX;
                ASSERT_LT(script.size(), sizeof address.sun_path);
                std::memcpy(address.sun_path, script.c_str(), script.size() + 1);
                ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
                break;
            }
            }
            vek_test::OpenWatch watch;
            if (!watched.empty()) {
                ASSERT_EQ(watch.watch(watched, "the script"), "");
            }
            std::string input = "/dev/null";
            if (way.input) {
                input = home.file("input");
                vek_test::writeFile(input, way.input);
            }
            const auto run = vek_test::runProgram(home.path().string(), way.args, input);
            if (socketFd >= 0)
                ::close(socketFd);
            EXPECT_NE(run.status, -1) << "it waited until it was killed";
            if (way.out) {
                EXPECT_EQ(run.out, way.out);
            }
            EXPECT_EQ(run.err, "ERROR: cannot read script \"" + script + "\": it is not a regular file\n");
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(watch.opened().count("the script"), 0u);
        }
    }
}

// A string or comment far longer than the scanner's buffer is read in time
// linear in its length: a 20 MB string takes a few seconds even with the
// sanitizers, where a reader that scans the token again for every block it
// adds takes minutes without them and many more with them; runProgram ends
// the run after 60 seconds.
TEST(ScriptInput, LongStringAndCommentAreReadWhole)
{
    TempDir home;
    const std::string text(20 * 1024 * 1024, 'x');
    const std::string comment(1024 * 1024, 'y');
    const auto run =
        runScript(home.path(), "message \"" + text + "\"\n# " + comment + "\nget resamples\n", {"-v"});
    EXPECT_EQ(run.status, 0);
    // Compared whole, printed by size: a failure shows no 20 MB of text.
    EXPECT_TRUE(run.out == text + "\n999\nBye\n") << run.out.size() << " bytes";
    EXPECT_EQ(run.err, "");
}

// A last line without a line end made of "#" or "/", where neither forms
// a comment, is read in time linear in its length, and its characters are
// scanned: the command after them runs. A reader that tried the comment
// again at each mark scanned to the end each time: 16 KB took half a minute
// with the sanitizers, 256 KB takes hours; runProgram ends the run after 60
// seconds. Block comments between the marks leave the line as it was.
TEST(ScriptInput, LongLastLineOfCommentMarksIsReadWhole)
{
    const std::size_t length = 256 * 1024;
    std::string closedComments;
    while (closedComments.size() < length)
        closedComments += "#/**/";
    for (const std::string& line : {std::string(length, '#'), std::string(length, '/'), closedComments}) {
        SCOPED_TRACE(line.substr(0, 10));
        TempDir home;
        const auto run = runScript(home.path(), "set resamples 5\nget resamples " + line + " get verbose");
        EXPECT_EQ(run.out, "5\nVerbose is off\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

// NUL bytes in a long string and a long comment: each one made the reader
// scan the token again from its start, so 2 MB with one in every 64 bytes
// took minutes; read whole, the text is gone through a few times.
TEST(ScriptInput, NulBytesInALongStringAndCommentAreReadWhole)
{
    std::string text;
    while (text.size() < 2 * 1024 * 1024)
        text += std::string(63, 'x') + '\0';
    TempDir home;
    const auto run = runScript(home.path(), "message \"" + text + "\"\n# " + text + "\nget resamples\n");
    EXPECT_EQ(run.out, "999\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// The resident memory of the process in kB; -1 when it cannot be read.
long residentKb(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// A script that runs itself loops until stopped, each round in the memory
// of the one before: between two readings 160 rounds apart, each round
// reading a 64 KB string, a run that kept every string would grow by 10 MB.
TEST(ScriptInput, AScriptThatRunsItselfStaysInTheSameMemory)
{
    TempDir home;
    fs::create_directories(home.file("vek/scripts"));
    vek_test::writeFile(home.file("vek/scripts/self.vek"),
                        "get verbose\nmessage \"" + std::string(64 * 1024, 'x') + "\"\nrun \"self.vek\"\n");
    // The address sanitizer holds freed memory back for a while; without
    // that quarantine what is freed is used again at once.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    StartedRun program(home.path().string(), {"-s", "self.vek"},
                       {{"ASAN_OPTIONS", (sanitizer ? std::string(sanitizer) + ":" : "") + "quarantine_size_mb=0"}});
    // The resident memory once the run has done that many rounds (each says
    // "Verbose is off"); -1 when it ended or took more than a minute.
    const auto residentAfter = [&](std::size_t rounds) -> long {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until && !program.ended()) {
            const std::string out = program.out();
            std::size_t lines = 0;
            for (std::size_t at = 0; (at = out.find("Verbose is off\n", at)) != std::string::npos; ++at)
                ++lines;
            if (lines >= rounds)
                return residentKb(program.pid());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    };
    const long first = residentAfter(40);
    const long second = residentAfter(200);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_LT(second - first, 3 * 1024) << first << " kB, then " << second << " kB";
}

} // namespace
