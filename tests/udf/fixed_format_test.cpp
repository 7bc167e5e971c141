// Fixed notation without streams against the classic-locale string stream it
// replaces, kept here as the reference: the same text for every value and
// decimal count, ties, negative zero, the edges of the integer path and the
// values beyond it included, whatever locale the process has.
#include "support/comma_locale.h"
#include "udf/fixed_format.h"
#include "udf/jx_strings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

namespace {

using jx_lib::fixedString;

// What realToString wrote before: a classic-locale stream in fixed mode.
std::string streamFixed(double value, int decimals)
{
    if (std::isnan(value))
        return "nan";
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.setf(std::ios::fixed, std::ios::floatfield);
    s.precision(decimals);
    s << value;
    return s.str();
}

TEST(FixedFormat, EdgeValuesAsTheStreamWritesThem)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.125, 1.0625, 0.00005, 0.00015,
                             0.00025, -0.00004, -0.00005, 0.99995, 9.99995, 1e-300, -1e-300, 5e-324, 2.2250738585072014e-308,
                             0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 123456.789, 4503599627370496.0, 4503599627370497.0,
                             9007199254740993.0, 9.0e18, 9.3e18, 1.8e19, 1e22, 1e300, std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), 1e15 + 0.5,
                             1e-5, 0.45, 0.55, 1e17, 123.456e10, inf, -inf};
    for (const double value : values)
        for (int decimals = -2; decimals <= 25; ++decimals)
            ASSERT_EQ(fixedString(value, decimals), streamFixed(value, decimals))
                << std::hexfloat << value << " with " << decimals << " decimals";
    for (const double nan : {std::nan(""), -std::nan("")})
        EXPECT_EQ(fixedString(nan, 3), "nan");
    EXPECT_EQ(fixedString(1e3, 340), streamFixed(1e3, 340));
}

// Exact ties at every decimal count: k / 2^j values whose last needed digit
// is a 5, where rounding to even and rounding away differ.
TEST(FixedFormat, ExactTiesRoundToEvenAsTheStream)
{
    for (int j = 1; j <= 20; ++j)
        for (int k = -300; k <= 300; ++k) {
            const double value = std::ldexp(static_cast<double>(k), -j);
            for (int decimals = 0; decimals <= j; ++decimals)
                ASSERT_EQ(fixedString(value, decimals), streamFixed(value, decimals))
                    << value << " with " << decimals << " decimals";
        }
}

// Random values of every kind: uniform in the ranges reports use (shares,
// coefficients, ages, counts), random bit patterns over the whole range, and
// values next to a decimal rounding boundary.
TEST(FixedFormat, RandomValuesAsTheStreamWritesThem)
{
    const vek_test::GlobalLocale comma;
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> decimalCount(0, 20);
    for (int i = 0; i < 400000; ++i) {
        double value = 0;
        switch (i % 5) {
        case 0: value = unit(random); break;
        case 1: value = (unit(random) - 0.5) * 2000.0; break;
        case 2: value = std::bit_cast<double>(random()); break;
        case 3: value = std::ldexp(unit(random), static_cast<int>(random() % 140) - 70); break;
        default: {
            // A decimal boundary d + 0.5 ulp of the decimals, nudged by a few ulps.
            const int decimals = static_cast<int>(random() % 8);
            const double boundary = (std::floor(unit(random) * 1e6) + 0.5) / std::pow(10.0, decimals);
            value = boundary;
            for (int step = static_cast<int>(random() % 5) - 2; step != 0; step += step > 0 ? -1 : 1)
                value = std::nextafter(value, step > 0 ? 1e300 : -1e300);
        }
        }
        if (random() % 2)
            value = -value;
        const int decimals = decimalCount(random);
        ASSERT_EQ(fixedString(value, decimals), streamFixed(value, decimals))
            << std::hexfloat << value << " with " << decimals << " decimals";
    }
}

// realToString keeps its text for every type it takes, whatever the global
// locale (no comma, no grouping).
TEST(FixedFormat, RealToStringKeepsItsText)
{
    const vek_test::GlobalLocale comma;
    const struct {
        std::string got, expected;
    } cases[] = {
        {jx_lib::realToString(0.1f, 9), streamFixed(static_cast<double>(0.1f), 9)},
        {jx_lib::realToString(-0.0f, 2), "-0.00"},
        {jx_lib::realToString(1234567.891, 2), "1234567.89"},
        {jx_lib::realToString(static_cast<unsigned char>(65), 2), "65"},
        {jx_lib::realToString(true, 2), "1"},
        {jx_lib::realToString(-1234567LL, 2), "-1234567"},
        {jx_lib::realToString(2.5L, 0), "2"},
        {jx_lib::realToString(-std::nanl(""), 0), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

} // namespace
