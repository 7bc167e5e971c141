// How the renderer reads a file's bytes as a browser does, used only inside
// platform/render: whether a file is an HTML page, told from its name or its
// first bytes as the WHATWG MIME sniffing standard tells a file of unknown
// type, and a page's letters, in the encoding the WHATWG encoding standard
// finds for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jx_lib {

// The first bytes of a file that tell whether it is a page: the MIME
// sniffing standard's resource header.
constexpr std::size_t kPageHeadBytes = 1445;

// Whether the file `name` (its file name alone), whose first bytes are
// head, is an HTML page: a name ending in ".html" or ".htm", in any case;
// else first bytes, past blanks and a UTF-8 byte order mark, that open one
// of the tags the sniffing standard takes for HTML ("<!DOCTYPE HTML",
// "<html", "<head", "<body", "<p", "<a", "<!--" and the others), followed
// by a blank or ">".
[[nodiscard]] bool isHtmlPage(std::string_view name, std::string_view head);

// A page's letters, ready for libxml2's HTML parser.
struct page_text {
    std::string text;      // the page, in `encoding`, without a byte order mark
    std::string encoding;  // "UTF-8", or another encoding libxml2 converts from
};

// The page's bytes read in their encoding, as a browser finds it: the byte
// order mark; else the first one a meta element declares (charset, or
// http-equiv Content-Type with its content), its label read as the
// encoding standard reads it: "iso-8859-1", "us-ascii" and the other
// Latin-1 and ASCII labels name windows-1252, a UTF-16 label in a page of
// ASCII bytes UTF-8, and a label libxml2 knows no converter for nothing;
// else, undeclared, UTF-8 when no more of its bytes are stray (no letter of
// UTF-8) than make letters of two bytes or more, windows-1252 when more.
// UTF-8 and windows-1252 are decoded here into UTF-8, each stray run of
// bytes in UTF-8 as one U+FFFD and every other letter as it is.
[[nodiscard]] page_text pageText(std::string bytes);

// Whether an encoding label names UTF-8 ("utf-8", "UTF8", " utf-8 ").
[[nodiscard]] bool namesUtf8(std::string_view label);

// The encoding label a meta element's content attribute names
// ("text/html; charset=iso-8859-1" gives "iso-8859-1"), as the encoding
// standard extracts it; "" when it names none.
[[nodiscard]] std::string contentCharset(std::string_view content);

} // namespace jx_lib
