// The pseudo-id patterns. They are compiled once, when the library is
// loaded, and every test is a whole-string match, so "XWILD" is a real
// animal while "wild12" and "Panda" are pseudo individuals.
//
// The standard matcher recurses once per character of a repeated part and
// overflows the stack on ids some ten thousand bytes long. Every pattern
// ends in a repetition of one character class (any character but a line
// end, or digits), so a long id is matched on its first kMatchLimit bytes
// and the rest only has to continue that class. The one id this reads
// differently is a pseudo prefix followed by over a thousand blanks before
// its digits, which no studbook field can hold.
#include "base/veknames.h"

#include <algorithm>
#include <cstddef>
#include <regex>

namespace vek {

namespace {

constexpr auto kFlags = std::regex::ECMAScript | std::regex::icase;
constexpr std::size_t kMatchLimit = 1024;

const std::regex pseudoAnimal("^(COLONY|GROUP|HERD|MULT(I)?|UNK(N|M|F)?|WILD|P)(.+)?", kFlags);
const std::regex multiParent("^(COLONY|GROUP|HERD|MULT(I)?)(.+?)", kFlags);
const std::regex sameLitter("^(COLONY|GROUP|HERD|MULT(I)?|UNK(N|M|F)?|WILD|P)(\\s+)?(\\d+)", kFlags);
const std::regex pseudoFounder("^(P|WILD)(\\s+)?(\\d+)", kFlags);

bool noLineEnd(char c) { return c != '\n' && c != '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Continues>
bool matchWhole(const std::string& id, const std::regex& pattern, Continues continues)
{
    if (id.size() <= kMatchLimit)
        return std::regex_match(id, pattern);
    const auto head = id.begin() + static_cast<std::ptrdiff_t>(kMatchLimit);
    return std::regex_match(id.begin(), head, pattern) && std::all_of(head, id.end(), continues);
}

} // namespace

bool isPseudoIndividual(const std::string& id) { return matchWhole(id, pseudoAnimal, noLineEnd); }
bool isMultiParent(const std::string& id) { return matchWhole(id, multiParent, noLineEnd); }
bool isSameLitterParent(const std::string& id) { return matchWhole(id, sameLitter, isDigit); }
bool isPseudoFounder(const std::string& id) { return matchWhole(id, pseudoFounder, isDigit); }

} // namespace vek
