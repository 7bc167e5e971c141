// Tests of the correlation analysis: r and its t and F tests against an
// independent implementation, the Fisher z test of rho = rho0 in its small-
// and large-sample forms, the confidence limits, the refusal of too small a
// sample and the console report.
#include "stat/correlation.h"

#include "stat_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace jx_lib;
using stat_test::expectConsole;
using stat_test::kDoubleRule;

namespace {

struct Sample {
    std::vector<double> x, y;
};

// x = 1..60 against a scrambled permutation of 1..60: a weak correlation.
Sample weak()
{
    Sample s;
    for (int i = 1; i <= 60; ++i) {
        s.x.push_back(i);
        s.y.push_back((i * 37) % 61);
    }
    return s;
}

// A strong negative trend with the same scramble as noise.
Sample strongNegative()
{
    Sample s;
    for (int i = 1; i <= 60; ++i) {
        s.x.push_back(i);
        s.y.push_back(-2.0 * i + ((i * 37) % 61) / 3.0);
    }
    return s;
}

const Sample kLine{{1, 2, 3, 4, 5, 6, 7, 8}, {2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8, 16.1}};
const Sample kTwelve{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8}};

void fill(Correlation& c, const Sample& s)
{
    for (std::size_t i = 0; i < s.x.size(); ++i)
        c.add(s.x[i], s.y[i]);
}

} // namespace

// r and the t probability from scipy.stats.pearsonr(x, y); t from
// r sqrt((n - 2) / (1 - r^2)); the F probability from
// scipy.stats.f.sf((1 + |r|) / (1 - |r|), n - 2, n - 2).
TEST(Correlation, TestsOfRhoZeroMatchReference)
{
    struct Case {
        const char* label;
        Sample sample;
        double r, t, tProbability, F, FProbability;
        bool acceptedT, acceptedF;
    } cases[] = {
        {"near line", kLine, 0.999419474795813, 71.8556519615916, 4.888933612558556e-10, 3444.1561888699116,
         2.444466806279276e-10, false, false},
        {"weak, 60 pairs", weak(), 0.05423728813559323, 0.41366776824522955, 0.6806430697561406,
         1.114695340501792, 0.34032153487807076, true, true},
        {"strong negative, 60 pairs", strongNegative(), -0.9861896221184102, -45.3483290938831,
         5.404452389979015e-47, 143.8186296673418, 2.7022261949888917e-47, false, false},
        // The one-tailed F test rejects where the two-tailed t test does not.
        {"moderate, 12 pairs", kTwelve, 0.4973872890601886, 1.8130545773419942, 0.09990321605591237,
         2.9792069648622608, 0.04995160802795612, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Correlation k;
        fill(k, c.sample);
        ASSERT_TRUE(k.analyse());
        const correlation_stat& got = k.getCorrelationResult();
        EXPECT_NEAR(got.r, c.r, 1e-12);
        EXPECT_NEAR(got.tValue, c.t, 1e-9 * std::abs(c.t));
        EXPECT_NEAR(got.tProbability, c.tProbability, 1e-9);
        EXPECT_NEAR(got.FValue, c.F, 1e-9 * c.F);
        EXPECT_NEAR(got.FProbability, c.FProbability, 1e-6);
        EXPECT_EQ(k.acceptH0_t(), c.acceptedT);
        EXPECT_EQ(k.acceptH0_F(), c.acceptedF);
    }
}

// The tests called on their own with r and n: t and F by their formulas,
// the probabilities from the regularised incomplete beta function of
// mpmath (two-tailed t: I(df / (df + t^2); df/2, 1/2); upper F:
// I(df / (df + df F); df/2, df/2)).
TEST(Correlation, TestsOfRhoZeroFromRAndN)
{
    struct Case {
        const char* label;
        double r;
        unsigned long n;
        double t, tProbability, F, FProbability;
    } cases[] = {
        {"r 0.5, 100 pairs", 0.5, 100, 5.7154760664940822, 1.1804920270376269e-7, 3.0, 5.9024601351881345e-8},
        {"r -0.3, 25 pairs", -0.3, 25, -1.5082192396085108, 0.14511308137364499, 1.8571428571428571,
         0.072556540686822497},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Correlation k;
        EXPECT_NEAR(k.significance_t0(c.r, c.n), c.tProbability, 1e-9);
        EXPECT_NEAR(k.getCorrelationResult().tValue, c.t, 1e-12);
        EXPECT_NEAR(k.significance_F(c.r, c.n), c.FProbability, 1e-6);
        EXPECT_NEAR(k.getCorrelationResult().FValue, c.F, 1e-12);
    }
}

// Limits: tanh(z(r) -+ c / sqrt(n - 3)) with c the library's two-tailed t
// point for 4294967295 df (1.9604481848002995 from the rational normal
// quantile), computed apart; for r 0.5 and 100 pairs z is 0.549 and d 0.199.
TEST(Correlation, ConfidenceLimitsOnlyAboveFiftyPairs)
{
    struct Case {
        const char* label;
        double r;
        unsigned long n;
        double lower, upper;
    } cases[] = {
        {"50 pairs", 0.5, 50, 0.0, 0.0},
        {"r 0.5, 100 pairs", 0.5, 100, 0.3365997121894471, 0.634169232803365},
        {"weak sample", 0.05423728813559323, 60, -0.20253745480843138, 0.30403378862009733},
        {"strong negative sample", -0.9861896221184102, 60, -0.9917609419641806, -0.976894632574259},
        {"r exactly 1", 1.0, 60, 1.0, 1.0},
        {"r exactly -1", -1.0, 60, -1.0, -1.0},
    };
    Correlation k;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const DataRange<double> range = k.confidenceInterval(c.r, c.n);
        EXPECT_NEAR(range.getLower(), c.lower, 1e-12);
        EXPECT_NEAR(range.getUpper(), c.upper, 1e-12);
    }
    EXPECT_GT(k.confidenceInterval(0.5, 51).getUpper(), 0.5);

    fill(k, weak());
    ASSERT_TRUE(k.analyse());
    EXPECT_NEAR(k.getCorrelationResult().confidence.getLower(), -0.20253745480843138, 1e-12);
    EXPECT_NEAR(k.getCorrelationResult().confidence.getUpper(), 0.30403378862009733, 1e-12);
}

// Statistics from the z formulas computed apart; probabilities from
// 2 * scipy.stats.t.sf(|t|, n - 2).
TEST(Correlation, TestOfRhoAgainstRho0)
{
    struct Case {
        const char* label;
        double r, rho0;
        unsigned long n;
        double statistic, probability;
    } cases[] = {
        {"10 pairs, small form", 0.5, 0.3, 10, 0.6427463186934268, 0.5383696531599558},
        {"50 pairs, small form", 0.5, 0.3, 50, 1.6456715087597145, 0.10636488451721256},
        {"51 pairs, large form", 0.5, 0.3, 51, 1.6612898819117878, 0.10304127447622402},
        {"200 pairs", 0.8, 0.5, 200, 7.70987913783476, 5.983401258387115e-13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Correlation k;
        const double p = k.significance_t1(c.r, c.rho0, c.n);
        EXPECT_NEAR(k.getCorrelationResult().tValue, c.statistic, 1e-12);
        EXPECT_NEAR(p, c.probability, 1e-9);
    }

    // Below 10 pairs there is no test and the stored t value stays.
    Correlation k;
    fill(k, kTwelve);
    ASSERT_TRUE(k.analyse());
    const double t0 = k.getCorrelationResult().tValue;
    EXPECT_EQ(k.significance_t1(0.5, 0.3, 9), 0.0);
    EXPECT_EQ(k.getCorrelationResult().tValue, t0);
    // On the analysed sample the rho0 statistic replaces the t value.
    const double p = k.significance_t1(k.getCorrelationResult().r, 0.5, 12);
    EXPECT_NEAR(k.getCorrelationResult().tValue, -0.010550463504944811, 1e-12);
    EXPECT_NEAR(p, 0.9917896199420687, 1e-9);
}

TEST(Correlation, TooFewPairs)
{
    Correlation k;
    fill(k, kLine);
    ASSERT_TRUE(k.analyse());
    Correlation one;
    one.add(1, 2);
    EXPECT_FALSE(one.analyse());
    EXPECT_EQ(one.getCorrelationResult().r, 0.0);

    // After a successful analysis, trimming to fewer than two pairs fails
    // and r reads 0 again.
    ASSERT_TRUE(k.setHead(0.45));
    ASSERT_TRUE(k.setTail(0.45));
    EXPECT_FALSE(k.analyse());
    EXPECT_EQ(k.getCorrelationResult().r, 0.0);
}

TEST(Correlation, DegenerateSizesStayBounded)
{
    // Two pairs: zero degrees of freedom for both tests.
    Correlation k;
    k.add(1, 3);
    k.add(2, 5);
    ASSERT_TRUE(k.analyse());
    EXPECT_DOUBLE_EQ(k.getCorrelationResult().r, 1.0);
    EXPECT_EQ(k.getCorrelationResult().tProbability, 0.0);
    EXPECT_EQ(k.getCorrelationResult().FProbability, 1.0);
    // Zero degrees of freedom: the t test's probability 0 rejects while the
    // F test accepts, each following its distribution function's rule.
    EXPECT_FALSE(k.acceptH0_t());
    EXPECT_TRUE(k.acceptH0_F());

    // Fewer than two pairs given by hand must not wrap n - 2 into a number
    // of degrees of freedom the series would take forever over.
    EXPECT_EQ(k.significance_t0(0.5, 1), 0.0);
    EXPECT_EQ(k.significance_t0(0.5, 0), 0.0);
    EXPECT_EQ(k.significance_F(0.5, 1), 1.0);
    EXPECT_DOUBLE_EQ(k.getCorrelationResult().FValue, 3.0);
}

TEST(Correlation, Report)
{
    struct Case {
        const char* label;
        Sample sample;
        std::string comment, lines;
    } cases[] = {
        {"12 pairs, no limits", kTwelve, "",
         "observations (n)           : 12\n"
         "correlation coefficient    : 0.497\n"
         "lower limit                : n/a\n"
         "upper limit                : n/a\n"
         "significance level         : 0.050\n"
         "t value                    : 1.813 ( p = 0.100)\n"
         "H0                         : accepted\n"
         "F value                    : 2.979 ( p = 0.050)\n"
         "H0                         : rejected\n"},
        {"60 pairs, limits and a comment", strongNegative(), "weight against age",
         "observations (n)           : 60\n"
         "correlation coefficient    : -0.986\n"
         "lower limit                : -0.992\n"
         "upper limit                : -0.977\n"
         "significance level         : 0.050\n"
         "t value                    : -45.348 ( p = 0.000)\n"
         "H0                         : rejected\n"
         "F value                    : 143.819 ( p = 0.000)\n"
         "H0                         : rejected\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Correlation k;
        fill(k, c.sample);
        k.setComment(c.comment);
        ASSERT_TRUE(k.analyse());
        expectConsole([&] { k.reportConsole(); }, "CORRELATION ANALYSIS\n" + kDoubleRule + "\n" + c.comment +
                                                      "\n"
                                                      "H0: no correlation (rho=0)\n" +
                                                      c.lines + "\n\n");
    }

    // A rho0 test after the analysis puts its statistic on the t value line,
    // beside the probability of the rho = 0 test.
    Correlation k;
    fill(k, kTwelve);
    ASSERT_TRUE(k.analyse());
    k.significance_t1(k.getCorrelationResult().r, 0.5, 12);
    stat_test::VerboseGuard verbose(true);
    EXPECT_NE(vek_test::capture([&] { k.reportConsole(); }).out.find("t value                    : -0.011 ( p = 0.100)\n"),
              std::string::npos);
}
