// The output stream of WriteFile: a match of std::ofstream whose file can
// have the system write its bytes to the disk while they come, a step at a
// time, so that the sync of a large file at its commit finds little left
// to write and the writer does not wait for the whole file at its end.
#pragma once

#include <cstdint>
#include <fstream>
#include <ios>
#include <ostream>
#include <string>

namespace jx_lib {

// A file buffer that, while it watches its file, asks the system to start
// writing each further step of the bytes that reached the file
// (startWriteback). Only the writing starts early: the bytes are sure to be
// on the disk after a sync, as before.
class WritebackFileBuf : public std::filebuf {
public:
    // Bytes that reach the file between two requests: few requests for a
    // large file, and the disk busy long before its end.
    static constexpr std::uint64_t kStep = std::uint64_t{8} << 20;

    WritebackFileBuf() = default;
    WritebackFileBuf(const WritebackFileBuf&) = delete;
    WritebackFileBuf& operator=(const WritebackFileBuf&) = delete;
    ~WritebackFileBuf() override;

    // Watches the file just opened from empty under `name`.
    void watch(const std::string& name);
    // Stops watching; the file stays open.
    void unwatch();

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    void handedOver(std::uint64_t bytes);

    std::string name_;           // the watched file; "" when none is watched
    int fd_ = -1;                // name_ opened for the requests once a step is passed; -1 before
    std::uint64_t unseen_ = 0;   // bytes handed over since the file's size was last read (at least what reached the file since)
    std::uint64_t started_ = 0;  // the file's first bytes whose writing has been asked for
};

// std::ofstream's match over a WritebackFileBuf.
class WriteStream : public std::ostream {
public:
    WriteStream() : std::ostream(&buf_) {}

    // Opens `name` as std::ofstream::open does: failbit when it cannot be
    // opened, the state cleared when it is. With `writeback` (for a file
    // opened from empty) each further step written has its writing started.
    void open(const std::string& name, std::ios::openmode mode, bool writeback = false);
    bool is_open() const { return buf_.is_open(); }
    // Flushes and closes the file; failbit when either fails.
    void close();

private:
    WritebackFileBuf buf_;
};

} // namespace jx_lib
