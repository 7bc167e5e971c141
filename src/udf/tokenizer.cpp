// Splitting of text into tokens. Both splitting rules share one shape: the
// stretch before the first separator, the stretches between separators, and
// the stretch after the last separator only when it is not empty.
#include "udf/tokenizer.h"

#include "udf/jx_console.h"
#include "udf/vector_key.h"

#include <algorithm>
#include <regex>

namespace jx_lib {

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
        const std::regex separator(pattern, std::regex::ECMAScript);
        // Submatch -1 yields the text between matches, the whole text when
        // nothing matches, and the tail only when it is not empty.
        std::sregex_token_iterator it(text.begin(), text.end(), separator, -1);
        for (const std::sregex_token_iterator end; it != end; ++it)
            tokens.push_back(it->str());
    } catch (const std::regex_error&) {
        tokens.clear();
        errorMessage("cannot split text: invalid regular expression \"" + pattern + "\"");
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
