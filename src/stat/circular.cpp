// Circular statistics: the mean direction and mean vector length of a
// sample of angles (or of counts per direction, "grouped" data), their
// spreads, the bin of the mean direction and Rayleigh's test of uniformity.
//
// The analysis converts each direction to radians as it reads it and never
// writes the converted values back, so analysing the same object twice gives
// the same result. Grouped data take each bin at its middle and correct the
// mean vector length for the grouping, so the corrected length may exceed 1.
#include "stat/circular.h"

#include "stat/distributions.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

double sqr(double x)
{
    return std::pow(x, 2.0);
}

namespace jx_lib {

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;

// The whole part of a frequency as a count; 0 for a NaN and the nearest
// representable count for values beyond the range of the count.
std::int64_t wholePart(double y)
{
    if (std::isnan(y))
        return 0;
    const double t = std::trunc(y);
    if (t >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (t <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

// a + b held within the range of the count: frequencies that sum past it
// would otherwise wrap the count around.
std::int64_t addCount(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace

double degreeToRadian(double x)
{
    return x * 0.017453292519943295;
}

double radianToDegree(double x)
{
    return x * 57.29577951308232;
}

double computeResultant(double x, double y)
{
    return std::sqrt(sqr(x) + sqr(y));
}

double computeAngle(double x, double y)
{
    const double h = std::sqrt(sqr(x) + sqr(y));
    if (h == 0.0)
        return 0.0;
    double angle = 0.0;
    if (x >= 0.0 && y >= 0.0)
        angle = std::acos(x / h);
    else if (x < 0.0 && y >= 0.0)
        angle = std::acos(x / h);
    else if (x < 0.0 && y < 0.0)
        angle = twoPi - std::acos(x / h);
    else if (x >= 0.0 && y < 0.0)
        angle = twoPi + std::asin(y / h);
    // A direction a hair below 0 rounds to 2*pi, which is 0 again.
    if (!(angle < twoPi))
        angle = 0.0;
    return angle;
}

Circular::Circular()
{
    // The bases and the member defaults set the rest: radians, not grouped,
    // no trimming, significance 0.05, no bins, bin 0 = 0.
    setHypothesisInfo("Data are uniformely distributed around the circle");
}

Circular::~Circular() = default;

std::uint64_t Circular::getBin0() const
{
    const double bin0 = circularResult.bin0;
    if (!(bin0 > 0.0))
        return 0;
    if (bin0 >= 1.8e19)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(bin0);
}

void Circular::computeBinSize()
{
    binSize = twoPi / static_cast<double>(circularResult.bins);
}

void Circular::checkGrouped()
{
    grouped = false;
    if (dataPairs.empty())
        return;
    const unsigned long last = std::min<unsigned long>(dataEnd, dataPairs.size() - 1);
    for (unsigned long i = dataStart; i <= last; ++i) {
        if (getDataPair(i).y > 0.0) {
            grouped = true;
            return;
        }
    }
}

double Circular::toRadians(double x) const
{
    switch (dataType) {
    case CIRCULAR_DEGREES:
        return degreeToRadian(x);
    case CIRCULAR_BINS:
        return x * binSize;
    case CIRCULAR_RADIANS:
        break;
    }
    return x;
}

void Circular::convertToRadians()
{
    // Bin numbers need the bin size; without it every direction would
    // become 0 and, marked as radians afterwards, be lost.
    if (dataType == CIRCULAR_BINS)
        computeBinSize();
    for (unsigned long i = 0; i < dataPairs.size(); ++i)
        setDataPairX(i, toRadians(dataPairs[i].x));
    dataType = CIRCULAR_RADIANS;
}

void Circular::rayleighsTest(std::int64_t n, double r)
{
    circularResult.rayleighR = static_cast<double>(n) * r;
    circularResult.rayleighZ = sqr(circularResult.rayleighR) / static_cast<double>(n);
}

void Circular::resetResult()
{
    BasicXyStatistics::resetResult();
    circularResult.a = 0.0;
    circularResult.r = 0.0;
    circularResult.n = 0;
}

bool Circular::analyse()
{
    resetResult();
    double sumSin = 0.0;
    double sumCos = 0.0;
    std::int64_t n = 0;

    setDataRange();
    checkGrouped();
    computeBinSize();

    if (!dataPairs.empty() && sampleSize > 0) {
        const unsigned long last = std::min<unsigned long>(dataEnd, dataPairs.size() - 1);
        for (unsigned long i = dataStart; i <= last; ++i) {
            const data_pair pair = getDataPair(i);
            const double x = toRadians(pair.x);
            if (grouped) {
                const double theta = x - binSize / 2.0;
                sumSin += std::sin(theta) * pair.y;
                sumCos += std::cos(theta) * pair.y;
                n = addCount(n, wholePart(pair.y));
            } else {
                sumSin += std::sin(x);
                sumCos += std::cos(x);
                n += 1;
            }
        }
    }

    const double meanCos = sumCos / static_cast<double>(n);
    const double meanSin = sumSin / static_cast<double>(n);
    double r = computeResultant(meanCos, meanSin);
    circularResult.a = computeAngle(meanCos, meanSin);
    if (grouped) {
        const double c = (binSize * pi / twoPi) / std::sin(binSize / 2.0);
        r = c * r;
    }
    circularResult.r = r;
    circularResult.s = std::sqrt(2.0 * (1.0 - r));
    circularResult.sPrime = std::sqrt(-2.0 * std::log(r));

    rayleighsTest(n, r);
    // No observations (or frequencies that sum below one) leave nothing to
    // test; the count is never handed on below zero.
    circularResult.p = n > 0 ? rayleighsProb(circularResult.rayleighZ, static_cast<unsigned long>(n)) : 0.0;

    circularResult.significance = significance;
    circularResult.accepted = acceptH0();
    circularResult.n = n;

    circularResult.binSize = binSize;
    double bin = circularResult.a / binSize;
    std::uint64_t index = 0;
    if (bin > 0.0)
        index = static_cast<std::uint64_t>(bin);
    // Rounding can carry an angle just below 2*pi into the bin past the last.
    if (circularResult.bins > 0 && index >= circularResult.bins)
        index = circularResult.bins - 1;
    circularResult.meanBin = index + getBin0();
    return true;
}

bool Circular::acceptH0()
{
    return circularResult.p >= significance;
}

void Circular::reportConsole()
{
    const circular_stat& c = circularResult;
    TextStream text;
    text << "RAYLEIGH'S STATISTICS\n";
    text << doubleLine(70) << '\n';
    text << comment << '\n';
    text << "Ho: " << hypothesisInfo << '\n';
    text << "sample size     : " << c.n << '\n';
    text << "Grouped data    : " << (grouped ? "true" : "false") << '\n';
    text << (grouped ? "rc" : "r ") << "              : " << c.r << '\n';
    text << "a               : " << c.a << " radians / " << radianToDegree(c.a) << " degrees\n";
    text << "s               : " << c.s << '\n';
    text << "s'              : " << c.sPrime << '\n';
    if (grouped) {
        text << "Number of bins  : " << c.bins << '\n';
        text << "Size of bin     : " << c.binSize << " radians\n";
        text << "Mean bin#       : " << binName << " #" << c.meanBin << '\n';
    }
    text << "R               : " << c.rayleighR << '\n';
    text << "z               : " << c.rayleighZ << '\n';
    text << "p               : " << c.p << '\n';
    text << "signifance level: " << c.significance << '\n';
    text << "H0              : " << (c.accepted ? "accepted" : "rejected") << '\n';
    if (grouped)
        text << "rc: resultant corrected for grouped data \n";
    text << '\n';
    display(text.str());
}

} // namespace jx_lib
