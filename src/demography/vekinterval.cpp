// The birth interval: the walk over each dam's litters, the widening
// write-back of the birth-interval range, the per-dam export and the
// outputs.
#include "demography/vekinterval.h"
#include "demography/veklifespan_internal.h"
#include "demography/vekoutput_internal.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vek {

// sexSuffix false keeps the sex out of the report name. The qualified call runs this class's
// defaultSet during construction, and the breeders are flagged here if still pending.
BirthInterval::BirthInterval()
{
    title = "Birth interval";
    reportName = "birth_interval";
    records = 0;
    sexSuffix = false;
    BirthInterval::defaultSet();
    reportWriter.styleSheet = "basic_stat.xsl";
    jx_lib::BasicStatistics::resetSet(intervalStatistics);
    Animals.flagBreedersIfPending();
}

BirthInterval::~BirthInterval() = default;

void BirthInterval::defaultSet()
{
    litterWindow = LifeHistory.getBirthDateRange();
}

bool BirthInterval::offspringInLitter(const master_data& offspring)
{
    return Litter::offspringInLitter(offspring) &&
           (View.useNeonates || !isNeonatalDeath(offspring, LifeHistory.getNeonatalAge()));
}

bool BirthInterval::analyse()
{
    restartClock();
    // Once set, parentRearedOnly stays on for later runs of this object.
    if (View.rearing == REARING_PARENT)
        parentRearedOnly = true;
    // When the litters cannot be formed analyse fails and the statistics stay reset.
    if (!extractLitters())
        return false;
    (void)countFemales();
    // E.g. a gestation of 100 days gives a floor of 80: an interval of 79 days is dropped, one of
    // 80 is kept.
    const double shortest = 0.8 * LifeHistory.getGestation();
    jx_lib::BasicStatistics sample;
    const litter* previous = nullptr;
    // Intervals are only taken between neighbouring entries of litters with the same dam; the
    // first entry of each dam only becomes previous.
    for (const litter& current : litters) {
        if (!previous || current.dam != previous->dam) {
            previous = &current;
            continue;
        }
        // A pair whose earlier litter was not parent reared or lies at another location gives no
        // interval, but the later litter still becomes previous and can open the next pair.
        if (parentRearedOnly && (!previous->parentReared || previous->location != current.location)) {
            previous = &current;
            continue;
        }
        // The later litter's first birth minus the earlier litter's last birth, e.g. 400 - 120 =
        // 280 days.
        const double interval = current.firstBirth - previous->lastBirth;
        if (interval >= shortest) {
            sample.add(interval);
            animalValues.emplace(current.dam, interval);
        }
        previous = &current;
    }
    intervalStatistics = lifespan_detail::summarise(sample);
    if (exportResults)
        (void)exportToR();
    return true;
}

// The file name carries reportName, "-" and the view's sex. A dam id that findMaster cannot find
// gives no row.
bool BirthInterval::exportToR()
{
    jx_lib::CsvReport file('"', '\t', "csv");
    if (!output_detail::openExport(file, exportPath, reportName + "-" + getEnumName(View.sex),
                                     "animal|YEAR|G|F|REARING|INTERVAL"))
        return false;
    for (const auto& [id, interval] : animalValues) {
        // Left open, the cut export is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        const master_data* dam = Animals.findMaster(id);
        if (!dam)
            continue;
        file.cell(id, true);
        file.cell(lifespan_detail::birthYear(*dam), true);
        // The maternal generation is cast to double so that cellOrMissing can write it with 0
        // decimals.
        file.cellOrMissing(static_cast<double>(dam->generation[2]), 0, true);
        file.cellOrMissing(dam->inbreeding, 5, true);
        file.cell(getEnumName(dam->rearing), true);
        file.cell(interval, 2, false);
        file.writeEol();
    }
    return file.fileClose();
}

// Returns false, leaving the stored range as it was, when birth dates may be coarser than accurate
// or the statistics were not analysed.
bool BirthInterval::updateLifeHistory()
{
    if (View.birthAccuracy > ACCURACY_ACCURATE || !lifespan_detail::analysed(intervalStatistics))
        return false;
    const jx_lib::DataRange<double> stored = LifeHistory.getBirthInterval();
    const double shortest = intervalStatistics.minimum;
    const double longest = intervalStatistics.maximum;
    // A stored bound that is no number gives way to the observed one.
    double lower = stored.lower;
    // The lower bound only moves when the shortest interval is positive: stored 300 and shortest
    // 280 give 280, a NaN stored bound gives 280, and a shortest of 0 keeps the stored bound.
    if (shortest > 0)
        lower = std::isnan(stored.lower) ? shortest : std::min(stored.lower, shortest);
    // A NaN stored upper bound fails the comparison and gives way to the longest interval; stored
    // 500 with longest 450 keeps 500.
    const double upper = stored.upper > longest ? stored.upper : longest;
    LifeHistory.setBirthInterval({lower, upper});
    jx_lib::message("Updated life history data");
    return true;
}

void BirthInterval::reportXml()
{
    // The lambda adds FEMALES and MULTIPLE_LITTERS as results inside the statistics report.
    writeStatisticsReport(reportName, intervalStatistics, "interbirth interval (days)", {}, [this] {
        reportWriter.writeStatResult("FEMALES", "Number of females included", std::to_string(femaleCount));
        reportWriter.writeStatResult("MULTIPLE_LITTERS", "Females with multiple litters",
                                     std::to_string(multipleLitterCount));
    });
}

void BirthInterval::reportConsole()
{
    // The static form is built on the first call only; its ten labels are printed in the order
    // given.
    static const lifespan_detail::summary_form kIntervalSummary = {
        {"Sample size      : ", "Shortest interval: ", "25-th percentile : ", "Median interval  : ",
         "75-th percentile : ", "Longest interval : ", "----------------------------", "Mean interval    : ",
         "Variance         : ", "Standard error   : "},
        3,
        3};
    jx_lib::display("[Summary statistics]\n" + lifespan_detail::summaryLines(intervalStatistics, kIntervalSummary) +
                    "\n");
    std::cout.flush();
}

} // namespace vek
