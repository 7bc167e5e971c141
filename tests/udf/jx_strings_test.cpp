// Tests of the text utilities: trimming, padding, case, the number and
// truth conversions, editing helpers, the string output operator with its
// NUL stop, the base manipulators and the map listing.
#include "udf/jx_strings.h"

#include "support/test_home.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

using namespace jx_lib;

// Trimming removes tabs, newlines and carriage returns as well as spaces, and an all-blank text
// trims to empty. The expectations show stringToUpper changing only ASCII letters and leaving the
// two bytes of é as they are. They also show rightPad putting the fill in front of the text and
// leftPad after it, and a text already longer than the width coming back whole.
TEST(Strings, TrimCaseAndPad)
{
    EXPECT_EQ(allTrim("   "), "");
    EXPECT_EQ(allTrim("\t a b \n"), "a b");
    EXPECT_EQ(leftTrim("  a "), "a ");
    EXPECT_EQ(rightTrim("  a \r"), "  a");
    EXPECT_EQ(stringToUpper("abZ9é"), "ABZ9é");
    EXPECT_EQ(stringToLower("ABz"), "abz");
    EXPECT_EQ(rightPad("ab", 5, '0'), "000ab");
    EXPECT_EQ(leftPad("ab", 5, '0'), "ab000");
    EXPECT_EQ(rightPad("abcdef", 3, '0'), "abcdef");
}

TEST(Strings, StringToBool)
{
    // Words are matched without regard to case (TRUE, On, Y, t) but are not trimmed: a leading or
    // trailing space, an extra letter, a digit other than 1, or the empty text all give false.
    struct { const char* text; bool expected; } cases[] = {
        {"TRUE", true}, {"On", true}, {".T.", true}, {"1", true}, {"yes", true}, {"Y", true}, {"t", true},
        {" yes", false}, {"yes ", false}, {"2", false}, {"", false}, {"no", false}, {"false", false}, {"yess", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringToBool(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Strings, NumberConversions)
{
    // stringToDouble skips leading blanks, reads the number at the front and ignores what follows,
    // so "12abc" gives 12. Text with no number at all, a value out of range like 1e999, or nan
    // spelled in any case gives NaN.
    EXPECT_EQ(stringToDouble("12abc"), 12.0);
    EXPECT_EQ(stringToDouble("  -2.5"), -2.5);
    EXPECT_TRUE(std::isnan(stringToDouble("abc")));
    EXPECT_TRUE(std::isnan(stringToDouble("1e999")));
    EXPECT_TRUE(std::isnan(stringToDouble("nan")));
    EXPECT_TRUE(std::isnan(String("").real()));
    EXPECT_EQ(String(" 3.25x").real(), 3.25);
    // With 0 decimals the point is dropped. An integer argument prints without decimals whatever
    // count is asked for, so 42 with 3 stays "42".
    EXPECT_EQ(realToString(7.0, 0), "7");
    EXPECT_EQ(realToString(2.5, 3), "2.500");
    EXPECT_EQ(realToString(42, 3), "42");
    EXPECT_EQ(realToString(std::nan(""), 2), "nan");
    // 1 of 4 is 25 with one decimal and a percent sign. 1 of 8 with two decimals is 12.50. 2 of 3
    // is 66.67, which rounds to 67 with none.
    EXPECT_EQ(percentString(1, 4, 1), "25.0%");
    EXPECT_EQ(percent<long>(1, 8, 2), "12.50%");
    EXPECT_EQ(percent<unsigned long>(2, 3, 0), "67%");
    EXPECT_TRUE(std::isnan(stringToDouble("NAN")));
    EXPECT_TRUE(std::isnan(String("1e999").real())) << "out of range";
}

TEST(Strings, RealToStringOfSpecialValuesAndSmallIntegers)
{
    // Special values print as nan, inf and -inf, and a NaN carrying the sign bit still prints
    // without a minus, for float as for double. Integer types print as numbers even when one byte
    // wide (200, not a character). The largest unsigned 64-bit value prints in full with no
    // decimals.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        const char* label;
        std::string got;
        std::string expected;
    } cases[] = {
        {"nan", realToString(nan, 2), "nan"},
        {"nan with the sign bit", realToString(std::copysign(nan, -1.0), 2), "nan"},
        {"float nan with the sign bit", realToString(std::copysign(std::nanf(""), -1.0f), 1), "nan"},
        {"inf", realToString(inf, 3), "inf"},
        {"-inf", realToString(-inf, 0), "-inf"},
        {"float", realToString(2.5f, 3), "2.500"},
        {"one-byte unsigned", realToString<std::uint8_t>(200, 2), "200"},
        {"one-byte signed", realToString<signed char>(-5, 0), "-5"},
        {"64-bit", realToString<unsigned long long>(18446744073709551615ull, 1), "18446744073709551615"},
        // 0 / 0 as the processor computes it carries the sign bit.
        {"percent of nothing", percentString(0, 0, 1), "nan%"},
        {"percent of zero whole", percent<long>(0, 0, 2), "nan%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.label;
}

TEST(Strings, ListMapWritesKeyTabValueLinesInMapOrder)
{
    // listMap writes key, tab, value and newline to standard output in the map's key order. The
    // empty key sorts first, so its line begins with the tab. Nothing goes to standard error.
    const std::map<std::string, int> counts{{"b", 2}, {"a", 1}, {"", 0}};
    auto out = vek_test::capture([&] { listMap(counts); });
    EXPECT_EQ(out.out, "\t0\na\t1\nb\t2\n");
    EXPECT_EQ(out.err, "");

    // An empty map writes nothing at all.
    const std::map<int, std::string> names;
    out = vek_test::capture([&] { listMap(names); });
    EXPECT_EQ(out.out, "");
}

TEST(Strings, StringToIntReportsFailureOnStandardError)
{
    testing::internal::CaptureStderr();
    // A leading integer after blanks is read silently and the trailing x is ignored.
    EXPECT_EQ(stringToInt(" 42x"), 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    // Text with no number gives 0 and writes the text followed directly by "cannot be converted",
    // with no space between them.
    EXPECT_EQ(stringToInt("abc"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "abccannot be converted\n");
    testing::internal::CaptureStderr();
    // Eleven digits cannot be converted, and the failure is reported the same way.
    stringToInt("99999999999");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "99999999999cannot be converted\n");
}

TEST(Strings, IsNumber)
{
    // Accepted: an optional leading minus, digits with single commas anywhere after a digit (even
    // a trailing one as in "12,"), a fraction that needs digits after its point, and an exponent
    // only with an explicit sign. Refused: "+1", "1.", "1e5", doubled commas and leading blanks.
    struct { std::string text; bool expected; } cases[] = {
        {"-1,2.5e+3", true}, {"1,234", true}, {"1,2,3", true}, {"12,", true}, {"0", true}, {".5", true},
        {"-7", true}, {"1e-5", true},
        {"", false}, {"-", false}, {"+1", false}, {"1.", false}, {"1e5", false}, {"1.5e3", false},
        {"1,,2", false}, {"a", false}, {"e+5", false}, {" 1", false},
        {std::string(200000, '7'), true}, {std::string(200000, '7') + "x", false},
    };
    // Only the first 20 characters go into the failure message, which keeps the 200,000-digit
    // cases readable.
    for (const auto& c : cases)
        EXPECT_EQ(isNumber(c.text), c.expected) << '"' << c.text.substr(0, 20) << '"';
}

TEST(Strings, Editing)
{
    // A count of zero or a negative count gives empty text.
    EXPECT_EQ(replicateChar('-', 3), "---");
    EXPECT_EQ(replicateChar('-', 0), "");
    EXPECT_EQ(replicateString("ab", 3), "ababab");
    EXPECT_EQ(replicateString("ab", -1), "");
    EXPECT_EQ(replaceChar("a b c", ' ', '_'), "a_b_c");
    EXPECT_EQ(removeChar("a,b,,c", ','), "abc");
    // Backquote, single and double quotes are removed; brackets are kept.
    EXPECT_EQ(removeQuotes("`a'b\"c[]"), "abc[]");
    EXPECT_EQ(inQuotes("x", '"'), "\"x\"");
    // Only the first match is replaced ("a-b-c" becomes "a+b-c"). An empty pattern inserts the
    // replacement at the front of a non-empty text, but an empty text stays empty.
    EXPECT_EQ(replaceString("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(replaceString("abc", "x", "+"), "abc");
    EXPECT_EQ(replaceString("abc", "", "+"), "+abc");
    EXPECT_EQ(replaceString("", "", "+"), "");
    // The result is true when any listed string occurs. An empty list is false. The empty string
    // is found in "hello" but not in an empty text.
    EXPECT_TRUE(findStrings("hello", {"x", "ll"}));
    EXPECT_FALSE(findStrings("hello", {}));
    EXPECT_TRUE(findStrings("hello", {""}));
    EXPECT_FALSE(findStrings("", {""}));
}

TEST(Strings, OutputOperatorStopsAtNulAndHonoursWidth)
{
    std::ostringstream s;
    // The qualified call tests jx_lib's operator directly, whatever lookup would pick. Only the
    // bytes before the first NUL are written, so five bytes give "ab".
    jx_lib::operator<<(s, std::string("ab\0cd", 5));
    EXPECT_EQ(s.str(), "ab");
    std::ostringstream w;
    // Width and fill apply to the written part. "ab" right-aligned in 5 gives "...ab", and "c"
    // from "c\0d" left-aligned in 4 gives "c...", so the stream holds "...abc...".
    w << std::setw(5) << std::setfill('.') << std::right;
    jx_lib::operator<<(w, std::string("ab"));
    w << std::left << std::setw(4);
    jx_lib::operator<<(w, std::string("c\0d", 3));
    EXPECT_EQ(w.str(), "...abc...");
}

TEST(Strings, BaseManipulators)
{
    std::ostringstream h, o, d;
    // setHexadecimal writes upper-case digits with the 0X prefix (31 gives 0X1F), and setOctal
    // shows the leading 0 (037).
    h << setHexadecimal << 31;
    o << setOctal << 31;
    // setDecimal after setHexadecimal brings back plain decimal output.
    d << setHexadecimal << setDecimal << 31;
    EXPECT_EQ(h.str(), "0X1F");
    EXPECT_EQ(o.str(), "037");
    EXPECT_EQ(d.str(), "31");
}

TEST(Strings, NumbersIgnoreTheGlobalLocale)
{
    // While the GlobalLocale guard is held, the conversions still write a decimal point and no
    // digit grouping, so 1234567 stays ungrouped and 1 of 3 gives 33.3%.
    vek_test::GlobalLocale comma;
    EXPECT_EQ(realToString(1234.5, 2), "1234.50");
    EXPECT_EQ(realToString(1234567, 0), "1234567");
    EXPECT_EQ(percentString(1, 3, 1), "33.3%");
}

// The appended bytes follow UTF-8 lengths by code point: up to 0x7F one byte, up to 0x7FF two, up
// to 0xFFFF three, and beyond that four. The cases sit on each boundary and end at 0x10FFFF.
TEST(Strings, AppendUtf8WritesEachLengthOfSequence)
{
    const struct {
        char32_t letter;
        std::string bytes;
    } cases[] = {
        {U'A', "A"}, {U'\x7F', "\x7F"}, {U'\xE9', "\xC3\xA9"}, {U'\x7FF', "\xDF\xBF"},
        {U'\x20AC', "\xE2\x82\xAC"}, {U'\xFFFD', "\xEF\xBF\xBD"}, {U'\x1F981', "\xF0\x9F\xA6\x81"},
        {U'\x10FFFF', "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string text = "x";
        // The text starts as "x" to show the bytes are appended, not written over the text.
        jx_lib::appendUtf8(text, c.letter);
        EXPECT_EQ(text, "x" + c.bytes) << static_cast<std::uint32_t>(c.letter);
    }
}

// A name put into a line stays one line that moves nothing on a terminal:
// every control letter, C0, DEL or C1, in UTF-8 or as a stray byte, is
// written out; letters, however long, and stray bytes that control
// nothing are kept as they are.
TEST(Strings, EscapeControlsKeepsALineOneLine)
{
    using namespace std::string_literals;
    // Each escaped byte becomes \x with two lower-case hex digits. A C1 control written as two
    // UTF-8 bytes has both bytes escaped, while U+00A0 just above that range is kept. A lone 0x9B
    // byte is escaped but other stray high bytes such as 0xE9 or 0xFF are not. A 0x9B inside a
    // complete three-byte letter is kept, but after a cut lead byte it is escaped on its own. A
    // backslash already in the text is left as written.
    const struct {
        const char* name;
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain", "/home/a b/r.xml", "/home/a b/r.xml"},
        {"empty", "", ""},
        {"screen clear and title", "/x\x1b[2J\x1b]0;TITLE\x07\nfake line", "/x\\x1b[2J\\x1b]0;TITLE\\x07\\x0afake line"},
        {"tab, CR, NUL and DEL", "a\tb\rc\0d\x7f"s, "a\\x09b\\x0dc\\x00d\\x7f"},
        {"letters of every length", "d\xc3\xa9j\xc3\xa0 \xe2\x82\xac \xf0\x9f\xa6\x81", "d\xc3\xa9j\xc3\xa0 \xe2\x82\xac \xf0\x9f\xa6\x81"},
        {"C1 as a UTF-8 letter", "a\xc2\x9b" "2Jb\xc2\x85", "a\\xc2\\x9b2Jb\\xc2\\x85"},
        {"the letter after the C1 controls", "\xc2\xa0", "\xc2\xa0"},
        {"C1 as a stray byte", "a\x9b" "2J", "a\\x9b2J"},
        {"other stray bytes", "caf\xe9 \xff", "caf\xe9 \xff"},
        {"a letter whose third byte would be C1", "\xe2\x82\x9b", "\xe2\x82\x9b"},
        {"a cut letter before a C1 byte", "\xe2\x9b", "\xe2\\x9b"},
        {"a backslash", "a\\x1b", "a\\x1b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jx_lib::escapeControls(c.text), c.escaped) << c.name;
}
