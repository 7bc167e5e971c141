// The life span: who takes part, the ages at death, their export, the
// longevity written back, the report and the console summary; and the
// largest age any record has reached at a day.
#include "demography/veklifespan.h"
#include "demography/veklifespan_internal.h"
#include "demography/vekoutput_internal.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "udf/jx_console.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vek {
using lifespan_detail::daysBetween;

LifeSpan::LifeSpan()
{
    title = "Lifespan";
    reportName = "lifespan";
    records = 0;
    reportWriter.styleSheet = "basic_stat.xsl";
    // The statistics start reset, and analyse replaces them only after a sample passes analysed,
    // so a failed analyse leaves the reset values for the report and the console.
    jx_lib::BasicStatistics::resetSet(lifespanStatistics);
}

LifeSpan::~LifeSpan() = default;

bool LifeSpan::inAnalysis(const master_data& animal)
{
    // daysBetween is tested as a bool: it holds a value for every known, ordered pair, so a birth
    // and death on the same day (0 days) takes part, while a death dated before the birth does
    // not.
    return Demography::inAnalysis(animal) && isInSexView(animal) &&
           (View.rearing == REARING_ALL || View.rearing == animal.rearing) && animal.death.date != 0 &&
           animal.death.type != MOVE_LOST && daysBetween(animal.birth.date, animal.death.date) &&
           accurateEnough(animal.birth.accuracy, View.birthAccuracy) &&
           accurateEnough(animal.death.accuracy, View.deathAccuracy) &&
           isInDates(animal.death.date, View.period(), "[]") && MetaPop.isMemberSelected(animal.death.location) &&
           (View.useNeonates || !isNeonatalDeath(animal, LifeHistory.getNeonatalAge()));
}

bool LifeSpan::analyse()
{
    jx_lib::BasicStatistics sample;
    sample.initDataList(Animals.records.size());
    {
        jx_lib::ProgressBar bar(Animals.records.size(), "");
        for (const master_data& animal : Animals.records) {
            bar.progress();
            if (!inAnalysis(animal))
                continue;
            // inAnalysis has already ensured both dates are known and the death is not earlier, so
            // this difference cannot wrap.
            const double age = animal.death.date - animal.birth.date;
            // Keyed by id, which is the order exportToR writes the rows in.
            animalValues.emplace(animal.id, age);
            sample.add(age);
        }
        bar.end();
    }
    const jx_lib::basic_stat statistics = lifespan_detail::summarise(sample);
    // summarise keeps fewer than three ages as NaN statistics, and analysed rejects them here.
    if (!lifespan_detail::analysed(statistics))
        return !vekError("No data to analyse");
    // A failed export is ignored: analyse still succeeds, and the statistics are set after the
    // export is written.
    if (exportResults)
        (void)exportToR();
    lifespanStatistics = statistics;
    return true;
}

bool LifeSpan::exportToR()
{
    return lifespan_detail::exportAnimalAges(animalValues, exportPath, reportFileName(), false);
}

bool LifeSpan::updateLifeHistory()
{
    // Any accuracy ranked above the day, or a view of both sexes, leaves the stored longevity
    // untouched.
    if (View.birthAccuracy > ACCURACY_DAY || View.deathAccuracy > ACCURACY_DAY ||
        (View.sex != SEX_FEMALE && View.sex != SEX_MALE) || !lifespan_detail::analysed(lifespanStatistics))
        return false;
    const double stored = LifeHistory.getLongevity(View.sex);
    const double oldest = lifespanStatistics.maximum;
    // NaN means no longevity is stored yet. Otherwise the value only grows: with 9000 stored and
    // an oldest age of 8500, it stays 9000.
    LifeHistory.setLongevity(View.sex, std::isnan(stored) ? oldest : std::max(stored, oldest));
    jx_lib::message("Updated life history data");
    return true;
}

void LifeSpan::writeStatisticsReport(const std::string& name, const jx_lib::basic_stat& statistics,
                                     const std::string& unit, const std::function<void()>& results,
                                     const std::function<void()>& leading)
{
    // When the report cannot be started, no block is written.
    if (!output_detail::beginReport(reportWriter, reportPath, name, title))
        return;
    reportWriter.writeView(false, false);
    reportWriter.writeUserView();
    reportWriter.writeRecords(static_cast<long>(statistics.count));
    // An empty `results` or `leading` writes nothing, so the plain life span gets only the view,
    // RECORDS and the statistics.
    if (results)
        results();
    reportWriter.openStatistics("Basic statistics");
    if (leading)
        leading();
    reportWriter.writeBasicStat(statistics, unit);
    reportWriter.closeStatistics();
    (void)reportWriter.endReport(secondsUsed());
}

void LifeSpan::reportXml()
{
    writeStatisticsReport(reportFileName(), lifespanStatistics, "lifespan (days)");
}

void LifeSpan::reportConsole()
{
    lifespan_detail::showAgeSummary(lifespanStatistics);
}

double longevity(std::uint32_t date)
{
    if (Animals.records.empty()) {
        (void)vekError("No animals in list");
        return 0;
    }
    std::uint32_t oldest = 0;
    for (const master_data& animal : Animals.records) {
        // A death date of 0 makes daysBetween give no age, so a record that is not living and has
        // no end is skipped below.
        const std::uint32_t until = isLiving(animal, date) ? date : animal.death.date;
        // A record born on the day itself is kept; with both dates equal, daysBetween gives an age
        // of 0.
        if (animal.birth.date > date)
            continue;
        // For example, birth day 1000, still living at day 5000: the age is 4000.
        if (const auto age = daysBetween(animal.birth.date, until))
            oldest = std::max(oldest, *age);
    }
    return oldest;
}

} // namespace vek
