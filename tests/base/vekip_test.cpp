// Deme ids between text, blocks and the packed number: the table of texts
// read whole or refused whole, and the binary form's round trip.
#include "base/vekip.h"

#include <gtest/gtest.h>

#include <string>

using namespace vek;

// set splits the text at dots into up to eight decimal blocks, the first becoming the top byte of
// the packed number, as 300 → 44LL << 56 shows. A block above 255 keeps its low byte, a number
// beyond 64 bits gives 255, and blocks past the eighth are dropped unread. The level is the index
// of the last nonzero block, or -1 when every block is zero.
TEST(DemeId, TextsAreReadWholeOrRefusedWhole)
{
    // For each text: whether set accepts it, the blocks it leaves, the packed number, the level
    // and the refusal reason.
    struct {
        std::string text;
        bool ok;
        std::string asText;  // after set; all zero when refused
        long long binary;
        int level;
        std::string why;     // the reason given for a refusal
    } cases[] = {
        {"3.1", true, "3.1.0.0.0.0.0.0", 216454257090494464LL, 1, ""},
        {"1.0.0.0.0.0.0.5", true, "1.0.0.0.0.0.0.5", 72057594037927941LL, 7, ""},
        {"", true, "0.0.0.0.0.0.0.0", 0, -1, ""},
        {"0", true, "0.0.0.0.0.0.0.0", 0, -1, ""},
        {"3.", true, "3.0.0.0.0.0.0.0", 216172782113783808LL, 0, ""},
        {"300", true, "44.0.0.0.0.0.0.0", 44LL << 56, 0, ""},
        {"99999999999999999999", true, "255.0.0.0.0.0.0.0", -72057594037927936LL, 0, ""},
        {"128.0.0.0.0.0.0.1", true, "128.0.0.0.0.0.0.1", -9223372036854775807LL, 7, ""},
        {"9.8.7.6.5.4.3.2.1", true, "9.8.7.6.5.4.3.2", 650777868590383874LL, 7, ""},
        {"1.2.3.4.5.6.7.8.x", true, "1.2.3.4.5.6.7.8", 72623859790382856LL, 7, ""},
        {"3..1", false, "0.0.0.0.0.0.0.0", 0, -1, "block \"\" is not a number"},
        {".", false, "0.0.0.0.0.0.0.0", 0, -1, "block \"\" is not a number"},
        {"3.x.1", false, "0.0.0.0.0.0.0.0", 0, -1, "block \"x\" is not a number"},
        {"Europe", false, "0.0.0.0.0.0.0.0", 0, -1, "block \"Europe\" is not a number"},
        {"-1", false, "0.0.0.0.0.0.0.0", 0, -1, "block \"-1\" is not a number"},
        {" 3", false, "0.0.0.0.0.0.0.0", 0, -1, "block \" 3\" is not a number"},
        {"3.1e2", false, "0.0.0.0.0.0.0.0", 0, -1, "block \"1e2\" is not a number"},
    };
    for (const auto& c : cases) {
        // A refused text must leave every block zero and a quoted reason naming the first
        // unreadable block, such as an empty block, a sign, a blank or an exponent.
        DemeID deme;
        deme.set(7LL);  // a refusal must not leave the old blocks behind
        std::string why;
        EXPECT_EQ(deme.set(c.text, why), c.ok) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
        EXPECT_EQ(deme.text(), c.asText) << c.text;
        EXPECT_EQ(deme.binary(), c.binary) << c.text;
        EXPECT_EQ(deme.getLevel(), c.level) << c.text;
    }
}

// set(long long) followed by binary() returns the same number, and the text of the id parses back
// to it. Negative numbers are included.
TEST(DemeId, BinaryFormIsTheExactInverse)
{
    // The lowest value is written as -9223372036854775807 - 1 because 9223372036854775808 does not
    // fit in a long long literal.
    for (const long long binary : {0LL, 1LL, -1LL, 216454257090494464LL, -9223372036854775807LL - 1}) {
        DemeID deme;
        deme.set(binary);
        EXPECT_EQ(deme.binary(), binary);
        DemeID again;
        ASSERT_TRUE(again.set(deme.text()));
        EXPECT_EQ(again.binary(), binary);
    }
}

// isSubMember(outer, inner) holds when the blocks of inner agree with those of outer up to outer's
// level. A deeper outer is therefore not contained in a shallower inner.
TEST(DemeId, SubMembersAgreeUpToTheOuterLevel)
{
    struct {
        std::string outer;
        std::string inner;
        bool expected;
    } cases[] = {
        {"3", "3.1.5", true},
        {"3.1", "3.1.5", true},
        {"3.1", "3.2", false},
        {"3.1.5", "3", false},
        {"0", "3.1.5", true},
        {"", "7", true},
        {"3.1", "3.1", true},
        // A bad text contains nothing, not even itself, and never every deme.
        {"3.x", "3.1", false},
        {"0.x", "3.1", false},
        {"3", "3.x", false},
        {"3.x", "3.x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSubMember(c.outer, c.inner), c.expected) << c.outer << " / " << c.inner;
        DemeID outer;
        DemeID inner;
        // The binary overload is checked only for pairs whose texts both parse and differ.
        if (outer.set(c.outer) && inner.set(c.inner) && c.outer != c.inner) {
            EXPECT_EQ(isSubMember(outer.binary(), inner.binary()), c.expected) << c.outer << " / " << c.inner;
        }
    }
}
