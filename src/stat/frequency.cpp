// Frequency tables over a sample of doubles: equal-width classes from a
// start value, counting the values of the data range into them, rates
// relative to the trimmed sample, a console table and a tab-separated export.
//
// Counting runs over the data range as add leaves it (start up to, not
// including, the end), so a table is built right after the values were
// added; analyse then recomputes the trimmed range for the rates. A value
// that belongs to no class (below the start, not a number) is not counted,
// and nothing is counted into a table shorter than the class count.
#include "stat/frequency.h"

#include "report/csv_report.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace jx_lib {

Frequency::Frequency() = default;
Frequency::~Frequency() = default;

unsigned long Frequency::usableClasses() const
{
    return std::min<unsigned long>(classes, classList.size());
}

bool Frequency::initFrequency(unsigned long n)
{
    classList.reserve(classList.size() + n);
    classList.insert(classList.end(), n, frequency_class{});
    classes = n;
    return true;
}

bool Frequency::autoClassWidth(unsigned long n)
{
    if (sampleSize == 0)
        return false;
    // The descriptive analysis moves the data range onto the trimmed values;
    // the table is still to count every value added, so the range goes back.
    const unsigned long start = dataStart;
    const unsigned long end = dataEnd;
    const bool analysed = BasicStatistics::analyse();
    dataStart = start;
    dataEnd = end;
    if (!analysed)
        return false;
    classes = n == 0 ? 10 : n;
    classWidth = (result.maximum - result.minimum) / static_cast<double>(classes);
    startClass = result.minimum;
    return true;
}

void Frequency::buildTable()
{
    if (classes == 0 || classList.size() < classes || !(classWidth >= 0.0))
        return;
    const unsigned long end = std::min<unsigned long>(dataEnd, dataList.size());
    for (unsigned long i = dataStart; i < end; ++i) {
        const double x = dataList[i];
        if (std::isnan(x) || !(x >= startClass))
            continue;
        unsigned long k = classes - 1;
        // With width 0 every class is empty and the last one, whose upper
        // bound is the start, takes every value at or above it.
        if (classWidth > 0.0) {
            const double q = std::floor((x - startClass) / classWidth);
            if (q < static_cast<double>(classes))
                k = static_cast<unsigned long>(q);
        }
        classList[k].observed += 1;
    }
}

bool Frequency::analyse()
{
    setDataRange();
    unsigned long total = 0;
    if (sampleSize > 0 && dataEnd >= dataStart)
        total = dataEnd - dataStart + 1;
    // A sample too small for the descriptive statistics still gets its
    // class rates: the table stays whole, with the accumulator reset.
    (void)BasicStatistics::analyse();
    const unsigned long n = usableClasses();
    for (unsigned long k = 0; k < n; ++k)
        classList[k].rate = static_cast<double>(classList[k].observed) / static_cast<double>(total);
    return true;
}

void Frequency::reportConsole()
{
    TextStream text;
    text << "FREQUENCY CLASSES\n" << doubleLine(70) << '\n' << comment << '\n';
    text << "Class [low  - high] Frequency rate\n";
    text << std::fixed;
    const unsigned long n = usableClasses();
    for (unsigned long k = 0; k < n; ++k) {
        const double low = static_cast<double>(k) * classWidth + startClass;
        const double high = static_cast<double>(k + 1) * classWidth + startClass;
        text << std::setw(5) << k << " [" << std::setprecision(3) << low << "-" << high << "] "
             << classList[k].observed << " " << std::setprecision(4) << classList[k].rate << '\n';
    }
    display(text.str());
}

bool Frequency::exportTable(const std::string& fileName, const std::string& comment)
{
    CsvReport report;
    report.setFileName(fileName);
    if (!report.fileOpen()) {
        errorMessage("cannot write frequency table \"" + fileName + "\": it cannot be created");
        return false;
    }
    report.setSeparator('\t');
    report.writeComment(comment);
    report.writeHeader("class|start|end|mid|observed|rate");
    const unsigned long n = usableClasses();
    for (unsigned long k = 0; k < n; ++k) {
        const double low = static_cast<double>(k) * classWidth + startClass;
        const double high = static_cast<double>(k + 1) * classWidth + startClass;
        report.cell(static_cast<int>(k), true);
        report.cell(low, 6, true);
        report.cell(high, 6, true);
        report.cell(low + classWidth / 2.0, 6, true);
        report.cell(static_cast<int>(classList[k].observed), true);
        report.cell(classList[k].rate, 6, false);
        report.writeEol();
    }
    return report.fileClose();
}

} // namespace jx_lib
