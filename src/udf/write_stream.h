// The output stream of WriteFile: a match of std::ofstream over a file
// descriptor, which it opens by name or takes over from whoever made the
// file (a part file hands over the descriptor it was made with), and whose
// file can have the system write its bytes to the disk while they come, a
// step at a time, so that the sync of a large file at its commit finds
// little left to write and the writer does not wait for the whole file at
// its end.
#pragma once

#include <cstdint>
#include <ios>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace jx_lib {

// An output buffer over one file descriptor that, while it watches its
// file, asks the system to start writing each further step of the bytes
// that reached the file (startWriteback). Only the writing starts early:
// the bytes are sure to be on the disk after a sync, as before.
class WritebackFileBuf : public std::streambuf {
public:
    // Bytes that reach the file between two requests: few requests for a
    // large file, and the disk busy long before its end.
    static constexpr std::uint64_t kStep = std::uint64_t{8} << 20;

    WritebackFileBuf() = default;
    WritebackFileBuf(const WritebackFileBuf&) = delete;
    WritebackFileBuf& operator=(const WritebackFileBuf&) = delete;
    // Closes an open file; a failure has no one to hear it.
    ~WritebackFileBuf() override;

    // Opens `name` for writing as std::filebuf does for `mode`: appending
    // with std::ios::app, else from empty (made with 0666 less the umask).
    // False, with errno set, when it cannot be opened. An open file is
    // closed first.
    [[nodiscard]] bool open(const std::string& name, std::ios::openmode mode);
    // Writes into `fd`, open for writing at the start of an empty file; an
    // open file is closed first. With `owned` close closes it too, else it
    // stays open for whoever lent it (a part file keeps its own, with its
    // lock, until its commit).
    void adopt(int fd, bool owned);
    bool is_open() const { return fd_ >= 0; }
    // Writes what is held and closes the descriptor. False, with errno set,
    // when that or any write since the opening failed; true when nothing
    // was open.
    [[nodiscard]] bool close();
    // Watches the file from its start (one opened from empty).
    void watch() { watching_ = true; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

private:
    // Hands the held bytes to the file; false, with errno set, when the
    // system refuses them.
    bool drain();
    // Hands `count` bytes to the file whole; false, with errno set and the
    // failure kept, when the system refuses them.
    bool put(const char* bytes, std::size_t count);
    void reset();

    std::vector<char> buffer_;      // what waits for the file; empty while no file is open
    int fd_ = -1;                   // the file; -1 while none is open
    bool owned_ = false;            // close closes fd_; false for a lent descriptor
    int error_ = 0;                 // errno of the first write refused; 0 for none
    bool watching_ = false;         // each step that reaches the file has its writing started
    std::uint64_t reached_ = 0;     // bytes that reached the file
    std::uint64_t started_ = 0;     // the file's first bytes whose writing has been asked for
};

// std::ofstream's match over a WritebackFileBuf.
class WriteStream : public std::ostream {
public:
    WriteStream() : std::ostream(&buf_) {}

    // Opens `name` as std::ofstream::open does: failbit when it cannot be
    // opened, the state cleared when it is. With `writeback` (for a file
    // opened from empty) each further step written has its writing started.
    void open(const std::string& name, std::ios::openmode mode, bool writeback = false);
    // Writes into `fd`, open for writing at the start of an empty file,
    // which the stream now owns and closes: the state cleared, and with
    // `writeback` each further step written has its writing started. A
    // descriptor -1 leaves the stream closed, with failbit.
    void adopt(int fd, bool writeback = false) { take(fd, writeback, true); }
    // The same for a descriptor lent to the stream: close leaves it open
    // for its owner (a part file, which syncs and commits through it).
    void borrow(int fd, bool writeback = false) { take(fd, writeback, false); }
    bool is_open() const { return buf_.is_open(); }
    // Flushes and closes the file; failbit when either fails.
    void close();

private:
    void take(int fd, bool writeback, bool owned);

    WritebackFileBuf buf_;
};

} // namespace jx_lib
