// Fixed notation by integer arithmetic. A finite double is m * 2^e with an
// integer m below 2^53, so value * 10^d is m * 10^d * 2^e exactly: for up to
// 19 decimals the product m * 10^d fits in 128 bits, and rounding it to an
// integer is a shift with the remainder compared against one half, ties to
// the even neighbour, as the C library's printf rounds under the default
// rounding mode. Below 2^51 the product in double arithmetic, rounded to an
// integer, already gives that result unless it lies on a half; only those
// take the 128-bit way.
// Values whose scaled magnitude leaves 63 bits, and longer decimal counts,
// go to std::to_chars, which gives the same correctly rounded digits and,
// like the classic locale, never a comma or grouping.
#include "udf/fixed_format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace jx_lib {

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr int kMaxFastDecimals = 19;
constexpr std::uint64_t kPow10[kMaxFastDecimals + 1] = {1ULL,
                                                        10ULL,
                                                        100ULL,
                                                        1000ULL,
                                                        10000ULL,
                                                        100000ULL,
                                                        1000000ULL,
                                                        10000000ULL,
                                                        100000000ULL,
                                                        1000000000ULL,
                                                        10000000000ULL,
                                                        100000000000ULL,
                                                        1000000000000ULL,
                                                        10000000000000ULL,
                                                        100000000000000ULL,
                                                        1000000000000000ULL,
                                                        10000000000000000ULL,
                                                        100000000000000000ULL,
                                                        1000000000000000000ULL,
                                                        10000000000000000000ULL};

// 9e18 / 10^decimals: below it the scaled value fits in 63 bits.
constexpr auto kScaledLimits = [] {
    std::array<double, kMaxFastDecimals + 1> limits{};
    for (int d = 0; d <= kMaxFastDecimals; ++d)
        limits[static_cast<std::size_t>(d)] = 9.0e18 / static_cast<double>(kPow10[d]);
    return limits;
}();

// magnitude * 10^decimals rounded to the nearest integer, ties to even;
// false when the result might not fit in 63 bits or decimals is out of
// 0..19. magnitude is finite and not negative.
bool scaledInteger(double magnitude, int decimals, std::uint64_t& scaled)
{
    if (decimals < 0 || decimals > kMaxFastDecimals ||
        !(magnitude < kScaledLimits[static_cast<std::size_t>(decimals)]))
        return false;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    const uint128 product = static_cast<uint128>(mantissa) * kPow10[decimals];
    if (exponent >= 0) {
        // An integer value below the bound: the shifted product fits.
        scaled = static_cast<std::uint64_t>(product << exponent);
        return true;
    }
    const int shift = -exponent;
    if (shift >= 128) {
        // The product is below 2^117, so the value is below 2^-11.
        scaled = 0;
        return true;
    }
    uint128 quotient = product >> shift;
    const uint128 remainder = product - (quotient << shift);
    const uint128 half = static_cast<uint128>(1) << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0))
        ++quotient;
    scaled = static_cast<std::uint64_t>(quotient);
    return true;
}

// The common case the cheap way. Below 2^51 every half is a double, and
// rounding to the nearest double never crosses one, so the double product
// of the magnitude and 10^decimals lies strictly between the same two
// halves as the exact product, and rounds to the same integer, unless it
// lies on a half itself; false then (and for NaN and infinities), for the
// exact way to decide.
bool roundedScaled(double magnitude, int decimals, std::uint64_t& scaled)
{
    constexpr double kLimit = 2251799813685248.0;     // 2^51
    constexpr double kIntegral = 4503599627370496.0;  // 2^52: a sum at or above it has no fraction
    if (decimals < 0 || decimals > kMaxFastDecimals)
        return false;
    const double product = magnitude * static_cast<double>(kPow10[decimals]);
    if (!(product < kLimit))
        return false;
    // Adding 2^52 rounds the fraction away, ties to even, as the default
    // rounding mode does; taking it off again is exact.
    const double nearest = (product + kIntegral) - kIntegral;
    if (!(std::fabs(product - nearest) < 0.5))
        return false;
    scaled = static_cast<std::uint64_t>(nearest);
    return true;
}

// "00" to "99", two digits at a time halve the chain of divisions.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The whole part and the decimals of a scaled value; a constant divisor for
// the counts reports use, which the compiler turns into a multiplication.
template <int D>
void splitScaled(std::uint64_t scaled, std::uint64_t& whole, std::uint64_t& fraction)
{
    whole = scaled / kPow10[D];
    fraction = scaled - whole * kPow10[D];
}

void splitScaled(std::uint64_t scaled, int decimals, std::uint64_t& whole, std::uint64_t& fraction)
{
    switch (decimals) {
    case 0: splitScaled<0>(scaled, whole, fraction); return;
    case 1: splitScaled<1>(scaled, whole, fraction); return;
    case 2: splitScaled<2>(scaled, whole, fraction); return;
    case 3: splitScaled<3>(scaled, whole, fraction); return;
    case 4: splitScaled<4>(scaled, whole, fraction); return;
    case 5: splitScaled<5>(scaled, whole, fraction); return;
    case 6: splitScaled<6>(scaled, whole, fraction); return;
    default:
        whole = scaled / kPow10[decimals];
        fraction = scaled - whole * kPow10[decimals];
    }
}

} // namespace

char* writeShortFixed(char* out, double value, int decimals)
{
    if (decimals < 0)
        decimals = 6;
    const double magnitude = std::fabs(value);
    std::uint64_t scaled = 0;
    // NaN and infinities fail the magnitude tests.
    if (!roundedScaled(magnitude, decimals, scaled) && !scaledInteger(magnitude, decimals, scaled))
        return nullptr;
    if (std::signbit(value))
        *out++ = '-';
    std::uint64_t whole = 0, fraction = 0;
    splitScaled(scaled, decimals, whole, fraction);
    out = std::to_chars(out, out + 20, whole).ptr;
    if (decimals == 0)
        return out;
    *out++ = '.';
    // The decimals from the right, with their leading zeros.
    char* digit = out + decimals;
    for (; digit - out >= 2; digit -= 2) {
        const std::size_t pair = static_cast<std::size_t>(fraction % 100) * 2;
        fraction /= 100;
        digit[-2] = kDigitPairs[pair];
        digit[-1] = kDigitPairs[pair + 1];
    }
    if (digit > out)
        out[0] = static_cast<char>('0' + fraction % 10);
    return out + decimals;
}

void appendFixed(std::string& out, double value, int decimals)
{
    char buffer[kShortFixedMax];
    if (char* end = writeShortFixed(buffer, value, decimals)) {
        out.append(buffer, end);
        return;
    }
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    if (decimals < 0)
        decimals = 6;
    // The largest double has 309 integer digits.
    std::vector<char> wide(static_cast<std::size_t>(decimals) + 320);
    const std::to_chars_result result =
        std::to_chars(wide.data(), wide.data() + wide.size(), value, std::chars_format::fixed, decimals);
    out.append(wide.data(), result.ptr);
}

std::string fixedString(double value, int decimals)
{
    std::string text;
    appendFixed(text, value, decimals);
    return text;
}

} // namespace jx_lib
