// The named character references of HTML, used only inside platform/render:
// the table tools/html_entities.py generates from the WHATWG HTML
// standard's list, read where a page's link values are decoded.
#pragma once

#include <cstddef>
#include <string_view>

namespace jx_lib {

// One name a page may write after "&".
struct named_reference {
    std::string_view name;  // with its ";" where the list has one ("amp;"), else without ("amp")
    std::string_view text;  // the letters it stands for, in UTF-8
};

// Every named reference, sorted by name (byte order).
extern const named_reference kNamedReferences[];
extern const std::size_t kNamedReferenceCount;

} // namespace jx_lib
