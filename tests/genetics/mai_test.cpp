// The rotation scheme of maximum avoidance of inbreeding: the coefficients
// by generation, the receiving group of every group, and the printed
// summary and rotations. Expected fractions are worked out by hand from
// the scheme: with 2^k groups F first rises in generation k + 2.
#include "genetics/mai.h"

#include "support/console_checks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using vek::MAI;

TEST(MaiTest, ConstructorsDeriveTheCycleFromTheGroups)
{
    // Each row gives a scheme and the fields it should derive. The cycle is log2 of the groups
    // rounded down, so 8 gives 3 and 6 gives 2. In every row lastWithoutInbreeding is cycle + 1 (8
    // groups: 4), and one or no group gives a cycle of 0.
    struct Case {
        const char* label;
        MAI scheme;
        std::uint64_t generations, groups, cycle, last;
    };
    // Generations defaults to 3 unless the second argument sets it, as MAI(16, 5) shows.
    const Case cases[] = {
        {"default", MAI(), 3, 8, 3, 4},
        {"six groups truncate log2", MAI(6), 3, 6, 2, 3},
        {"sixteen groups, five generations", MAI(16, 5), 5, 16, 4, 5},
        {"two groups", MAI(2), 3, 2, 1, 2},
        {"one group has no cycle", MAI(1), 3, 1, 0, 1},
        {"no group has no cycle", MAI(0), 3, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.scheme.generations, c.generations);
        EXPECT_EQ(c.scheme.groups, c.groups);
        EXPECT_EQ(c.scheme.cycle, c.cycle);
        EXPECT_EQ(c.scheme.lastWithoutInbreeding, c.last);
    }
}

TEST(MaiTest, InbreedingByGeneration)
{
    // getFc and the free computeInbreedingMAI must agree on each row. F stays 0 up to generation
    // cycle + 1 and first reaches 1/2^(cycle + 2). It then rises by half that each generation: 8
    // groups (cycle 3) give 0 at generation 4, 1/32 at 5, 3/64 at 6 and 4/64 at 7.
    struct Case {
        std::uint64_t groups, generation;
        double f;
    };
    const Case cases[] = {
        {8, 0, 0.0},         {8, 1, 0.0},         {8, 4, 0.0},        {8, 5, 1.0 / 32},
        {8, 6, 3.0 / 64},    {8, 7, 1.0 / 16},    {6, 3, 0.0},        {6, 4, 1.0 / 16},
        {6, 5, 3.0 / 32},    {16, 5, 0.0},        {16, 6, 1.0 / 64},  {2, 3, 1.0 / 8},
        {1, 1, 0.0},         {1, 2, 1.0 / 4},     {1, 3, 3.0 / 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.groups) + " groups, generation " + std::to_string(c.generation));
        EXPECT_DOUBLE_EQ(MAI(c.groups).getFc(c.generation), c.f);
        EXPECT_DOUBLE_EQ(vek::computeInbreedingMAI(c.groups, c.generation), c.f);
    }
    EXPECT_DOUBLE_EQ(vek::computeInbreedingMAI(8, 6), 3.0 / 64);
}

TEST(MaiTest, ReceivingGroup)
{
    // The expected target is the group plus a step of 2^((generation - 1) mod cycle), wrapped back
    // into 1..groups. For 8 groups, group 5 in generation 3 gives 5 + 4 = 9, which wraps to 1.
    // With 6 groups the cycle of 2 makes generation 3 repeat generation 1's step.
    struct Case {
        std::uint64_t groups, group, generation, target;
    };
    const Case cases[] = {
        // 8 groups: steps 1, 2, 4, 1, ...
        {8, 8, 1, 1}, {8, 8, 2, 2}, {8, 8, 3, 4}, {8, 1, 1, 2}, {8, 1, 2, 3},
        {8, 1, 3, 5}, {8, 1, 4, 2}, {8, 5, 3, 1}, {8, 7, 2, 1},
        // 6 groups: steps 1, 2, 1, 2
        {6, 6, 1, 1}, {6, 6, 2, 2}, {6, 1, 1, 2}, {6, 1, 2, 3}, {6, 1, 3, 2}, {6, 1, 4, 3}, {6, 5, 2, 1},
        // No rotation without two groups.
        {1, 1, 1, 1}, {1, 1, 7, 1}, {0, 3, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.groups) + " groups, group " + std::to_string(c.group) + ", generation " +
                     std::to_string(c.generation));
        EXPECT_EQ(MAI(c.groups).disperse(c.group, c.generation), c.target);
    }
}

TEST(MaiTest, GenerationZeroKeepsEveryGroup)
{
    // Generation 0 takes no step, so each group maps to itself.
    const MAI scheme;
    for (std::uint64_t g = 1; g <= 8; ++g)
        EXPECT_EQ(scheme.disperse(g, 0), g);
}

// Every generation's rotation sends each group to a different group of the
// range, so no group is left without breeders.
TEST(MaiTest, EveryRotationIsAPermutationOfTheGroups)
{
    for (std::uint64_t n = 2; n <= 20; ++n) {
        const MAI scheme(n);
        for (std::uint64_t t = 0; t <= 12; ++t) {
            std::set<std::uint64_t> targets;
            for (std::uint64_t g = 1; g <= n; ++g) {
                const std::uint64_t target = scheme.disperse(g, t);
                EXPECT_GE(target, 1u) << n << " groups, generation " << t;
                EXPECT_LE(target, n) << n << " groups, generation " << t;
                targets.insert(target);
            }
            // There are n targets, each in 1..n and all distinct (set size n), so each group
            // receives exactly one group.
            EXPECT_EQ(targets.size(), n) << n << " groups, generation " << t;
        }
    }
}

TEST(MaiTest, InfoText)
{
    struct Case {
        std::uint64_t groups;
        const char* values;  // the lines after the heading
    };
    // F[min] is the first nonzero F (1/32 for 8 groups, at generation 5) and F rate is its rise
    // per generation (1/64). A single group gives 1/4 and 1/8.
    const Case cases[] = {
        {8, "Groups     : 8\nMAI cycle  : 3\nF[min]     : 0.03125\nF rate     : 0.015625\n"},
        {1, "Groups     : 1\nMAI cycle  : 0\nF[min]     : 0.25\nF rate     : 0.125\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        const MAI scheme(c.groups);
        vek_test::expectConsole([&] { scheme.info(); },
                                std::string("Information on MAI scheme\n-------------------------\n") + c.values);
    }
}

TEST(MaiTest, FutureRotations)
{
    // The default scheme lists three generations, with steps 1, 2 and 4.
    const MAI scheme;
    vek_test::expectConsole([&] { scheme.listFuture(); },
                            "GENERATION #1\n"
                            "group #1 => 2\ngroup #2 => 3\ngroup #3 => 4\ngroup #4 => 5\n"
                            "group #5 => 6\ngroup #6 => 7\ngroup #7 => 8\ngroup #8 => 1\n"
                            "GENERATION #2\n"
                            "group #1 => 3\ngroup #2 => 4\ngroup #3 => 5\ngroup #4 => 6\n"
                            "group #5 => 7\ngroup #6 => 8\ngroup #7 => 1\ngroup #8 => 2\n"
                            "GENERATION #3\n"
                            "group #1 => 5\ngroup #2 => 6\ngroup #3 => 7\ngroup #4 => 8\n"
                            "group #5 => 1\ngroup #6 => 2\ngroup #7 => 3\ngroup #8 => 4\n");
    const MAI six(6, 1);
    // listGenerationScheme prints one generation's rotation without a heading. Here it uses step 2
    // for six groups, even though the scheme was built with one generation.
    vek_test::expectConsole([&] { six.listGenerationScheme(2); },
                            "group #1 => 3\ngroup #2 => 4\ngroup #3 => 5\n"
                            "group #4 => 6\ngroup #5 => 1\ngroup #6 => 2\n");
}

TEST(MaiTest, OneOrNoGroupListsWithoutRotation)
{
    // One group is listed as sending to itself in each generation, and no group leaves only the
    // headings.
    const MAI single(1, 2);
    vek_test::expectConsole([&] { single.listFuture(); },
                            "GENERATION #1\ngroup #1 => 1\nGENERATION #2\ngroup #1 => 1\n");
    const MAI none(0, 2);
    vek_test::expectConsole([&] { none.listFuture(); }, "GENERATION #1\nGENERATION #2\n");
}

} // namespace
