// Splitting of text into tokens. Both splitting rules share one shape: the
// stretch before the first separator, the stretches between separators, and
// the stretch after the last separator only when it is not empty.
#include "udf/tokenizer.h"

#include "udf/jx_console.h"
#include "udf/vector_key.h"

#include <algorithm>
#include <regex>

namespace jx_lib {
namespace {

// The default matcher of the standard library recurses once per character
// that a repetition covers, so a long run of separators (" +" over many
// thousand blanks) would overflow the stack. Its polynomial matcher walks
// the text step by step instead; it refuses back-references, which then
// count as a pattern the matcher cannot run.
#if defined(__GLIBCXX__)
constexpr std::regex::flag_type iterativeMatcher = std::regex_constants::__polynomial;
#else
constexpr std::regex::flag_type iterativeMatcher{};
#endif

// The step-by-step matcher finds where a separator starts, but it takes the
// longest match there, while ECMAScript takes the first alternative that
// matches ("X|XX" cuts "XX" into two separators). So the separator found is
// matched once more at its start by the ordinary matcher, over a window that
// ends one character after the longest match: no path of that matcher can
// then recurse deeper than the window is long. A separator longer than this
// keeps the longest match, which is what ECMAScript takes for the runs that
// get that long (greedy repetitions).
constexpr std::size_t kExactSeparator = 1024;

struct Separator {
    std::regex iterative;  // finds the start, without deep recursion
    std::regex priority;   // ECMAScript's choice at that start
};

// The next separator at or after from, as [start, end) of the text. False
// when there is none.
bool findSeparator(const std::string& text, std::size_t from, const Separator& separator,
                   std::regex_constants::match_flag_type flags, std::size_t& start, std::size_t& end)
{
    namespace rc = std::regex_constants;
    const auto begin = text.begin();
    std::smatch longest;
    if (!std::regex_search(begin + static_cast<std::ptrdiff_t>(from), text.end(), longest, separator.iterative,
                           from > 0 ? flags | rc::match_prev_avail : flags))
        return false;
    start = static_cast<std::size_t>(longest[0].first - begin);
    end = static_cast<std::size_t>(longest[0].second - begin);
    if (end - start > kExactSeparator)
        return true;
    const std::size_t windowEnd = std::min(text.size(), end + 1);
    rc::match_flag_type exact = flags | rc::match_continuous;
    if (start > 0)
        exact |= rc::match_prev_avail;
    if (windowEnd < text.size())
        exact |= rc::match_not_eol | rc::match_not_eow;
    std::smatch first;
    if (std::regex_search(begin + static_cast<std::ptrdiff_t>(start), begin + static_cast<std::ptrdiff_t>(windowEnd),
                          first, separator.priority, exact))
        end = static_cast<std::size_t>(first[0].second - begin);
    return true;
}

} // namespace

Tokenizer::Tokenizer(const std::string& text, const std::string& delimiters)
{
    split(text, delimiters);
}

std::size_t Tokenizer::split(const std::string& text, const std::string& delimiters)
{
    tokens.clear();
    // Cut by hand rather than through a bracket expression, so that ']', '\',
    // '^' and '-' in the set are plain delimiters like any other character.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (delimiters.find(text[i]) != std::string::npos) {
            tokens.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size() || tokens.empty())
        tokens.push_back(text.substr(start));
    return tokens.size();
}

std::size_t Tokenizer::splitMulti(const std::string& text, const std::string& pattern)
{
    namespace rc = std::regex_constants;
    tokens.clear();
    Separator separator;
    try {
        separator.iterative = std::regex(pattern, std::regex::ECMAScript | iterativeMatcher);
        separator.priority = std::regex(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
        // The step-by-step matcher reports a back-reference as too complex.
        const bool unsupported = error.code() == rc::error_complexity;
        errorMessage("cannot split text at \"" + pattern + "\": " +
                     (unsupported ? "a back-reference cannot be matched in bounded memory" : "invalid regular expression"));
        return 0;
    }

    // The walk of the standard token iterator: the text before each
    // separator is a token; after an empty separator the next one may not
    // be empty at the same place, else the search moves on by one.
    std::size_t last = 0;  // end of the separator before
    std::size_t from = 0;
    rc::match_flag_type flags = rc::match_default;
    bool found = false;
    std::size_t start = 0;
    std::size_t end = 0;
    while (true) {
        if (!findSeparator(text, from, separator, flags, start, end)) {
            if (flags == rc::match_default || from >= text.size())
                break;
            flags = rc::match_default;
            ++from;
            continue;
        }
        found = true;
        tokens.push_back(text.substr(last, start - last));
        last = end;
        from = end;
        if (start != end)
            flags = rc::match_default;
        else if (end == text.size())
            break;
        else
            flags = rc::match_not_null | rc::match_continuous;
    }
    if (!found)
        tokens.push_back(text);
    else if (last < text.size())
        tokens.push_back(text.substr(last));
    return tokens.size();
}

bool Tokenizer::sortTokens()
{
    if (tokens.size() < 2)
        return false;
    std::sort(tokens.begin(), tokens.end(), vector_key<std::string>());
    return true;
}

String Tokenizer::getToken(std::size_t index) const
{
    if (index >= tokens.size())
        return String();
    return String(tokens[index]);
}

} // namespace jx_lib
