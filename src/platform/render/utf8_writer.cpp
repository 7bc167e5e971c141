// How the decoders' output grows: a piece at a time into the room reserved
// for it, so the string is lengthened (and its bytes first touched) only
// as far as letters are written.
#include "platform/render/utf8_writer_internal.h"

#include <algorithm>

namespace jx_lib {

void Utf8Writer::grow(std::size_t size)
{
    // Large enough that lengthening is rare, small enough to stay in the
    // cache while its bytes are cleared and then written.
    constexpr std::size_t kPiece = 64 * 1024;
    const auto written = static_cast<std::size_t>(at_ - out_.data());
    std::size_t length = written + std::max(size, kPiece);
    // The last piece ends at the reserved room's end; past it the string
    // grows as it must.
    if (length > out_.capacity() && written + size <= out_.capacity())
        length = out_.capacity();
    out_.resize(length);
    at_ = out_.data() + written;
    end_ = out_.data() + out_.size();
}

} // namespace jx_lib
