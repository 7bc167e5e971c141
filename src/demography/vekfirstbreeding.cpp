// First breeding: each parent's first offspring is found in the offspring
// index, built once per run, so the analysis costs one pass over the
// pedigree and one sort, not a pedigree scan per parent.
#include "demography/vekfirstbreeding.h"
#include "demography/veklifespan_internal.h"

#include "base/vekanimals.h"
#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "udf/jx_console.h"
#include "udf/progress_bar.h"

#include <iostream>

namespace vek {

FirstBreeding::FirstBreeding()
{
    title = "Age at first reproduction";
    reportName = "firstbreeding";
    records = 0;
    reportWriter.styleSheet = "basic_stat.xsl";
}

FirstBreeding::~FirstBreeding() = default;

bool FirstBreeding::parentInAnalysis(const master_data& parent)
{
    return Demography::inAnalysis(parent) && parent.breeder && isInSexView(parent) &&
           accurateEnough(parent.birth.accuracy, View.birthAccuracy);
}

// The offspring index is built once before the pedigree walk; per qualifying parent, only the
// offspring walk below decides its value.
bool FirstBreeding::analyse()
{
    restartClock();
    const lifespan_detail::OffspringIndex offspringOf;
    jx_lib::BasicStatistics sample;
    {
        // The block scopes the progress bar so that it is ended before the ages are summarised.
        jx_lib::ProgressBar bar(Animals.records.size(), "");
        for (const pedigree_record& entry : Animals.pedigree) {
            bar.progress();
            const master_data& parent = *entry.animal;
            if (!parentInAnalysis(parent))
                continue;
            for (const master_data* offspring : offspringOf.of(parent, View.sex)) {
                const auto age = lifespan_detail::daysBetween(parent.birth.date, offspring->birth.date);
                // daysBetween gives no value for this offspring, so the next one in birth order is
                // tried instead.
                if (!age)
                    continue;
                if (offspringInAnalysis(*offspring)) {
                    animalValues.emplace(parent.id, *age);
                    sample.add(*age);
                }
                // The break follows the first offspring that has an age, whether or not it passes
                // offspringInAnalysis; a parent whose first offspring fails that test gets no
                // value at all.
                break;
            }
        }
        bar.end();
    }
    // The family's write-back reads the reproductive statistics.
    reproductiveStatistics = lifespan_detail::summarise(sample);
    // Both statistics hold the same summary of ages.
    lifespanStatistics = reproductiveStatistics;
    if (exportResults)
        (void)exportToR();
    return true;
}

bool FirstBreeding::exportToR()
{
    return lifespan_detail::exportAnimalAges(animalValues, exportPath, reportFileName(), true);
}

void FirstBreeding::reportXml()
{
    writeStatisticsReport(reportFileName(), reproductiveStatistics, "age at first reproduction (days)");
}

void FirstBreeding::reportConsole()
{
    // A copy of kAgeSummary, so only this report's separator line, label 6, differs from the
    // shared form.
    lifespan_detail::summary_form form = lifespan_detail::kAgeSummary;
    form.labels[6] = "---------------------------";
    jx_lib::display("[Summary statistics " + getEnumName(View.sex) + "]\n" +
                    lifespan_detail::summaryLines(reproductiveStatistics, form) + "\n");
    std::cout.flush();
}

} // namespace vek
