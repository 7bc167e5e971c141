// The output buffer over a file descriptor that starts a large file's
// writing to the disk while the file is written, and the output stream over
// it.
//
// Design notes:
// - The buffer writes through the descriptor it was given, never through
//   the file's name: a part file is handed over open as it was made, and
//   its name may not let its writer in again (a part given another user's
//   owner and bits, a umask that takes the owner's write bit), nor need it
//   still lead to the same file.
// - Only bytes that reached the file are handed to the system for early
//   writing, and the buffer counts them as the system takes them, so
//   nothing needs flushing early and no size needs reading.
// - A write refused once stays refused: the file is incomplete whatever
//   comes after, and close says the first reason.
// - A request that fails changes nothing: the commit's sync still puts
//   every byte on the disk.
#include "udf/write_stream.h"

#include "udf/jx_files.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace jx_lib {
namespace {

// As std::filebuf's own buffer (BUFSIZ): the bytes reach the file in the
// same steps as before.
constexpr std::size_t kBufferSize = 8192;

} // namespace

WritebackFileBuf::~WritebackFileBuf() { (void)close(); }

bool WritebackFileBuf::open(const std::string& name, std::ios::openmode mode)
{
    (void)close();
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | ((mode & std::ios::app) ? O_APPEND : O_TRUNC);
    const int fd = ::open(name.c_str(), flags, 0666);
    if (fd < 0)
        return false;
    adopt(fd, true);
    return true;
}

void WritebackFileBuf::adopt(int fd, bool owned)
{
    (void)close();
    fd_ = fd;
    owned_ = owned;
    buffer_.resize(kBufferSize);
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool WritebackFileBuf::close()
{
    if (fd_ < 0)
        return true;
    bool ok = drain();
    int error = ok ? 0 : errno;
    if (owned_ && ::close(fd_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    reset();
    if (!ok)
        errno = error;
    return ok;
}

void WritebackFileBuf::reset()
{
    fd_ = -1;
    owned_ = false;
    error_ = 0;
    watching_ = false;
    reached_ = 0;
    started_ = 0;
    setp(nullptr, nullptr);
    buffer_.clear();
    buffer_.shrink_to_fit();
}

WritebackFileBuf::int_type WritebackFileBuf::overflow(int_type c)
{
    if (fd_ < 0 || !drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize WritebackFileBuf::xsputn(const char* bytes, std::streamsize count)
{
    if (fd_ < 0 || count <= 0)
        return 0;
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), bytes, size);
        pbump(static_cast<int>(size));
        return count;
    }
    if (!drain())
        return 0;
    // What would fill the buffer goes to the file at once, as a filebuf
    // sends it.
    if (size < buffer_.size()) {
        std::memcpy(pptr(), bytes, size);
        pbump(static_cast<int>(size));
        return count;
    }
    return put(bytes, size) ? count : 0;
}

int WritebackFileBuf::sync() { return fd_ >= 0 && !drain() ? -1 : 0; }

bool WritebackFileBuf::drain()
{
    const auto held = static_cast<std::size_t>(pptr() - pbase());
    // The held bytes are handed over once, taken or not: a refusal is kept.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (held > 0)
        return put(buffer_.data(), held);
    if (error_ != 0) {
        errno = error_;
        return false;
    }
    return true;
}

bool WritebackFileBuf::put(const char* bytes, std::size_t count)
{
    if (error_ != 0) {
        errno = error_;
        return false;
    }
    while (count > 0) {
        const ssize_t wrote = ::write(fd_, bytes, count);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // A write that takes nothing without a reason is a full device.
            error_ = wrote < 0 ? errno : ENOSPC;
            errno = error_;
            return false;
        }
        bytes += wrote;
        count -= static_cast<std::size_t>(wrote);
        reached_ += static_cast<std::uint64_t>(wrote);
    }
    if (watching_ && reached_ >= started_ + kStep) {
        startWriteback(fd_, started_, reached_ - started_);
        started_ = reached_;
    }
    return true;
}

void WriteStream::open(const std::string& name, std::ios::openmode mode, bool writeback)
{
    if (!buf_.open(name, mode | std::ios::out)) {
        setstate(std::ios::failbit);
        return;
    }
    clear();
    if (writeback)
        buf_.watch();
}

void WriteStream::take(int fd, bool writeback, bool owned)
{
    if (fd < 0) {
        // A failed close of an earlier file is of no concern here: the
        // stream stays closed and failed.
        (void)buf_.close();
        setstate(std::ios::failbit);
        return;
    }
    buf_.adopt(fd, owned);
    clear();
    if (writeback)
        buf_.watch();
}

void WriteStream::close()
{
    // As std::ofstream, closing what is not open fails too.
    if (!buf_.is_open() || !buf_.close())
        setstate(std::ios::failbit);
}

} // namespace jx_lib
