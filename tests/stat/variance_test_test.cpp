// Tests of the two-sample variance test: the ratio, its degrees of freedom
// and probabilities against an independent implementation, the two-tailed
// critical value, the refusal of empty samples and the console report.
#include "stat/variance_test.h"

#include "stat_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace jx_lib;
using stat_test::expectConsole;
using stat_test::expectRefusal;
using stat_test::kDoubleRule;

namespace {

// Builds the summary record a variance test reads from only a count and a sample variance.
// resetSet runs first so every other field holds its reset value and no case depends on what a
// fresh record happens to hold.
basic_stat set(unsigned long long count, double sampleVariance)
{
    basic_stat s;
    BasicStatistics::resetSet(s);
    s.count = count;
    s.sampleVariance = sampleVariance;
    return s;
}

// Sample 1 goes straight into the public result record and sample 2 through setSample2; these are
// the two slots analyse compares.
void load(TwoSamples& t, const basic_stat& first, const basic_stat& second)
{
    t.result = first;
    t.setSample2(second);
}

} // namespace

// p from scipy.stats.f.cdf(F, df1, df2); critical F from
// scipy.stats.f.ppf(0.975, df1, df2), which the library's Newton iteration
// meets to about 1e-5.
TEST(TwoSamples, TestMatchesReference)
{
    // F is the larger sample variance over the smaller, so a zero variance in one sample makes it
    // 2/0, an infinite ratio, which the "one variance 0" row expects exactly.
    const double inf = INFINITY;
    // Each row gives both samples and every expected output. df1 belongs to the sample with the
    // larger variance: var 4 over 21 values against var 2 over 11 values gives F 2, df1 20 and df2
    // 10.
    struct Case {
        const char* label;
        unsigned long long n1;
        double var1;
        unsigned long long n2;
        double var2;
        double F;
        unsigned long df1, df2;
        double p, critical;
        bool accepted;
    } cases[] = {
        {"first larger", 11, 4, 21, 2, 2, 10, 20, 0.91021728515625, 2.773671375199082, true},
        {"the same samples given the other way round", 21, 2, 11, 4, 2, 10, 20, 0.91021728515625,
         2.773671375199082, true},
        {"second larger", 11, 2, 21, 4, 2, 20, 10, 0.8701603741696, 3.4185435161850357, true},
        {"equal variances take df from sample 2 first", 11, 3, 21, 3, 1, 20, 10, 0.4755004684328913,
         3.4185435161850357, true},
        {"clearly different", 31, 9, 31, 2, 4.5, 30, 30, 0.9999548058035108, 2.0739437504716305, false},
        {"one variance 0", 11, 0, 21, 2, inf, 20, 10, 1.0, 3.4185435161850357, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TwoSamples t;
        load(t, set(c.n1, c.var1), set(c.n2, c.var2));
        // ASSERT ends the whole test, not just this row, when analyse refuses.
        ASSERT_TRUE(t.analyse());
        // F, df and acceptance are compared exactly because ratios of small whole variances such
        // as 9/2 = 4.5 are exact in a double; p and the critical value come from approximations
        // and get tolerances.
        EXPECT_EQ(t.getF(), c.F);
        EXPECT_EQ(t.getDf1(), c.df1);
        EXPECT_EQ(t.getDf2(), c.df2);
        EXPECT_NEAR(t.getP(), c.p, 1e-6);
        EXPECT_NEAR(t.getCriticalF(), c.critical, 1e-4);
        // In every row H0 is accepted just where F stays below the critical value: 2 < 2.77 and 1
        // < 3.42 accept, while 4.5 > 2.07 and an infinite F reject.
        EXPECT_EQ(t.acceptH0(), c.accepted);
    }

    // Both variances 0: F is 0/0 and nothing compares greater than it.
    TwoSamples t;
    load(t, set(5, 0), set(5, 0));
    ASSERT_TRUE(t.analyse());
    EXPECT_TRUE(std::isnan(t.getF()));
    EXPECT_FALSE(t.acceptH0());
}

// Sample variances from numpy.var(ddof=1), p and critical F from
// scipy.stats.f.cdf and f.ppf with (6, 8) degrees of freedom.
TEST(TwoSamples, SamplesFromDescriptiveAnalyses)
{
    BasicStatistics first;
    BasicStatistics second;
    first.copyFrom({12.1, 14.3, 13.8, 15.2, 11.9, 14.7, 13.1});
    second.copyFrom({13.0, 13.4, 12.9, 13.6, 13.2, 13.1, 13.5, 12.8, 13.3});
    ASSERT_TRUE(first.analyse());
    ASSERT_TRUE(second.analyse());
    TwoSamples t;
    // The analysed result records of two descriptive analyses go in unchanged, so the count and
    // sample variance they filled are all this test needs.
    load(t, first.result, second.result);
    ASSERT_TRUE(t.analyse());
    EXPECT_NEAR(t.getF(), 21.530158730158753, 1e-9);
    // The first sample has seven values and the larger spread, which gives df1 6; the nine values
    // of the second give df2 8.
    EXPECT_EQ(t.getDf1(), 6u);
    EXPECT_EQ(t.getDf2(), 8u);
    EXPECT_NEAR(t.getP(), 0.9998423040099861, 1e-6);
    EXPECT_NEAR(t.getCriticalF(), 4.651695537300463, 1e-4);
    // F near 21.5 lies far above the critical 4.65, so H0 is rejected.
    EXPECT_FALSE(t.acceptH0());
}

TEST(TwoSamples, SignificanceSetsTheTwoTailedPoint)
{
    TwoSamples t;
    // Same samples as the first reference row: F 2 with df 10 and 20, accepted at the default
    // level, where the critical value is about 2.77.
    load(t, set(11, 4), set(21, 2));
    t.setSignificance(0.5);  // the 0.75 point, about 1.40: F 2 now rejects
    ASSERT_TRUE(t.analyse());
    // The larger significance pulls the critical value below the unchanged F of 2, which flips the
    // verdict.
    EXPECT_LT(t.getCriticalF(), 2.0);
    EXPECT_FALSE(t.acceptH0());
}

TEST(TwoSamples, EmptySampleIsRefused)
{
    struct Case {
        const char* label;
        unsigned long long n1, n2;
        const char* error;
    } cases[] = {
        {"first empty", 0, 21, "ERROR: cannot run \"two-sample variance test\": sample 1 is empty\n"},
        {"second empty", 11, 0, "ERROR: cannot run \"two-sample variance test\": sample 2 is empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TwoSamples t;
        load(t, set(11, 4), set(21, 2));
        ASSERT_TRUE(t.analyse());  // earlier results must not survive a refusal
        // Only one count drops to 0 and both variances are kept, so the empty sample alone causes
        // the refusal.
        load(t, set(c.n1, 4), set(c.n2, 2));
        expectRefusal([&] { return t.analyse(); }, c.error);
        // After the refusal the degrees of freedom and the critical value read 0 and H0 is not
        // accepted, although the analysis just before had left 10, 20 and about 2.77.
        EXPECT_EQ(t.getDf1(), 0u);
        EXPECT_EQ(t.getDf2(), 0u);
        EXPECT_EQ(t.getCriticalF(), 0.0);
        EXPECT_FALSE(t.acceptH0());
    }
}

TEST(TwoSamples, ResetKeepsTheTest)
{
    TwoSamples t;
    load(t, set(11, 4), set(21, 2));
    ASSERT_TRUE(t.analyse());
    // resetResult sets the count of both sample records to 0 yet keeps what the analysis computed:
    // F 4/2 = 2 and df1 11 - 1 = 10.
    t.resetResult();
    EXPECT_EQ(t.result.count, 0u);
    EXPECT_EQ(t.getSample2().count, 0u);
    EXPECT_EQ(t.getF(), 2.0);
    EXPECT_EQ(t.getDf1(), 10u);
}

TEST(TwoSamples, RatioAndCircleArea)
{
    // compute_ratio puts the larger argument over the smaller, so either order of 3 and 6 yields
    // 2, and equal arguments yield 1.
    EXPECT_EQ(TwoSamples::compute_ratio(3, 6), 2.0);
    EXPECT_EQ(TwoSamples::compute_ratio(6, 3), 2.0);
    EXPECT_EQ(TwoSamples::compute_ratio(5, 5), 1.0);
    // computeCircleArea is pi times the radius squared: radius 2 gives 4 pi, radius 0 gives
    // exactly 0.
    EXPECT_DOUBLE_EQ(computeCircleArea(2), 4 * 3.141592653589793);
    EXPECT_EQ(computeCircleArea(0), 0.0);
}

TEST(TwoSamples, Report)
{
    TwoSamples t;
    load(t, set(11, 4), set(21, 2));
    t.setComment("litter sizes, two regions");
    ASSERT_TRUE(t.analyse());
    // Numbers print with six significant digits, so p 0.91021728 shows as 0.910217 and the
    // critical 2.7736714 as 2.77367. The critical line names the significance and both degrees of
    // freedom, and the comment set before analyse follows the rule line.
    const std::string expected = "TEST VARIANCES OF TWO SAMPLES\n" + kDoubleRule + "\n"
                                 "litter sizes, two regions\n"
                                 "Ho: the sample variances do not differ\n"
                                 "sample size 1  : 11\n"
                                 "sample var 1   : 4\n"
                                 "sample size 2  : 21\n"
                                 "sample var 2   : 2\n"
                                 "F              : 2 (p = 0.910217)\n"
                                 "Critical value : F 0.05[10,20] = 2.77367\n"
                                 "H0             : accepted\n"
                                 "\n";
    expectConsole([&] { t.reportConsole(); }, expected);
}
