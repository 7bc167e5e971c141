// The file buffer that starts a large file's writing to the disk while the
// file is written, and the output stream over it.
//
// Design notes:
// - Only bytes that reached the file are handed to the system: the size of
//   the file says how many did, whatever the buffer still holds, so
//   nothing needs flushing early. Reading the size costs a call, so it is
//   read only once the bytes handed to the buffer since the last reading
//   (which count some twice) make a step.
// - The requests use a descriptor of their own, opened by name: the
//   standard buffer does not tell its own.
// - A request that fails changes nothing: the commit's sync still puts
//   every byte on the disk.
#include "udf/write_stream.h"

#include "udf/jx_files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jx_lib {

WritebackFileBuf::~WritebackFileBuf() { unwatch(); }

void WritebackFileBuf::watch(const std::string& name)
{
    unwatch();
    name_ = name;
}

void WritebackFileBuf::unwatch()
{
    if (fd_ >= 0) {
        const int error = errno;
        ::close(fd_);
        errno = error;
    }
    name_.clear();
    fd_ = -1;
    unseen_ = 0;
    started_ = 0;
}

std::streamsize WritebackFileBuf::xsputn(const char* bytes, std::streamsize count)
{
    const std::streamsize put = std::filebuf::xsputn(bytes, count);
    if (put > 0)
        handedOver(static_cast<std::uint64_t>(put));
    return put;
}

WritebackFileBuf::int_type WritebackFileBuf::overflow(int_type c)
{
    // What the buffer holds goes to the file now, and `c` with it.
    const auto held = static_cast<std::uint64_t>(pptr() - pbase()) +
                      (traits_type::eq_int_type(c, traits_type::eof()) ? 0 : 1);
    const int_type result = std::filebuf::overflow(c);
    handedOver(held);
    return result;
}

void WritebackFileBuf::handedOver(std::uint64_t bytes)
{
    unseen_ += bytes;
    if (name_.empty() || unseen_ < kStep)
        return;
    // A writer whose last write failed reads its reason from errno.
    const int error = errno;
    if (fd_ < 0)
        fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) {
        // Nothing to ask about; the sync at the commit writes the file whole.
        unwatch();
        errno = error;
        return;
    }
    const auto reached = static_cast<std::uint64_t>(status.st_size);
    if (reached >= started_ + kStep) {
        startWriteback(fd_, started_, reached - started_);
        started_ = reached;
    }
    unseen_ = reached > started_ ? reached - started_ : 0;
    errno = error;
}

void WriteStream::open(const std::string& name, std::ios::openmode mode, bool writeback)
{
    buf_.unwatch();
    if (buf_.open(name, mode | std::ios::out) == nullptr) {
        setstate(std::ios::failbit);
        return;
    }
    clear();
    if (writeback)
        buf_.watch(name);
}

void WriteStream::close()
{
    if (buf_.close() == nullptr)
        setstate(std::ios::failbit);
    buf_.unwatch();
}

} // namespace jx_lib
