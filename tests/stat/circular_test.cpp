// Tests of the circular statistics: the direction of a vector, angles in
// radians and degrees, counts per bin (grouped data) with the grouping
// correction, Rayleigh's test, the mean bin, repeated analyses and the
// console report.
#include "stat/circular.h"

#include "stat_test_support.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace jx_lib;

namespace {

// Used as an input to check that a NaN coordinate or a NaN bin origin falls back to 0 rather than
// spreading into the result.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Written out to full double precision, since the angle checks below allow only 1e-15 of error.
constexpr double kPi = 3.141592653589793;

// A month-by-month sample as the seasonality analysis builds it: twelve
// bins, the first numbered 1, one (bin, count) pair per month.
Circular monthly(const std::vector<double>& counts)
{
    // Twelve bins make each one 2*pi/12 = pi/6 wide, and bin origin 1 makes the reported mean bin
    // a month number from 1 to 12.
    Circular c;
    c.setBins(12);
    c.setBin0(1.0);
    c.setBinName("month");
    c.setDataType(CIRCULAR_BINS);
    // The x value is the month number i + 1 and the y value its count; any positive count makes
    // the sample grouped, as the grouped tests below expect.
    for (std::size_t i = 0; i < counts.size(); ++i)
        c.add(static_cast<double>(i + 1), counts[i]);
    return c;
}

} // namespace

// Expected directions from std::atan2 folded into [0, 2*pi).
TEST(Circular, ComputeAngle)
{
    // Each case gives a point (x, y) and the direction in radians expected for it.
    struct Case {
        const char* label;
        double x, y, expected;
    } cases[] = {
        {"east", 1, 0, 0},
        {"north", 0, 1, kPi / 2},
        {"west", -1, 0, kPi},
        {"south", 0, -1, 3 * kPi / 2},
        {"north-east", 1, 1, kPi / 4},
        {"north-west", -2, 2, 3 * kPi / 4},
        {"south-west", -1, -1, 5 * kPi / 4},
        {"south-east", 3, -3, 7 * kPi / 4},
        {"zero vector", 0, 0, 0},
        {"NaN x", kNaN, 1, 0},
        {"NaN y", 1, kNaN, 0},
        {"a hair below east wraps to 0", 1, -1e-300, 0},
    };
    // Each direction must land in [0, 2*pi). The last case tests the upper end: atan2 gives
    // -1e-300, and adding 2*pi to that rounds to exactly 2*pi, which the bound rejects unless the
    // result wraps to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const double a = computeAngle(c.x, c.y);
        EXPECT_NEAR(a, c.expected, 1e-15);
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * kPi);
    }
}

TEST(Circular, SmallHelpers)
{
    EXPECT_EQ(sqr(-3.0), 9.0);
    EXPECT_DOUBLE_EQ(degreeToRadian(180.0), kPi);
    EXPECT_DOUBLE_EQ(radianToDegree(kPi / 2), 90.0);
    EXPECT_DOUBLE_EQ(computeResultant(3.0, 4.0), 5.0);

    // getBin0 returns a whole number: 2.9 truncates to 2, while a negative or NaN origin reads as
    // 0.
    struct Case {
        double bin0;
        std::uint64_t expected;
    } cases[] = {{2.9, 2}, {1.0, 1}, {0.0, 0}, {-1.5, 0}, {kNaN, 0}};
    for (const Case& c : cases) {
        Circular s;
        s.setBin0(c.bin0);
        EXPECT_EQ(s.getBin0(), c.expected) << c.bin0;
    }
}

TEST(Circular, Defaults)
{
    Circular c;
    EXPECT_EQ(c.getHypothesisInfo(), "Data are uniformely distributed around the circle");
    EXPECT_EQ(c.getDataType(), CIRCULAR_RADIANS);
    EXPECT_FALSE(c.isGrouped());
    EXPECT_EQ(c.getSignificance(), 0.05);
    EXPECT_EQ(c.getBins(), 0u);
    EXPECT_EQ(c.getBin0(), 0u);
    EXPECT_EQ(c.getBinName(), "");
    EXPECT_EQ(c.getBinSize(), 0.0);
    // The result record is kept apart from the settings: before analyse() it holds zeros, which is
    // why the never-analysed report prints a significance level of 0 though getSignificance() is
    // 0.05.
    EXPECT_EQ(c.getCircularResult().n, 0);
}

// Mean direction and circular standard deviation from scipy.stats.circmean
// and scipy.stats.circstd; r = hypot(mean cos, mean sin) with numpy; the
// probability from the small-sample Rayleigh formula (Zar, Biostatistical
// Analysis, eq. 27.4) evaluated by hand in Python.
TEST(Circular, UngroupedAngles)
{
    struct Case {
        const char* label;
        CIRCULAR_DATA type;
        std::vector<double> angles;
        long n;
        // In these cases R equals n*r and z equals R*R/n, and s and sPrime match sqrt(2(1 - r))
        // and sqrt(-2 ln r): for r 0.7071, s = sqrt(0.5858) = 0.7654 and sPrime = sqrt(0.6931) =
        // 0.8326.
        double a, r, s, sPrime, R, z, p;
        bool accepted;
    } cases[] = {
        {"degrees 0 and 90", CIRCULAR_DEGREES, {0, 90}, 2, 0.7853981633974483, 0.7071067811865476,
         0.7653668647301795, 0.8325546111576977, 1.4142135623730951, 1.0, 0.42695730281789773, true},
        {"radians around 0", CIRCULAR_RADIANS, {0.1, 0.5, 6.0, 5.8}, 4, 6.238903765019079, 0.9304812530283549,
         0.37287731755000886, 0.37961388358432574, 3.7219250121134198, 3.46318144894887, 0.018945838194117492,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Circular s;
        s.setDataType(c.type);
        // A weight of 0 leaves the sample ungrouped, so each angle counts once and n is the number
        // of angles.
        for (double x : c.angles)
            s.add(x, 0.0);
        ASSERT_TRUE(s.analyse());
        const circular_stat& r = s.getCircularResult();
        EXPECT_FALSE(s.isGrouped());
        EXPECT_EQ(r.n, c.n);
        // The second case's angles straddle 0, so the mean comes out just under 2*pi, about 357.5
        // degrees, not near the plain average of 0.1, 0.5, 6.0 and 5.8, which is 3.1.
        EXPECT_NEAR(r.a, c.a, 1e-12);
        EXPECT_NEAR(r.r, c.r, 1e-12);
        EXPECT_NEAR(r.s, c.s, 1e-12);
        EXPECT_NEAR(r.sPrime, c.sPrime, 1e-12);
        EXPECT_NEAR(r.rayleighR, c.R, 1e-12);
        EXPECT_NEAR(r.rayleighZ, c.z, 1e-12);
        EXPECT_NEAR(r.p, c.p, 1e-12);
        // The first p, 0.427, is above the default 0.05 and the hypothesis is accepted; the
        // second, 0.019, is below it and rejected.
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.significance, 0.05);
    }
}

// Reference: the grouped-data mean and corrected resultant of Zar
// (Biostatistical Analysis, eq. 26.9 and 26.13, c = (d/2)/sin(d/2)),
// evaluated with numpy on the bin middles; scipy.stats.circmean of the
// counts expanded to one angle per event gives the same mean direction.
TEST(Circular, MonthlyCounts)
{
    Circular c = monthly({5, 8, 12, 20, 15, 10, 6, 3, 2, 1, 1, 2});
    ASSERT_TRUE(c.analyse());
    const circular_stat& r = c.getCircularResult();
    EXPECT_TRUE(c.isGrouped());
    // n is the sum of the counts: 5 + 8 + 12 + 20 + 15 + 10 + 6 + 3 + 2 + 1 + 1 + 2 = 85.
    EXPECT_EQ(r.n, 85);
    EXPECT_NEAR(r.a, 1.952960041440392, 1e-12);
    EXPECT_NEAR(r.r, 0.5548091793268236, 1e-12);
    EXPECT_NEAR(r.s, 0.9436003610355143, 1e-12);
    EXPECT_NEAR(r.sPrime, 1.0854778168055352, 1e-12);
    // R is n times the corrected r, 85 * 0.5548 = 47.159, and z is R*R/n = 26.164.
    EXPECT_NEAR(r.rayleighR, 47.158780242780004, 1e-10);
    EXPECT_NEAR(r.rayleighZ, 26.1641241645508, 1e-10);
    EXPECT_NEAR(r.p, 4.335760170507269e-12, 1e-20);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.meanBin, 4u);  // 111.9 degrees lies in April
    EXPECT_EQ(c.getMeanBin(), 4u);
    EXPECT_EQ(r.bins, 12u);
    EXPECT_EQ(r.bin0, 1.0);
    // The bin width is 2*pi over 12 bins.
    EXPECT_DOUBLE_EQ(r.binSize, kPi / 6);
    EXPECT_DOUBLE_EQ(c.getBinSize(), kPi / 6);
}

TEST(Circular, AllCountsInOneBin)
{
    Circular c = monthly({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(c.analyse());
    const circular_stat& r = c.getCircularResult();
    EXPECT_TRUE(c.isGrouped());
    EXPECT_EQ(r.n, 10);
    EXPECT_NEAR(radianToDegree(r.a), 75.0, 1e-12);  // middle of the third bin
    // r before the correction is 1, so rc is the correction factor itself.
    EXPECT_NEAR(r.r, 1.0115151599274625, 1e-12);
    // The corrected r exceeds 1, so 1 - r is negative and ln r positive, and both deviations come
    // out NaN.
    EXPECT_TRUE(std::isnan(r.s));
    EXPECT_TRUE(std::isnan(r.sPrime));
    EXPECT_EQ(r.meanBin, 3u);
    // The small-sample formula gives a slightly negative value here
    // (-1.3e-6); a probability never leaves [0, 1].
    EXPECT_EQ(r.p, 0.0);
    // A p of 0 is below any positive significance, so the hypothesis is rejected.
    EXPECT_FALSE(r.accepted);
}

TEST(Circular, FrequenciesWeightUnroundedButCountWhole)
{
    Circular c;
    c.setBins(4);
    c.setDataType(CIRCULAR_BINS);
    c.add(1, 2.5);
    c.add(3, 2.5);
    ASSERT_TRUE(c.analyse());
    EXPECT_TRUE(c.isGrouped());
    // n adds only the whole part of each frequency, 2 + 2 = 4, while the directions are weighted
    // by the full 2.5.
    EXPECT_EQ(c.getCircularResult().n, 4);
    // Opposite bins of equal weight cancel.
    EXPECT_NEAR(c.getCircularResult().r, 0.0, 1e-15);

    Circular half;
    half.add(1.0, 0.5);
    ASSERT_TRUE(half.analyse());
    EXPECT_TRUE(half.isGrouped());
    // A lone frequency of 0.5 still makes the sample grouped, but its whole part is 0, so n is 0
    // and p reads 0, which rejects.
    EXPECT_EQ(half.getCircularResult().n, 0);
    EXPECT_EQ(half.getCircularResult().p, 0.0);
    EXPECT_FALSE(half.getCircularResult().accepted);
}

TEST(Circular, CountOfHugeFrequenciesStaysInRange)
{
    // Frequencies whose whole parts sum past the largest count must not
    // wrap it around to a negative number of observations.
    struct Case { const char* label; std::vector<data_pair> pairs; std::int64_t n; };
    // 1e19 alone exceeds the largest int64 (about 9.22e18), 9e18 + 9e18 passes it after the first
    // two pairs, and two frequencies of -1e19 fall below the smallest; in each case the count
    // stops at the limit.
    const Case cases[] = {
        {"two beyond the count", {{1, 1e19}, {3, 1e19}}, std::numeric_limits<std::int64_t>::max()},
        {"summing past it", {{1, 9e18}, {2, 9e18}, {3, 5}}, std::numeric_limits<std::int64_t>::max()},
        {"negative ones below it", {{1, 1}, {2, -1e19}, {3, -1e19}}, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Circular s;
        s.setBins(4);
        s.setDataType(CIRCULAR_BINS);
        s.copyFrom(c.pairs);
        ASSERT_TRUE(s.analyse());
        EXPECT_TRUE(s.isGrouped());
        EXPECT_EQ(s.getCircularResult().n, c.n);
    }
}

TEST(Circular, NoPositiveYMeansNotGrouped)
{
    // Each pair counts once at its own direction, without a half-bin shift.
    Circular c;
    c.setBins(4);
    c.setDataType(CIRCULAR_BINS);
    c.add(1, 0);
    c.add(1, -3);
    ASSERT_TRUE(c.analyse());
    EXPECT_FALSE(c.isGrouped());
    EXPECT_EQ(c.getCircularResult().n, 2);
    // Both pairs sit at bin 1 of 4, which maps to 1 * 2*pi/4 = pi/2, so the directions coincide
    // and r is 1.
    EXPECT_NEAR(c.getCircularResult().a, kPi / 2, 1e-15);
    EXPECT_NEAR(c.getCircularResult().r, 1.0, 1e-15);
}

TEST(Circular, EmptySample)
{
    Circular c;
    c.setBins(12);
    c.setBin0(1.0);
    ASSERT_TRUE(c.analyse());
    const circular_stat& r = c.getCircularResult();
    // With no pairs, a reads 0 and r and z are NaN, while p is 0 and the hypothesis is rejected.
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(r.a, 0.0);
    EXPECT_TRUE(std::isnan(r.r));
    EXPECT_TRUE(std::isnan(r.rayleighZ));
    EXPECT_EQ(r.p, 0.0);
    EXPECT_FALSE(r.accepted);
    // With nothing to place, the mean bin is the bin origin itself.
    EXPECT_EQ(r.meanBin, 1u);
}

TEST(Circular, AnalysingTwiceGivesTheSameResult)
{
    struct Case {
        const char* label;
        CIRCULAR_DATA type;
        std::vector<data_pair> pairs;
    } cases[] = {
        {"degrees", CIRCULAR_DEGREES, {{10, 0}, {40, 0}, {350, 0}}},
        {"bins", CIRCULAR_BINS, {{1, 4}, {2, 7}, {12, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Circular s;
        s.setBins(12);
        s.setDataType(c.type);
        s.copyFrom(c.pairs);
        ASSERT_TRUE(s.analyse());
        const circular_stat first = s.getCircularResult();
        ASSERT_TRUE(s.analyse());
        // Exact equality: the second analysis starts from the same stored values as the first.
        EXPECT_EQ(s.getCircularResult().a, first.a);
        EXPECT_EQ(s.getCircularResult().r, first.r);
        EXPECT_EQ(s.getCircularResult().meanBin, first.meanBin);
        // The stored directions are left as given.
        EXPECT_EQ(s.getDataPair(0).x, c.pairs[0].x);
    }
}

TEST(Circular, ConvertingInPlaceMarksTheDataAsRadians)
{
    Circular s;
    s.setDataType(CIRCULAR_DEGREES);
    s.add(90, 0);
    s.add(180, 0);
    ASSERT_TRUE(s.analyse());
    const double a = s.getCircularResult().a;
    s.convertToRadians();
    // The data type switches to radians along with the values, so the next analyse() reads pi/2
    // and pi without converting them again and gives the same mean.
    EXPECT_EQ(s.getDataType(), CIRCULAR_RADIANS);
    EXPECT_DOUBLE_EQ(s.getDataPair(1).x, kPi);
    ASSERT_TRUE(s.analyse());
    EXPECT_DOUBLE_EQ(s.getCircularResult().a, a);
    // The mean of 90 and 180 degrees is 135 degrees, 3*pi/4.
    EXPECT_NEAR(a, 3 * kPi / 4, 1e-15);

    // Bin numbers converted before any analysis use the bin count set.
    Circular bins;
    bins.setBins(4);
    bins.setDataType(CIRCULAR_BINS);
    bins.add(1, 0);
    bins.add(3, 0);
    bins.convertToRadians();
    // With 4 bins each bin number maps to its number times pi/2: bin 1 to pi/2, bin 3 to 3*pi/2.
    EXPECT_DOUBLE_EQ(bins.getDataPair(0).x, kPi / 2);
    EXPECT_DOUBLE_EQ(bins.getDataPair(1).x, 3 * kPi / 2);
}

TEST(Circular, MeanBinNeverPassesTheLastBin)
{
    // One ulp below 2*pi divided by a third of the circle rounds to 3.0.
    Circular s;
    s.setBins(3);
    s.setBin0(1.0);
    s.add(6.283185307179585, 0);
    ASSERT_TRUE(s.analyse());
    EXPECT_LT(s.getCircularResult().a, 2 * kPi);
    // a / (2*pi/3) rounds to 3.0, which with origin 1 would name bin 4 of 3; the mean bin stays at
    // the last bin, 3.
    EXPECT_EQ(s.getMeanBin(), 3u);

    Circular noBins;
    noBins.setBin0(5.0);
    noBins.add(1.0, 0);
    ASSERT_TRUE(noBins.analyse());
    // With no bins set the width is 2*pi/0, infinite, so any direction falls at offset 0 and the
    // mean bin is the origin, 5.
    EXPECT_TRUE(std::isinf(noBins.getBinSize()));
    EXPECT_EQ(noBins.getMeanBin(), 5u);
}

TEST(Circular, TrimmingLimitsTheDirections)
{
    Circular s;
    s.setDataType(CIRCULAR_DEGREES);
    const double degrees[] = {180, 10, 20, 30, 180};
    for (double d : degrees)
        s.add(d, 0);
    ASSERT_TRUE(s.setHead(0.2));
    ASSERT_TRUE(s.setTail(0.2));
    ASSERT_TRUE(s.analyse());
    // A fifth trimmed from each end of five directions drops one from each, leaving 3.
    EXPECT_EQ(s.getCircularResult().n, 3);
    // The mean of 20 degrees shows the two 180s are the ones dropped, the first and last as added;
    // trimming the sorted values would have kept one 180.
    EXPECT_NEAR(radianToDegree(s.getCircularResult().a), 20.0, 1e-12);
}

TEST(Circular, SignificanceDecidesAcceptance)
{
    Circular s;
    s.setDataType(CIRCULAR_DEGREES);
    s.add(0, 0);
    s.add(90, 0);
    s.setSignificance(0.5);  // p is 0.427
    // With significance 0.5, p = 0.427 falls below it and the hypothesis is rejected.
    ASSERT_TRUE(s.analyse());
    EXPECT_FALSE(s.getCircularResult().accepted);
    EXPECT_EQ(s.getCircularResult().significance, 0.5);
    s.setSignificance(0.4);
    // No new analyse() runs: at 0.4, below p, acceptH0 accepts, so it weighs the stored p against
    // the significance now set.
    EXPECT_TRUE(s.acceptH0());
}

TEST(Circular, ConsoleReport)
{
    const std::string rule = stat_test::kDoubleRule + "\n";
    Circular ungrouped;
    // The same two directions as the first UngroupedAngles case, printed to six significant
    // digits.
    ungrouped.setDataType(CIRCULAR_DEGREES);
    ungrouped.add(0, 0);
    ungrouped.add(90, 0);
    ungrouped.setComment("two directions");
    ASSERT_TRUE(ungrouped.analyse());

    // The one-bin sample of AllCountsInOneBin: R = 10 * 1.01152 = 10.1152 and z = R*R/10 =
    // 10.2316; the grouped report adds the bin lines, labels r as rc and names the mean bin with
    // the bin name.
    Circular grouped = monthly({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(grouped.analyse());

    // Never analysed: the report prints the zeroed result record, including a significance level
    // of 0.
    Circular fresh;

    struct Case {
        const char* label;
        // A pointer, so each case reports on the sample analysed above rather than on a copy.
        Circular* sample;
        std::string expected;
    } cases[] = {
        {"ungrouped", &ungrouped,
         "RAYLEIGH'S STATISTICS\n" + rule +
             "two directions\n"
             "Ho: Data are uniformely distributed around the circle\n"
             "sample size     : 2\n"
             "Grouped data    : false\n"
             "r               : 0.707107\n"
             "a               : 0.785398 radians / 45 degrees\n"
             "s               : 0.765367\n"
             "s'              : 0.832555\n"
             "R               : 1.41421\n"
             "z               : 1\n"
             "p               : 0.426957\n"
             "signifance level: 0.05\n"
             "H0              : accepted\n"
             "\n"},
        {"grouped", &grouped,
         "RAYLEIGH'S STATISTICS\n" + rule +
             "\n"
             "Ho: Data are uniformely distributed around the circle\n"
             "sample size     : 10\n"
             "Grouped data    : true\n"
             "rc              : 1.01152\n"
             "a               : 1.309 radians / 75 degrees\n"
             "s               : -nan\n"
             "s'              : -nan\n"
             "Number of bins  : 12\n"
             "Size of bin     : 0.523599 radians\n"
             "Mean bin#       : month #3\n"
             "R               : 10.1152\n"
             "z               : 10.2316\n"
             "p               : 0\n"
             "signifance level: 0.05\n"
             "H0              : rejected\n"
             "rc: resultant corrected for grouped data \n"
             "\n"},
        {"never analysed", &fresh,
         "RAYLEIGH'S STATISTICS\n" + rule +
             "\n"
             "Ho: Data are uniformely distributed around the circle\n"
             "sample size     : 0\n"
             "Grouped data    : false\n"
             "r               : 0\n"
             "a               : 0 radians / 0 degrees\n"
             "s               : 0\n"
             "s'              : 0\n"
             "R               : 0\n"
             "z               : 0\n"
             "p               : 0\n"
             "signifance level: 0\n"
             "H0              : rejected\n"
             "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        stat_test::expectConsole([&] { c.sample->reportConsole(); }, c.expected);
    }
}
