// Text utilities over byte strings in the POSIX character classes.
#include "udf/jx_strings.h"

#include "udf/number_reader.h"

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <regex>

namespace jx_lib {
namespace {

// The white-space set is fixed here rather than taken from the C locale, so trimming gives the
// same result in every locale.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const std::regex& boolPattern()
{
    // Built once on first use and then shared by every call. The two escaped dots match literal
    // points, so ".t." is accepted and "xtx" is not.
    static const std::regex pattern("(yes|true|on|y|\\.t\\.|t|1)", std::regex::ECMAScript | std::regex::icase);
    return pattern;
}

// The stream never cuts the text. With std::right the fill goes in front and with std::left it
// goes behind, so pad("7", 3, '0', std::right) gives "007", and a width of 1 returns "7"
// unchanged.
std::string pad(const std::string& text, int width, char fill, std::ios_base& (*align)(std::ios_base&))
{
    std::ostringstream s;
    s << align << std::setw(width) << std::setfill(fill) << text;
    return s.str();
}

} // namespace

std::string leftTrim(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return text.substr(i);
}

std::string rightTrim(const std::string& text)
{
    std::size_t n = text.size();
    while (n > 0 && isSpace(text[n - 1]))
        --n;
    return text.substr(0, n);
}

std::string allTrim(const std::string& text)
{
    // Both ends found first, so the trimmed text is copied once.
    std::size_t first = 0;
    while (first < text.size() && isSpace(text[first]))
        ++first;
    std::size_t end = text.size();
    // Stopping at first makes an all-blank text come back as "" instead of scanning past its
    // start.
    while (end > first && isSpace(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

void appendUtf8(std::string& text, char32_t letter)
{
    // Each branch fills the lead byte's free bits with the high bits of the value. For example,
    // U+00E9 gives 0xC0|3 and 0x80|0x29, which is C3 A9, and U+20AC gives E2 82 AC.
    if (letter < 0x80) {
        text += static_cast<char>(letter);
    } else if (letter < 0x800) {
        text += static_cast<char>(0xC0 | (letter >> 6));
        text += static_cast<char>(0x80 | (letter & 0x3F));
    } else if (letter < 0x10000) {
        text += static_cast<char>(0xE0 | (letter >> 12));
        text += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (letter & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (letter >> 18));
        text += static_cast<char>(0x80 | ((letter >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (letter & 0x3F));
    }
}

namespace {

void appendEscaped(std::string& out, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    // The high nibble comes first, so byte 0x1B becomes the four characters \x1b.
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

} // namespace

std::string escapeControls(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // C0 controls and DEL are single bytes, so they are escaped before any UTF-8 decoding is
        // done.
        if (byte < 0x20 || byte == 0x7F) {
            appendEscaped(out, byte);
            ++at;
            continue;
        }
        bool whole = false;
        // The length only matters in the whole-letter branch; the other branches move by one byte.
        const std::size_t length = utf8Sequence(text, at, whole);
        // An ASCII byte that is not a control is always copied as it is.
        if (byte < 0x80) {
            out += text[at++];
        } else if (!whole) {
            // A stray byte: one of 0x80 to 0x9F is a C1 control to a
            // terminal that reads bytes as letters.
            if (byte <= 0x9F)
                appendEscaped(out, byte);
            else
                out += text[at];
            // A stray byte above 0x9F, such as a lone C3 whose letter is cut off, is copied and
            // not escaped.
            ++at;
        } else {
            // A whole letter that starts with C2 always has two bytes, so text[at + 1] exists
            // here. U+0085, the bytes C2 85, becomes \xc2\x85, while C2 A0 is copied.
            const bool c1 = byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
            for (std::size_t i = 0; i < length; ++i) {
                if (c1)
                    appendEscaped(out, static_cast<unsigned char>(text[at + i]));
                else
                    out += text[at + i];
            }
            at += length;
        }
    }
    return out;
}

std::string stringToUpper(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string stringToLower(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string rightPad(const std::string& text, int width, char fill) { return pad(text, width, fill, std::right); }

std::string leftPad(const std::string& text, int width, char fill) { return pad(text, width, fill, std::left); }

// regex_match must cover the whole text, so "yes" matches but " yes" and "yesno" do not.
bool stringToBool(const std::string& text) { return std::regex_match(text, boolPattern()); }

double stringToDouble(const std::string& text)
{
    double value = 0.0;
    // When leadingReal fails, value is not used and NaN is returned instead.
    return leadingReal(text, value) ? value : std::numeric_limits<double>::quiet_NaN();
}

int stringToInt(const std::string& text)
{
    int value = 0;
    if (!leadingInteger(text, value)) {
        std::cerr << text << "cannot be converted" << std::endl;  // the system's own text
        return 0;
    }
    return value;
}

bool isNumber(const std::string& text)
{
    // A hand-written scan instead of a regular expression: a long digit
    // string must cost linear time, never a deep recursion.
    std::size_t i = 0, n = text.size();
    if (i < n && text[i] == '-')
        ++i;
    bool digits = false;
    // A comma is skipped only right after a digit. "1,234" passes and so does "1,". For "1,,2" the
    // scan stops at the second comma, i never reaches n, and the result is false.
    while (i < n && isDigit(text[i])) {
        digits = true;
        ++i;
        if (i < n && text[i] == ',')
            ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        // A point needs a digit after it, so "1." is false. ".5" is true because the fraction
        // alone sets digits.
        if (i >= n || !isDigit(text[i]))
            return false;
        while (i < n && isDigit(text[i]))
            ++i;
        digits = true;
    }
    if (!digits)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        // The exponent sign is required, so "1e5" is false and "1e+5" is true.
        if (i >= n || (text[i] != '+' && text[i] != '-'))
            return false;
        ++i;
        if (i >= n || !isDigit(text[i]))
            return false;
        while (i < n && isDigit(text[i]))
            ++i;
    }
    return i == n;
}

std::string percentString(double part, double total, int decimals)
{
    return realToString(part / total * 100.0, decimals) + "%";
}

std::string replicateChar(int ch, int count)
{
    // A negative count is raised to 0 so the size_t conversion cannot turn it into a huge length.
    return std::string(static_cast<std::size_t>(std::max(count, 0)), static_cast<char>(ch));
}

std::string replicateString(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

std::string replaceChar(const std::string& text, int from, int to)
{
    std::string result = text;
    // The int arguments are narrowed to char, so a byte value such as 233 matches the byte 0xE9 in
    // the text.
    std::replace(result.begin(), result.end(), static_cast<char>(from), static_cast<char>(to));
    return result;
}

std::string removeChar(const std::string& text, int ch)
{
    std::string result = text;
    result.erase(std::remove(result.begin(), result.end(), static_cast<char>(ch)), result.end());
    return result;
}

std::string removeQuotes(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != '`' && c != '\'' && c != '"')
            result += c;
    return result;
}

std::string inQuotes(const std::string& text, char quote) { return quote + text + quote; }

std::string replaceString(const std::string& text, const std::string& find, const std::string& replacement)
{
    // With an empty text, the header's rule that an empty find inserts the replacement does not
    // apply; the text comes back as "".
    if (text.empty())
        return text;
    std::size_t pos = text.find(find);
    if (pos == std::string::npos)
        return text;
    std::string result = text;
    result.replace(pos, find.size(), replacement);
    return result;
}

bool findStrings(const std::string& text, const std::vector<std::string>& list)
{
    for (const auto& s : list) {
        std::size_t pos = text.find(s);
        // An empty string in the list is found at position 0. It therefore counts only when the
        // text is non-empty, because 0 < 0 fails for "".
        if (pos != std::string::npos && pos < text.size())
            return true;
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const std::string& text)
{
    std::size_t nul = text.find('\0');
    // The string_view keeps the stream's width and fill handling, so "ab\0cd" written with width 4
    // gives two fill characters and then "ab".
    std::string_view view(text.data(), nul == std::string::npos ? text.size() : nul);
    return out << view;
}

std::ostream& setDecimal(std::ostream& out)
{
    // In base 10, showbase adds no prefix, so the same flags give 31, 0X1F and 037 across the
    // three manipulators.
    out.setf(std::ios::showbase | std::ios::uppercase);
    // Passing basefield as the mask clears any hex or oct flag set earlier, so the last
    // manipulator used decides the base.
    out.setf(std::ios::dec, std::ios::basefield);
    return out;
}

std::ostream& setHexadecimal(std::ostream& out)
{
    out.setf(std::ios::showbase | std::ios::uppercase);
    out.setf(std::ios::hex, std::ios::basefield);
    return out;
}

std::ostream& setOctal(std::ostream& out)
{
    out.setf(std::ios::showbase | std::ios::uppercase);
    out.setf(std::ios::oct, std::ios::basefield);
    return out;
}

} // namespace jx_lib
