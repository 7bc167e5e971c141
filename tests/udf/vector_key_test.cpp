// The byte-order comparison used for sorted word and token lists.
#include "udf/vector_key.h"

#include <gtest/gtest.h>

#include <string>

using namespace jx_lib;

TEST(VectorKey, PlainByteOrder)
{
    const vector_key<std::string> less;
    struct {
        std::string a;
        std::string b;
        bool expected;
    } cases[] = {
        {"B", "a", true},
        {"a", "B", false},
        {"ORDER", "ORDERS", true},
        {"ORDERS", "ORDER", false},
        {"", "A", true},
        {"", "", false},
        {"KEY", "KEY", false},
        {"END-EXEC", "END_", true},
        {"Z", "\xC3\xA9", true},  // bytes above 127 are compared as unsigned
        {"\xC3\xA9", "Z", false},
        {std::string("a\0b", 3), std::string("a\0c", 3), true},  // NUL is an ordinary byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(less(c.a, c.b), c.expected) << '"' << c.a << "\" < \"" << c.b << '"';

    const vector_key<int> intLess;
    EXPECT_TRUE(intLess(-1, 2));
    EXPECT_FALSE(intLess(2, 2));
}
