// Tests of the one-way analysis of variance: grouping by exact x, the
// group sums and the anova table against an independent implementation,
// the refusal of empty tables, degenerate tables, the listings, the
// console report and the export of the groups.
#include "stat/anova.h"

#include "stat/distributions.h"

#include "stat_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace jx_lib;
using stat_test::addGroups;
using stat_test::expectConsole;
using stat_test::expectRefusal;
using stat_test::Group;
using stat_test::kDoubleRule;
using stat_test::kSingleRule;
using vek_test::capture;

namespace {

// Group 1 holds 2 and 4, group 2 holds 6 and 8: sums 6 and 14, grand total 20, N = 4.
const std::vector<Group> kTwoByTwo{{1, {2, 4}}, {2, {6, 8}}};
// The groups hold 3, 4, 2 and 5 observations, so N = 14, a = 4 and the group sizes differ.
const std::vector<Group> kUnequal{{1, {10.2, 11.1, 9.8}},
                                  {2, {12.5, 13.0, 12.1, 13.4}},
                                  {3, {9.0, 8.7}},
                                  {4, {11.5, 12.2, 11.9, 10.8, 11.0}}};

// std::to_string prints ids with six decimals, so 1.0 and 1.0000000001 both show as "1.000000";
// the bracket holds the size of each group's values.
std::string groupIds(const SingleAnova& a)
{
    std::string text;
    for (unsigned long i = 0; i < a.getGroupCount(); ++i) {
        const anova_group& g = a.getGroupAt(i);
        text += std::to_string(g.id) + "[" + std::to_string(g.values.size()) + "] ";
    }
    return text;
}

} // namespace

// F and its upper probability from scipy.stats.f_oneway; the sums of
// squares, n0, s2A and r_i from numpy sums of the same groups; the
// two-by-two case also by hand.
TEST(SingleAnova, TableMatchesReference)
{
    // Each row gives the inputs, the expected counts and sums of squares, F with its upper
    // probability, n0, the added variance component, r_i, the three degrees of freedom, and
    // whether the group sizes are equal.
    struct Case {
        const char* label;
        std::vector<Group> groups;
        unsigned long a;
        long long N;
        double SSamong, SSwithin, SStotal, F, upperP, n0, s2A, ri;
        unsigned long dfAmong, dfWithin, dfTotal;
        bool equal;
    } cases[] = {
        {"two groups of two", kTwoByTwo, 2, 4, 16, 4, 20, 8, 0.10557280900008414, 2, 7, 0.7777777777777778, 1, 2, 3,
         true},
        {"four unequal groups", kUnequal, 4, 14, 23.11890476190456, 3.2896666666667898, 26.40857142857135,
         23.425782512822778, 7.686142701337425e-05, 3.380952380952381, 2.1820286384976293, 0.8689895333575094, 3,
         10, 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SingleAnova a;
        addGroups(a, c.groups);
        ASSERT_TRUE(a.createSeries());
        ASSERT_TRUE(a.analyse());
        const anova_stat& s = a.getAnovaResult();
        EXPECT_EQ(s.groups, c.a);
        EXPECT_EQ(s.N, c.N);
        EXPECT_EQ(s.among.df, c.dfAmong);
        EXPECT_EQ(s.within.df, c.dfWithin);
        EXPECT_EQ(s.total.df, c.dfTotal);
        EXPECT_NEAR(s.among.SS, c.SSamong, 1e-9);
        EXPECT_NEAR(s.within.SS, c.SSwithin, 1e-9);
        EXPECT_NEAR(s.total.SS, c.SStotal, 1e-9);
        EXPECT_NEAR(s.among.MS, c.SSamong / c.dfAmong, 1e-9);
        EXPECT_NEAR(s.within.MS, c.SSwithin / c.dfWithin, 1e-9);
        EXPECT_NEAR(s.among.F, c.F, 1e-9);
        // F_Prob gives the lower probability, so one minus it is compared with the reference upper
        // tail.
        EXPECT_NEAR(1.0 - F_Prob(s.among.F, s.among.df, s.within.df), c.upperP, 1e-6);
        EXPECT_NEAR(s.n0, c.n0, 1e-12);
        EXPECT_NEAR(s.addedVariance, c.s2A, 1e-9);
        // As this code defines it, expected MS among is the added component plus MS within, not n0
        // times the component: for two by two, 7 + 2 = 9.
        EXPECT_NEAR(s.among.expectedMS, c.s2A + c.SSwithin / c.dfWithin, 1e-9);
        EXPECT_NEAR(s.within.expectedMS, c.SSwithin / c.dfWithin, 1e-9);
        EXPECT_NEAR(s.intraclassCorrelation, c.ri, 1e-12);
        // The arithmetic mean sample size is N / a: 4 / 2 = 2, and 14 / 4 = 3.5.
        EXPECT_NEAR(s.meanSampleSize, static_cast<double>(c.N) / c.a, 1e-12);
        EXPECT_EQ(a.isEqual(), c.equal);
    }
}

// Group 1: sum 6, mean 3, sum of squared observations 4 + 16 = 20, sum of squares 20 - 36/2 = 2,
// variance 2 / (2 - 1) = 2. Overall, CT = 20² / 4 = 100, and the sum of squared group totals, each
// divided by n, is 36/2 + 196/2 = 116.
TEST(SingleAnova, GroupSumsByHand)
{
    SingleAnova a;
    addGroups(a, kTwoByTwo);
    ASSERT_TRUE(a.createSeries());
    ASSERT_TRUE(a.analyse());
    // Identical results after a second analyse show that each run recomputes the sums rather than
    // adding to them.
    ASSERT_TRUE(a.analyse());  // a second analysis must not accumulate
    struct Expected {
        double id;
        long long n;
        double sum, mean, sumSq, ss, variance;
    } groups[] = {{1, 2, 6, 3, 20, 2, 2}, {2, 2, 14, 7, 100, 2, 2}};
    ASSERT_EQ(a.getGroupCount(), 2u);
    for (unsigned long i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const anova_group& g = a.getGroupAt(i);
        EXPECT_EQ(g.id, groups[i].id);
        EXPECT_EQ(g.n, groups[i].n);
        EXPECT_EQ(g.sum, groups[i].sum);
        EXPECT_EQ(g.mean, groups[i].mean);
        EXPECT_EQ(g.sumOfSquaredObservations, groups[i].sumSq);
        EXPECT_EQ(g.sumOfSquares, groups[i].ss);
        EXPECT_EQ(g.variance, groups[i].variance);
    }
    const anova_stat& s = a.getAnovaResult();
    EXPECT_EQ(s.grandTotal, 20);
    EXPECT_EQ(s.correctionTerm, 100);
    EXPECT_EQ(s.sumOfSquaredObservations, 120);
    EXPECT_EQ(s.sumOfSquaredGroupTotals, 116);
    EXPECT_EQ(s.sumOfSquaredSampleSizes, 8);
    EXPECT_EQ(s.among.expectedMS, 9);
}

// Groups form by exact == on x in order of first arrival, so 2 comes first and 1.0 is kept apart
// from 1.0000000001. getGroup returns a group's index, and for an unknown x it returns the group
// count, here 3.
TEST(SingleAnova, GroupsFormByExactXInOrderOfArrival)
{
    SingleAnova a;
    a.add(2, 5);
    a.add(1.0, 3);
    a.add(1.0000000001, 4);
    a.add(2, 6);
    ASSERT_TRUE(a.setHead(0.3));  // trimming does not apply to the grouping
    ASSERT_TRUE(a.createSeries());
    EXPECT_EQ(groupIds(a), "2.000000[2] 1.000000[1] 1.000000[1] ");
    EXPECT_EQ(a.getGroupCounter(), 3u);
    EXPECT_EQ(a.getGroup(1.0000000001), 2u);
    EXPECT_EQ(a.getGroup(7), 3u);

    // A second call appends every observation again.
    ASSERT_TRUE(a.createSeries());
    EXPECT_EQ(groupIds(a), "2.000000[4] 1.000000[2] 1.000000[2] ");

    SingleAnova empty;
    // With no observations added, createSeries fails and no group is made.
    EXPECT_FALSE(empty.createSeries());
    EXPECT_EQ(empty.getGroupCount(), 0u);
}

// NaN never equals itself; grouping by == alone gave each NaN pair a group
// of its own, and finding them one by one made grouping quadratic.
TEST(SingleAnova, EveryNaNXJoinsOneGroup)
{
    const double nan = std::nan("");
    SingleAnova a;
    a.add(nan, 1);
    a.add(0.0, 2);
    // -nan joins the same group as nan. -0.0 compares equal to 0.0, so it joins that group, which
    // keeps the id of the first arrival, 0.
    a.add(-nan, 3);
    a.add(-0.0, 4);  // equal to 0 as == has it
    ASSERT_TRUE(a.createSeries());
    EXPECT_EQ(groupIds(a), "nan[2] 0.000000[2] ");
    // getGroup finds the NaN group at index 0 even though nan == nan is false.
    EXPECT_EQ(a.getGroup(nan), 0u);
    EXPECT_EQ(a.getGroupAt(0).values, (std::vector<double>{1, 3}));

    // Groups made beforehand are found, not made again.
    SingleAnova b;
    // The group made beforehand is found by add, so only one NaN group exists.
    b.createGroup(nan);
    b.add(nan, 5);
    ASSERT_TRUE(b.createSeries());
    EXPECT_EQ(groupIds(b), "nan[1] ");
}

// A group of one has n - 1 = 0, and its variance is reported as 0 rather than the result of
// dividing by zero.
TEST(SingleAnova, SingleObservationGroupHasVarianceZero)
{
    SingleAnova a;
    addGroups(a, {{1, {5}}, {2, {6, 8}}});
    ASSERT_TRUE(a.createSeries());
    ASSERT_TRUE(a.analyse());
    EXPECT_EQ(a.getGroupAt(0).variance, 0.0);
    EXPECT_EQ(a.getGroupAt(1).variance, 2.0);
}

// analyse returns false with one ERROR line in each case, and the degrees of freedom stay 0. The
// error names the empty group's id in its shortest form, 2.5.
TEST(SingleAnova, EmptyTablesAreRefused)
{
    struct Case {
        const char* label;
        std::vector<double> groupIds;  // groups created by hand; the first gets an observation
        const char* error;
    } cases[] = {
        {"no groups", {}, "ERROR: cannot run \"one-way anova\": no groups\n"},
        {"a group without observations", {1, 2.5}, "ERROR: cannot run \"one-way anova\": group 2.5 has no observations\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SingleAnova a;
        for (double id : c.groupIds)
            a.createGroup(id);
        // Only the first id gets an observation, so group 2.5 stays empty and it is the group
        // named in the error.
        if (!c.groupIds.empty()) {
            a.add(c.groupIds[0], 3.0);
            ASSERT_TRUE(a.createSeries());
        }
        expectRefusal([&] { return a.analyse(); }, c.error);
        const anova_stat& s = a.getAnovaResult();
        EXPECT_EQ(s.among.df, 0u);
        EXPECT_EQ(s.within.df, 0u);
        EXPECT_EQ(s.total.df, 0u);
        // The report after a refusal uses zero degrees of freedom and ends.
        stat_test::VerboseGuard verbose(true);
        // The refused table still reports, with a critical F of 0.000 at [0, 0] degrees of
        // freedom.
        EXPECT_NE(capture([&] { a.reportConsole(); }).out.find("F0.050[0, 0] = 0.000\tP[F] =0.000"),
                  std::string::npos);
    }
}

// With one group, a - 1 = 0: SS among is 225/3 - 225/3 = 0, so MS among is 0/0 and NaN, and n0
// divides by zero too. With three single values, N - a = 0, so MS within is 0/0 and F is NaN as
// well.
TEST(SingleAnova, DegenerateTablesFollowTheArithmetic)
{
    SingleAnova one;
    addGroups(one, {{1, {2, 4, 9}}});
    ASSERT_TRUE(one.createSeries());
    ASSERT_TRUE(one.analyse());
    EXPECT_EQ(one.getAnovaResult().among.df, 0u);
    EXPECT_TRUE(std::isnan(one.getAnovaResult().among.MS));
    EXPECT_TRUE(std::isnan(one.getAnovaResult().n0));

    SingleAnova singles;
    addGroups(singles, {{1, {2}}, {2, {4}}, {3, {9}}});
    ASSERT_TRUE(singles.createSeries());
    ASSERT_TRUE(singles.analyse());
    EXPECT_EQ(singles.getAnovaResult().within.df, 0u);
    EXPECT_TRUE(std::isnan(singles.getAnovaResult().within.MS));
    EXPECT_TRUE(std::isnan(singles.getAnovaResult().among.F));
}

// The range covers series first up to but not including last, and last is clipped to the group
// count. So {1, 2} lists only series 1, and a first beyond the groups lists nothing. The closing
// "-" is always printed. Each series shows its id in shortest form, its values, two spaces and its
// size in brackets.
TEST(SingleAnova, ListData)
{
    SingleAnova a;
    addGroups(a, {{1, {2, 3}}, {2.5, {0.125}}, {3, {7, 8, 9}}});
    ASSERT_TRUE(a.createSeries());
    struct Case {
        unsigned long first, last;
        const char* text;
    } cases[] = {
        {0, 100, "Series 0: id =1\n2 3  [2]\nSeries 1: id =2.5\n0.125  [1]\nSeries 2: id =3\n7 8 9  [3]\n-\n"},
        {1, 2, "Series 1: id =2.5\n0.125  [1]\n-\n"},
        {5, 100, "-\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectConsole([&] { a.listData(c.first, c.last); }, c.text);
    }
}

TEST(SingleAnova, TestResults)
{
    SingleAnova a;
    addGroups(a, kTwoByTwo);
    ASSERT_TRUE(a.createSeries());
    ASSERT_TRUE(a.analyse());
    // The title runs straight into the rule, with no line end between.
    expectConsole([&] { a.testResults(); }, "Anova samples" + kSingleRule + "\n"
                       "Group                       : 1.000\n"
                       "n                           : 2\n"
                       "Sum                         : 6.000\n"
                       "Mean                        : 3.000\n"
                       "Sum of squared observations : 20.000\n"
                       "Sum of squares              : 2.000\n"
                       "Variance                    : 2.000\n"
                       "\n"
                       "Group                       : 2.000\n"
                       "n                           : 2\n"
                       "Sum                         : 14.000\n"
                       "Mean                        : 7.000\n"
                       "Sum of squared observations : 100.000\n"
                       "Sum of squares              : 2.000\n"
                       "Variance                    : 2.000\n"
                       "\n"
                       "\n"
                       "Total observations          : 4\n"
                       "Grand total                 : 20.000\n"
                       "Sum of squared observations : 120.000\n"
                       "Sum of squared group totals : 116.000\n"
                       "Correction term             : 100.000\n"
                       "arithmetic mean sample size : 2.000\n"
                       "mean sample size (n0)       : 2.000\n"
                                                "variance component (r)      : 7.000\n"
                                                "\n");
}

// Critical F: scipy.stats.f.ppf(0.95, 1, 2) = 18.5128 and f.ppf(0.95, 3, 10)
// = 3.708; P[F] is the lower probability, 1 - f_oneway's p.
TEST(SingleAnova, Report)
{
    const std::string rule = kSingleRule + "\n";
    const std::string header = "Source of variation\tdf\tSS\t\tMS\texp MS\tFs\n";
    struct Case {
        const char* label;
        std::vector<Group> groups;
        std::string comment, table, tail;
    } cases[] = {
        {"two by two", kTwoByTwo, "",
         "Among groups       \t1\t16.000\t16.000\t9.000\t8.000\n"
         "Within groups       \t2\t4.000\t2.000\t2.000\n"
         "Total groups         \t3\t20.000\t\n",
         "F0.050[1, 2] = 18.513\tP[F] =0.894\tr_i = 0.778\n"
         "H0 [no added variance component among groups] is accepted.\n"},
        {"unequal groups", kUnequal, "weights by enclosure",
         "Among groups       \t3\t23.119\t7.706\t2.511\t23.426\n"
         "Within groups       \t10\t3.290\t0.329\t0.329\n"
         "Total groups         \t13\t26.409\t\n",
         "F0.050[3, 10] = 3.708\tP[F] =1.000\tr_i = 0.869\n"
         "H0 [no added variance component among groups] is rejected.\n"},
    };
    // The report prints the title, the double rule, the comment line (empty when none is set), the
    // header, the table between single rules, then the tail. P[F] is the lower probability: 1 -
    // 0.1056 gives 0.894. H0 is accepted when F is below the critical value (8 < 18.513) and
    // rejected when it is above (23.426 > 3.708).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SingleAnova a;
        addGroups(a, c.groups);
        a.setComment(c.comment);
        ASSERT_TRUE(a.createSeries());
        ASSERT_TRUE(a.analyse());
        expectConsole([&] { a.reportConsole(); }, "Single Classification Anova\n" + kDoubleRule + "\n" + c.comment +
                                                      "\n" + header + rule + c.table + rule + c.tail);
    }
}

// The stale content is replaced, not appended to. After the given heading text, each row starts
// with the group's index, not its id. Values follow, tab separated, with four decimals, so 1/3
// becomes 0.3333; NaN is written "NaN", and the empty group 9 gets "3\t".
TEST(SingleAnova, ExportToR)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("groups.dat");
    vek_test::writeFile(file, "stale content\n");
    SingleAnova a;
    addGroups(a, {{1, {2, 3.25}}, {5, {std::nan("")}}, {2, {1.0 / 3, 4, 5}}});
    ASSERT_TRUE(a.createSeries());
    a.createGroup(9);  // a group without observations still gets its row
    ASSERT_TRUE(a.exportToR(file, "### enclosure weights\n"));
    EXPECT_EQ(vek_test::readFile(file), "### enclosure weights\n"
                                        "0\t2.0000\t3.2500\n"
                                        "1\tNaN\n"
                                        "2\t0.3333\t4.0000\t5.0000\n"
                                        "3\t\n");

    // An export into a missing folder returns false and prints one ERROR line naming the file.
    const std::string missing = dir.file("no-such-folder/groups.dat");
    expectRefusal([&] { return a.exportToR(missing, ""); },
                  "ERROR: cannot write R export \"" + missing + "\": it cannot be created\n");
}
