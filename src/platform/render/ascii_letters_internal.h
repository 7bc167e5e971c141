// The ASCII letter classes the HTML and encoding standards read markup by,
// used only inside platform/render: whatever the locale, and without the
// C library's undefined behaviour for a byte above 0x7F.
#pragma once

namespace jx_lib {

// The blanks of HTML: tab, line feed, form feed, carriage return, space.
inline bool isBlank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

inline bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace jx_lib
