// Descriptive statistics of one sample: sorting and trimming the data range,
// the two passes that fill the result accumulator, quantiles without
// interpolation, and the one-sample t test of the mean.
//
// Design notes. `dataEnd` has two meanings: `add` leaves it one past the
// last value (the frequency table counts up to it), `setDataRange` makes it
// the last position included. Values that are NaN take no part in any
// statistic: the sort moves them behind the numbers, so with no trimming the
// `count` numbers start at `dataStart` and the quantile positions, which
// count from there, never meet a NaN.
#include "stat/basic_statistics.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "stat/distributions.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

namespace jx_lib {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Stores a trim fraction of [0, 1) in field; another value (NaN included)
// is refused with one error line naming the end of the sample.
bool setTrimFraction(double& field, const char* end, double fraction)
{
    if (!(fraction >= 0.0 && fraction < 1.0)) {
        TextStream text;
        text << "cannot trim the sample's \"" << end << "\" by " << fraction
             << ": the fraction must lie in [0, 1)";
        errorMessage(text.str());
        return false;
    }
    field = fraction;
    return true;
}

} // namespace

std::string singleLine(int n)
{
    return replicateChar('-', n);
}

std::string doubleLine(int n)
{
    return replicateChar('=', n);
}

BasicStatistics::BasicStatistics()
{
    resetSet(result);
    columnNames.push_back("DATA");
}

BasicStatistics::~BasicStatistics() = default;

void BasicStatistics::initDataList(unsigned long n)
{
    dataList.reserve(n);
}

void BasicStatistics::resetResult()
{
    resetSet(result);
}

bool BasicStatistics::add(double x)
{
    dataList.push_back(x);
    sampleSize += 1;
    dataEnd = sampleSize;
    sorted = false;
    return true;
}

unsigned long BasicStatistics::copyFrom(std::vector<double> values)
{
    initDataList(values.size());
    for (double v : values)
        add(v);
    return dataList.size();
}

double BasicStatistics::getDataPoint(unsigned long i) const
{
    assert(i < dataList.size());
    return dataList[i];
}

bool BasicStatistics::setHead(double fraction)
{
    return setTrimFraction(head, "head", fraction);
}

bool BasicStatistics::setTail(double fraction)
{
    return setTrimFraction(tail, "tail", fraction);
}

std::string BasicStatistics::getColumnName(int i) const
{
    assert(i >= 0 && static_cast<size_t>(i) < columnNames.size());
    return columnNames[static_cast<size_t>(i)];
}

void BasicStatistics::resetSet(basic_stat& record)
{
    // Everything starts afresh but the significance level in force; the
    // extremes start where any value replaces them.
    basic_stat fresh;
    fresh.minimum = DBL_MAX;
    fresh.maximum = -DBL_MAX;
    fresh.significance = record.significance;
    record = fresh;
}

void BasicStatistics::sortData()
{
    // NaN has no place under less-than; handing it to the sort is undefined.
    const auto numbers = std::stable_partition(dataList.begin(), dataList.end(),
                                               [](double x) { return !std::isnan(x); });
    std::sort(dataList.begin(), numbers);
    sorted = true;
}

void BasicStatistics::setDataRange()
{
    const unsigned long n = sampleSize;
    if (n == 0) {
        // Nothing to range over; keep the end from wrapping below zero.
        dataStart = 0;
        dataEnd = 0;
        return;
    }
    dataStart = static_cast<unsigned long>(std::ceil(head * static_cast<double>(n)));
    dataEnd = n - static_cast<unsigned long>(std::trunc(tail * static_cast<double>(n))) - 1;
}

bool BasicStatistics::analyse()
{
    resetResult();
    if (!sorted)
        sortData();
    setDataRange();
    if (dataEnd >= sampleSize && dataEnd > 1)
        dataEnd = sampleSize - 1;
    if (sampleSize == 0 || dataList.empty() || dataEnd < dataStart + 2)
        return false;
    // A sample size set by hand past the list must not lead the passes out.
    const unsigned long last = std::min<unsigned long>(dataEnd, dataList.size() - 1);

    for (unsigned long i = dataStart; i <= last; ++i) {
        const double x = dataList[i];
        if (std::isnan(x))
            continue;
        result.count += 1;
        result.minimum = std::min(result.minimum, x);
        result.maximum = std::max(result.maximum, x);
        result.sum += x;
    }
    result.mean = result.sum / static_cast<double>(result.count);

    double logSum = 0.0;
    unsigned long positiveCount = 0;
    double reciprocalSum = 0.0;
    unsigned long reciprocalCount = 0;
    for (unsigned long i = dataStart; i <= last; ++i) {
        const double x = dataList[i];
        if (std::isnan(x))
            continue;
        result.sumOfSquares += std::pow(x - result.mean, 2.0);
        if (x > 0) {
            logSum += std::log(x);
            positiveCount += 1;
        }
        if (x < 0)
            negative = true;
        const double r = 1 / x;
        if (std::isfinite(r)) {
            reciprocalSum += r;
            reciprocalCount += 1;
        }
    }

    const double count = static_cast<double>(result.count);
    result.variance = result.sumOfSquares / count;
    result.sampleVariance = result.sumOfSquares / (count - 1);
    result.stdDev = standardDeviation(result.variance);
    result.sampleStdDev = standardDeviation(result.sampleVariance);
    result.cv = coefficientOfVariation(result.sampleStdDev, result.mean, result.count);
    result.stdError = standardError(result.sampleVariance, result.count);
    result.confidence = confidenceInterval(result.mean, result.sampleVariance, result.count);
    result.geoMean = std::exp((1 / static_cast<double>(positiveCount)) * logSum);
    result.harmMean = static_cast<double>(reciprocalCount) / reciprocalSum;
    result.quartile1 = quartile(1);
    result.medianValue = median();
    result.quartile3 = quartile(3);
    result.significance = significance;
    return true;
}

double BasicStatistics::quantile(double p, unsigned long q)
{
    if (!sorted)
        sortData();
    const long long n = static_cast<long long>(result.count);
    // A fraction outside 0..q names no position, and its product with the
    // count could not be converted to a position at all.
    if (n == 0 || q == 0 || !(p >= 0.0 && p <= static_cast<double>(q)))
        return kNaN;
    const long long qq = static_cast<long long>(q);
    const long long start = static_cast<long long>(dataStart);
    const long long size = static_cast<long long>(dataList.size());
    const long long a = static_cast<long long>(std::trunc(p * static_cast<double>(n)));
    const long long low = start + a / qq;
    if (low < 0 || low >= size)
        return kNaN;
    if (p / static_cast<double>(q) == 0.5 && !odd(static_cast<long>(n))) {
        const long long b = static_cast<long long>(std::trunc((static_cast<double>(q) - p) * static_cast<double>(n)));
        const long long high = start + n - b / qq - 1;
        if (high < 0 || high >= size)
            return kNaN;
        return (dataList[static_cast<size_t>(low)] + dataList[static_cast<size_t>(high)]) / 2;
    }
    return dataList[static_cast<size_t>(low)];
}

double BasicStatistics::geometricMean(unsigned long first, unsigned long last)
{
    if (dataList.empty() || sampleSize == 0)
        return kNaN;
    if (last >= sampleSize)
        last = sampleSize - 1;
    last = std::min<unsigned long>(last, dataList.size() - 1);
    double logSum = 0.0;
    unsigned long count = 0;
    for (unsigned long i = first; i <= last; ++i) {
        const double x = dataList[i];
        if (std::isnan(x))
            continue;
        if (x > 0)
            logSum += std::log(x);
        if (x < 0) {
            negative = true;
            return 0.0;
        }
        count += 1;
    }
    return std::exp((1 / static_cast<double>(count)) * logSum);
}

double BasicStatistics::standardDeviation(double variance) const
{
    return variance > 0 ? std::sqrt(variance) : kNaN;
}

double BasicStatistics::standardError(double variance, unsigned long n) const
{
    return variance > 0 ? std::sqrt(variance / static_cast<double>(n)) : kNaN;
}

double BasicStatistics::coefficientOfVariation(double sd, double mean, unsigned long) const
{
    return sd > 0 ? sd / mean : 0.0;
}

DataRange<double> BasicStatistics::confidenceInterval(double mean, double variance,
                                                      unsigned long n) const
{
    // Without a value there are no degrees of freedom to form.
    if (n == 0)
        return DataRange<double>(kNaN, kNaN);
    const double t = t_PercentPoint(significance, n - 1);
    const double se = standardError(variance, n);
    return DataRange<double>(mean - t * se, mean + t * se);
}

double BasicStatistics::StudentOfMeans(double mean, double variance, double hypothesised,
                                       unsigned long n) const
{
    return (mean - hypothesised) / standardError(variance, n);
}

bool BasicStatistics::acceptH0()
{
    if (result.count == 0)
        return false;
    const double t = StudentOfMeans(result.mean, result.sampleVariance, nullHypothesis, result.count);
    const double c = t_PercentPoint(significance, result.count - 1);
    return std::fabs(c) > std::fabs(t);
}

} // namespace jx_lib

bool odd(long v)
{
    return v % 2 != 0;
}
