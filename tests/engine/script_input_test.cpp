// The scanner and the parser frame seen through scripts run with the script
// option: tokens and skipped characters, comments, strings, line numbers in
// syntax errors, recovery after an error, and run lines.
#include "engine/engine_support.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::runScript;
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
         "Line #1: syntax error at 3\n1\n"},
        {"one character in single quotes is a character", "get configuration 'K'\nget configuration 'KEY'\n",
         "Line #1: syntax error at 'K'\n\n"},
        {"a command cut short by the end", "get resamples\nset resamples\n",
         "999\nLine #3: syntax error at \n"},
        {"comment lines are not counted", "# note\n// note\nverbose\n", "Line #1: syntax error at verbose\n"},
        {"string lines are not counted", "get configuration \"a\nverbose\n", "\nLine #1: syntax error at verbose\n"},
        {"block comment lines are not counted", "/* a\nb */ verbose\n", "Line #1: syntax error at verbose\n"},
    });
}

TEST(ScriptInput, UnterminatedCommentEndsTheInput)
{
    TempDir home;
    const auto run = runScript(home.path(), "get resamples\n/* never\nclosed\nget verbose\n", {"-v"});
    EXPECT_EQ(run.out, "999\n5 : unterminated commentBye\n");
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

TEST(ScriptInput, RunOnlyAtTheStartOfALine)
{
    // Elsewhere "run" is three skipped letters and the quoted name a string.
    TempDir home;
    const auto run = runScript(home.path(), "get verbose run \"x.vek\"\n");
    EXPECT_EQ(run.out, "Verbose is off\nLine #1: syntax error at \"x.vek\"\n");
    EXPECT_EQ(run.err, "");
}

} // namespace
