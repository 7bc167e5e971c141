// IPv4 and IPv6 addresses over the platform's text-to-address conversions.
// The dotted-text check is done by hand: it is a fixed, tiny grammar.
#include "udf/net_address.h"

#include "udf/number_reader.h"
#include "udf/tokenizer.h"

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace jx_lib {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Formats a binary address in network byte order; "" when inet_ntop fails, and INET_ADDRSTRLEN
// holds the longest dotted form.
std::string ipv4Text(std::uint32_t value)
{
    in_addr binary{};
    binary.s_addr = value;
    char buffer[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &binary, buffer, sizeof buffer) == nullptr)
        return "";
    return buffer;
}

} // namespace

bool IPv4::validFormat(const std::string& text)
{
    int groups = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t digits = 0;
        // The limit lets a group reach four digits only so the next test can reject it:
        // "1234.1.1.1" fails there.
        while (i < text.size() && isDigit(text[i]) && digits < 4) {
            ++digits;
            ++i;
        }
        if (digits < 1 || digits > 3)
            return false;
        ++groups;
        if (i == text.size())
            return groups == 4;
        // A dot after the fourth group ("1.2.3.4.") or any other character fails.
        if (text[i] != '.' || groups == 4)
            return false;
        ++i;
    }
}

bool IPv4::set(const std::string& text)
{
    if (!validFormat(text))
        return false;
    in_addr binary{};
    // On any failure `address` and `blocks` stay unchanged; both are set only after both checks
    // pass.
    if (::inet_pton(AF_INET, text.c_str(), &binary) != 1)
        return false;
    address = binary.s_addr;
    textToBlocks(text);
    return true;
}

bool IPv4::set(std::uint32_t value)
{
    address = value;
    binaryToBlocks(value);
    return true;
}

void IPv4::textToBlocks(const std::string& text)
{
    blocks = {0, 0, 0, 0};
    Tokenizer pieces(text, ".");
    for (std::size_t b = 0; b < blocks.size() && b < pieces.count(); ++b) {
        // Only checked texts arrive here (three digits a block at most).
        unsigned value = 0;
        (void)leadingInteger(pieces.tokens[b], value);
        // Texts that reach this line through set have every part at most 255, so the mask changes
        // nothing for them.
        blocks[b] = static_cast<std::uint8_t>(value & 0xFFu);
    }
}

// The blocks come from the dotted text, so a failed conversion leaves them all 0.
void IPv4::binaryToBlocks(std::uint32_t value) { textToBlocks(ipv4Text(value)); }

int IPv4::blocksToBinary()
{
    std::string dotted;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (b > 0)
            dotted += '.';
        dotted += std::to_string(blocks[b]);
    }
    in_addr binary{};
    const int result = ::inet_pton(AF_INET, dotted.c_str(), &binary);
    if (result == 1)
        address = binary.s_addr;
    return result;
}

std::string IPv4::text() const { return ipv4Text(address); }

int IPv4::getLevel() const
{
    // Blocks {10, 1, 0, 0} give 1, and {10, 0, 0, 0} give 0.
    for (int b = 3; b >= 0; --b)
        if (blocks[static_cast<std::size_t>(b)] != 0)
            return b;
    return -1;
}

bool IPv6::set(const std::string& text)
{
    // The platform reads only up to a NUL; whatever follows it must not be
    // accepted unseen.
    if (text.find('\0') != std::string::npos)
        return false;
    in6_addr binary{};
    if (::inet_pton(AF_INET6, text.c_str(), &binary) != 1)
        return false;
    // in6_addr and `address` are both 16 bytes in network byte order, so a plain copy converts
    // between them.
    std::memcpy(address.data(), &binary, address.size());
    return true;
}

std::string IPv6::text() const
{
    in6_addr binary{};
    std::memcpy(&binary, address.data(), address.size());
    char buffer[INET6_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET6, &binary, buffer, sizeof buffer) == nullptr)
        return "";
    return buffer;
}

} // namespace jx_lib
