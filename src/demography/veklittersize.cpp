// The litter size: the frequency table of the sizes of the litters, the
// write-back of the largest size, and the outputs.
#include "demography/veklittersize.h"
#include "demography/veklifespan_internal.h"
#include "demography/vekoutput_internal.h"

#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "base/vekreport.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <limits>

namespace vek {

// defaultSet is named with its class; inside a constructor a virtual call reaches no further than
// this class anyway. The statistics are reset so that they hold nothing until analyse fills them.
LitterSize::LitterSize()
{
    title = "Litter size";
    reportName = "littersize";
    reportWriter.groupName = "Litter";
    reportWriter.styleSheet = "littersize.xsl";
    LitterSize::defaultSet();
    records = 0;
    jx_lib::BasicStatistics::resetSet(sizeStatistics);
}

LitterSize::~LitterSize() = default;

// Adds no test of its own and defers to Litter's check of accuracy, period and deme.
bool LitterSize::offspringInLitter(const master_data& offspring)
{
    return Litter::offspringInLitter(offspring);
}

// extractLitters rebuilds litters from the whole pedigree each call. countFemales is false only
// when no dam is in the analysis, which leaves the counts alone and does not stop the analysis. A
// litter's size is its counted offspring, and smallest starts at the largest unsigned value so
// that the first litter lowers it.
bool LitterSize::analyse()
{
    restartClock();
    if (!extractLitters())
        return false;
    (void)countFemales();
    jx_lib::Frequency sample;
    unsigned smallest = std::numeric_limits<unsigned>::max();
    unsigned largest = 0;
    for (const litter& l : litters) {
        const auto size = static_cast<unsigned>(l.offspring.size());
        sample.add(size);
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
    }
    const std::string name = reportName + ".csv";
    // The export is written from the raw sample, before the class table is set up.
    if (exportResults && output_detail::folderSet(exportPath, "EXPORT_PATH", name))
        (void)sample.exportToR(exportPath + "/" + name, viewToR(false, false));
    if (!litters.empty()) {
        // One class per whole size from smallest to largest: sizes 2 to 5 give 4 classes starting
        // at 2, so class k holds size smallest + k. With no litters this is skipped and
        // smallestSize becomes 0.
        sample.setClasses(largest - smallest + 1);
        sample.setStartClass(smallest);
        sample.classWidth = 1;
        (void)sample.initFrequency(largest - smallest + 1);
        sample.buildTable();
    }
    sizeStatistics = lifespan_detail::summarise(sample);
    sizeFrequency = sample.classList;
    smallestSize = litters.empty() ? 0 : smallest;
    return true;
}

// Returns false when the view's birth accuracy ranks above ACCURACY_DAY or nothing was analysed.
// The stored maximum only grows: a stored 6 with a largest litter of 4 stays 6.
bool LitterSize::updateLifeHistory()
{
    if (View.birthAccuracy > ACCURACY_DAY || !lifespan_detail::analysed(sizeStatistics))
        return false;
    const int largest = static_cast<int>(std::trunc(sizeStatistics.maximum));
    LifeHistory.setMaxLitterSize(std::max(largest, LifeHistory.getMaxLitterSize()));
    jx_lib::message("Updated life history data");
    return true;
}

void LitterSize::reportXml()
{
    writeStatisticsReport(reportName, sizeStatistics, "litter size", [this] {
        reportWriter.openResultTable();
        // Rows are numbered from 1 here, while the console labels them smallestSize + k. For sizes
        // 3 to 5 the report shows 1, 2, 3 and the console shows 3, 4, 5.
        for (std::size_t k = 0; k < sizeFrequency.size(); ++k)
            reportWriter.writeFrequency(k + 1, static_cast<long>(sizeFrequency[k].observed), sizeFrequency[k].rate);
        reportWriter.closeResultTable();
    });
}

void LitterSize::reportConsole()
{
    static const lifespan_detail::summary_form kSizeSummary = {
        {"Sample size     : ", "Smallest litter : ", "25-th percentile: ", "Median litter   : ", "75-th percentile: ",
         "Largest litter  : ", "-----------------------", "Mean litter     : ", "Variance        : ",
         "Standard error  : "},
        3,
        3};
    jx_lib::TextStream out;
    out << "[Distribution]\nsize | count | rate\n-----+-------+-----\n" << std::fixed;
    // Size is left-aligned in 4 characters and count right-aligned in 5 to line up under the
    // header; rates are printed fixed with 2 decimals.
    for (std::size_t k = 0; k < sizeFrequency.size(); ++k)
        out << std::left << std::setw(4) << smallestSize + k << " | " << std::right << std::setw(5)
            << sizeFrequency[k].observed << " | " << std::setprecision(2) << sizeFrequency[k].rate << "\n";
    out << "\n\n[Summary statistics]\n" << lifespan_detail::summaryLines(sizeStatistics, kSizeSummary) << "\n";
    jx_lib::display(out.str());
    std::cout.flush();
}

} // namespace vek
