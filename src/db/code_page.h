// The code pages of dBase text: which one a table's language-driver byte
// names, and the decoding of a field's bytes into UTF-8. The tables are kept
// here rather than asked of the C library, whose code-page support differs
// from system to system.
#pragma once

#include <string>
#include <string_view>

namespace jx_lib {

// The code pages the reader decodes: the two DOS pages of the dBase era and
// the Windows page of later writers.
enum class CodePage { DOS_437, DOS_850, WINDOWS_1252 };

// The code page a header's language-driver byte (byte 29) names. A byte that
// names none (0) or a page not decoded here gives DOS code page 437.
CodePage codePageOfDriver(unsigned char driver);
// Whether the byte names no code page (0) or one decoded here; false for a
// page without a table here (Windows 1250 and 1251, DOS 852 and 866, the
// Mac pages...) and for a byte no driver uses, whose text codePageOfDriver
// reads as DOS 437 all the same.
bool isDecodedDriver(unsigned char driver);

// The bytes as UTF-8 text, each byte from 128 up by the code page. Control
// bytes (below 32 and 127) and bytes the code page leaves undefined become
// blanks, so a value never holds a control character.
std::string decodeText(std::string_view bytes, CodePage page);

} // namespace jx_lib
