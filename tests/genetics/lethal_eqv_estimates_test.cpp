// The lethal-equivalent estimates: the weighted regression against a
// least-squares fit solved here from its normal equations, the likelihood
// grid search against a continuous maximum of the same likelihood found by
// nested golden-section searches, and the data on which the searches have
// nothing to find.
#include "genetics_test_support.h"

#include "genetics/lethal_eqv.h"
#include "stat/distributions.h"

#include <chrono>

namespace {

using namespace genetics_test;

struct group_data {
    double F;
    std::int64_t births, survived;
};

// Loads groups as analyse leaves them: ln S set, N the sum of births.
void loadGroups(vek::LethalEqv& le, const std::vector<group_data>& data)
{
    le.groups.clear();
    le.records = 0;
    for (const group_data& d : data) {
        vek::viability_group& g = le.createGroup(d.F);
        g.births = d.births;
        g.survived = d.survived;
        le.records += static_cast<std::int32_t>(d.births);
    }
    le.computeSurvivalRates();
}

// Weighted least squares solved as (X'WX) beta = X'Wy with X = [1 F],
// W = births; residual variance over k - 2 degrees of freedom; the
// standard error of b from s^2 (X'WX)^-1.
struct wls_fit {
    double a, b, se, t;
};

wls_fit leastSquares(const std::vector<vek::viability_group>& groups)
{
    double m00 = 0, m01 = 0, m11 = 0, v0 = 0, v1 = 0;
    for (const auto& g : groups) {
        const double w = static_cast<double>(g.births);
        m00 += w;
        m01 += w * g.F;
        m11 += w * g.F * g.F;
        v0 += w * g.lnS;
        v1 += w * g.F * g.lnS;
    }
    const double det = m00 * m11 - m01 * m01;
    const double a = (m11 * v0 - m01 * v1) / det;
    const double b = (m00 * v1 - m01 * v0) / det;
    double rss = 0;
    for (const auto& g : groups) {
        const double r = g.lnS - a - b * g.F;
        rss += static_cast<double>(g.births) * r * r;
    }
    const double s2 = rss / static_cast<double>(groups.size() - 2);
    const double se = std::sqrt(s2 * m00 / det);
    return {a, b, se, b / se};
}

// The maximum of a unimodal function on [lo, hi].
double goldenMax(const std::function<double(double)>& f, double lo, double hi)
{
    const double r = (std::sqrt(5.0) - 1) / 2;
    double x1 = hi - r * (hi - lo), x2 = lo + r * (hi - lo);
    double f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 200 && hi - lo > 1e-10; ++i) {
        if (f1 < f2) {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + r * (hi - lo);
            f2 = f(x2);
        } else {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - r * (hi - lo);
            f1 = f(x1);
        }
    }
    return (lo + hi) / 2;
}

// The binomial log-likelihood written out here, maximised over S0 in
// (0, 1) for each B in [0, 20]; concave in (ln S0, B), so both searches
// find the one maximum.
std::pair<double, double> continuousMaximum(const std::vector<vek::viability_group>& groups)
{
    const auto logL = [&](double s0, double B) {
        double sum = 0;
        for (const auto& g : groups) {
            const double p = s0 * std::exp(-B * g.F);
            sum += static_cast<double>(g.survived) * std::log(p) +
                   static_cast<double>(g.births - g.survived) * std::log(1 - p);
        }
        return sum;
    };
    const auto bestS0 = [&](double B) { return goldenMax([&](double s) { return logL(s, B); }, 1e-9, 1 - 1e-9); };
    const double B = goldenMax([&](double b) { return logL(bestS0(b), b); }, 0, 20);
    return {bestS0(B), B};
}

struct example_case {
    const char* name;
    void (vek::LethalEqv::*load)();
    const char* title;
    std::size_t groups;
    std::int32_t N;
    double S0, B;  // where the grid search ends, as published with the data
};

const example_case kExamples[] = {
    {"lemur", &vek::LethalEqv::lemurData, "Black and white lemur data\n", 12, 85, 0.924, 2.714},
    {"gazelle", &vek::LethalEqv::SpekesData, "Spekes gazelle - non-inbred parents data\n", 5, 64, 0.81, 2.75},
};

TEST(LethalEqvEstimates, ExamplesAgainstLeastSquaresAndContinuousMaximum)
{
    // The foundation's t quantile is an approximation; this is its value.
    EXPECT_NEAR(jx_lib::t_PercentPoint(0.05, 10), 2.2290, 1e-3);
    for (const example_case& c : kExamples) {
        SCOPED_TRACE(c.name);
        vek::LethalEqv le;
        // Loaded twice: each load starts from zero totals.
        for (int i = 0; i < 2; ++i) {
            const Captured printed = capture([&] { (le.*c.load)(); });
            EXPECT_EQ(printed.out, c.title);
        }
        ASSERT_EQ(le.groups.size(), c.groups);
        EXPECT_EQ(le.records, c.N);
        EXPECT_EQ(le.inbredBirths + le.noninbredBirths, c.N);
        EXPECT_EQ(le.noninbredBirths, le.groups.front().births);
        EXPECT_EQ(le.noninbredSurvived, le.groups.front().survived);

        ASSERT_TRUE(le.weightedRegression());
        const wls_fit fit = leastSquares(le.groups);
        const unsigned long df = c.groups - 2;
        const double t95 = jx_lib::t_PercentPoint(0.05, df);
        EXPECT_NEAR(le.regression.a, fit.a, 5e-5);
        EXPECT_NEAR(le.regression.b, fit.b, 5e-5);
        EXPECT_NEAR(le.regression.stdErrB, fit.se, 5e-5);
        EXPECT_NEAR(le.regression.t, fit.t, 5e-5);
        EXPECT_NEAR(le.regression.probT, jx_lib::t_Prob(fit.t, df, false), 5e-5);
        EXPECT_NEAR(le.regression.lowerB, fit.b - t95 * fit.se, 5e-5);
        EXPECT_NEAR(le.regression.upperB, fit.b + t95 * fit.se, 5e-5);

        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(le.MLE());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        const auto [S0, B] = continuousMaximum(le.groups);
        EXPECT_NEAR(le.estimate.S0, S0, 0.003);
        EXPECT_NEAR(le.estimate.B, B, 0.003);
        EXPECT_NEAR(le.estimate.S0, c.S0, 0.006);
        EXPECT_NEAR(le.estimate.B, c.B, 0.006);
        EXPECT_DOUBLE_EQ(le.estimate.logLikelihood, le.likelihood(le.estimate.S0, le.estimate.B));
    }
    // Published with the lemur data.
    vek::LethalEqv lemur;
    (void)capture([&] { lemur.lemurData(); });
    ASSERT_TRUE(lemur.weightedRegression());
    EXPECT_NEAR(lemur.regression.b, -3.08, 0.005);
    EXPECT_NEAR(lemur.regression.t, -5.63, 0.005);
    EXPECT_NEAR(lemur.groups.back().lnS, std::log(1.0 / 4.0), 1e-15);  // 0 of 2 survived
}

TEST(LethalEqvEstimates, LikelihoodAndViability)
{
    vek::LethalEqv le;
    EXPECT_EQ(le.likelihood(0.5, 1), 0.0);
    EXPECT_DOUBLE_EQ(vek::LethalEqv::expectedViability(0.9, 2, 0.25), 0.9 * std::exp(-0.5));
    loadGroups(le, {{0, 10, 7}, {0.25, 4, 0}});
    const double p = 0.8 * std::exp(-0.3 * 0.25);
    EXPECT_DOUBLE_EQ(le.likelihood(0.8, 0.3), 7 * std::log(0.8) + 3 * std::log(0.2) + 4 * std::log(1 - p));
}

// Data on which the searches find no slope or no end; each ends with a
// defined estimate, and the t probability is left undefined where there is
// no degree of freedom.
TEST(LethalEqvEstimates, DegenerateDataEndWithDefinedResults)
{
    {
        SCOPED_TRACE("one group, every F = 0");
        vek::LethalEqv le;
        loadGroups(le, {{0, 20, 15}});
        ASSERT_TRUE(le.weightedRegression());
        EXPECT_TRUE(std::isnan(le.regression.b));
        EXPECT_TRUE(std::isnan(le.regression.a));
        EXPECT_TRUE(std::isnan(le.regression.probT));
        EXPECT_TRUE(std::isnan(le.regression.lowerB));
        ASSERT_TRUE(le.MLE());
        EXPECT_EQ(le.estimate.B, 0.0);
        EXPECT_NEAR(le.estimate.S0, 0.75, 0.0005);
    }
    {
        SCOPED_TRACE("two groups");
        vek::LethalEqv le;
        loadGroups(le, {{0, 10, 9}, {0.25, 10, 6}});
        ASSERT_TRUE(le.weightedRegression());
        EXPECT_NEAR(le.regression.b, (std::log(0.6) - std::log(0.9)) / 0.25, 1e-12);
        EXPECT_NEAR(le.regression.a, std::log(0.9), 1e-12);
        for (const double v : {le.regression.stdErrB, le.regression.t, le.regression.probT, le.regression.lowerB,
                               le.regression.upperB})
            EXPECT_TRUE(std::isnan(v));
        ASSERT_TRUE(le.MLE());
    }
    {
        SCOPED_TRACE("survival rising with F");
        vek::LethalEqv le;
        loadGroups(le, {{0, 10, 5}, {0.25, 10, 10}});
        ASSERT_TRUE(le.MLE());
        EXPECT_EQ(le.estimate.B, 0.0);
        EXPECT_NEAR(le.estimate.S0, 0.75, 0.0005);
    }
    {
        SCOPED_TRACE("no inbred survivor");
        vek::LethalEqv le;
        loadGroups(le, {{0, 10, 9}, {0.25, 5, 0}});
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(le.MLE());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
        EXPECT_GT(le.estimate.B, vek::kMaxLethalB - 0.01);
        EXPECT_LE(le.estimate.B, vek::kMaxLethalB + 1e-9);
        EXPECT_NEAR(le.estimate.S0, 0.9, 0.0015);
    }
    {
        SCOPED_TRACE("no group");
        vek::LethalEqv le;
        le.regression.b = 7;
        EXPECT_FALSE(le.weightedRegression());
        EXPECT_EQ(le.regression.b, 0.0);
        EXPECT_EQ(le.regression.sumWx, 0.0);
        le.estimate = {0.5, 1.5, -3};
        EXPECT_FALSE(le.MLE());
        EXPECT_EQ(le.estimate.B, 1.5);
    }
    {
        SCOPED_TRACE("first group without births");
        vek::LethalEqv le;
        loadGroups(le, {{0, 0, 0}, {0.25, 5, 4}});
        le.estimate = {0.5, 1.5, -3};
        EXPECT_FALSE(le.MLE());
        EXPECT_EQ(le.estimate.S0, 0.5);
    }
}

} // namespace
