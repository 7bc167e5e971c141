// Fuzz target of the statistics data files: the same bytes read as a
// sample file, a pair file and a series file, then analysed. A reader adds
// at most one value (pair) per line, a series file stays within its bound
// of pairs, and grouping puts every pair into exactly one group, one group
// per distinct x (every NaN x in one).
#include "fuzz/fuzz_support.h"

#include "stat/basic_statistics.h"
#include "stat/multi_y_regression.h"
#include "stat/xy_statistics.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A series file may hold a million pairs, repeats included.
constexpr unsigned long kMaxSeriesPairs = 1000000;

unsigned long lineCount(const std::string& bytes)
{
    return static_cast<unsigned long>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
}

// A sample (Sample = BasicStatistics) or pair (BasicXyStatistics) file.
template <typename Sample>
void dataFile(const std::string& path, unsigned long lines)
{
    Sample sample;
    (void)sample.readDataFile(path);
    fuzz_support::check(sample.getSampleSize() <= lines, "a data file adds at most one value or pair per line");
    if (sample.analyse())
        sample.reportConsole();
}

void seriesFile(const std::string& path)
{
    jx_lib::LinearRegressionMultiY series;
    (void)series.readSeriesFile(path);
    const unsigned long pairs = series.getSampleSize();
    fuzz_support::check(pairs <= kMaxSeriesPairs, "a series file holds at most a million pairs");
    if (!series.createSeries())
        return;
    std::set<double> ids;
    bool nan = false;
    for (unsigned long i = 0; i < pairs; ++i) {
        const double x = series.getDataPair(i).x;
        if (std::isnan(x))
            nan = true;
        else
            ids.insert(x);
    }
    unsigned long grouped = 0;
    for (unsigned long g = 0; g < series.getGroupCount(); ++g)
        grouped += series.getGroupAt(g).values.size();
    fuzz_support::check(grouped == pairs, "every pair lands in exactly one group");
    fuzz_support::check(series.getGroupCount() == ids.size() + (nan ? 1 : 0),
                        "one group per distinct x, every NaN x in one");
    if (series.analyse()) {
        series.reportConsole();
        series.testResults();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietConsole quiet;
    const std::string bytes = fuzz_support::text(data, size);
    const std::string path = fuzz_support::writeFile("data.txt", bytes);
    const unsigned long lines = lineCount(bytes);
    dataFile<jx_lib::BasicStatistics>(path, lines);
    dataFile<jx_lib::BasicXyStatistics>(path, lines);
    seriesFile(path);
    return 0;
}
