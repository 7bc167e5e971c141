// The abstract base of the file compressors: a file name, the open mode the
// compressor hands to its library, and the two conversions between the named
// file and its compressed twin.
#pragma once

#include "udf/file_name.h"

#include <string>

namespace jx_lib {

class FileCompress : public FileName {
public:
    FileCompress() = default;
    ~FileCompress() override {}

    // Compresses the named file into its compressed twin; true when the twin
    // was written completely.
    [[nodiscard]] virtual bool compressFile() = 0;
    // Restores the named file from its compressed twin; true when the file
    // was written completely.
    [[nodiscard]] virtual bool decompressFile() = 0;

    std::string mode = "wb";  // the library's open mode for writing, e.g. "wb6"; "wb" = default level
};

} // namespace jx_lib
