// The readers of numbers from text, strict and lenient side by side: which
// texts are numbers, what value they give, and what happens at the ends of
// a range. Expected values follow the C library's strtol/strtod for the
// lenient forms.
#include "udf/number_reader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace jx_lib;

namespace {

// Expected value of overflowing reals, which saturate to plus or minus infinity.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Collapses the two flags of number_read into one of three outcomes so a table row can name it.
enum Outcome { OK, NONE, RANGE };

Outcome outcome(number_read r)
{
    // The reader must never report success and out of range together.
    EXPECT_FALSE(r.ok && r.outOfRange);
    return r.ok ? OK : (r.outOfRange ? RANGE : NONE);
}

// Text names make a failing EXPECT_STREQ print a readable outcome rather than an enum number.
const char* name(Outcome o)
{
    return o == OK ? "ok" : (o == NONE ? "no number" : "out of range");
}

} // namespace

// The strict readInteger() takes only the whole text as an optional sign and decimal digits;
// leadingInteger() skips leading whitespace and stops at the first non-digit, base 10 only, so
// "0x1F" gives 0. Both leave 99 in place when no number is found, and both saturate on overflow.
// The last row shows the difference: trailing "x" makes the strict read find no number, while the
// lenient one still overflows.
TEST(NumberReader, IntegersStrictAndLenient)
{
    // value: what the reader leaves in a variable that held 99 before.
    struct {
        const char* text;
        Outcome strict;
        long long strictValue;
        Outcome lenient;
        long long lenientValue;
    } cases[] = {
        {"42", OK, 42, OK, 42},
        {"-7", OK, -7, OK, -7},
        {"+7", OK, 7, OK, 7},
        {"007", OK, 7, OK, 7},
        {" 42", NONE, 99, OK, 42},
        {"42 ", NONE, 99, OK, 42},
        {"\t\n\v\f\r 5", NONE, 99, OK, 5},
        {"12abc", NONE, 99, OK, 12},
        {"12.5", NONE, 99, OK, 12},
        {"1e3", NONE, 99, OK, 1},
        {"1,000", NONE, 99, OK, 1},
        {"0x1F", NONE, 99, OK, 0},
        {"", NONE, 99, NONE, 99},
        {"   ", NONE, 99, NONE, 99},
        {"-", NONE, 99, NONE, 99},
        {"+-5", NONE, 99, NONE, 99},
        {"- 5", NONE, 99, NONE, 99},
        {"abc", NONE, 99, NONE, 99},
        {"9223372036854775807", OK, LLONG_MAX, OK, LLONG_MAX},
        {"-9223372036854775808", OK, LLONG_MIN, OK, LLONG_MIN},
        {"9223372036854775808", RANGE, LLONG_MAX, RANGE, LLONG_MAX},
        {"-9223372036854775809", RANGE, LLONG_MIN, RANGE, LLONG_MIN},
        {"99999999999999999999999", RANGE, LLONG_MAX, RANGE, LLONG_MAX},
        {"99999999999999999999999x", NONE, 99, RANGE, LLONG_MAX},
    };
    for (const auto& c : cases) {
        // Labels every failure in the loop with the quoted input text.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        long long strict = 99;
        long long lenient = 99;
        EXPECT_STREQ(name(outcome(readInteger(c.text, strict))), name(c.strict));
        EXPECT_EQ(strict, c.strictValue);
        EXPECT_STREQ(name(outcome(leadingInteger(c.text, lenient))), name(c.lenient));
        EXPECT_EQ(lenient, c.lenientValue);
    }
}

// An out-of-range integer stores the nearest bound of the target type: an int32_t gets 2147483647
// for "2147483648".
TEST(NumberReader, IntegerRangesFollowTheTypeAndTheBounds)
{
    struct {
        const char* label;
        std::string text;
        Outcome expected;
        long long value;  // as the target holds it afterwards (it held 5)
    } int32Cases[] = {
        {"int max", "2147483647", OK, 2147483647},
        {"int min", "-2147483648", OK, -2147483648LL},
        {"above int", "2147483648", RANGE, 2147483647},
        {"below int", "-2147483649", RANGE, -2147483648LL},
    };
    for (const auto& c : int32Cases) {
        std::int32_t v = 5;
        EXPECT_STREQ(name(outcome(readInteger(c.text, v))), name(c.expected)) << c.label;
        EXPECT_EQ(v, c.value) << c.label;
    }

    struct {
        const char* label;
        std::string text;
        Outcome expected;
        unsigned value;  // it held 5
    } boundedCases[] = {
        {"lowest", "1", OK, 1},
        {"highest", "12", OK, 12},
        {"below", "0", RANGE, 1},
        {"above", "13", RANGE, 12},
        {"negative", "-3", RANGE, 1},
        {"minus zero", "-0", RANGE, 1},
        {"no number keeps the value", "x", NONE, 5},
    };
    // The bounded overload clamps to the given lowest and highest: "0", "-3" and even "-0" fall
    // below 1 and store 1, "13" stores 12; text with no number leaves the 5.
    for (const auto& c : boundedCases) {
        unsigned month = 5;
        EXPECT_STREQ(name(outcome(readInteger(c.text, month, 1, 12))), name(c.expected)) << c.label;
        EXPECT_EQ(month, c.value) << c.label;
    }

    // The unsigned 64-bit target takes its full range; one more than UINT64_MAX is out of range.
    std::uint64_t big = 0;
    EXPECT_TRUE(readInteger("18446744073709551615", big));
    EXPECT_EQ(big, UINT64_MAX);
    EXPECT_STREQ(name(outcome(readInteger("18446744073709551616", big))), "out of range");
    std::uint8_t byte = 0;
    // The lenient reader also saturates to the target type: 256 into a uint8_t stores 255.
    EXPECT_STREQ(name(outcome(leadingInteger("256", byte))), "out of range");
    EXPECT_EQ(byte, 255);
    unsigned short zero = 9;
    // Without bounds, "-0" into an unsigned type is accepted as zero.
    EXPECT_TRUE(readInteger("-0", zero)) << "minus zero is zero";
    EXPECT_EQ(zero, 0);
}

// The strict readReal() accepts "1.", ".5", lower-case "inf", "-inf" and "nan", but not
// "infinity", "NaN" or hex; leadingReal() follows strtod and accepts all of them. "1e" reads 1
// leniently, stopping before the incomplete exponent. Overflow is out of range with infinity
// stored; "1e-400" underflows to 0 and still counts as ok.
TEST(NumberReader, RealsStrictAndLenient)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        const char* text;
        Outcome strict;
        double strictValue;
        Outcome lenient;
        double lenientValue;
    } cases[] = {
        {"2.5", OK, 2.5, OK, 2.5},
        {"-2.5e-3", OK, -0.0025, OK, -0.0025},
        {"+1E+2", OK, 100, OK, 100},
        {"1e2", OK, 100, OK, 100},
        {"1.", OK, 1, OK, 1},
        {".5", OK, 0.5, OK, 0.5},
        {"7", OK, 7, OK, 7},
        {" 2.5", NONE, 99, OK, 2.5},
        {"2.5 ", NONE, 99, OK, 2.5},
        {"12abc", NONE, 99, OK, 12},
        {"1e", NONE, 99, OK, 1},
        {"1,5", NONE, 99, OK, 1},
        {".", NONE, 99, NONE, 99},
        {"", NONE, 99, NONE, 99},
        {"e5", NONE, 99, NONE, 99},
        {"0x10", NONE, 99, OK, 16},
        {"infinity", NONE, 99, OK, kInf},
        {"inf", OK, kInf, OK, kInf},
        {"-inf", OK, -kInf, OK, -kInf},
        {"nan", OK, nan, OK, nan},
        {"NaN", NONE, 99, OK, nan},
        {"1e999", RANGE, kInf, RANGE, kInf},
        {"-1e999", RANGE, -kInf, RANGE, -kInf},
        {"1e-400", OK, 0, OK, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        double strict = 99;
        double lenient = 99;
        EXPECT_STREQ(name(outcome(readReal(c.text, strict))), name(c.strict));
        EXPECT_STREQ(name(outcome(leadingReal(c.text, lenient))), name(c.lenient));
        // NaN never compares equal to itself, so NaN rows are checked with isnan instead.
        if (std::isnan(c.strictValue))
            EXPECT_TRUE(std::isnan(strict));
        else
            EXPECT_EQ(strict, c.strictValue);
        if (std::isnan(c.lenientValue))
            EXPECT_TRUE(std::isnan(lenient));
        else
            EXPECT_EQ(lenient, c.lenientValue);
    }
}

// Bounded reals clamp into 0 to 1 and report out of range; NaN is refused without storing
// anything, so 0.5 stays, while infinity clamps to 1. For the lenient reader only the outcome is
// checked.
TEST(NumberReader, RealRangesClampAndRefuseNaN)
{
    struct {
        const char* text;
        Outcome expected;
        double value;  // it held 0.5
    } cases[] = {
        {"0", OK, 0}, {"1", OK, 1}, {"1.0001", RANGE, 1}, {"-0.1", RANGE, 0},
        {"1e999", RANGE, 1}, {"nan", RANGE, 0.5}, {"inf", RANGE, 1}, {"x", NONE, 0.5},
    };
    for (const auto& c : cases) {
        double share = 0.5;
        EXPECT_STREQ(name(outcome(readReal(c.text, share, 0.0, 1.0))), name(c.expected)) << c.text;
        EXPECT_EQ(share, c.value) << c.text;
        double lenient = 0.5;
        EXPECT_STREQ(name(outcome(leadingReal(c.text, lenient, 0.0, 1.0))), name(c.expected)) << c.text;
    }
}

// A process that switched the C library to a decimal comma still reads the
// point: files and settings are written with one.
TEST(NumberReader, RealsIgnoreTheCLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied at once because the next setlocale() call may overwrite the string it
    // returned.
    const std::string saved = previous ? previous : "C";
    // Where no German locale is installed this stays in "C" and checks less.
    (void)std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    double strict = 0;
    double lenient = 0;
    EXPECT_TRUE(readReal("2.5", strict));
    EXPECT_TRUE(leadingReal("2.5", lenient));
    // The saved locale is restored before the checks, so later tests run in it whatever these
    // reads gave.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(strict, 2.5);
    EXPECT_EQ(lenient, 2.5);
}
