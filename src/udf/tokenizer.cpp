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
    tokens.clear();
    try {
        const std::regex separator(pattern, std::regex::ECMAScript | iterativeMatcher);
        // Submatch -1 yields the text between matches, the whole text when
        // nothing matches, and the tail only when it is not empty.
        std::sregex_token_iterator it(text.begin(), text.end(), separator, -1);
        for (const std::sregex_token_iterator end; it != end; ++it)
            tokens.push_back(it->str());
    } catch (const std::regex_error& error) {
        tokens.clear();
        // The step-by-step matcher reports a back-reference as too complex.
        const bool unsupported = error.code() == std::regex_constants::error_complexity;
        errorMessage(std::string("cannot split text: ") +
                     (unsupported ? "unsupported back-reference in" : "invalid") + " regular expression \"" + pattern +
                     "\"");
        return 0;
    }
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
