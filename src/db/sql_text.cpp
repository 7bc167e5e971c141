// Quoting of SQL string literals and identifiers, and the numeric literal
// test, written as plain character scans.
#include "db/sql_text.h"

namespace jx_lib {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Each byte equal to quote is written twice, so "a'b" with ' gives 'a''b'; no other byte is
// touched.
std::string enclose(const std::string& text, char quote)
{
    std::string result(1, quote);
    result.reserve(text.size() + 2);
    for (char c : text) {
        result += c;
        if (c == quote)
            result += quote;
    }
    result += quote;
    return result;
}

// Bytes at or above 0x80 fail the letter test, so a non-ASCII name is never plain and gets quoted.
bool isPlainName(const std::string& name)
{
    if (name.empty() || !isLetter(name[0]))
        return false;
    for (char c : name)
        if (!isLetter(c) && !isDigit(c))
            return false;
    return true;
}

// "..." whose inner double quotes all come in pairs.
bool isQuotedName(const std::string& name)
{
    if (name.size() < 2 || name.front() != '"' || name.back() != '"')
        return false;
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
        if (name[i] != '"')
            continue;
        // A double quote inside must be followed by another that is not the closing one: "a""b"
        // passes, while "a"b" fails at its second quote and """ fails because its pair would use
        // the closing quote.
        if (i + 2 >= name.size() || name[i + 1] != '"')
            return false;
        ++i;
    }
    return true;
}

} // namespace

bool isSqlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string sqlString(const std::string& text) { return enclose(text, '\''); }

std::string sqlIdentifier(const std::string& name)
{
    if (isPlainName(name) || isQuotedName(name))
        return name;
    return enclose(name, '"');
}

bool isSqlNumber(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false;
    while (i < n && isDigit(text[i])) {
        digits = true;
        ++i;
    }
    // Digits may stand on either side of the point, so ".5" and "5." pass; "." alone fails at the
    // digits test.
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        // The exponent needs at least one digit after its optional sign, so "1e" and "1e+" fail.
        if (i >= n || !isDigit(text[i]))
            return false;
        while (i < n && isDigit(text[i]))
            ++i;
    }
    // Any byte left over fails the text, e.g. "12a".
    return i == n;
}

bool isBareSqlNumber(const std::string& text)
{
    std::size_t first = 0;
    std::size_t end = text.size();
    // Empty or all-blank text trims to "", which isSqlNumber rejects for having no digits.
    while (first < end && isSqlBlank(text[first]))
        ++first;
    while (end > first && isSqlBlank(text[end - 1]))
        --end;
    return isSqlNumber(text.substr(first, end - first));
}

} // namespace jx_lib
