// The gzip compressor over zlib's gz* stream functions, which write the
// fixed header (no name, time 0) that makes the output reproducible. Every
// compressed file is opened as every writer opens a file from empty
// (openFromEmpty): through a part file of its writer's own, beside the
// file a link in its place leads to, so no cut file ever stands under the
// final name nor where a link leads, and zlib writes through that
// descriptor (gzdopen), never opening the part by its name. A twin conversion removes its source only once the target is
// whole, so a failure never loses both.
#include "platform/compress/gzip.h"

#include "udf/jx_console.h"
#include "udf/write_stream.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace jx_lib {
namespace {

constexpr std::size_t kChunk = 65536;

// The system's text for an error number, or a plain one when zlib left
// none behind.
std::string reasonOf(int error)
{
    return error != 0 ? std::strerror(error) : "not every byte reached the file";
}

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

GzipWriter::GzipWriter(const std::string& target, const std::string& mode) : target_(target)
{
    const int opened = openFromEmpty(target, part_);
    // zlib closes what it writes to; the part keeps its own descriptor, and
    // its lock, until the commit.
    const int fd = opened >= 0 && part_ ? ::fcntl(opened, F_DUPFD_CLOEXEC, 0) : opened;
    if (fd < 0) {
        error_ = errno;
        failed_ = true;
        return;
    }
    errno = 0;
    file_ = gzdopen(fd, mode.c_str());
    if (file_ == nullptr) {
        error_ = errno;
        failed_ = true;
        ::close(fd);
    }
}

GzipWriter::~GzipWriter()
{
    if (file_ != nullptr)
        gzclose(file_);
}

bool GzipWriter::write(std::string_view bytes)
{
    if (failed_)
        return false;
    // gzwrite takes an unsigned count: a larger piece goes in chunks.
    while (!bytes.empty()) {
        const auto n = static_cast<unsigned>(std::min(bytes.size(), kChunk));
        errno = 0;
        if (gzwrite(file_, bytes.data(), n) != static_cast<int>(n)) {
            error_ = errno;
            failed_ = true;
            return false;
        }
        bytes.remove_prefix(n);
    }
    return true;
}

bool GzipWriter::commit()
{
    if (!failed_) {
        // The close writes the buffered tail and the trailer.
        errno = 0;
        const int rc = gzclose(file_);
        file_ = nullptr;
        if (rc != Z_OK) {
            error_ = errno;
            failed_ = true;
        }
    }
    if (failed_) {
        if (part_)
            part_->discard(reasonOf(error_));
        else
            reportFailedWrite(target_, reasonOf(error_));
        return false;
    }
    return !part_ || part_->commit();
}

Gzip::~Gzip() = default;

bool Gzip::compressFile()
{
    const std::string source = getFileName();
    errno = 0;
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        errorMessage("cannot read \"" + source + "\": " + reasonOf(errno));
        return false;
    }
    GzipWriter twin(source + ".gz", mode);
    std::array<char, kChunk> buffer;
    while (in) {
        errno = 0;
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto n = static_cast<std::size_t>(in.gcount());
        if (n > 0 && !twin.write(std::string_view(buffer.data(), n)))
            break;
    }
    if (in.bad()) {
        // The part file of the twin goes with the writer.
        errorMessage("cannot read \"" + source + "\": " + reasonOf(errno));
        return false;
    }
    if (!twin.commit())
        return false;
    in.close();
    std::remove(source.c_str());
    return true;
}

bool Gzip::decompressFile()
{
    std::optional<PartFile> target;
    const std::string source = getFileName() + ".gz";
    bool ok = false;
    {
        GzStream in(source, "rb");
        if (!in.get())
            return false;
        WriteStream out;
        const int fd = openFromEmpty(getFileName(), target);
        if (target)
            out.borrow(fd, true);
        else
            out.adopt(fd);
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
    if (!ok || (target && !target->commit()))
        return false;
    std::remove(source.c_str());
    return true;
}

} // namespace jx_lib
