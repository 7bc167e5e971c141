// The encodings of the WHATWG encoding standard as a browser decodes a page
// in them, used only inside platform/render: a label read as the standard
// reads it, and bytes decoded to their end into UTF-8, each byte or run the
// encoding leaves undefined as U+FFFD, so no byte stops a page.
#pragma once

#include "platform/render/cjk_decode_internal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jx_lib {

enum class encoding_kind { utf8, utf16le, utf16be, single_byte, cjk, replacement, x_user_defined };

// One encoding of the standard.
struct text_encoding {
    encoding_kind kind = encoding_kind::utf8;
    std::string_view name = "utf-8";             // the standard's name, in lower case
    const std::uint16_t* letters = nullptr;      // single_byte: the letters of 0x80 to 0xFF, 0 for none
    cjk_encoding cjk = cjk_encoding::gbk;        // cjk: which one
};

// The encoding a label names as the standard's table of labels has it,
// the label trimmed of blanks and its ASCII letters in any case; nothing
// for a label the standard does not know ("utf-7", "utf-32", "cp437").
[[nodiscard]] std::optional<text_encoding> encodingOfLabel(std::string_view label);

// The encoding of that name ("windows-1252"); it must be one.
[[nodiscard]] text_encoding encodingNamed(std::string_view name);

// What a run of bytes holds as UTF-8.
struct utf8_count {
    std::size_t letters = 0;  // letters of two bytes or more
    std::size_t stray = 0;    // stray bytes or cut letters, each run one U+FFFD
};

// Counts the bytes' letters and strays as the standard's UTF-8 decoder
// reads them; a count of no stray means the bytes are UTF-8 as they are.
[[nodiscard]] utf8_count countUtf8(std::string_view bytes);

// Whether every byte is below 0x80, which every ASCII-based encoding reads
// as ASCII.
[[nodiscard]] bool isAscii(std::string_view bytes);

// The room decodeText reserves for the bytes' UTF-8 in `encoding`: never
// less than they make, and close to it (a single-byte encoding's to the
// byte, with a few kilobytes over; UTF-16's and the multi-byte encodings'
// from one cheap pass), so a page's copy takes about its own size, not
// three times the page. One pass over the bytes.
[[nodiscard]] std::size_t decodeRoom(const text_encoding& encoding, std::string_view bytes);

// Appends to out, in UTF-8, the bytes decoded as the standard decodes
// `encoding`: every byte read, each the encoding leaves undefined (a stray
// byte or cut letter in UTF-8 and UTF-16) as one U+FFFD; a page in the
// replacement encoding is one U+FFFD whole, an empty one nothing.
void decodeText(const text_encoding& encoding, std::string_view bytes, std::string& out);

} // namespace jx_lib
