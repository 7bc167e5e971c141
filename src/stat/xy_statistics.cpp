// The pair sample: adding pairs, the two-pass analysis of sums of squares
// and cross products, the geometric mean of y, and its data file reader,
// R export, listing and console report. The pairs keep the order added;
// trimming therefore drops the first and last pairs added.
#include "stat/xy_statistics.h"

#include "report/csv_report.h"
#include "stat/data_file_internal.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"
#include "udf/number_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

namespace jx_lib {

bool keyX(data_pair a, data_pair b)
{
    return a.x < b.x;
}

bool keyY(data_pair a, data_pair b)
{
    return a.y < b.y;
}

BasicXyStatistics::BasicXyStatistics()
{
    // The base has set the trimming, range, significance and texts alike.
    BasicXyStatistics::resetResult();
    clearColumnNames();
    addColumnName("X");
    addColumnName("Y");
}

BasicXyStatistics::~BasicXyStatistics() = default;

void BasicXyStatistics::initDataList(unsigned long n)
{
    dataPairs.reserve(n);
}

void BasicXyStatistics::resetResult()
{
    resetSet(xyResult.x);
    resetSet(xyResult.y);
    xyResult.sumOfProducts = 0.0;
    xyResult.covariance = 0.0;
}

bool BasicXyStatistics::add(double x, double y)
{
    dataPairs.push_back({x, y});
    sampleSize = dataPairs.size();
    dataEnd = sampleSize - 1;
    return true;
}

unsigned long BasicXyStatistics::copyFrom(std::vector<data_pair> pairs)
{
    initDataList(pairs.size());
    for (const data_pair& pair : pairs)
        add(pair.x, pair.y);
    return dataPairs.size();
}

data_pair BasicXyStatistics::getDataPair(unsigned long i)
{
    if (i >= dataPairs.size())
        return {std::nan(""), std::nan("")};
    return dataPairs[i];
}

void BasicXyStatistics::setDataPairX(unsigned long i, double x)
{
    if (i < dataPairs.size())
        dataPairs[i].x = x;
}

unsigned long BasicXyStatistics::accumulatePairs(bool logX, bool logY)
{
    if (dataPairs.empty() || sampleSize == 0)
        return 0;
    const unsigned long last = std::min<unsigned long>(dataEnd, dataPairs.size() - 1);
    // A pair is kept when the logarithms asked for exist; a NaN has no sign
    // to fail on and passes, making the sums NaN.
    const auto kept = [logX, logY](const data_pair& p) { return !(logX && p.x <= 0.0) && !(logY && p.y <= 0.0); };
    const auto u = [logX](double x) { return logX ? std::log(x) : x; };
    const auto v = [logY](double y) { return logY ? std::log(y) : y; };

    basic_stat& rx = xyResult.x;
    basic_stat& ry = xyResult.y;
    for (unsigned long i = dataStart; i <= last; ++i) {
        const data_pair pair = getDataPair(i);
        if (!kept(pair))
            continue;
        rx.count += 1;
        rx.minimum = std::min(rx.minimum, pair.x);
        rx.maximum = std::max(rx.maximum, pair.x);
        ry.minimum = std::min(ry.minimum, pair.y);
        ry.maximum = std::max(ry.maximum, pair.y);
        rx.sum += u(pair.x);
        ry.sum += v(pair.y);
    }
    if (rx.count == 0)
        return 0;
    const double n = static_cast<double>(rx.count);
    rx.mean = rx.sum / n;
    ry.mean = ry.sum / n;

    for (unsigned long i = dataStart; i <= last; ++i) {
        const data_pair pair = getDataPair(i);
        if (!kept(pair))
            continue;
        const double du = u(pair.x) - rx.mean;
        const double dv = v(pair.y) - ry.mean;
        rx.sumOfSquares += std::pow(du, 2.0);
        ry.sumOfSquares += std::pow(dv, 2.0);
        xyResult.sumOfProducts += du * dv;
    }
    rx.variance = rx.sumOfSquares / n;
    rx.sampleVariance = rx.sumOfSquares / (n - 1);
    ry.variance = ry.sumOfSquares / n;
    ry.sampleVariance = ry.sumOfSquares / (n - 1);
    return rx.count;
}

bool BasicXyStatistics::analyse()
{
    resetResult();
    setDataRange();
    // Every position of the range is kept, so this also refuses a range of
    // fewer than two positions.
    if (accumulatePairs(false, false) < 2) {
        resetResult();
        return false;
    }
    xyResult.covariance = xyResult.sumOfProducts / (static_cast<double>(xyResult.x.count) - 1);
    return true;
}

double BasicXyStatistics::geometricMean(unsigned long first, unsigned long last)
{
    if (dataPairs.empty())
        return std::nan("");
    if (last >= dataPairs.size())
        last = dataPairs.size() - 1;
    double logSum = 0.0;
    unsigned long count = 0;
    for (unsigned long i = first; i <= last; ++i) {
        const double y = getDataPair(i).y;
        if (std::isnan(y))
            continue;
        if (y < 0.0) {
            negative = true;
            return 0.0;
        }
        if (y > 0.0)
            logSum += std::log(y);
        ++count;
    }
    return std::exp((1.0 / static_cast<double>(count)) * logSum);
}

bool BasicXyStatistics::readDataFile()
{
    // The pair file must also be writable: a file the user cannot change is
    // refused as well.
    DataFileReader reader;
    if (!reader.open(dataFile, true))
        return false;
    dataPairs.clear();
    sampleSize = 0;
    dataStart = 0;
    dataEnd = 0;

    std::string line;
    while (reader.nextValueLine(line, *this)) {
        const std::vector<std::string> fields = cutFields(line);
        // Lenient as atof: no number is 0, and a number beyond the range of a
        // double is an infinity.
        double x = 0.0;
        if (!fields.empty())
            (void)leadingReal(fields[0], x);
        double y = 0.0;
        if (fields.size() > 1 && !leadingNumber(fields[1], y))
            reader.skipLine(fields[1]);
        else
            add(x, y);
    }
    return !reader.failed();
}

bool BasicXyStatistics::exportToR(const std::string& fileName, const std::string& comment)
{
    CsvReport report;
    if (!openRExport(report, fileName))
        return false;
    report.writeComment(comment);
    report.writeHeader(getColumnName(0) + "|" + getColumnName(1));
    // A pair without a value (NaN) holds R's missing value, NA.
    for (unsigned long i = dataStart; i <= dataEnd && i < dataPairs.size(); ++i) {
        report.cellOrMissing(dataPairs[i].x, 6, true);
        report.cellOrMissing(dataPairs[i].y, 6, false);
        report.writeEol();
    }
    return report.fileClose();
}

void BasicXyStatistics::listData(unsigned long first, unsigned long last)
{
    TextStream text;
    text << std::fixed << std::setprecision(6);
    text << std::left << std::setw(15) << getColumnName(0) << ' ' << std::setw(15) << getColumnName(1) << '\n';
    text << std::right;
    if (!dataPairs.empty()) {
        if (last >= dataPairs.size())
            last = dataPairs.size() - 1;
        for (unsigned long i = first; i <= last; ++i)
            text << std::setw(15) << dataPairs[i].x << ' ' << std::setw(15) << dataPairs[i].y << '\n';
    }
    text << '\n';
    display(text.str());
}

void BasicXyStatistics::reportConsole()
{
    const unsigned long n = xyResult.x.count;
    // The seven lines of one variable; every label is padded so that the
    // colons stand in one column.
    const auto variable = [this, n](TextStream& text, const std::string& name, const basic_stat& r) {
        const auto label = [&text, &name](const char* what) {
            text << std::left << std::setw(19) << std::string(what) + " of " + name << std::right << ": ";
        };
        label("sum");
        text << r.sum << '\n';
        label("mean");
        text << r.mean << '\n';
        label("variance");
        text << r.variance << '\n';
        label("sample var");
        text << r.sampleVariance << '\n';
        label("sample stdev");
        text << standardDeviation(r.sampleVariance) << '\n';
        label("standard error");
        text << standardError(r.sampleVariance, n) << '\n';
        label("sum of squares");
        text << r.sumOfSquares << '\n';
        text << '\n';
    };
    TextStream text;
    text << "BASIC XY STATISTICS\n" << doubleLine(70) << '\n' << comment << '\n';
    text << "Data pairs         : " << n << '\n';
    variable(text, "X", xyResult.x);
    variable(text, "Y", xyResult.y);
    text << "sum of products XY : " << xyResult.sumOfProducts << '\n';
    text << "covariance XY      : " << xyResult.covariance << '\n';
    text << "\n\n";
    display(text.str());
}

} // namespace jx_lib
