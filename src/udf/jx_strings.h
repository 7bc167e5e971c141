// Text utilities: trimming, padding, case, conversions and small edits of
// byte strings, the token value class String, and the string output operator
// through which every console and file write of a standard string passes.
// No function changes its argument; each returns a new string.
#pragma once

#include "udf/fixed_format.h"
#include "udf/number_reader.h"

#include <cmath>
#include <cstddef>
#include <iostream>
#include <limits>
#include <locale>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace jx_lib {

// Copies without the leading, trailing or both kinds of white space (blank,
// tab, line feed, vertical tab, form feed, carriage return), and with the
// ASCII letters upper- or lower-cased.
std::string leftTrim(const std::string& text);
std::string rightTrim(const std::string& text);
std::string allTrim(const std::string& text);
// Appends the UTF-8 bytes of a Unicode scalar value (up to U+10FFFF).
void appendUtf8(std::string& text, char32_t letter);
// The text with each control letter written as "\x" and two lower-case hex
// digits per byte: the C0 controls, DEL, and the C1 controls, both as the
// UTF-8 letters U+0080 to U+009F and as bytes 0x80 to 0x9F that are part
// of no UTF-8 letter; every other byte as it is. A name that a file
// supplies goes into a line through it, so the line stays one line and
// moves, clears or retitles no terminal.
std::string escapeControls(const std::string& text);
// The length of the UTF-8 sequence at `at` (< bytes.size()): a whole
// letter (whole := true), or the longest start of one that goes no
// further, at least one byte (whole := false; a stray byte, a cut letter,
// an overlong or surrogate form). Inline: the decoders ask it for every
// letter past ASCII.
inline std::size_t utf8Sequence(std::string_view bytes, std::size_t at, bool& whole)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    whole = lead < 0x80;
    if (whole)
        return 1;
    std::size_t more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    }
    std::size_t end = at + 1;
    std::size_t seen = 0;
    while (seen < more && end < bytes.size()) {
        const auto next = static_cast<unsigned char>(bytes[end]);
        if (next < low || next > high)
            break;
        low = 0x80;
        high = 0xBF;
        ++end;
        ++seen;
    }
    whole = more > 0 && seen == more;
    return end - at;
}
std::string stringToUpper(const std::string& text);
std::string stringToLower(const std::string& text);

// Fill characters in front (rightPad) or behind (leftPad) up to the width;
// a text already as long as the width comes back unchanged, never cut.
std::string rightPad(const std::string& text, int width, char fill);
std::string leftPad(const std::string& text, int width, char fill);

// True when the whole text is yes, true, on, y, .t., t or 1, in any case.
bool stringToBool(const std::string& text);
// The real at the start of the text (leadingReal); NaN when there is none
// or it lies beyond the range of a double.
double stringToDouble(const std::string& text);
// The integer at the start of the text (leadingInteger); when there is none
// or it does not fit an int, writes the text followed by "cannot be
// converted" to standard error and returns 0.
int stringToInt(const std::string& text);
// True for an optional minus, digits each optionally followed by one
// grouping comma, an optional fraction (point and digits) and an optional
// exponent (e or E, a sign, digits), with at least one digit before the
// exponent: "" and "-" are no numbers.
bool isNumber(const std::string& text);

// part / total x 100 in fixed notation with the decimals, then "%".
std::string percentString(double part, double total, int decimals);

// count copies of ch ("" for a count below 1).
std::string replicateChar(int ch, int count);
// The text count times ("" for a count below 1).
std::string replicateString(const std::string& text, int count);
// Every byte equal to from replaced by to.
std::string replaceChar(const std::string& text, int from, int to);
// Every byte equal to ch removed.
std::string removeChar(const std::string& text, int ch);
// Every back quote, single quote and double quote removed.
std::string removeQuotes(const std::string& text);
// quote, the text, quote.
std::string inQuotes(const std::string& text, char quote);
// Replaces the first occurrence of find only (an empty find inserts the
// replacement in front of a non-empty text).
std::string replaceString(const std::string& text, const std::string& find, const std::string& replacement);
// True when some string of the list occurs in the text before its end.
bool findStrings(const std::string& text, const std::vector<std::string>& list);

// Writes the characters up to the first NUL, honouring the stream's width,
// fill and adjustment like any string output. It is also brought into the
// global namespace (at the end of this header), so a string writes the same
// bytes from any namespace: a non-template, it wins over the standard
// library's operator wherever it is found. A namespace that declares an
// operator<< of its own hides the global one and must say
// `using jx_lib::operator<<;` itself.
std::ostream& operator<<(std::ostream& out, const std::string& text);

// Manipulators: show the base, upper-case digits, and base 10, 16 or 8
// (31 prints as 31, 0X1F, 037).
std::ostream& setDecimal(std::ostream& out);
std::ostream& setHexadecimal(std::ostream& out);
std::ostream& setOctal(std::ostream& out);

// A token handed out by the tokenizer: one text and its numeric reading.
class String {
public:
    String() = default;
    String(const std::string& text) : text_(text) {}
    const std::string& str() const { return text_; }
    operator const std::string&() const { return text_; }
    bool empty() const { return text_.empty(); }

    // The held text read as a double (leadingReal); NaN when it holds no
    // finite number.
    double real() const
    {
        double value = 0.0;
        if (!leadingReal(text_, value) || !std::isfinite(value))
            return std::numeric_limits<double>::quiet_NaN();
        return value;
    }

private:
    std::string text_;  // the token as cut from the line; "" for none
};

// A string stream for texts that hold numbers: reports, exports and stored
// texts are read by programs, so numbers keep a point and no digit grouping
// whatever locale the process has made its global one.
class TextStream : public std::ostringstream {
public:
    TextStream() { imbue(std::locale::classic()); }
};

// The value in fixed notation with the given decimals; integer types print
// as plain integers (character types too); NaN prints as "nan" whatever its
// sign bit, infinities as "inf" and "-inf". The text is what a classic-locale
// stream writes; float and double are formatted without one (appendFixed),
// as tables of millions of cells need.
template <typename T>
std::string realToString(T value, int decimals)
{
    if constexpr (std::is_integral_v<T>) {
        // Promotion makes a one-byte integer print as a number, not a character.
        return std::to_string(+value);
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        return fixedString(static_cast<double>(value), decimals);
    } else {
        // The processor's 0/0 carries the sign bit, which the stream would show
        // as "-nan" in a report.
        if (std::isnan(value))
            return "nan";
        TextStream s;
        s.setf(std::ios::fixed, std::ios::floatfield);
        s.precision(decimals);
        s << value;
        return s.str();
    }
}

// percentString of two whole numbers.
template <typename T>
std::string percent(T part, T whole, int decimals)
{
    return percentString(static_cast<double>(part), static_cast<double>(whole), decimals);
}

// Every entry of a map as key, tab, value and a line end, in map order.
template <typename K, typename V, typename C>
void listMap(const std::map<K, V, C>& map)
{
    for (const auto& [key, value] : map)
        std::cout << key << '\t' << value << '\n';
    std::cout.flush();
}

} // namespace jx_lib

// See operator<< above: without this, code outside jx_lib would write the
// bytes after a NUL that code inside jx_lib never writes.
using jx_lib::operator<<;
