// IPv4 and IPv6 addresses: the dotted-text check, the platform conversion,
// the blocks and their significance level.
#include "udf/net_address.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

using namespace jx_lib;

namespace {

using Blocks = std::array<std::uint8_t, 4>;

} // namespace

TEST(IPv4, SetFromText)
{
    struct {
        const char* text;
        bool ok;
        Blocks blocks;
        int level;
    } cases[] = {
        {"10.0.0.1", true, {10, 0, 0, 1}, 3},
        {"10.1.0.0", true, {10, 1, 0, 0}, 1},
        {"0.0.0.0", true, {0, 0, 0, 0}, -1},
        {"255.255.255.255", true, {255, 255, 255, 255}, 3},
        {"192.168.0.0", true, {192, 168, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        IPv4 ip;
        EXPECT_EQ(ip.set(std::string(c.text)), c.ok) << c.text;
        EXPECT_EQ(ip.blocks, c.blocks) << c.text;
        EXPECT_EQ(ip.getLevel(), c.level) << c.text;
        EXPECT_EQ(ip.text(), c.text) << c.text;
    }
}

TEST(IPv4, RejectedTextStoresNothing)
{
    const char* bad[] = {
        "1.1.1.256",   // passes the format, rejected by the conversion
        "1.1.1",       // three parts
        "1.1.1.1.1",   // five parts
        "1.1.1.1234",  // four digits
        "1..1.1",      // empty part
        "1.1.1.1.",    // trailing dot
        ".1.1.1",      // leading dot
        " 1.1.1.1",    // blank
        "1.1.1.1 ",
        "a.b.c.d",
        "",
        "::1",
    };
    for (const char* text : bad) {
        IPv4 ip;
        ASSERT_TRUE(ip.set(std::string("10.0.0.7")));
        EXPECT_FALSE(ip.set(std::string(text))) << '"' << text << '"';
        EXPECT_EQ(ip.text(), "10.0.0.7") << '"' << text << '"';
        EXPECT_EQ(ip.blocks, (Blocks{10, 0, 0, 7})) << '"' << text << '"';
    }
}

TEST(IPv4, ValidFormat)
{
    EXPECT_TRUE(IPv4::validFormat("1.1.1.256"));
    EXPECT_TRUE(IPv4::validFormat("999.0.00.1"));
    EXPECT_FALSE(IPv4::validFormat("1.1.1"));
    EXPECT_FALSE(IPv4::validFormat("1.1.1.1.1"));
    EXPECT_FALSE(IPv4::validFormat("1.1.1.+1"));
    // The explicit length 8 keeps the trailing NUL in the string, so a check that stopped at the
    // first NUL would wrongly accept it.
    EXPECT_FALSE(IPv4::validFormat(std::string("1.1.1.1\0", 8)));
    EXPECT_FALSE(IPv4::validFormat(std::string(100000, '1')));
}

TEST(IPv4, BinaryValueAndBlocks)
{
    const unsigned char bytes[4] = {10, 0, 0, 7};
    std::uint32_t value = 0;
    // Copying the bytes in memory order makes the test independent of host endianness: the first
    // byte in memory must become the first block, 10.
    std::memcpy(&value, bytes, sizeof value);
    IPv4 ip;
    EXPECT_TRUE(ip.set(value));
    EXPECT_EQ(ip.text(), "10.0.0.7");
    EXPECT_EQ(ip.blocks, (Blocks{10, 0, 0, 7}));
    EXPECT_EQ(ip.address, value);

    // Blocks written directly must be turned into the binary value and text by blocksToBinary(),
    // which returns 1 here; level 2 because block 2 (5) is the last nonzero one.
    ip.blocks = {172, 16, 5, 0};
    EXPECT_EQ(ip.blocksToBinary(), 1);
    EXPECT_EQ(ip.text(), "172.16.5.0");
    EXPECT_EQ(ip.getLevel(), 2);

    // textToBlocks() is lenient: missing parts become 0, parts after the fourth are dropped and a
    // non-numeric part reads as 0.
    ip.textToBlocks("1.2");
    EXPECT_EQ(ip.blocks, (Blocks{1, 2, 0, 0})) << "missing parts are 0";
    ip.textToBlocks("1.2.3.4.5.6");
    EXPECT_EQ(ip.blocks, (Blocks{1, 2, 3, 4})) << "parts after the fourth are ignored";
    ip.textToBlocks("x.7");
    EXPECT_EQ(ip.blocks, (Blocks{0, 7, 0, 0}));
}

TEST(IPv6, SetAndText)
{
    struct {
        std::string text;
        bool ok;
        const char* canonical;
    } cases[] = {
        {"::1", true, "::1"},
        {"2001:0DB8:0000:0000:0000:0000:0000:0001", true, "2001:db8::1"},
        {"fe80::1:0:0:2", true, "fe80::1:0:0:2"},
        {"::ffff:10.0.0.1", true, "::ffff:10.0.0.1"},
        {"1::2::3", false, "::1"},
        {"10.0.0.1", false, "::1"},
        {"", false, "::1"},
        {std::string("::2\0junk", 8), false, "::1"},
    };
    for (const auto& c : cases) {
        IPv6 ip;
        // Every case starts from "::1", so a refused text must still print "::1"; accepted ones
        // print compressed and lower case, with an IPv4-mapped tail kept dotted.
        ASSERT_TRUE(ip.set("::1"));
        EXPECT_EQ(ip.set(c.text), c.ok) << c.text;
        EXPECT_EQ(ip.text(), c.canonical) << c.text;
    }
    // A default IPv6 is all zeros, which prints as "::".
    EXPECT_EQ(IPv6().text(), "::");
}
