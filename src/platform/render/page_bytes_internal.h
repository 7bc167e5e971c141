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

// The first bytes of a page whose meta elements may declare its encoding:
// the encoding standard's prescan reads no more.
constexpr std::size_t kPrescanBytes = 1024;

// A page's letters, ready for the link tokenizer and the copy.
struct page_text {
    std::string text;  // the page in UTF-8, without a byte order mark
};

// The page's bytes read in their encoding, as a browser finds it: the byte
// order mark; else the first one a meta element in the first
// kPrescanBytes declares (charset, or http-equiv Content-Type with its
// content), its label one of the WHATWG encoding standard's, looked up as
// it says (blanks trimmed, ASCII case ignored), a UTF-16 label read as
// UTF-8 and x-user-defined as windows-1252 (the page's meta elements were
// read as ASCII); any other label is none; else, undeclared, UTF-8 when no
// more of its bytes are stray (no letter of UTF-8) than make letters of two
// bytes or more, windows-1252 when more. Decoded as the standard decodes
// that encoding, to the last byte, each byte it leaves undefined as U+FFFD.
[[nodiscard]] page_text pageText(std::string bytes);

// The encoding label a meta element's content attribute names
// ("text/html; charset=iso-8859-1" gives "iso-8859-1"), as the encoding
// standard extracts it; "" when it names none.
[[nodiscard]] std::string contentCharset(std::string_view content);

} // namespace jx_lib
