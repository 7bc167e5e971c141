// Tests of the least-squares fits: the linear model against scipy's
// linregress, the curved models with the pairs they leave out, refusals of
// too few pairs, the reset, the result block and the console reports.
#include "stat/regression.h"

#include "stat_test_support.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace jx_lib;

namespace {

// The two-tailed critical t of the library's approximation (A&S 26.2.22
// normal quantile, then the Wilson-style t correction) at alpha 0.05 and
// 3 df, evaluated by hand in Python from the published formula.
constexpr double tc3 = 3.2200331013464183;

// Adds the pairs in order; the curved-model test relies on that order to put left-out pairs first
// and last.
void fill(Regression& r, const std::vector<data_pair>& pairs)
{
    for (const data_pair& p : pairs)
        r.add(p.x, p.y);
}

// The tolerance is 1e-12 absolute for expected values up to 1 in size and 1e-12 relative above, so
// large and near-zero results are both held tight.
void expectRelNear(double actual, double expected, const char* what)
{
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
}

} // namespace

// Expected values from scipy.stats.linregress (slope, intercept, stderr,
// pvalue) on the same pairs; explained and unexplained by hand (Sxy = 8,
// Sxx = 10, Syy = 8.8). The limits use the library's critical value above.
TEST(Regression, LinearFitMatchesScipy)
{
    struct Case {
        const char* label;
        std::vector<data_pair> pairs;
        double a, b, stdErrorB, probabilityB, meanX, meanY;
    } cases[] = {
        {"rising", {{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 6}}, 1.8, 0.8, 0.282842712474619, 0.0662756027415242, 3, 4.2},
        {"falling", {{5, 2}, {4, 4}, {3, 5}, {2, 4}, {1, 6}}, 6.6, -0.8, 0.282842712474619, 0.0662756027415242, 3, 4.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LinearRegression fit;
        fill(fit, c.pairs);
        // Worked: with means 3 and 4.2, b = Sxy / Sxx = 8 / 10 = 0.8 and a = 4.2 - 0.8 * 3 = 1.8;
        // the falling sample has Sxy = -8, so b = -0.8 and a = 4.2 + 2.4 = 6.6.
        ASSERT_TRUE(fit.analyse());
        const regression_stat& r = fit.getRegressionResult();
        EXPECT_EQ(r.n, 5u);
        expectRelNear(r.a, c.a, "a");
        expectRelNear(r.b, c.b, "b");
        // explained is b * Sxy = 6.4 in both cases, and unexplained is Syy minus it, 8.8 - 6.4 =
        // 2.4.
        expectRelNear(r.explained, 6.4, "explained");
        expectRelNear(r.unexplained, 2.4, "unexplained");
        // The residual variance divides the unexplained 2.4 by n - 2 = 3, the same 3 degrees of
        // freedom as tc3.
        expectRelNear(r.residualVariance, 0.8, "residual variance");
        // stdErrorB is sqrt(0.8 / 10), and the t value is b divided by it.
        expectRelNear(r.stdErrorB, c.stdErrorB, "stdErrorB");
        expectRelNear(r.tValueB, c.b / c.stdErrorB, "tValueB");
        // The probability is held to an absolute 1e-12 rather than a relative bound.
        EXPECT_NEAR(r.probabilityB, c.probabilityB, 1e-12);
        expectRelNear(r.limitsB.getLower(), c.b - tc3 * c.stdErrorB, "lower b");
        expectRelNear(r.limitsB.getUpper(), c.b + tc3 * c.stdErrorB, "upper b");
        expectRelNear(r.meanX, c.meanX, "meanX");
        expectRelNear(r.meanY, c.meanY, "meanY");
        // stdErrorY is sqrt(0.8 / 5) = 0.4, and the Y limits lie tc3 times that either side of the
        // mean of y.
        expectRelNear(r.stdErrorY, 0.4, "stdErrorY");
        expectRelNear(r.limitsY.getLower(), c.meanY - tc3 * 0.4, "lower Y");
        expectRelNear(r.limitsY.getUpper(), c.meanY + tc3 * 0.4, "upper Y");
    }
}

// Expected slope, constant, standard error and probability from
// scipy.stats.linregress on the transformed values (ln x and/or ln y) of
// the pairs the model keeps; the constant of the exponential and power
// models is numpy.exp of the fitted one.
TEST(Regression, CurvedModelsFitTransformedPairs)
{
    // Every kept pair has positive x and y; the x product is 32, so the mean of ln x is exactly ln
    // 2, while the raw means are 3.1 for x and 3.04 for y.
    const std::vector<data_pair> kept = {{0.5, 1.2}, {1, 2.1}, {2, 2.9}, {4, 4.2}, {8, 4.8}};
    struct Case {
        const char* label;
        std::function<std::unique_ptr<Regression>()> make;
        // Pairs each model must drop: x at or below 0 for the logarithmic model, y at or below 0
        // for the exponential one, and either for the power one.
        std::vector<data_pair> leftOut;
        double a, b, stdErrorB, probabilityB, meanX, meanY;
    } cases[] = {
        {"logarithmic", [] { return std::make_unique<LogarithmicRegression>(); }, {{0, 5}, {-1, 3}},
         2.1100000000000003, 1.3417063880267361, 0.07588447918238757, 0.0003944376860717043,
         0.6931471805599452, 3.04},
        {"exponential", [] { return std::make_unique<ExponentialRegression>(); }, {{3, 0}, {1, -2}},
         1.6775342953717156, 0.15522870398523078, 0.05644996123692423, 0.07075137722544997, 3.1,
         0.9985340163437856},
        {"power", [] { return std::make_unique<PowerRegression>(); }, {{0, 5}, {3, 0}, {-1, -1}},
         1.9192997885586338, 0.5000000000000001, 0.05940282650714642, 0.0035183818372669187,
         0.6931471805599452, 0.9985340163437856},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<Regression> fit = c.make();
        // Left-out pairs go first and last so they would shift every sum.
        fill(*fit, {c.leftOut.front()});
        fill(*fit, kept);
        fill(*fit, std::vector<data_pair>(c.leftOut.begin() + 1, c.leftOut.end()));
        ASSERT_TRUE(fit->analyse());
        const regression_stat& r = fit->getRegressionResult();
        // n of 5 shows each left-out pair was skipped rather than counted.
        EXPECT_EQ(r.n, 5u);
        // The exponential and power constants are exp of the fitted intercept, so they are
        // compared on the raw scale.
        expectRelNear(r.a, c.a, "a");
        expectRelNear(r.b, c.b, "b");
        expectRelNear(r.stdErrorB, c.stdErrorB, "stdErrorB");
        EXPECT_NEAR(r.probabilityB, c.probabilityB, 1e-12);
        expectRelNear(r.meanX, c.meanX, "meanX");
        expectRelNear(r.meanY, c.meanY, "meanY");
        // The extremes keep the raw values of the kept pairs.
        EXPECT_EQ(fit->getXyResult().x.minimum, 0.5);
        EXPECT_EQ(fit->getXyResult().y.maximum, 4.8);
        // The y record's count is pinned at 0 even though its maximum is filled.
        EXPECT_EQ(fit->getXyResult().y.count, 0u);
    }
}

TEST(Regression, TooFewPairsAreRefusedWithTheRecordReset)
{
    struct Case {
        const char* label;
        std::function<std::unique_ptr<Regression>()> make;
        std::vector<data_pair> pairs;
    } cases[] = {
        {"plain fit of nothing", [] { return std::make_unique<Regression>(); }, {{1, 1}, {2, 2}, {3, 3}}},
        {"linear, empty", [] { return std::make_unique<LinearRegression>(); }, {}},
        {"linear, one pair", [] { return std::make_unique<LinearRegression>(); }, {{1, 1}}},
        {"logarithmic, empty", [] { return std::make_unique<LogarithmicRegression>(); }, {}},
        {"logarithmic, one kept", [] { return std::make_unique<LogarithmicRegression>(); }, {{1, 1}, {0, 2}, {-3, 3}}},
        {"exponential, one kept", [] { return std::make_unique<ExponentialRegression>(); }, {{1, 1}, {2, 0}}},
        {"power, none kept", [] { return std::make_unique<PowerRegression>(); }, {{-1, 1}, {2, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<Regression> fit = c.make();
        fill(*fit, c.pairs);
        // A plain Regression refuses even three pairs; the models refuse fewer than two kept
        // pairs, so one pair left after dropping the rest is refused like an empty list.
        EXPECT_FALSE(fit->analyse());
        const regression_stat& r = fit->getRegressionResult();
        // A refusal leaves the result record and the xy counts zeroed rather than holding partial
        // sums.
        EXPECT_EQ(r.n, 0u);
        EXPECT_EQ(r.a, 0.0);
        EXPECT_EQ(r.b, 0.0);
        EXPECT_EQ(r.probabilityB, 0.0);
        EXPECT_EQ(fit->getXyResult().x.count, 0u);
    }
}

TEST(Regression, TwoPairsFitWithoutResidualDegreesOfFreedom)
{
    LinearRegression fit;
    // Worked: means 2 and 3, b = (5 - 1) / (3 - 1) = 2 and a = 3 - 2 * 2 = -1; with n - 2 = 0 and
    // no residual, the residual variance is 0 / 0.
    fill(fit, {{1, 1}, {3, 5}});
    ASSERT_TRUE(fit.analyse());
    const regression_stat& r = fit.getRegressionResult();
    EXPECT_EQ(r.n, 2u);
    EXPECT_DOUBLE_EQ(r.b, 2.0);
    EXPECT_DOUBLE_EQ(r.a, -1.0);
    EXPECT_TRUE(std::isnan(r.residualVariance));  // 0 / 0
    // With no degrees of freedom the probability stays 0 rather than NaN.
    EXPECT_EQ(r.probabilityB, 0.0);
    EXPECT_TRUE(std::isnan(r.stdErrorB));
    EXPECT_TRUE(std::isnan(r.limitsB.getLower()));  // 0 * NaN
}

TEST(Regression, EqualXGiveNoSlope)
{
    LinearRegression fit;
    // Equal x make both Sxx and Sxy 0, so b is 0 / 0, yet analyse still reports success.
    fill(fit, {{2, 1}, {2, 3}, {2, 8}});
    ASSERT_TRUE(fit.analyse());
    EXPECT_TRUE(std::isnan(fit.getRegressionResult().b));
}

TEST(Regression, AnalysingAgainStartsAfresh)
{
    LinearRegression fit;
    fill(fit, {{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 6}});
    ASSERT_TRUE(fit.analyse());
    const regression_stat first = fit.getRegressionResult();
    // A second analyse recomputes from the stored pairs, so n, a and the x count stay as before
    // instead of doubling.
    ASSERT_TRUE(fit.analyse());
    EXPECT_EQ(fit.getRegressionResult().n, first.n);
    EXPECT_EQ(fit.getRegressionResult().a, first.a);
    EXPECT_EQ(fit.getXyResult().x.count, 5u);

    // A pair added after a fit joins the next analyse.
    fit.add(6, 0);
    ASSERT_TRUE(fit.analyse());
    EXPECT_EQ(fit.getRegressionResult().n, 6u);
}

TEST(Regression, ResultBlockAfterAResetKeepsOnlyTheMeans)
{
    LinearRegression fit;
    fill(fit, {{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 6}});
    ASSERT_TRUE(fit.analyse());
    fit.resetResult();
    // After resetResult every fitted value prints 0 and the critical t line shows 0 degrees of
    // freedom, while the mean line still prints the sample's 3 and 4.2.
    EXPECT_EQ(fit.writeRegressionResult(),
              "n                        : 0\n"
              "constant a               : 0\n"
              "regression coefficient b : 0\n"
              "explained                : 0\n"
              "unexplained              : 0\n"
              "standard error of b      : 0\n"
              "t value for b            : 0\n"
              "t.0.05[0]  :0\n"
              "lower limit b            : 0\n"
              "upper limit b            : 0\n"
              "mean X,Y                 : 3, 4.2\n"
              "standard error of Y at X : 0\n"
              "upper limit Y            : 0\n"
              "lower limit Y            : 0\n");
}

TEST(Regression, ConfidenceLimits)
{
    // Both limits are 10 minus and plus the product of 2 and 1.5, giving 7 and 13.
    const DataRange<double> r = Regression::getConfidenceLimits(10.0, 2.0, 1.5);
    EXPECT_EQ(r.getLower(), 7.0);
    EXPECT_EQ(r.getUpper(), 13.0);
}

// The result block of the rising sample above; the numbers in the stream's
// default six significant digits of the scipy values and the hand-computed
// critical value (3.22003; limits -0.110763, 1.71076, 2.91199, 5.48801).
TEST(Regression, ConsoleReportsOfTheModels)
{
    // The bracketed 3 of the t line is n - 2, and the t value is 0.8 / 0.282843.
    const std::string block =
        "n                        : 5\n"
        "constant a               : 1.8\n"
        "regression coefficient b : 0.8\n"
        "explained                : 6.4\n"
        "unexplained              : 2.4\n"
        "standard error of b      : 0.282843\n"
        "t value for b            : 2.82843\n"
        "t.0.05[3]  :3.22003\n"
        "lower limit b            : -0.110763\n"
        "upper limit b            : 1.71076\n"
        "mean X,Y                 : 3, 4.2\n"
        "standard error of Y at X : 0.4\n"
        "upper limit Y            : 5.48801\n"
        "lower limit Y            : 2.91199\n";
    // Seventy equals signs sit between the title and the comment.
    const std::string rule = stat_test::kDoubleRule + "\n";

    LinearRegression linear;
    fill(linear, {{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 6}});
    linear.setComment("heritability");
    ASSERT_TRUE(linear.analyse());
    // writeRegressionResult returns only the result block, without title, rule, comment or model
    // line.
    EXPECT_EQ(linear.writeRegressionResult(), block);

    LinearRegression falling;
    fill(falling, {{5, 2}, {4, 4}, {3, 5}, {2, 4}, {1, 6}});
    // The falling fit has no comment, so its report has an empty line there, and its negative
    // slope prints as + -0.8x.
    ASSERT_TRUE(falling.analyse());

    // Pairs on y = 2 x^3 (power), y = 3 e^(0.5x) (exponential) and
    // y = 1 + 2 ln x (logarithmic), so the constants print exactly.
    PowerRegression power;
    fill(power, {{1, 2}, {2, 16}, {4, 128}});
    power.setComment("power");
    ASSERT_TRUE(power.analyse());
    ExponentialRegression exponential;
    fill(exponential, {{0, 3}, {2, 3 * std::exp(1.0)}, {4, 3 * std::exp(2.0)}});
    exponential.setComment("growth");
    ASSERT_TRUE(exponential.analyse());
    LogarithmicRegression logarithmic;
    fill(logarithmic, {{1, 1}, {std::exp(1.0), 3}, {std::exp(2.0), 5}});
    // The comment is set, but the expected logarithmic head below carries no comment line, so the
    // report is pinned to leave it out.
    logarithmic.setComment("not shown");
    ASSERT_TRUE(logarithmic.analyse());

    struct Case {
        const char* label;
        Regression* fit;
        std::string head;  // everything before the result block
    } cases[] = {
        {"linear", &linear, "\nLINEAR REGRESSION ANALYSIS\n" + rule + "heritability\ny = 1.8 + 0.8x\n\n"},
        {"linear falling", &falling, "\nLINEAR REGRESSION ANALYSIS\n" + rule + "\ny = 6.6 + -0.8x\n\n"},
        {"power", &power, "\nPOWER REGRESSION ANALYSIS\n" + rule + "power\ny = 2x^3\n\n"},
        {"exponential", &exponential, "\nEXPONENTIAL REGRESSION ANALYSIS\n" + rule + "growth\ny = 3e^(0.5x)\n\n"},
        {"logarithmic", &logarithmic, "\nLOGARITHMIC REGRESSION ANALYSIS\n" + rule + "y = 1 + 2ln(x)\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The expected text appends the fit's own result block, so what each case checks beyond
        // writeRegressionResult is the title, rule, comment and model line.
        stat_test::expectConsole([&] { c.fit->reportConsole(); }, c.head + c.fit->writeRegressionResult());
    }

    Regression plain;
    // A plain Regression reports nothing at all.
    stat_test::expectConsole([&] { plain.reportConsole(); }, "");
}
