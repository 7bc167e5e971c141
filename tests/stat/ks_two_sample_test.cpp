// Tests of the two-sample Kolmogorov-Smirnov test on grouped frequencies:
// the cumulative list, D against an independent implementation, the
// large-sample critical value and its table gap, refusals of empty samples,
// the frequency listing and the console report.
#include "stat/ks_two_sample.h"

#include "stat_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace jx_lib;
using stat_test::expectConsole;
using stat_test::expectRefusal;
using stat_test::kDoubleRule;
using stat_test::kSingleRule;

namespace {

void fill(KolmogorovSmirnov2& ks, const std::vector<double>& sample1, const std::vector<double>& sample2)
{
    ASSERT_EQ(sample1.size(), sample2.size());
    for (std::size_t i = 0; i < sample1.size(); ++i)
        ks.add(sample1[i], sample2[i]);
}

std::string entries(const KolmogorovSmirnov2& ks)
{
    std::string text;
    for (unsigned long i = 0; i < ks.getCumulativeCount(); ++i) {
        const data_pair e = ks.getCumulativeFrequency(i);
        text += "(" + std::to_string(e.x) + "," + std::to_string(e.y) + ")";
    }
    return text;
}

} // namespace

// D from scipy.stats.ks_2samp on the frequencies expanded into raw class
// numbers; critical values from c sqrt((m + n) / (m n)) with
// c = sqrt(-0.5 ln(alpha / 2)), computed apart.
TEST(KolmogorovSmirnov2, DAndDecisionMatchReference)
{
    struct Case {
        const char* label;
        std::vector<double> sample1, sample2;
        long long n1, n2;
        double D, critical;
        bool accepted;
    } cases[] = {
        {"thirty each", {10, 10, 10}, {4, 10, 16}, 30, 30, 0.2, 0.3506603035281646, true},
        {"fifty each", {5, 12, 20, 9, 4}, {12, 15, 10, 8, 5}, 50, 50, 0.2, 0.2716203031481239, true},
        {"unequal sizes", {0, 3, 9, 14, 20, 4}, {6, 10, 12, 9, 8, 3}, 50, 48, 0.3433333333333333,
         0.27443509649488995, false},
        // Sizes that call for tables get the critical value 0.
        {"fifteen each", {5, 5, 5}, {2, 5, 8}, 15, 15, 0.2, 0.0, false},
        {"identical small samples", {5, 5, 5}, {5, 5, 5}, 15, 15, 0.0, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KolmogorovSmirnov2 ks;
        fill(ks, c.sample1, c.sample2);
        ks.cumulative();
        ASSERT_TRUE(ks.analyse());
        EXPECT_EQ(ks.getN1(), c.n1);
        EXPECT_EQ(ks.getN2(), c.n2);
        EXPECT_NEAR(ks.getD(), c.D, 1e-12);
        EXPECT_NEAR(ks.criticalValue(), c.critical, 1e-12);
        EXPECT_EQ(ks.acceptH0(), c.accepted);
    }
}

TEST(KolmogorovSmirnov2, CumulativeListAndRepeats)
{
    KolmogorovSmirnov2 ks;
    fill(ks, {10, 10, 10}, {4, 10, 16});
    ks.cumulative();
    EXPECT_EQ(entries(ks), "(10.000000,4.000000)(20.000000,14.000000)(30.000000,30.000000)");
    ASSERT_TRUE(ks.analyse());
    ASSERT_TRUE(ks.analyse());
    EXPECT_NEAR(ks.getD(), 0.2, 1e-12);

    // Building again without a reset appends a second run.
    ks.cumulative();
    EXPECT_EQ(ks.getCumulativeCount(), 6u);
    ks.resetCumulativeFrequency();
    EXPECT_EQ(ks.getCumulativeCount(), 0u);
}

TEST(KolmogorovSmirnov2, FractionalFrequenciesTruncateOnlyTheSizes)
{
    KolmogorovSmirnov2 ks;
    fill(ks, {10.5, 10, 10}, {4, 10, 16});
    ks.cumulative();
    ASSERT_TRUE(ks.analyse());
    EXPECT_EQ(ks.getN1(), 30);
    // 10.5 / 30 - 4 / 30, the cumulative value itself not truncated.
    EXPECT_NEAR(ks.getD(), 6.5 / 30, 1e-12);
}

TEST(KolmogorovSmirnov2, NewSamplesAfterResetDescribeOnlyThemselves)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("second.dat");
    vek_test::writeFile(file, "5:12\n12:15\n20:10\n9:8\n4:5\n");
    KolmogorovSmirnov2 ks;
    fill(ks, {10, 10, 10}, {4, 10, 16});
    ks.cumulative();
    ASSERT_TRUE(ks.analyse());
    ASSERT_TRUE(ks.readDataFile(file));
    ks.resetCumulativeFrequency();
    ks.cumulative();
    ASSERT_TRUE(ks.analyse());
    // The "fifty each" case of the reference table.
    EXPECT_EQ(ks.getN1(), 50);
    EXPECT_EQ(ks.getN2(), 50);
    EXPECT_NEAR(ks.getD(), 0.2, 1e-12);
    EXPECT_EQ(ks.getCumulativeCount(), 5u);
}

TEST(KolmogorovSmirnov2, EmptySamplesAreRefused)
{
    struct Case {
        const char* label;
        std::vector<double> sample1, sample2;
        const char* error;
    } cases[] = {
        {"no classes", {}, {},
         "ERROR: cannot run \"two-sample Kolmogorov-Smirnov test\": no cumulative frequencies\n"},
        {"first sample empty", {0, 0}, {3, 4},
         "ERROR: cannot run \"two-sample Kolmogorov-Smirnov test\": sample 1 is empty\n"},
        {"second sample below one", {3, 4}, {0.25, 0.5},
         "ERROR: cannot run \"two-sample Kolmogorov-Smirnov test\": sample 2 is empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KolmogorovSmirnov2 ks;
        fill(ks, c.sample1, c.sample2);
        ks.cumulative();
        expectRefusal([&] { return ks.analyse(); }, c.error);
        EXPECT_EQ(ks.getD(), 0.0);
        // No data must not pass as "same distribution".
        EXPECT_FALSE(ks.acceptH0());
    }
}

TEST(KolmogorovSmirnov2, ListFrequencies)
{
    KolmogorovSmirnov2 ks;
    fill(ks, {10, 10, 10}, {4, 10, 16});
    ks.cumulative();
    ASSERT_TRUE(ks.analyse());
    const std::string rows = "          10            4   0.3333   0.1333   0.2000\n"
                             "          20           14   0.6667   0.4667   0.2000\n"
                             "          30           30   1.0000   1.0000   0.0000\n"
                             "\n";
    const std::string rule = kSingleRule + "\n";

    // Only the two names the class gives: the other three print as blanks.
    expectConsole([&] { ks.listFrequencies(); },
                  "           X            Y                           \n" + rule + rows);

    ks.addColumnName("F1");
    ks.addColumnName("F2");
    ks.addColumnName("|D|");
    expectConsole([&] { ks.listFrequencies(); }, "           X            Y       F1       F2      |D|\n" + rule + rows);
}

// The second case is halved to 15 per sample: the critical value then
// comes from tables the library does not hold, so it reads 0 and rejects.
TEST(KolmogorovSmirnov2, Report)
{
    struct Case {
        const char* label;
        std::vector<double> sample1, sample2;
        std::string comment, lines;
    } cases[] = {
        {"thirty each", {10, 10, 10}, {4, 10, 16}, "",
         "n1      : 30\n"
         "n2      : 30\n"
         "D       : 0.200\n"
         "D(0.050): 0.351\n"
         "H0      : accepted\n"},
        {"fifteen each", {5, 5, 5}, {2, 5, 8}, "litters by month",
         "n1      : 15\n"
         "n2      : 15\n"
         "D       : 0.200\n"
         "D(0.050): 0.000\n"
         "H0      : rejected\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KolmogorovSmirnov2 ks;
        fill(ks, c.sample1, c.sample2);
        ks.setComment(c.comment);
        ks.cumulative();
        ASSERT_TRUE(ks.analyse());
        expectConsole([&] { ks.reportConsole(); },
                      "KOLMOGOROV-SMIRNOV TWO SAMPLE TEST\n" + kDoubleRule + "\n" + c.comment +
                          "\n"
                          "H0: both data samples drawn from same continuous distribution\n" +
                          c.lines + "\n");
    }
}
