// Placeholder until the indexes are in: ASCII as it is, every other byte
// as U+FFFD.
#include "platform/render/cjk_decode_internal.h"

#include "udf/jx_strings.h"

namespace jx_lib {

void decodeCjk(cjk_encoding, std::string_view bytes, std::string& out)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x80)
            out += c;
        else
            appendUtf8(out, 0xFFFD);
    }
}

} // namespace jx_lib
