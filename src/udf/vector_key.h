// Comparison object for sorted lists of the foundation: plain lexicographic
// order, for texts byte by byte with the bytes taken as unsigned values and
// a shorter text before a longer one that starts with it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace jx_lib {

template <typename T>
struct vector_key {
    bool operator()(const T& a, const T& b) const { return a < b; }
};

template <>
struct vector_key<std::string> {
    bool operator()(const std::string& a, const std::string& b) const
    {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto x = static_cast<unsigned char>(a[i]);
            const auto y = static_cast<unsigned char>(b[i]);
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

} // namespace jx_lib
