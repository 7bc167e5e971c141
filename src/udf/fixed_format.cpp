// Fixed notation by integer arithmetic. A finite double is m * 2^e with an
// integer m below 2^53, so value * 10^d is m * 10^d * 2^e exactly: for up to
// 19 decimals the product m * 10^d fits in 128 bits, and rounding it to an
// integer is a shift with the remainder compared against one half, ties to
// the even neighbour, as the C library's printf rounds under the default
// rounding mode. Values whose scaled magnitude leaves 63 bits, and longer
// decimal counts, go to std::to_chars, which gives the same correctly
// rounded digits and, like the classic locale, never a comma or grouping.
#include "udf/fixed_format.h"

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

// magnitude * 10^decimals rounded to the nearest integer, ties to even;
// false when the result might not fit in 63 bits or decimals is too long.
// magnitude is finite and not negative.
bool scaledInteger(double magnitude, int decimals, std::uint64_t& scaled)
{
    if (decimals > kMaxFastDecimals || magnitude >= 9.0e18 / static_cast<double>(kPow10[decimals]))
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

} // namespace

void appendFixed(std::string& out, double value, int decimals)
{
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (decimals < 0)
        decimals = 6;
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        out += negative ? "-inf" : "inf";
        return;
    }
    std::uint64_t scaled = 0;
    if (scaledInteger(magnitude, decimals, scaled)) {
        char buffer[48];
        char* end = buffer;
        if (negative)
            *end++ = '-';
        const std::uint64_t unit = kPow10[decimals];
        end = std::to_chars(end, buffer + sizeof buffer, scaled / unit).ptr;
        if (decimals > 0) {
            *end++ = '.';
            std::uint64_t fraction = scaled % unit;
            for (int i = decimals - 1; i >= 0; --i) {
                end[i] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            end += decimals;
        }
        out.append(buffer, end);
        return;
    }
    // The largest double has 309 integer digits.
    std::vector<char> buffer(static_cast<std::size_t>(decimals) + 320);
    const std::to_chars_result result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    out.append(buffer.data(), result.ptr);
}

std::string fixedString(double value, int decimals)
{
    std::string text;
    appendFixed(text, value, decimals);
    return text;
}

} // namespace jx_lib
