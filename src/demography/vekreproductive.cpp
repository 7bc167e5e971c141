// The reproductive life span: the pedigree walk that pairs each birth with
// its parent of the view's sex, the widening write-back of the reproductive
// age range, and the outputs. A pair whose offspring is recorded as born
// before its parent, or either without a birth date, gives no age.
#include "demography/vekreproductive.h"
#include "demography/veklifespan_internal.h"
#include "demography/vekoutput_internal.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekreport.h"
#include "base/vekusefilter.h"
#include "udf/jx_console.h"
#include "udf/progress_bar.h"

#include <cmath>
#include <iostream>

namespace vek {

ReproductiveLifespan::ReproductiveLifespan()
{
    title = "Reproductive lifespan";
    reportName = "reproductive";
    records = 0;
    reportWriter.styleSheet = "basic_stat.xsl";
    // Starts the statistics empty, so a report or a life-history update before analyse has no
    // earlier sample to draw on.
    jx_lib::BasicStatistics::resetSet(reproductiveStatistics);
}

ReproductiveLifespan::~ReproductiveLifespan() = default;

bool ReproductiveLifespan::initialize()
{
    if (!Analysis::initialize())
        return false;
    // analyse walks Animals.pedigree, so the pedigree is built here when it is empty; an existing
    // one is kept, and the result of building it is not checked.
    if (Animals.pedigree.empty())
        (void)Animals.populationPedigree();
    Animals.flagBreedersIfPending();
    return true;
}

bool ReproductiveLifespan::offspringInAnalysis(const master_data& offspring)
{
    // The period is half-open, so a birth on its end day is left out; the birth-season test uses a
    // closed period instead.
    return accurateEnough(offspring.birth.accuracy, View.birthAccuracy) &&
           isInDates(offspring.birth.date, View.period(), "[)") && MetaPop.isMemberSelected(offspring.birth.location);
}

bool ReproductiveLifespan::parentInAnalysis(const master_data& parent)
{
    // The parent's own birth date is not held to the view's period, only to its accuracy, since
    // the parent's age is taken from that date.
    return Demography::inAnalysis(parent) &&
           accurateEnough(parent.birth.accuracy, View.birthAccuracy);
}

bool ReproductiveLifespan::analyse()
{
    restartClock();
    jx_lib::BasicStatistics sample;
    {
        jx_lib::ProgressBar bar(Animals.records.size(), "");
        for (const pedigree_record& entry : Animals.pedigree) {
            bar.progress();
            // Females take the dam and males the sire; any other sex gives no parent, so every
            // entry is skipped and the sample stays empty.
            const master_data* parent = View.sex == SEX_FEMALE ? entry.dam : View.sex == SEX_MALE ? entry.sire : nullptr;
            if (!parent || !offspringInAnalysis(*entry.animal) || !parentInAnalysis(*parent))
                continue;
            // An offspring recorded as born before its parent, or a missing date, gives no age.
            // For example, a parent born on day 1000 with an offspring born on day 2825 adds 1825.
            if (const auto age = lifespan_detail::daysBetween(parent->birth.date, entry.animal->birth.date))
                sample.add(*age);
        }
        bar.end();
    }
    reproductiveStatistics = lifespan_detail::summarise(sample);
    const std::string name = reportFileName();
    if (exportResults && output_detail::folderSet(exportPath, "EXPORT_PATH", name + ".csv"))
        (void)sample.exportToR(exportPath + "/" + name + ".csv", viewToR(false, false));
    return true;
}

bool ReproductiveLifespan::updateLifeHistory()
{
    if (View.birthAccuracy > ACCURACY_ACCURATE || (View.sex != SEX_FEMALE && View.sex != SEX_MALE) ||
        !lifespan_detail::analysed(reproductiveStatistics))
        return false;
    const jx_lib::DataRange<double> stored = LifeHistory.getReproductiveAge(View.sex);
    const double youngest = reproductiveStatistics.minimum;
    const double oldest = reproductiveStatistics.maximum;
    // A stored bound that is no number gives way to the observed one.
    const double lower = std::isnan(stored.lower) || youngest <= stored.lower ? youngest : stored.lower;
    const double upper = std::isnan(stored.upper) || stored.upper <= oldest ? oldest : stored.upper;
    // The range only ever widens. A stored 300..3000 with an observed 400..3500 becomes 300..3500,
    // and a stored lower bound of NaN with an observed 400 gives 400.
    LifeHistory.setReproductiveAge(View.sex, {lower, upper});
    jx_lib::message("Updated life history data");
    return true;
}

void ReproductiveLifespan::reportXml()
{
    writeStatisticsReport(reportFileName(), reproductiveStatistics, "reproductive age (days)");
}

void ReproductiveLifespan::reportConsole()
{
    lifespan_detail::showAgeSummary(reproductiveStatistics);
}

} // namespace vek
