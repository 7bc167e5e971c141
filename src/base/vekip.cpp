// Conversions of deme ids between the dotted text, the eight blocks and the
// packed 64-bit number. A block's digits are folded modulo 256 as they are
// read, so any length of digits gives the low 8 bits of the number without
// overflow or exception ("300" is 44).
#include "base/vekip.h"

#include "udf/tokenizer.h"

namespace vek {

namespace {

// The block value of a field of decimal digits; false for anything else.
bool readBlock(const std::string& field, std::uint8_t& block)
{
    if (field.empty())
        return false;
    unsigned value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return false;
        value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xFFu;
    }
    block = static_cast<std::uint8_t>(value);
    return true;
}

} // namespace

bool DemeID::set(const std::string& text)
{
    std::string why;
    return set(text, why);
}

bool DemeID::set(const std::string& text, std::string& why)
{
    resetBlocks();
    if (text.empty())
        return true;
    const jx_lib::Tokenizer fields(text, ".");
    std::array<std::uint8_t, 8> read{};
    for (std::size_t i = 0; i < fields.count() && i < read.size(); ++i) {
        const std::string field = fields.getToken(i);
        if (!readBlock(field, read[i])) {
            why = "block \"" + field + "\" is not a number";
            return false;
        }
    }
    blocks = read;
    return true;
}

void DemeID::set(long long binary)
{
    auto bits = static_cast<std::uint64_t>(binary);
    for (std::size_t i = blocks.size(); i-- > 0;) {
        blocks[i] = static_cast<std::uint8_t>(bits & 0xFFu);
        bits >>= 8;
    }
}

std::string DemeID::text() const
{
    std::string out;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            out += '.';
        out += std::to_string(blocks[i]);
    }
    return out;
}

long long DemeID::binary() const
{
    std::uint64_t bits = 0;
    for (const std::uint8_t block : blocks)
        bits = (bits << 8) | block;
    return static_cast<long long>(bits);
}

int DemeID::getLevel() const
{
    for (int i = static_cast<int>(blocks.size()) - 1; i >= 0; --i)
        if (blocks[static_cast<std::size_t>(i)] != 0)
            return i;
    return -1;
}

namespace {

bool containsBlocks(const DemeID& a, const DemeID& b)
{
    const int level = a.getLevel();
    for (int i = 0; i <= level; ++i)
        if (a.blocks[static_cast<std::size_t>(i)] != b.blocks[static_cast<std::size_t>(i)])
            return false;
    return true;
}

} // namespace

bool isSubMember(long long a, long long b)
{
    if (a == b)
        return true;
    DemeID first;
    DemeID second;
    first.set(a);
    second.set(b);
    return containsBlocks(first, second);
}

bool isSubMember(const std::string& a, const std::string& b)
{
    DemeID first;
    DemeID second;
    if (!first.set(a) || !second.set(b))
        return false;
    return a == b || containsBlocks(first, second);
}

} // namespace vek
