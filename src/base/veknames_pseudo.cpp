// The pseudo-id tests, by prefix and character checks: they run for every
// animal and parent of a load, where a regular expression cost more than the
// rest of the load. Letters compare without case (ASCII only), and every
// test is of the whole id, so "XWILD" is a real animal while "wild12" and
// "Panda" are pseudo individuals:
//   pseudo individual  one of the pseudo prefixes, then anything without a
//                      line end ('\n', '\r');
//   multiple parent    COLONY, GROUP, HERD or MULT(I), then at least one
//                      character, none of them a line end;
//   same-litter parent a pseudo prefix, blanks (white space), then digits;
//   pseudo founder     P or WILD, blanks, then digits.
// The pseudo prefixes are COLONY, GROUP, HERD, MULT, MULTI, UNK, UNKN, UNKM,
// UNKF, WILD and P. The texts accepted are those of the patterns used before,
// including one corner they had: of an id longer than kMatchLimit bytes only
// the first kMatchLimit may hold the blanks before its digits.
#include "base/veknames.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace vek {

namespace {

constexpr std::size_t kMatchLimit = 1024;

constexpr std::string_view kPseudoPrefixes[] = {"COLONY", "GROUP", "HERD", "MULTI", "MULT", "UNKN", "UNKM",
                                                "UNKF",   "UNK",   "WILD", "P"};
constexpr std::string_view kMultiPrefixes[] = {"COLONY", "GROUP", "HERD", "MULT"};
constexpr std::string_view kFounderPrefixes[] = {"WILD", "P"};

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// White space of the classic locale.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether id starts with the upper-case prefix, case aside.
bool startsWith(std::string_view id, std::string_view prefix)
{
    if (id.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upper(id[i]) != prefix[i])
            return false;
    return true;
}

// Whether the text after a prefix is blanks then at least one digit, the
// blanks within the first kMatchLimit bytes of the id.
bool blanksThenDigits(std::string_view id, std::size_t from)
{
    std::size_t i = from;
    while (i < id.size() && isBlank(id[i]))
        ++i;
    if (i >= id.size() || i >= kMatchLimit || !isDigit(id[i]))
        return false;
    return std::all_of(id.begin() + static_cast<std::ptrdiff_t>(i), id.end(), isDigit);
}

template <std::size_t N>
bool prefixThenNumber(const std::string& id, const std::string_view (&prefixes)[N])
{
    for (const std::string_view prefix : prefixes)
        if (startsWith(id, prefix) && blanksThenDigits(id, prefix.size()))
            return true;
    return false;
}

bool hasLineEnd(const std::string& id) { return std::any_of(id.begin(), id.end(), isLineEnd); }

} // namespace

bool isPseudoIndividual(const std::string& id)
{
    // Any prefix decides: what follows it may be anything but a line end,
    // and no prefix holds one.
    for (const std::string_view prefix : kPseudoPrefixes)
        if (startsWith(id, prefix))
            return !hasLineEnd(id);
    return false;
}

bool isMultiParent(const std::string& id)
{
    for (const std::string_view prefix : kMultiPrefixes)
        if (startsWith(id, prefix))
            return id.size() > prefix.size() && !hasLineEnd(id);
    return false;
}

bool isSameLitterParent(const std::string& id) { return prefixThenNumber(id, kPseudoPrefixes); }
bool isPseudoFounder(const std::string& id) { return prefixThenNumber(id, kFounderPrefixes); }

} // namespace vek
