// Fixed notation by integer arithmetic. A finite double is m * 2^e with an
// integer m below 2^53, so value * 10^d is m * 10^d * 2^e exactly: for up to
// 19 decimals the product m * 10^d fits in 128 bits, and rounding it to an
// integer is a shift with the remainder compared against one half, ties to
// the even neighbour, as the C library's printf rounds under the default
// rounding mode. Values whose scaled magnitude leaves 63 bits, and longer
// decimal counts, go to std::to_chars, which gives the same correctly
// rounded digits and, like the classic locale, never a comma or grouping.
#include "udf/fixed_format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

} // namespace

char* writeShortFixed(char* out, double value, int decimals)
{
    if (decimals < 0)
        decimals = 6;
    const double magnitude = std::fabs(value);
    std::uint64_t scaled = 0;
    // NaN and infinities fail the magnitude test.
    if (!scaledInteger(magnitude, decimals, scaled))
        return nullptr;
    if (std::signbit(value))
        *out++ = '-';
    // The digits from the right, at least one before the point.
    char digits[24];
    char* first = digits + sizeof digits;
    int count = 0;
    do {
        *--first = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
        ++count;
    } while (scaled != 0 || count <= decimals);
    const int whole = count - decimals;
    std::memcpy(out, first, static_cast<std::size_t>(whole));
    out += whole;
    if (decimals > 0) {
        *out++ = '.';
        std::memcpy(out, first + whole, static_cast<std::size_t>(decimals));
        out += decimals;
    }
    return out;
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
