// Readers of numbers from text: the one place where a field of a file, a
// setting or a token becomes an integer or a real. Every reader comes in a
// strict form (the whole text is the number) and a lenient form (the number
// at the start of the text, the rest ignored), and each can check a range.
//
// The rules, the same for every caller:
// - Strict (readInteger, readReal): the text is the number and nothing else,
//   no white space either; trim a padded field first (allTrim).
// - Lenient (leadingInteger, leadingReal): leading white space (blank, tab,
//   line feed, vertical tab, form feed, carriage return) is skipped, the
//   longest number there is read, and whatever follows is ignored.
// - An integer is an optional sign ('+' or '-') and decimal digits; nothing
//   else (no grouping, no point, no exponent, no base prefix). A lenient
//   reading of "12.5" or "12abc" is 12.
// - A strict real is an optional sign, digits with an optional point and
//   fraction (at least one digit on either side of the point), and an
//   optional exponent (e or E, optional sign, digits); the words "nan",
//   "inf" and "-inf" that realToString writes read back as those values. A
//   lenient real is whatever the C library's strtod reads at the start of
//   the text (so also "infinity", "nan" and hexadecimal forms). Reals are
//   read with a point whatever the locale.
// - Range: an integer must fit the target type and lie within
//   [lowest, highest] (both default to the type's limits). A real must lie
//   within [lowest, highest] (NaN never does unless no range is given), and
//   a decimal number beyond the largest double is out of range whatever the
//   range says. A number too small for a double reads as the nearest double
//   (0 or a denormal): that is rounding, not a range error.
// - Result: ok when a number in range was read; the value is then set. With
//   no number the value stays as it was. Out of range, outOfRange is set and
//   the value becomes the nearer end of the range (for a real beyond the
//   double's range, infinity with its sign, as strtod gives).
// None of them prints anything: the caller knows what the text was for and
// says so in its own error line.
#pragma once

#include <limits>
#include <string>
#include <type_traits>

namespace jx_lib {

// What a reader found. Tests as true exactly when a number in range was
// read.
struct number_read {
    bool ok = false;          // a number within range was read
    bool outOfRange = false;  // a number was there, but beyond the range (or the type)
    explicit operator bool() const { return ok; }
};

namespace number_detail {

// The readers' common core for integers, on the widest types: strict or
// lenient as the rules above.
number_read integerText(const std::string& text, bool strict, long long& value, long long lowest,
                        long long highest);
number_read integerText(const std::string& text, bool strict, unsigned long long& value,
                        unsigned long long lowest, unsigned long long highest);

template <typename T>
number_read integer(const std::string& text, bool strict, T& value, T lowest, T highest)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "an integer type");
    using Wide = std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>;
    Wide wide = static_cast<Wide>(value);
    const number_read result = integerText(text, strict, wide, lowest, highest);
    if (result.ok || result.outOfRange)
        value = static_cast<T>(wide);
    return result;
}

} // namespace number_detail

// The whole text as an integer of type T within [lowest, highest].
template <typename T>
[[nodiscard]] number_read readInteger(const std::string& text, T& value,
                                      std::type_identity_t<T> lowest = std::numeric_limits<T>::min(),
                                      std::type_identity_t<T> highest = std::numeric_limits<T>::max())
{
    return number_detail::integer(text, true, value, lowest, highest);
}

// The integer at the start of the text (after white space), within
// [lowest, highest]; what follows it is ignored.
template <typename T>
[[nodiscard]] number_read leadingInteger(const std::string& text, T& value,
                                         std::type_identity_t<T> lowest = std::numeric_limits<T>::min(),
                                         std::type_identity_t<T> highest = std::numeric_limits<T>::max())
{
    return number_detail::integer(text, false, value, lowest, highest);
}

// The whole text as a real within [lowest, highest]; without a range any
// double, NaN and the infinities included.
[[nodiscard]] number_read readReal(const std::string& text, double& value);
[[nodiscard]] number_read readReal(const std::string& text, double& value, double lowest, double highest);

// The real at the start of the text (after white space), as strtod reads
// it; what follows it is ignored.
[[nodiscard]] number_read leadingReal(const std::string& text, double& value);
[[nodiscard]] number_read leadingReal(const std::string& text, double& value, double lowest, double highest);

} // namespace jx_lib
