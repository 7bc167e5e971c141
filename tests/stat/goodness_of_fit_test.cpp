// Tests of the goodness-of-fit tests: X2 and G against an independent
// implementation, the Yates and Williams corrections, empty categories, the
// decision against the chi-square critical value and the console report.
#include "stat/goodness_of_fit.h"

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

struct Category {
    double observed;
    double expected;
};

void fill(GoodnessOfFit& g, const std::vector<Category>& categories)
{
    for (const Category& c : categories)
        g.add(c.observed, c.expected);
}

} // namespace

// X2 from scipy.stats.chisquare(O, E), G from
// scipy.stats.power_divergence(O, E, lambda_="log-likelihood") (which counts
// 0 ln 0 as 0); the Yates X2 by hand (2 * 9.5^2 / 20); the adjusted G is
// G / q with Williams' q for N observations.
TEST(GoodnessOfFit, StatisticsMatchReference)
{
    struct Case {
        const char* label;
        std::vector<Category> categories;
        bool yates;
        double X2, G, q;
    } cases[] = {
        {"two categories", {{30, 20}, {10, 20}}, false, 10.0, 10.464962875290956, 1 + 1.0 / 80},
        {"two categories, Yates", {{30, 20}, {10, 20}}, true, 9.025, 10.464962875290956, 1 + 1.0 / 80},
        {"three categories", {{20, 25}, {30, 25}, {50, 50}}, false, 2.0, 2.0135513550688877, 1 + 4.0 / 600},
        {"Yates ignored for three", {{20, 25}, {30, 25}, {50, 50}}, true, 2.0, 2.0135513550688877, 1 + 4.0 / 600},
        {"four categories", {{12, 25}, {18, 25}, {25, 25}, {45, 25}}, false, 24.72, 23.459393228272607,
         1 + 5.0 / 600},
        {"empty category adds 0 to G", {{0, 15}, {10, 15}, {20, 15}, {30, 15}}, false, 33.333333333333336,
         44.98681156950466, 1 + 5.0 / 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GoodnessOfFit g;
        fill(g, c.categories);
        g.setYatesCorrection(c.yates);
        ASSERT_TRUE(g.analyse());
        EXPECT_NEAR(g.getChiSquare(), c.X2, 1e-12);
        EXPECT_NEAR(g.getG(), c.G, 1e-12);
        EXPECT_NEAR(g.getAdjustedG(), c.G / c.q, 1e-12);
        EXPECT_EQ(g.degreesOfFreedom(), c.categories.size() - 1);

        g.setWilliamsCorrection(false);
        ASSERT_TRUE(g.analyse());
        EXPECT_EQ(g.getAdjustedG(), g.getG());
        EXPECT_NEAR(g.getG(), c.G, 1e-12);
    }
}

TEST(GoodnessOfFit, WilliamsCountsOnlyWholeObservations)
{
    GoodnessOfFit g;
    fill(g, {{10.7, 15.0}, {20.9, 16.6}});
    ASSERT_TRUE(g.analyse());
    // N = 10 + 20, not 31.6.
    EXPECT_DOUBLE_EQ(g.getAdjustedG(), g.getG() / (1.0 + 1.0 / 60.0));
    EXPECT_TRUE(std::isfinite(g.getG()));
}

// Critical values from the Wilson-Hilferty point with the rational normal
// quantile, computed apart: 3.7455314379458984 (1 df), 5.935377630966397
// (2 df).
TEST(GoodnessOfFit, DecisionAgainstCriticalValue)
{
    const double nan = std::nan("");
    struct Case {
        const char* label;
        std::vector<Category> categories;
        double critical;
        bool accepted;
    } cases[] = {
        {"two categories rejected", {{30, 20}, {10, 20}}, 3.7455314379458984, false},
        {"three categories accepted", {{20, 25}, {30, 25}, {50, 50}}, 5.935377630966397, true},
        {"close fit accepted", {{21, 20}, {19, 20}}, 3.7455314379458984, true},
        // 0 ln 0 counted as NaN would have hidden G = 44.99 from the decision.
        {"empty category still rejects", {{0, 15}, {10, 15}, {20, 15}}, 5.935377630966397, false},
        // O = E = 0 makes its X2 term 0/0: a NaN statistic must not accept.
        {"statistic not a number rejects", {{0, 0}, {10, 10}, {20, 20}}, 5.935377630966397, false},
        {"NaN count rejects", {{nan, 10}, {10, 10}}, 3.7455314379458984, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GoodnessOfFit g;
        fill(g, c.categories);
        ASSERT_TRUE(g.analyse());
        EXPECT_NEAR(g.criticalValue(), c.critical, 1e-12);
        EXPECT_EQ(g.acceptH0(), c.accepted);
    }
}

TEST(GoodnessOfFit, SignificanceMovesTheCriticalValue)
{
    GoodnessOfFit g;
    fill(g, {{26, 20}, {14, 20}});  // X2 = 3.6
    ASSERT_TRUE(g.analyse());
    EXPECT_TRUE(g.acceptH0());
    g.setSignificance(0.10);  // critical value about 2.7
    EXPECT_FALSE(g.acceptH0());
}

TEST(GoodnessOfFit, EmptySampleIsRefused)
{
    GoodnessOfFit g;
    expectRefusal([&] { return g.analyse(); }, "ERROR: cannot run \"goodness of fit\": no categories\n");
    EXPECT_EQ(g.getChiSquare(), 0.0);
    EXPECT_EQ(g.getG(), 0.0);
    EXPECT_EQ(g.degreesOfFreedom(), 0u);
}

// p values: 1 - the series chi-square probability (scipy.stats.chi2.sf
// agrees to the three decimals shown; chi2.sf(9.025, 1) = 0.00266).
TEST(GoodnessOfFit, Report)
{
    struct Case {
        const char* label;
        std::vector<Category> categories;
        bool yates, williams;
        std::string comment, statistics, decision;
    } cases[] = {
        {"with Williams", {{30, 20}, {10, 20}}, false, true, "",
         "X2    : 10.000  ( p=0.002)\n"
         "\n"
         "[G-test]\n"
         "G     : 10.465  ( p=0.001)\n"
         "\n"
         "G adj : 10.336  ( p=0.001)\n",
         "X2 0.050,1: 3.746\n"
         "Ho    : rejected\n"},
        {"with Yates", {{30, 20}, {10, 20}}, true, true, "",
         "X2    : 9.025  ( p=0.003)\n"
         "\n"
         "[G-test]\n"
         "G     : 10.465  ( p=0.001)\n"
         "\n"
         "G adj : 10.336  ( p=0.001)\n",
         "X2 0.050,1: 3.746\n"
         "Ho    : rejected\n"},
        {"without Williams, with a comment", {{20, 25}, {30, 25}, {50, 50}}, false, false, "litters per season",
         "X2    : 2.000  ( p=0.368)\n"
         "\n"
         "[G-test]\n"
         "G     : 2.014  ( p=0.365)\n",
         "X2 0.050,2: 5.935\n"
         "Ho    : accepted\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GoodnessOfFit g;
        fill(g, c.categories);
        g.setComment(c.comment);
        g.setYatesCorrection(c.yates);
        g.setWilliamsCorrection(c.williams);
        ASSERT_TRUE(g.analyse());
        expectConsole([&] { g.reportConsole(); }, "GOODNESS OF FIT STATISTICS\n" + kDoubleRule + "\n" + c.comment +
                                                      "\n"
                                                      "Ho: observed and expected distributions do not differ\n"
                                                      "[Chi-square]\n" +
                                                      c.statistics + "\n" + c.decision + "\n");
    }
}
