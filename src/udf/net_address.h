// Internet addresses in the binary form of the platform's socket interface,
// converted from and to dotted (IPv4) or colon (IPv6) text. An IPv4 address
// also keeps its four dotted numbers ("blocks") and can tell how many of
// them are significant.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace jx_lib {

class IPv4 {
public:
    // Stores the address of dotted text. False, storing nothing, when the
    // text is not four groups of one to three digits joined by single dots,
    // or when the platform rejects it (a part above 255, a leading zero).
    // Prints nothing.
    [[nodiscard]] bool set(const std::string& text);
    // Stores a binary address (network byte order) and derives the blocks.
    bool set(std::uint32_t value);

    // Whether the whole text is four groups of one to three decimal digits
    // separated by single dots.
    static bool validFormat(const std::string& text);

    // Blocks 0, 0, 0, 0, then each of the first four "."-separated pieces
    // read as a decimal number (its low 8 bits); a piece without digits is 0.
    void textToBlocks(const std::string& text);
    // The blocks of a binary address (network byte order).
    void binaryToBlocks(std::uint32_t value);
    // Sets the binary address from the blocks; the platform conversion's
    // result, 1 on success.
    int blocksToBinary();

    // The binary address as dotted-decimal text.
    std::string text() const;
    // Index (0 to 3) of the last non-zero block; -1 when all are zero.
    int getLevel() const;

    std::uint32_t address = 0;             // binary address, network byte order; 0 for none
    std::array<std::uint8_t, 4> blocks{};  // dotted parts from left to right; all 0 for none
};

class IPv6 {
public:
    // Stores the address of IPv6 text; false, storing nothing, when the
    // platform rejects the text or it holds a NUL. Prints nothing.
    [[nodiscard]] bool set(const std::string& text);
    // The address in the platform's canonical text form.
    std::string text() const;

    std::array<std::uint8_t, 16> address{};  // binary address, network byte order; all 0 for none
};

} // namespace jx_lib
