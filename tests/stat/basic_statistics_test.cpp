// Tests of the univariate sample: the result accumulator on small samples
// (reference values from numpy 1.24 and scipy 1.10, Debian packages), the
// quantile positions, trimming, NaN and zero handling, the trim-fraction
// guard and the one-sample t test.
#include "stat/basic_statistics.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "stat/distributions.h"
#include "support/test_home.h"
#include "udf/jx_console.h"

namespace {

using jx_lib::BasicStatistics;
using jx_lib::basic_stat;

// NaN fed in as a value; it never compares equal, so checks on it go through std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Adds one value at a time in the given order, so no test depends on the values arriving sorted.
BasicStatistics sampleOf(const std::vector<double>& values)
{
    BasicStatistics s;
    for (double v : values)
        s.add(v);
    return s;
}

// Checks every statistic that does not depend on the order of the values.
void expectOneToFive(const basic_stat& r, const std::string& label)
{
    // numpy/scipy on [1, 2, 3, 4, 5]; t from the percent-point formula (4 df).
    EXPECT_EQ(r.count, 5u) << label;
    EXPECT_EQ(r.minimum, 1) << label;
    EXPECT_EQ(r.maximum, 5) << label;
    EXPECT_EQ(r.sum, 15) << label;
    EXPECT_EQ(r.mean, 3) << label;
    // The squared deviations from 3 sum to 4 + 1 + 0 + 1 + 4 = 10. Divided by 5 that is the
    // variance 2; divided by 4 it is the sample variance 2.5.
    EXPECT_DOUBLE_EQ(r.sumOfSquares, 10) << label;
    EXPECT_DOUBLE_EQ(r.variance, 2) << label;
    EXPECT_DOUBLE_EQ(r.sampleVariance, 2.5) << label;
    EXPECT_DOUBLE_EQ(r.stdDev, std::sqrt(2.0)) << label;
    EXPECT_DOUBLE_EQ(r.sampleStdDev, std::sqrt(2.5)) << label;
    // The standard error is sqrt(2.5 / 5). The coefficient of variation divides the sample
    // standard deviation by the mean, 1.58114 / 3.
    EXPECT_DOUBLE_EQ(r.stdError, 0.7071067811865476) << label;
    EXPECT_DOUBLE_EQ(r.cv, 0.5270462766947299) << label;
    // The geometric mean is 120^(1/5) and the harmonic mean 5 / (1 + 1/2 + 1/3 + 1/4 + 1/5).
    EXPECT_DOUBLE_EQ(r.geoMean, 2.6051710846973517) << label;
    EXPECT_DOUBLE_EQ(r.harmMean, 2.18978102189781) << label;
    EXPECT_EQ(r.medianValue, 3) << label;
    EXPECT_EQ(r.quartile1, 2) << label;
    EXPECT_EQ(r.quartile3, 4) << label;
    // This is the default level. The limits below are 3 ∓ 1.97339, that is 3 ∓ 2.7908 × 0.707107.
    EXPECT_EQ(r.significance, 0.05) << label;
    EXPECT_DOUBLE_EQ(r.confidence.getLower(), 1.0266088040273817) << label;
    EXPECT_DOUBLE_EQ(r.confidence.getUpper(), 4.973391195972618) << label;
}

// A fresh object: the confidence is 1 minus the 0.05 significance. Minimum and maximum start at
// the opposite extremes so the first counted value replaces both.
TEST(BasicStatistics, ConstructionGivesAnEmptySampleAndResetResult)
{
    BasicStatistics s;
    EXPECT_EQ(s.getSampleSize(), 0u);
    EXPECT_EQ(s.getSignificance(), 0.05);
    EXPECT_DOUBLE_EQ(s.getConfidence(), 0.95);
    EXPECT_EQ(s.getHead(), 0);
    EXPECT_EQ(s.getTail(), 0);
    EXPECT_FALSE(s.isSorted());
    EXPECT_FALSE(s.isNegative());
    EXPECT_EQ(s.getColumnName(0), "DATA");
    EXPECT_EQ(s.getComment(), "");
    EXPECT_EQ(s.result.count, 0u);
    EXPECT_EQ(s.result.minimum, DBL_MAX);
    EXPECT_EQ(s.result.maximum, -DBL_MAX);
    EXPECT_EQ(s.result.mean, 0.0);
}

TEST(BasicStatistics, OneToFiveInAnyOrder)
{
    const std::vector<std::vector<double>> orders = {
        {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {3, 1, 5, 2, 4}, {2, 5, 1, 4, 3},
    };
    for (const auto& values : orders) {
        // Each ordering is added as given, so the analysis must sort it to find the median and
        // quartiles.
        BasicStatistics s = sampleOf(values);
        ASSERT_TRUE(s.analyse());
        expectOneToFive(s.result, "order starting " + std::to_string(values[0]));
        EXPECT_FALSE(s.isNegative());
        // After the analysis the list is ascending.
        for (unsigned long i = 0; i < 5; ++i)
            EXPECT_EQ(s.getDataPoint(i), static_cast<double>(i + 1));
    }
}

TEST(BasicStatistics, TenMeasurements)
{
    BasicStatistics s = sampleOf({4.2, 3.9, 5.1, 6.0, 4.8, 5.5, 3.7, 4.4, 5.0, 4.9});
    ASSERT_TRUE(s.analyse());
    // The standard deviation here is the population one, sqrt(0.4585). The CV and standard error
    // use the sample one: 0.71375 / 4.75 = 0.15026 and 0.71375 / sqrt(10). The median 4.85 is the
    // mean of the middle entries 4.8 and 4.9.
    const basic_stat& r = s.result;
    // numpy: mean, var(ddof=0), var(ddof=1), std; scipy.stats: sem, gmean, hmean
    EXPECT_EQ(r.count, 10u);
    EXPECT_EQ(r.minimum, 3.7);
    EXPECT_EQ(r.maximum, 6.0);
    EXPECT_DOUBLE_EQ(r.sum, 47.5);
    EXPECT_DOUBLE_EQ(r.mean, 4.75);
    EXPECT_DOUBLE_EQ(r.sumOfSquares, 4.584999999999999);
    EXPECT_DOUBLE_EQ(r.variance, 0.4584999999999999);
    EXPECT_DOUBLE_EQ(r.sampleVariance, 0.5094444444444444);
    EXPECT_DOUBLE_EQ(r.stdDev, 0.6771262806892079);
    EXPECT_DOUBLE_EQ(r.sampleStdDev, 0.7137537701787952);
    EXPECT_DOUBLE_EQ(r.stdError, 0.22570876022973593);
    EXPECT_DOUBLE_EQ(r.cv, 0.15026395161658845);
    EXPECT_DOUBLE_EQ(r.geoMean, 4.701603202964947);
    EXPECT_DOUBLE_EQ(r.harmMean, 4.653269232847131);
    // Sorted: 3.7 3.9 4.2 4.4 4.8 | 4.9 5.0 5.1 5.5 6.0; quartiles at 2 and 7.
    EXPECT_DOUBLE_EQ(r.medianValue, 4.85);
    EXPECT_EQ(r.quartile1, 4.2);
    EXPECT_EQ(r.quartile3, 5.1);
    EXPECT_DOUBLE_EQ(r.confidence.getLower(), 4.239003310319319);
    EXPECT_DOUBLE_EQ(r.confidence.getUpper(), 5.260996689680681);
}

TEST(BasicStatistics, QuantilePositionsWithoutInterpolation)
{
    // Values 0, 10, 20, ... so a value names its position.
    struct Case { unsigned long n; double p; unsigned long q; double expected; };
    // Every expected value is entry trunc(p n / q) of the ascending list, except the median of an
    // even count, which is the mean of the two middle entries. For n 8, 3 of 4: 8 × 3 / 4 = 6,
    // entry 6, which is 60. For n 40, 2.5 of 100: entry 1, 10, with no averaging. For n 8, 1 of 2:
    // the mean of entries 3 and 4, 35.
    const Case cases[] = {
        {5, 1, 2, 20},   {5, 1, 4, 10},   {5, 3, 4, 30},
        {6, 1, 2, 25},   {6, 1, 4, 10},   {6, 3, 4, 40},
        {7, 1, 2, 30},   {7, 1, 4, 10},   {7, 3, 4, 50},
        {8, 1, 2, 35},   {8, 1, 4, 20},   {8, 3, 4, 60},
        {10, 1, 2, 45},  {10, 1, 4, 20},  {10, 3, 4, 70},
        {10, 50, 100, 45}, {10, 2, 100, 0}, {10, 98, 100, 90}, {9, 50, 100, 40},
        {40, 2.5, 100, 10}, {40, 97.5, 100, 390}, {3, 0, 4, 0},
    };
    for (const Case& c : cases) {
        BasicStatistics s;
        // Values are added from the largest down, so the quantile can only be right after the
        // analysis has sorted them.
        for (unsigned long i = c.n; i-- > 0;)
            s.add(10.0 * static_cast<double>(i));
        ASSERT_TRUE(s.analyse());
        EXPECT_EQ(s.quantile(c.p, c.q), c.expected) << "n " << c.n << ", " << c.p << " of " << c.q;
    }
}

TEST(BasicStatistics, QuantileOutsideZeroToQIsNaN)
{
    BasicStatistics s = sampleOf({5, 1, 4, 2, 3});
    ASSERT_TRUE(s.analyse());
    struct Case { const char* label; double p; unsigned long q; };
    // A p below 0 or above q, a NaN or infinite p, and a q of 0 each give NaN rather than an
    // entry.
    const Case cases[] = {
        {"negative", -1, 4},
        {"past q", 5, 4},
        {"far past q", 1e300, 100},
        {"infinite", INFINITY, 4},
        {"not a number", kNaN, 2},
        {"no quantiles", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(std::isnan(s.quantile(c.p, c.q))) << c.label;
    // The bounds themselves stay usable.
    EXPECT_EQ(s.quantile(0, 4), 1);
}

TEST(BasicStatistics, TooFewValuesAreRefused)
{
    struct Case { std::vector<double> values; bool ok; };
    // At least three values are needed. A refused analysis leaves the result reset: the count
    // stays 0, the minimum stays DBL_MAX, the median is NaN and H0 is not accepted.
    const Case cases[] = {{{}, false}, {{1}, false}, {{1, 2}, false}, {{1, 2, 3}, true}};
    for (const Case& c : cases) {
        BasicStatistics s = sampleOf(c.values);
        EXPECT_EQ(s.analyse(), c.ok) << c.values.size() << " values";
        EXPECT_EQ(s.result.count, c.ok ? c.values.size() : 0u) << c.values.size() << " values";
        if (!c.ok) {
            EXPECT_EQ(s.result.minimum, DBL_MAX);
            EXPECT_TRUE(std::isnan(s.median())) << c.values.size() << " values";
            EXPECT_FALSE(s.acceptH0());
        }
    }
}

TEST(BasicStatistics, QuantileBeforeAnyAnalysisIsNaN)
{
    BasicStatistics s = sampleOf({4, 1, 3, 2});
    // Four values are present, yet without an analysis both quantile calls give NaN.
    EXPECT_TRUE(std::isnan(s.median()));
    EXPECT_TRUE(std::isnan(s.quantile(1, 4)));
    // The sort still happened.
    EXPECT_TRUE(s.isSorted());
    EXPECT_EQ(s.getDataPoint(0), 1);
}

TEST(BasicStatistics, DegenerateSamples)
{
    BasicStatistics negatives = sampleOf({-3, -2, -1});
    ASSERT_TRUE(negatives.analyse());
    EXPECT_EQ(negatives.result.minimum, -3);
    EXPECT_EQ(negatives.result.maximum, -1);
    EXPECT_TRUE(negatives.isNegative());
    // A negative value makes the geometric mean NaN and sets the negative flag.
    EXPECT_TRUE(std::isnan(negatives.result.geoMean));

    BasicStatistics equal = sampleOf({2, 2, 2});
    ASSERT_TRUE(equal.analyse());
    EXPECT_EQ(equal.result.variance, 0);
    // A zero variance still gives NaN standard deviations, matching the helper's NaN for zero. The
    // standard error and interval are NaN as well, while the CV is 0.
    EXPECT_TRUE(std::isnan(equal.result.stdDev));
    EXPECT_TRUE(std::isnan(equal.result.sampleStdDev));
    EXPECT_TRUE(std::isnan(equal.result.stdError));
    EXPECT_EQ(equal.result.cv, 0);
    EXPECT_TRUE(std::isnan(equal.result.confidence.getLower()));
    EXPECT_TRUE(std::isnan(equal.result.confidence.getUpper()));
}

TEST(BasicStatistics, NaNValuesTakeNoPart)
{
    const std::vector<std::vector<double>> samples = {
        {1, 2, kNaN, 3, 4, 5}, {kNaN, 5, 4, 3, 2, 1}, {3, 1, 5, 2, 4, kNaN, kNaN},
    };
    for (const auto& values : samples) {
        BasicStatistics s = sampleOf(values);
        ASSERT_TRUE(s.analyse());
        // NaN at the start, middle or end, once or twice, leaves every statistic equal to that of
        // 1..5.
        expectOneToFive(s.result, std::to_string(values.size()) + " values");
    }
    BasicStatistics s = sampleOf({3, kNaN, 1, 2});
    // Sorting puts the NaN after every number.
    s.sortData();
    EXPECT_EQ(s.getDataPoint(0), 1);
    EXPECT_EQ(s.getDataPoint(1), 2);
    EXPECT_EQ(s.getDataPoint(2), 3);
    EXPECT_TRUE(std::isnan(s.getDataPoint(3)));

    BasicStatistics allNaN = sampleOf({kNaN, kNaN, kNaN});
    // Three NaN values pass the size check and the analysis succeeds, yet nothing is counted and
    // the median is NaN.
    EXPECT_TRUE(allNaN.analyse());
    EXPECT_EQ(allNaN.result.count, 0u);
    EXPECT_TRUE(std::isnan(allNaN.median()));
}

TEST(BasicStatistics, ZerosCountInTheMeanButNotInGeometricOrHarmonicMeans)
{
    BasicStatistics s = sampleOf({0, 2, 8});
    ASSERT_TRUE(s.analyse());
    EXPECT_DOUBLE_EQ(s.result.mean, 10.0 / 3);
    // The zero is in the mean's count of three but dropped from these two: sqrt(2 × 8) = 4 over
    // two values, and 2 / (1/2 + 1/8) = 3.2.
    EXPECT_DOUBLE_EQ(s.result.geoMean, 4.0);                  // sqrt(2 * 8)
    EXPECT_DOUBLE_EQ(s.result.harmMean, 2 / (0.5 + 0.125));   // 3.2
    // The positional geometric mean counts the zero in its divisor.
    EXPECT_DOUBLE_EQ(s.geometricMean(0, 2), std::cbrt(16.0));
    EXPECT_DOUBLE_EQ(s.geometricMean(1, 100), 4.0);  // last lowered to the last value
}

TEST(BasicStatistics, PositionalGeometricMeanStopsAtANegativeValue)
{
    BasicStatistics s = sampleOf({4, -1, 9});
    // These calls run without an analysis, so positions follow the order added. Reaching −1 makes
    // the mean 0 and sets the negative flag.
    EXPECT_EQ(s.geometricMean(0, 2), 0.0);
    EXPECT_TRUE(s.isNegative());
    BasicStatistics skipped = sampleOf({4, kNaN, 9});
    // A NaN is skipped and left out of the divisor: sqrt(4 × 9) = 6.
    EXPECT_DOUBLE_EQ(skipped.geometricMean(0, 2), 6.0);
    BasicStatistics empty;
    EXPECT_TRUE(std::isnan(empty.geometricMean(0, 5)));
    // Nothing to average gives NaN, whether the sample is empty or the range holds only the NaN.
    EXPECT_TRUE(std::isnan(skipped.geometricMean(1, 1)));
}

TEST(BasicStatistics, TrimmingDropsValuesAtBothEnds)
{
    struct Case {
        double head, tail;
        unsigned long start, end, count;
        double minimum, maximum;
        double quartile1, median, quartile3;
    };
    // Ten values 1..10: the head product is rounded up, the tail product
    // down. Quartiles by hand: entry trunc(p n) / 4 of the trimmed run
    // (n = 7: entries 1, 3, 5; n = 8: 2, mean of 3 and 4, 6; n = 9: 2, 4, 6;
    // n = 10: 2, mean of 4 and 5, 7), so a quantile that ignored the trimmed
    // start would read values below the range.
    const Case cases[] = {
        {0, 0, 0, 9, 10, 1, 10, 3, 5.5, 8},
        {0.05, 0.05, 1, 9, 9, 2, 10, 4, 6, 8},
        {0.1, 0.1, 1, 8, 8, 2, 9, 4, 5.5, 8},
        {0.25, 0, 3, 9, 7, 4, 10, 5, 7, 9},
        {0, 0.35, 0, 6, 7, 1, 7, 2, 4, 6},
    };
    for (const Case& c : cases) {
        BasicStatistics s;
        for (int v = 10; v >= 1; --v)
            s.add(v);
        ASSERT_TRUE(s.setHead(c.head));
        ASSERT_TRUE(s.setTail(c.tail));
        ASSERT_TRUE(s.analyse()) << c.head << " / " << c.tail;
        EXPECT_EQ(s.getDataStart(), c.start) << c.head << " / " << c.tail;
        EXPECT_EQ(s.getDataEnd(), c.end) << c.head << " / " << c.tail;
        EXPECT_EQ(s.result.count, c.count) << c.head << " / " << c.tail;
        EXPECT_EQ(s.result.minimum, c.minimum) << c.head << " / " << c.tail;
        EXPECT_EQ(s.result.maximum, c.maximum) << c.head << " / " << c.tail;
        EXPECT_EQ(s.result.quartile1, c.quartile1) << c.head << " / " << c.tail;
        EXPECT_EQ(s.result.medianValue, c.median) << c.head << " / " << c.tail;
        EXPECT_EQ(s.result.quartile3, c.quartile3) << c.head << " / " << c.tail;
        // The public quantile must give the same median as the analysis, so it too counts from the
        // trimmed start.
        EXPECT_EQ(s.quantile(50, 100), c.median) << c.head << " / " << c.tail;
    }
    // Fractions that together take the whole sample leave too few values.
    BasicStatistics s = sampleOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_TRUE(s.setHead(0.5));
    ASSERT_TRUE(s.setTail(0.5));
    // Start 5 and end 4 leave no value, so the analysis is refused even though each fraction alone
    // was accepted.
    EXPECT_FALSE(s.analyse());
}

TEST(BasicStatistics, TrimFractionsOutsideZeroToOneAreRefused)
{
    jx_lib::setVerbose(true);
    struct Case { double fraction; const char* text; };
    // The bound 1 itself is refused, and so is NaN; the error text shows each fraction in %g form.
    const Case cases[] = {{-0.1, "-0.1"}, {1.0, "1"}, {1.5, "1.5"}, {kNaN, "nan"}};
    for (const Case& c : cases) {
        BasicStatistics s;
        ASSERT_TRUE(s.setHead(0.2));
        ASSERT_TRUE(s.setTail(0.3));
        bool head = true, tail = true;
        const vek_test::Captured out = vek_test::capture([&] {
            head = s.setHead(c.fraction);
            tail = s.setTail(c.fraction);
        });
        EXPECT_FALSE(head) << c.text;
        EXPECT_FALSE(tail) << c.text;
        // A refused fraction leaves the earlier 0.2 and 0.3 in place.
        EXPECT_EQ(s.getHead(), 0.2) << c.text;
        EXPECT_EQ(s.getTail(), 0.3) << c.text;
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.err, std::string("ERROR: cannot trim the sample's \"head\" by ") + c.text
                               + ": the fraction must lie in [0, 1)\n"
                               + "ERROR: cannot trim the sample's \"tail\" by " + c.text
                               + ": the fraction must lie in [0, 1)\n");
    }
    // Verbose output is a global setting; the check after it shows the error line is printed
    // without it too.
    jx_lib::setVerbose(false);
    BasicStatistics quiet;
    const vek_test::Captured out = vek_test::capture([&] { EXPECT_FALSE(quiet.setHead(2)); });
    EXPECT_EQ(out.err, "ERROR: cannot trim the sample's \"head\" by 2: the fraction must lie in [0, 1)\n")
        << "the error line in a quiet run too";
}

TEST(BasicStatistics, OneSampleTTest)
{
    // 1..5: mean 3, critical value 2.7908 at 4 df, standard error 0.7071, so
    // the acceptance region of the mean is the confidence range 1.0266..4.9734.
    struct Case { double hypothesis; bool accepted; };
    // Accepted means |3 − h| / 0.707107 is below 2.7908. So 1.1 and 4.9 fall inside
    // 1.0266..4.9734, while 1.0 and 5.0 fall just outside.
    const Case cases[] = {
        {3, true}, {1.1, true}, {4.9, true}, {1.0, false}, {5.0, false}, {100, false}, {-100, false},
    };
    for (const Case& c : cases) {
        BasicStatistics s = sampleOf({1, 2, 3, 4, 5});
        s.setNullHypothesis(c.hypothesis);
        ASSERT_TRUE(s.analyse());
        EXPECT_EQ(s.acceptH0(), c.accepted) << "H0: u = " << c.hypothesis;
        // "()" asks for open bounds, so the range check agrees with the t test in every case.
        const bool inside = s.result.confidence.isInRange(c.hypothesis, "()");
        EXPECT_EQ(inside, c.accepted) << "H0: u = " << c.hypothesis;
    }
    // A NaN statistic (no spread) is not accepted.
    BasicStatistics equal = sampleOf({2, 2, 2});
    equal.setNullHypothesis(2);
    ASSERT_TRUE(equal.analyse());
    EXPECT_FALSE(equal.acceptH0());
}

TEST(BasicStatistics, HelpersAndIntervals)
{
    BasicStatistics s;
    // standardDeviation is a square root that gives NaN for zero or negative input.
    // standardError(8, 2) is sqrt(8 / 2) = 2, and NaN for no values. The CV is 2 / 4, or 0 for no
    // spread whatever the third argument.
    EXPECT_EQ(s.standardDeviation(4), 2);
    EXPECT_TRUE(std::isnan(s.standardDeviation(0)));
    EXPECT_TRUE(std::isnan(s.standardDeviation(-1)));
    EXPECT_EQ(s.standardError(8, 2), 2);
    EXPECT_TRUE(std::isnan(s.standardError(0, 5)));
    EXPECT_EQ(s.coefficientOfVariation(2, 4, 99), 0.5);
    EXPECT_EQ(s.coefficientOfVariation(0, 4, 99), 0.0);
    EXPECT_EQ(s.StudentOfMeans(5, 8, 3, 2), 1.0);
    const jx_lib::DataRange<double> ci = s.confidenceInterval(10, 2.5, 5);
    // The half width is the t value at 4 degrees of freedom times sqrt(2.5 / 5); the count 5 gives
    // those 4 degrees.
    const double half = jx_lib::t_PercentPoint(0.05, 4) * std::sqrt(0.5);
    EXPECT_DOUBLE_EQ(ci.getLower(), 10 - half);
    EXPECT_DOUBLE_EQ(ci.getUpper(), 10 + half);
    // No value: no degrees of freedom, no interval.
    const jx_lib::DataRange<double> none = s.confidenceInterval(10, 2.5, 0);
    EXPECT_TRUE(std::isnan(none.getLower()));
    EXPECT_TRUE(std::isnan(none.getUpper()));
}

TEST(BasicStatistics, FillingAndStateAcrossAnalyses)
{
    BasicStatistics s = sampleOf({5, 4});
    // copyFrom appends to the two values already there and returns the new size, 5.
    EXPECT_EQ(s.copyFrom({3, 2, 1}), 5u);
    EXPECT_EQ(s.getSampleSize(), 5u);
    EXPECT_EQ(s.getDataEnd(), 5u);  // one past the last value after add
    ASSERT_TRUE(s.analyse());
    expectOneToFive(s.result, "copied");
    EXPECT_EQ(s.getDataEnd(), 4u);  // the last position after an analysis

    // A new value clears the sorted flag and the next analysis starts afresh.
    s.add(0);
    EXPECT_FALSE(s.isSorted());
    ASSERT_TRUE(s.analyse());
    // Six values 0..5: sum 15, mean 2.5.
    EXPECT_EQ(s.result.count, 6u);
    EXPECT_EQ(s.result.minimum, 0);
    EXPECT_DOUBLE_EQ(s.result.mean, 2.5);

    // The negative flag survives later analyses until cleared by hand.
    s.add(-1);
    ASSERT_TRUE(s.analyse());
    EXPECT_TRUE(s.isNegative());
    BasicStatistics positive = sampleOf({1, 2, 3});
    // Set by hand on all-positive data, the flag stays set through the analysis.
    positive.setNegative(true);
    ASSERT_TRUE(positive.analyse());
    EXPECT_TRUE(positive.isNegative());

    s.setComment("first");
    // setComment appends, so the second text follows the first with no separator added.
    s.setComment(" second");
    EXPECT_EQ(s.getComment(), "first second");
}

TEST(BasicStatistics, ResetSetLeavesTheSignificanceAlone)
{
    basic_stat record;
    record.count = 9;
    record.mean = 4;
    record.significance = 0.01;
    record.confidence.setRange(1, 2);
    // resetSet is static. It clears count, mean and interval bounds and sets minimum and maximum
    // to their starting extremes, but keeps the significance.
    BasicStatistics::resetSet(record);
    EXPECT_EQ(record.count, 0u);
    EXPECT_EQ(record.mean, 0);
    EXPECT_EQ(record.minimum, DBL_MAX);
    EXPECT_EQ(record.maximum, -DBL_MAX);
    EXPECT_EQ(record.confidence.getLower(), 0);
    EXPECT_EQ(record.confidence.getUpper(), 0);
    EXPECT_EQ(record.significance, 0.01);
}

TEST(BasicStatistics, AnalyseResetsThroughTheVirtualSlot)
{
    struct Counting : BasicStatistics {
        int resets = 0;
        void resetResult() override
        {
            ++resets;
            BasicStatistics::resetResult();
        }
    };
    Counting s;
    s.copyFrom({1, 2, 3});
    ASSERT_TRUE(s.analyse());
    // One reset per analysis, reached through the override, so analyse calls resetResult
    // virtually.
    EXPECT_EQ(s.resets, 1);
}

TEST(BasicStatistics, RuleLinesAndOddness)
{
    // The rules repeat '-' or '=' the given number of times; zero gives an empty string.
    EXPECT_EQ(jx_lib::singleLine(3), "---");
    EXPECT_EQ(jx_lib::doubleLine(5), "=====");
    EXPECT_EQ(jx_lib::singleLine(0), "");
    struct Case { long v; bool odd; };
    // Negative odd numbers count as odd too: −1 is odd, −4 is not.
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {-1, true}, {-4, false}, {7, true}};
    for (const Case& c : cases)
        EXPECT_EQ(odd(c.v), c.odd) << c.v;
}

} // namespace
