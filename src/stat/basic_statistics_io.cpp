// The sample's files and console texts: reading a statistics data file (one
// value per line, '#' comment lines, "<<" ends the data), the tab-separated
// export for R, the console listing of values and the console report of the
// results and the one-sample t test.
#include "stat/basic_statistics.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "report/csv_report.h"
#include "stat/data_file_internal.h"
#include "stat/distributions.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

namespace jx_lib {

bool BasicStatistics::readDataFile()
{
    DataFileReader reader;
    if (!reader.open(dataFile))
        return false;
    std::string line;
    while (reader.nextValueLine(line, *this)) {
        double value = 0.0;
        if (leadingNumber(line, value))
            add(value);
        else
            reader.skipLine(line);
    }
    return !reader.failed();
}

bool BasicStatistics::readDataFile(const std::string& fileName)
{
    setDataFile(fileName);
    return readDataFile();
}

bool BasicStatistics::exportToR(const std::string& fileName, const std::string& comment)
{
    CsvReport report;
    if (!openRExport(report, fileName))
        return false;
    report.setPrecision(12);
    report.writeComment(comment);
    report.cell(getColumnName(0), false);
    report.writeEol();
    if (!dataList.empty()) {
        // The end one past the last value (as add leaves it) is read as the
        // last value but not stored: a table counted after the export up to
        // the stored end would otherwise lose the last value.
        unsigned long last = dataEnd;
        if (sampleSize > 0 && last >= sampleSize)
            last = sampleSize - 1;
        last = std::min<unsigned long>(last, dataList.size() - 1);
        for (unsigned long i = dataStart; i <= last; ++i) {
            report.cell(dataList[i], 12, false);
            report.writeEol();
        }
    }
    return report.fileClose();
}

void BasicStatistics::listData(unsigned long first, unsigned long last) const
{
    if (dataList.empty()) {
        // The text is the system's own.
        errorMessage("No data");
        return;
    }
    if (last >= sampleSize)
        last = sampleSize - 1;
    last = std::min<unsigned long>(last, dataList.size() - 1);
    TextStream text;
    text.setf(std::ios::fixed, std::ios::floatfield);
    text << getColumnName(0) << '\n';
    for (unsigned long i = first; i <= last; ++i)
        text << dataList[i] << '\n';
    text << singleLine(20) << '\n';
    display(text.str());
}

void BasicStatistics::reportConsole()
{
    // With no value counted there are no degrees of freedom to form.
    const unsigned long long df = result.count > 0 ? result.count - 1 : 0;
    const double t = StudentOfMeans(result.mean, result.sampleVariance, nullHypothesis, result.count);
    const double c = t_PercentPoint(significance, df);

    TextStream text;
    text << "BASIC STATISTICS\n";
    text << doubleLine(70) << '\n';
    text << comment << '\n';
    text << "sample size     : " << result.count << '\n';
    text << "minimum value   : " << result.minimum << '\n';
    text << "maximum value   : " << result.maximum << '\n';
    text << "sum             : " << result.sum << '\n';
    text << "arithmetic mean : " << result.mean << '\n';
    text << "variance        : " << result.variance << '\n';
    text << "sample var      : " << result.sampleVariance << '\n';
    text << "sample stdev    : " << result.sampleStdDev << '\n';
    text << "standard error  : " << result.stdError << '\n';
    text << "CV              : " << result.cv << '\n';
    text << '\n';
    text << (1 - result.significance) * 100 << "% confidence interval\n";
    text << "Student t       : " << c << '\n';
    text << "lower limit     : " << result.confidence.getLower() << '\n';
    text << "upper limit     : " << result.confidence.getUpper() << '\n';
    text << '\n';
    text << "geometric mean  : ";
    if (negative)
        text << "n/a";
    else
        text << result.geoMean;
    text << '\n';
    text << "harmonic mean   : " << result.harmMean << '\n';
    text << "median          : " << result.medianValue << '\n';
    text << "25th percentile : " << result.quartile1 << '\n';
    text << "75th percentile : " << result.quartile3 << '\n';
    text << singleLine(70) << '\n';
    text << "Hypothesis testing H0: u = " << nullHypothesis << '\n';
    text << "t statistic     : " << t << '\n';
    text << "t" << significance << "(2)," << df << "     : " << c << '\n';
    text << "H0              : " << (acceptH0() ? "accepted" : "rejected") << '\n';
    text << "\n\n";
    display(text.str());
}

} // namespace jx_lib
