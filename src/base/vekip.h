// Deme ids: the address of a region, sub-region or institution as eight
// blocks of 0-255, written "3.1.0.0.0.0.0.0" and packed into one signed
// 64-bit number (block 0 most significant), which is what events store as
// their location. A text id is read whole or not at all: a block that is
// not a decimal number refuses the text, so a typo never becomes the
// all-zero id that stands for "every deme".
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vek {

class DemeID {
public:
    DemeID() = default;  // all blocks 0

    // Reads a dotted text: block i takes the decimal field i (its low 8 bits)
    // for the first eight fields; further fields are ignored, missing ones
    // leave 0; the empty text is the all-zero id. False, with every block 0,
    // when some field is empty or not made of decimal digits only; `why`
    // then names that field. Prints nothing.
    [[nodiscard]] bool set(const std::string& text);
    [[nodiscard]] bool set(const std::string& text, std::string& why);
    // The eight bytes of the number, most significant first; the exact
    // inverse of binary().
    void set(long long binary);
    [[nodiscard]] bool textToBlocks(const std::string& text) { return set(text); }
    void binaryToBlocks(long long binary) { set(binary); }
    void resetBlocks() { blocks.fill(0); }

    // Always eight numbers: "3.1.0.0.0.0.0.0".
    std::string text() const;
    // Sum of block i times 256^(7-i), modulo 2^64.
    long long binary() const;
    // Index of the last non-zero block (0..7); -1 when all are 0.
    int getLevel() const;

    std::array<std::uint8_t, 8> blocks{};  // block 0 first; all 0 = no deme
};

// Whether deme b lies in deme a: a equals b, or b agrees with a in every
// block up to a's level (an a of level -1 contains every deme).
bool isSubMember(long long a, long long b);
// The same on texts; equal texts are true. False when either text is no
// valid deme id, so a bad text never contains a whole level.
bool isSubMember(const std::string& a, const std::string& b);

} // namespace vek
