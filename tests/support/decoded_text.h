// Helpers for the decoders' tests: letters written as UTF-8, and where two
// texts too long to print in a failure first part.
#pragma once

#include "udf/jx_strings.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace vek_test {

// The letters in UTF-8.
inline std::string utf8(const std::u32string& letters)
{
    std::string text;
    for (char32_t letter : letters)
        jx_lib::appendUtf8(text, letter);
    return text;
}

// The offset at which a and b first differ, the shorter one's end when one
// begins the other; npos when they are equal.
inline std::size_t firstDifference(const std::string& a, const std::string& b)
{
    const auto [at, unused] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return at == a.end() && a.size() == b.size() ? std::string::npos : static_cast<std::size_t>(at - a.begin());
}

} // namespace vek_test
