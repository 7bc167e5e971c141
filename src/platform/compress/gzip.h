// gzip files through zlib. The compressed twin of a file is its name followed
// by ".gz"; the header carries no name and the time 0, so compressing the same
// text twice gives the same bytes.
#pragma once

#include "platform/compress/file_compress.h"

namespace jx_lib {

class Gzip : public FileCompress {
public:
    Gzip() = default;
    ~Gzip() override;
    Gzip(const Gzip&) = delete;
    Gzip& operator=(const Gzip&) = delete;

    // Writes getFileName() + ".gz" at the level of `mode` ("wb6": level 6)
    // through a part file and removes the text file. False, with the text
    // file and an earlier twin kept and no partial twin left, when the text
    // file cannot be read (prints nothing) or the twin cannot be written
    // (one line `cannot write "<twin>": <reason>`).
    [[nodiscard]] bool compressFile() override;
    // Writes getFileName() from getFileName() + ".gz" through a part file and
    // removes the twin. False, with the twin kept and no partial file left,
    // when the twin is missing or damaged or the file cannot be written;
    // prints nothing unless the finished file cannot take its name.
    [[nodiscard]] bool decompressFile() override;
};

} // namespace jx_lib
