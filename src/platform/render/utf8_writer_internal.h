// The decoders' output, used only inside platform/render: letters written
// as UTF-8 straight into a string's buffer. A page of 100 MB is tens of
// millions of letters, and appending them a byte at a time costs a check
// of the string's size and capacity for every byte; here one check of the
// room left serves a whole letter, or a whole run of bytes.
//
// Room for the most the decoder can write is reserved once, up front, but
// the string is lengthened into it a piece at a time (utf8_writer.cpp):
// memory not yet touched takes none, so a page's copy holds about what it
// writes, never the bound, and is never moved while it grows.
#pragma once

#include <cstddef>
#include <string>

namespace jx_lib {

class Utf8Writer {
public:
    // Writes after what out holds, room for `bound` bytes reserved; more
    // than that is still written, the string then growing as it must.
    Utf8Writer(std::string& out, std::size_t bound) : out_(out)
    {
        const std::size_t held = out_.size();
        out_.reserve(held + bound);
        at_ = end_ = out_.data() + held;
    }

    // Leaves out holding what was written, and no more.
    ~Utf8Writer() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }

    Utf8Writer(const Utf8Writer&) = delete;
    Utf8Writer& operator=(const Utf8Writer&) = delete;

    // A Unicode scalar value (up to U+10FFFF).
    void letter(char32_t code)
    {
        if (end_ - at_ < 4)
            grow(4);
        // Through a copy of the pointer: a store through a char may change
        // any member, and each would have to be read again.
        char* at = at_;
        if (code < 0x80) {
            at[0] = static_cast<char>(code);
            at_ = at + 1;
        } else if (code < 0x800) {
            at[0] = static_cast<char>(0xC0 | (code >> 6));
            at[1] = static_cast<char>(0x80 | (code & 0x3F));
            at_ = at + 2;
        } else if (code < 0x10000) {
            at[0] = static_cast<char>(0xE0 | (code >> 12));
            at[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            at[2] = static_cast<char>(0x80 | (code & 0x3F));
            at_ = at + 3;
        } else {
            at[0] = static_cast<char>(0xF0 | (code >> 18));
            at[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            at[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            at[3] = static_cast<char>(0x80 | (code & 0x3F));
            at_ = at + 4;
        }
    }

    // Room for `size` bytes: the caller writes up to that many from the
    // pointer returned, then says where it stopped (wrote).
    char* room(std::size_t size)
    {
        if (static_cast<std::size_t>(end_ - at_) < size)
            grow(size);
        return at_;
    }
    void wrote(char* end) { at_ = end; }

private:
    // Lengthens the string by a piece, at least `size` bytes past what is
    // written, within the reserved room while it lasts. Out of line, so
    // that what runs for every letter stays small.
    void grow(std::size_t size);

    std::string& out_;
    char* at_ = nullptr;   // where the next byte goes
    char* end_ = nullptr;  // the end of the room the string has been lengthened to
};

} // namespace jx_lib
