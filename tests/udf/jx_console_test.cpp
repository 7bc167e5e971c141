// Tests of the console functions: what each writes, where, and when under
// the verbose flag, and how the prompts read only the first character of an
// answer (standard input fed from a file).
#include "udf/jx_console.h"

#include "support/test_home.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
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

} // namespace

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
        {"error quiet", false, [] { errorMessage("bad"); }, "", ""},
        {"error empty", true, [] { errorMessage(""); }, "", ""},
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
