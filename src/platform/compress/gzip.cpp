// The gzip compressor over zlib's gz* stream functions, which write the
// fixed header (no name, time 0) that makes the output reproducible. Either
// direction writes the whole target through a part file before it removes
// the source, so a failure never loses both, and no cut target ever stands
// under the final name.
#include "platform/compress/gzip.h"

#include "udf/jx_files.h"
#include "udf/write_stream.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace jx_lib {
namespace {

constexpr std::size_t kChunk = 65536;

// Closes a gz stream on every way out; the result of an explicit close tells
// whether the buffered tail reached the disk.
class GzStream {
public:
    GzStream(const std::string& path, const char* mode) : file_(gzopen(path.c_str(), mode)) {}
    ~GzStream()
    {
        if (file_)
            gzclose(file_);
    }
    GzStream(const GzStream&) = delete;
    GzStream& operator=(const GzStream&) = delete;

    gzFile get() const { return file_; }
    bool close()
    {
        const int rc = gzclose(file_);
        file_ = nullptr;
        return rc == Z_OK;
    }

private:
    gzFile file_;
};

} // namespace

Gzip::~Gzip() = default;

bool Gzip::compressFile()
{
    const std::string source = getFileName();
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return false;
    PartFile target(source + ".gz");
    bool ok = false;
    errno = 0;
    {
        GzStream out(target.name(), mode.c_str());
        if (!out.get())
            return false;
        std::array<char, kChunk> buffer;
        ok = true;
        while (ok && in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto n = static_cast<unsigned>(in.gcount());
            if (n > 0 && gzwrite(out.get(), buffer.data(), n) != static_cast<int>(n))
                ok = false;
        }
        ok = ok && in.eof() && out.close();
    }
    if (!ok) {
        target.discard(errno != 0 ? std::strerror(errno) : "not every byte reached the file");
        return false;
    }
    if (!target.commit())
        return false;
    in.close();
    std::remove(source.c_str());
    return true;
}

bool Gzip::decompressFile()
{
    PartFile target(getFileName());
    const std::string source = target.target() + ".gz";
    bool ok = false;
    {
        GzStream in(source, "rb");
        if (!in.get())
            return false;
        WriteStream out;
        out.open(target.name(), std::ios::binary | std::ios::trunc, true);
        if (!out)
            return false;
        std::array<char, kChunk> buffer;
        int n = 0;
        while ((n = gzread(in.get(), buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
            out.write(buffer.data(), n);
        out.close();
        ok = n == 0 && out.good() && in.close();
    }
    // A damaged twin is no write failure: the part file goes quietly.
    if (!ok || !target.commit())
        return false;
    std::remove(source.c_str());
    return true;
}

} // namespace jx_lib
