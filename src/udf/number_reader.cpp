// Readers of numbers from text. Integers are scanned by hand (a fixed, tiny
// grammar, and an overflow must be seen, not wrapped); reals go through
// strtod in the "C" locale, after a hand-written check of the strict
// grammar, so both forms round exactly as the C library does.
#include "udf/number_reader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace jx_lib {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Sign and magnitude of the integer at text[i] (after white space when
// lenient). False when there are no digits, or, when strict, when anything
// else is in the text.
struct integer_digits {
    bool negative = false;
    unsigned long long magnitude = 0;
    bool overflow = false;  // more than 64 bits of magnitude
};

bool scanInteger(const std::string& text, bool strict, integer_digits& found)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (!strict)
        while (i < n && isSpace(text[i]))
            ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        found.negative = text[i] == '-';
        ++i;
    }
    const std::size_t first = i;
    for (; i < n && isDigit(text[i]); ++i) {
        const auto digit = static_cast<unsigned long long>(text[i] - '0');
        if (found.magnitude > (ULLONG_MAX - digit) / 10)
            found.overflow = true;
        else
            found.magnitude = found.magnitude * 10 + digit;
    }
    return i > first && (!strict || i == n);
}

number_read within()
{
    return number_read{true, false};
}

number_read beyond()
{
    return number_read{false, true};
}

// The "C" locale for strtod, made once: a process that switched its C
// locale to a decimal comma must still read "2.5" as two and a half.
locale_t numberLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The strict grammar of a real (see the header).
bool isStrictReal(const std::string& text)
{
    if (text == "nan" || text == "inf" || text == "-inf")
        return true;
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    for (; i < n && isDigit(text[i]); ++i)
        ++digits;
    if (i < n && text[i] == '.')
        for (++i; i < n && isDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t first = i;
        while (i < n && isDigit(text[i]))
            ++i;
        if (i == first)
            return false;
    }
    return i == n;
}

number_read realText(const std::string& text, bool strict, double& value, double lowest, double highest,
                     bool anyValue)
{
    if (strict && !isStrictReal(text))
        return number_read{};
    std::size_t start = 0;
    if (!strict)
        while (start < text.size() && isSpace(text[start]))
            ++start;
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    errno = 0;
    const double v = strtod_l(begin, &end, numberLocale());
    if (end == begin)
        return number_read{};
    const bool overflow = errno == ERANGE && std::isinf(v);
    if (std::isnan(v)) {
        if (!anyValue)
            return beyond();
        value = v;
        return within();
    }
    if (overflow || v < lowest || v > highest) {
        value = v < lowest ? lowest : (v > highest ? highest : v);
        return beyond();
    }
    value = v;
    return within();
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

namespace number_detail {

number_read integerText(const std::string& text, bool strict, long long& value, long long lowest,
                        long long highest)
{
    integer_digits found;
    if (!scanInteger(text, strict, found))
        return number_read{};
    const unsigned long long limit =
        found.negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : static_cast<unsigned long long>(LLONG_MAX);
    if (found.overflow || found.magnitude > limit) {
        value = found.negative ? lowest : highest;
        return beyond();
    }
    // -(2^63) has no positive counterpart: negate in unsigned arithmetic.
    const long long v = found.negative ? static_cast<long long>(0ULL - found.magnitude)
                                       : static_cast<long long>(found.magnitude);
    if (v < lowest || v > highest) {
        value = v < lowest ? lowest : highest;
        return beyond();
    }
    value = v;
    return within();
}

number_read integerText(const std::string& text, bool strict, unsigned long long& value,
                        unsigned long long lowest, unsigned long long highest)
{
    integer_digits found;
    if (!scanInteger(text, strict, found))
        return number_read{};
    if (found.negative && found.magnitude != 0) {
        value = lowest;
        return beyond();
    }
    if (found.overflow || found.magnitude > highest) {
        value = highest;
        return beyond();
    }
    if (found.magnitude < lowest) {
        value = lowest;
        return beyond();
    }
    value = found.magnitude;
    return within();
}

} // namespace number_detail

number_read readReal(const std::string& text, double& value)
{
    return realText(text, true, value, -kInfinity, kInfinity, true);
}

number_read readReal(const std::string& text, double& value, double lowest, double highest)
{
    return realText(text, true, value, lowest, highest, false);
}

number_read leadingReal(const std::string& text, double& value)
{
    return realText(text, false, value, -kInfinity, kInfinity, true);
}

number_read leadingReal(const std::string& text, double& value, double lowest, double highest)
{
    return realText(text, false, value, lowest, highest, false);
}

} // namespace jx_lib
