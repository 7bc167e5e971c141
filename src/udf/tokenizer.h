// Cuts a line of text into fields: at any one character of a delimiter set
// (split) or at every match of a regular expression (splitMulti). Empty
// fields between adjacent separators are kept so column positions never
// shift; only an empty stretch after the last separator is dropped.
#pragma once

#include "udf/jx_strings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace jx_lib {

class Tokenizer {
public:
    Tokenizer() = default;
    // Runs split(text, delimiters).
    Tokenizer(const std::string& text, const std::string& delimiters);

    // Replaces the tokens by the pieces of text between occurrences of any
    // character of the delimiter set. Every character of the set is taken
    // literally, whatever meaning it would have in a regular expression.
    // Returns the token count: at least 1 (the empty text is one empty token).
    std::size_t split(const std::string& text, const std::string& delimiters);

    // Replaces the tokens by the pieces of text between matches of the
    // pattern (ECMAScript grammar, case-sensitive). Returns the token count.
    // Any length of text is safe. An invalid pattern, or one with a
    // back-reference (which the matcher cannot run in bounded memory),
    // prints one error line and leaves no tokens (0).
    std::size_t splitMulti(const std::string& text, const std::string& pattern);

    // Sorts the tokens in byte order (vector_key). False, list untouched,
    // when there are fewer than two tokens.
    bool sortTokens();

    // Token at index; an empty String when index is not below count().
    String getToken(std::size_t index) const;

    std::size_t count() const { return tokens.size(); }

    std::vector<std::string> tokens;  // the fields in text order; empty before the first split
};

} // namespace jx_lib
