// Splitting rules of the tokenizer: empty fields kept, a lone trailing
// separator dropped, delimiter characters always literal, bad patterns
// reported once, and byte-order sorting.
#include "udf/tokenizer.h"

#include "udf/jx_console.h"

#include "support/test_home.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace jx_lib;
using udf_test::VerboseGuard;

namespace {

using Tokens = std::vector<std::string>;

} // namespace

TEST(Tokenizer, SplitKeepsEmptyFieldsButNotOneTrailingEmpty)
{
    struct {
        const char* label;
        std::string text;
        std::string delimiters;
        Tokens expected;
    } cases[] = {
        {"plain", "a|b|c", "|", {"a", "b", "c"}},
        {"empty middle", "a||c", "|", {"a", "", "c"}},
        {"leading", "|a", "|", {"", "a"}},
        {"one trailing", "a|", "|", {"a"}},
        {"two trailing", "a||", "|", {"a", ""}},
        {"no delimiter", "abc", "|", {"abc"}},
        {"empty text", "", "|", {""}},
        {"only a delimiter", "|", "|", {""}},
        {"comma or semicolon", "a,b;c", ",;", {"a", "b", "c"}},
        {"empty set", "a,b", "", {"a,b"}},
        {"dotted", "10.0.0.1", ".", {"10", "0", "0", "1"}},
        // Characters with a meaning inside a bracket expression stay literal.
        {"backslash", "a\\b", "\\", {"a", "b"}},
        {"closing bracket", "a]b|c", "]|", {"a", "b", "c"}},
        {"caret first", "a^b|c", "^|", {"a", "b", "c"}},
        {"caret does not negate", "abc", "^x", {"abc"}},
        {"dash is no range", "a-b|c", "a-z", {"", "", "b|c"}},
        {"dash alone", "2024-01-05", "-", {"2024", "01", "05"}},
        {"brackets", "[x]", "[]", {"", "x"}},
    };
    for (const auto& c : cases) {
        Tokenizer t;
        EXPECT_EQ(t.split(c.text, c.delimiters), c.expected.size()) << c.label;
        EXPECT_EQ(t.tokens, c.expected) << c.label;
        EXPECT_EQ(t.count(), c.expected.size()) << c.label;
    }
}

TEST(Tokenizer, SplitMultiCutsAtEveryMatchOfThePattern)
{
    struct {
        const char* label;
        std::string text;
        std::string pattern;
        Tokens expected;
    } cases[] = {
        {"blanks", "a  b c", " +", {"a", "b", "c"}},
        {"two-character separator", "a::b::::c::", "::", {"a", "b", "", "c"}},
        {"no match", "abc", ",", {"abc"}},
        {"empty text", "", ",", {""}},
        {"alternation", "1;2, 3", "; |, |;|,", {"1", "2", "3"}},
        {"case-sensitive", "aXbxc", "X", {"a", "bxc"}},
        {"lazy repetition", "axxxbxc", "x+?", {"a", "", "", "b", "c"}},
        {"greedy repetition", "axxxbxc", "x+", {"a", "b", "c"}},
        // A separator run far longer than any line once overflowed the stack.
        {"long separator run", "a" + std::string(100000, ' ') + "b", " +", {"a", "b"}},
        {"long text", std::string(100000, 'x') + ",y", ",", {std::string(100000, 'x'), "y"}},
    };
    for (const auto& c : cases) {
        Tokenizer t;
        EXPECT_EQ(t.splitMulti(c.text, c.pattern), c.expected.size()) << c.label;
        EXPECT_EQ(t.tokens, c.expected) << c.label;
    }
}

// Where alternatives or repetitions could match more or less, the separator
// is the one ECMAScript picks: the first alternative that matches, greedy
// and lazy repetitions as written. Expected tokens are JavaScript's
// String.prototype.split with the same pattern (node), for texts where its
// rules and the tokenizer's agree (no empty separators, no trailing empty
// token, no capturing groups, which split would insert).
TEST(Tokenizer, SplitMultiPicksTheSeparatorAsECMAScriptDoes)
{
    struct {
        std::string text;
        std::string pattern;
        Tokens expected;
    } cases[] = {
        {"aXbXXc", "X|XX", {"a", "b", "", "c"}},
        {"aXbXXc", "XX|X", {"a", "b", "c"}},
        {"a--b---c", "-|--", {"a", "", "b", "", "", "c"}},
        {"a::b:::c", ":|::", {"a", "", "b", "", "", "c"}},
        {"aXYbXc", "X|XY", {"a", "Yb", "c"}},
        {"a<b>c<<d>>e", "<|<<|>|>>", {"a", "b", "c", "", "d", "", "e"}},
        {"one, two,three", ",|, ", {"one", " two", "three"}},
        {"one, two,three", ", |,", {"one", "two", "three"}},
        {"k=v; k2=v2", ";\\s*|=", {"k", "v", "k2", "v2"}},
        {"x1y22z", "\\d+?", {"x", "y", "", "z"}},
        {"x1y22z", "\\d+", {"x", "y", "z"}},
        {"a12345b", "\\d{2,3}?", {"a", "", "5b"}},
        {"a12345b", "\\d{2,3}", {"a", "", "b"}},
        {"aXXXb", "(?:X|XX)+", {"a", "b"}},
        {"aXXXXb", "(?:XX|X)(?:X|XX)", {"a", "Xb"}},
        {"aXXXXXb", "(?:X|XX)(?:XX|X)", {"a", "", "b"}},
        {"a-b--c", "-(?!-)|--", {"a", "b", "c"}},
        {"ab", "(?=b)", {"a", "b"}},
        // The same choice far into a long text, after a long separator run.
        {"a" + std::string(5000, ' ') + "bXXc", " +|X|XX", {"a", "b", "", "c"}},
    };
    for (const auto& c : cases) {
        Tokenizer t;
        EXPECT_EQ(t.splitMulti(c.text, c.pattern), c.expected.size()) << c.pattern << " on " << c.text.substr(0, 20);
        EXPECT_EQ(t.tokens, c.expected) << c.pattern << " on " << c.text.substr(0, 20);
    }
}

TEST(Tokenizer, InvalidPatternGivesOneErrorLineAndNoTokens)
{
    VerboseGuard guard;
    struct {
        const char* pattern;
        const char* err;
    } cases[] = {
        {"[", "ERROR: cannot split text at \"[\": invalid regular expression\n"},
        {"(a)\\1", "ERROR: cannot split text at \"(a)\\1\": a back-reference cannot be matched in bounded memory\n"},
    };
    for (const auto& c : cases) {
        for (bool verbose : {true, false}) {
            setVerbose(verbose);
            Tokenizer t("x|y", "|");
            std::size_t n = 99;
            const auto out = vek_test::capture([&] { n = t.splitMulti("a[b", c.pattern); });
            EXPECT_EQ(n, 0u) << c.pattern;
            EXPECT_TRUE(t.tokens.empty()) << c.pattern << ": earlier tokens must not survive";
            EXPECT_EQ(out.out, "") << c.pattern;
            EXPECT_EQ(out.err, c.err) << c.pattern;
        }
    }
}

TEST(Tokenizer, ConstructorSplitsAndASecondSplitReplaces)
{
    Tokenizer t("a;b;c", ";");
    EXPECT_EQ(t.count(), 3u);
    EXPECT_EQ(t.split("x", ";"), 1u);
    EXPECT_EQ(t.tokens, Tokens{"x"});
    EXPECT_EQ(t.splitMulti("p--q", "--"), 2u);
    EXPECT_EQ(t.tokens, (Tokens{"p", "q"}));
}

TEST(Tokenizer, GetTokenOutOfRangeIsEmpty)
{
    Tokenizer t("1.5|x|", "|");
    EXPECT_EQ(t.getToken(0).str(), "1.5");
    EXPECT_DOUBLE_EQ(t.getToken(0).real(), 1.5);
    EXPECT_EQ(t.getToken(1).str(), "x");
    EXPECT_TRUE(t.getToken(2).empty());
    EXPECT_TRUE(t.getToken(1000000).empty());
    EXPECT_TRUE(Tokenizer().getToken(0).empty());
}

TEST(Tokenizer, SortTokensInByteOrder)
{
    Tokenizer t;
    EXPECT_FALSE(t.sortTokens()) << "no tokens";
    t.split("b", ",");
    EXPECT_FALSE(t.sortTokens()) << "one token";
    EXPECT_EQ(t.tokens, Tokens{"b"});

    // Upper case before lower case, a prefix before its extension, and bytes
    // above 127 after every ASCII byte (they are compared as unsigned).
    t.split("a,B,\xC3\xA9,ab,,A", ",");
    EXPECT_TRUE(t.sortTokens());
    EXPECT_EQ(t.tokens, (Tokens{"", "A", "B", "a", "ab", "\xC3\xA9"}));
}
