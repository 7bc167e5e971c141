// gzip files through zlib. The compressed twin of a file is its name followed
// by ".gz"; the header carries no name and the time 0, so compressing the same
// text twice gives the same bytes. Beside the twin conversions, a writer that
// compresses bytes as they are made into a gzip file of its own.
#pragma once

#include "platform/compress/file_compress.h"
#include "udf/jx_files.h"

#include <optional>
#include <string>
#include <string_view>

struct gzFile_s;

namespace jx_lib {

class Gzip : public FileCompress {
public:
    Gzip() = default;
    ~Gzip() override;
    Gzip(const Gzip&) = delete;
    Gzip& operator=(const Gzip&) = delete;

    // Writes getFileName() + ".gz" at the level of `mode` ("wb6": level 6)
    // through a part file and removes the text file. False, with the text
    // file and an earlier twin kept and no partial twin left, after one
    // line: `cannot read "<file>": <reason>` when the text file cannot be
    // read, `cannot write "<twin>": <reason>` when the twin cannot be
    // written.
    [[nodiscard]] bool compressFile() override;
    // Writes getFileName() from getFileName() + ".gz" through a part file and
    // removes the twin. False, with the twin kept and no partial file left,
    // when the twin is missing or damaged or the file cannot be written;
    // prints nothing unless the finished file cannot take its name.
    [[nodiscard]] bool decompressFile() override;
};

// A gzip file written whole or not at all from bytes handed over piece by
// piece (the same fixed header as Gzip's twins): they go through zlib into
// a part file of this writer's own beside the target (see PartFile), and
// commit renames it over the target. Two writers of one target never share
// their bytes; the one that commits last leaves its whole file. A target
// that is a link is written through, its part beside the file the link
// leads to, and one that is (or leads to) anything but a regular file in
// place, as WriteFile writes it (openFromEmpty).
class GzipWriter {
public:
    // Opens `target` (a full name), its part file (beside the file its
    // links lead to) or what it is in place, at the level of `mode` ("wb6":
    // level 6). Prints nothing; commit says a failure.
    GzipWriter(const std::string& target, const std::string& mode);
    // A writer not committed removes its part file without a word.
    ~GzipWriter();
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    // Compresses the bytes into the part file. False, writing nothing, when
    // the part file could not be opened or this or an earlier write failed
    // (commit says why).
    bool write(std::string_view bytes);
    // Ends the stream and commits the part file (PartFile::commit). False,
    // after the line `cannot write "<target>": <reason>`, when the opening,
    // a write, the end of the stream or the commit failed; the part file is
    // then removed and an earlier target stays as it was.
    [[nodiscard]] bool commit();

private:
    std::string target_;              // the final name, as given
    std::optional<PartFile> part_;    // the part being written; none when the target is written in place
    gzFile_s* file_ = nullptr;  // the open stream; null when it could not be opened or has ended
    int error_ = 0;             // the system's reason of the first failure; 0 for none known
    bool failed_ = false;       // the opening or a write failed
};

} // namespace jx_lib
