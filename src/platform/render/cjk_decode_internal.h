// The decoders of the encoding standard's legacy multi-byte encodings, used
// only inside platform/render: each reads a page's bytes to their end as a
// browser reads them, so no byte stops a page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jx_lib {

// The encoding standard's legacy multi-byte encodings, by its own names.
enum class cjk_encoding { gbk, gb18030, big5, euc_jp, iso_2022_jp, shift_jis, euc_kr };

// The room decodeCjk reserves for the bytes' UTF-8: never less than they
// make, and close to it for a page of letters (one cheap pass; three bytes
// a byte for iso-2022-jp).
[[nodiscard]] std::size_t cjkRoom(cjk_encoding encoding, std::string_view bytes);

// Appends to out, in UTF-8, the bytes decoded as the standard decodes
// `encoding`: each byte or sequence its index leaves undefined as U+FFFD,
// as the standard's error mode "replacement" says, and on to the last byte.
void decodeCjk(cjk_encoding encoding, std::string_view bytes, std::string& out);

} // namespace jx_lib
