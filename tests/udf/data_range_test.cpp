// Membership of a value in a range under the four bracket kinds, for the
// two instantiations the system uses.
#include "udf/data_range.h"

#include <gtest/gtest.h>

using namespace jx_lib;

// After setRange(1, 5), '(' or ')' leaves that bound out and '[' or ']' takes it in; 0 and 6 lie
// outside under any kind. A kind string that is not exactly one of the four two-character forms
// gives false even for the inner value 3. That covers a blank inside, an empty string, a single
// bracket, the reversed "][" and a trailing blank.
TEST(DataRange, BracketKindsOnTheBounds)
{
    DataRange<unsigned> r;
    r.setRange(1, 5);
    EXPECT_EQ(r.getLower(), 1u);
    EXPECT_EQ(r.getUpper(), 5u);
    struct {
        unsigned value;
        const char* kind;
        bool expected;
    } cases[] = {
        {5, "(]", true},  {5, "()", false}, {5, "[)", false}, {5, "[]", true},
        {1, "(]", false}, {1, "()", false}, {1, "[)", true},  {1, "[]", true},
        {3, "()", true},  {3, "(]", true},  {3, "[)", true},  {3, "[]", true},
        {0, "[]", false}, {6, "[]", false},
        {3, "( ]", false}, {3, "", false}, {3, "[", false}, {3, "][", false}, {3, "[] ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.isInRange(c.value, c.kind), c.expected) << c.value << " " << c.kind;
}

// With lower 5 set above upper 1, no value counts as inside under any kind, the two bounds
// included.
TEST(DataRange, ReversedOrEmptyRanges)
{
    DataRange<double> reversed;
    reversed.setLower(5.0);
    reversed.setUpper(1.0);
    for (const char* kind : {"()", "(]", "[)", "[]"}) {
        EXPECT_FALSE(reversed.isInRange(3.0, kind)) << kind;
        EXPECT_FALSE(reversed.isInRange(5.0, kind)) << kind;
        EXPECT_FALSE(reversed.isInRange(1.0, kind)) << kind;
    }
    // A range of the single point 2 holds 2 only when both ends are closed.
    DataRange<double> point(2.0, 2.0);
    EXPECT_TRUE(point.isInRange(2.0, "[]"));
    EXPECT_FALSE(point.isInRange(2.0, "[)"));
    EXPECT_FALSE(point.isInRange(2.0, "()"));

    // A range that was never set has both bounds at 0.
    DataRange<double> unset;
    EXPECT_EQ(unset.getLower(), 0.0);
    EXPECT_EQ(unset.getUpper(), 0.0);
}
