// The engine operations of the demographic analyses beyond the counts: the
// age distribution, the crude growth rate read back from the census report,
// the seasons of births, litters and deaths, the life-history family with
// its write-back into the biology settings, and the Kaplan-Meier data files.
// Each builds its analysis as a local and runs its steps in order; a step
// that fails ends the operation before the report, so an earlier report of
// the same name stays as it was.
#include "app/analysis_steps.h"

#include "base/vekfilter.h"
#include "demography/vekagedist.h"
#include "demography/vekcruderate.h"
#include "demography/vekfirstbreeding.h"
#include "demography/vekinterval.h"
#include "demography/vekkaplanmeier.h"
#include "demography/veklifespan.h"
#include "demography/veklittersize.h"
#include "demography/vekreadback.h"
#include "demography/vekreproductive.h"
#include "demography/vekseason.h"
#include "udf/jx_strings.h"

namespace vek {
namespace {

// The Kaplan-Meier files: data for R only, so no stylesheet and no report,
// and only the export folder is written into.
template <typename Analysis>
bool runCensoredExport(const VekEngine& engine, Analysis& analysis, const std::string& title)
{
    if (!beginViewAnalysis(engine, analysis, title, OUTPUT_EXPORT))
        return false;
    return analysis.initialize() && analysis.analyse() && analysis.wroteEveryFile();
}

} // namespace

void takeAgeModel(const VekEngine& engine, AgeGroup& analysis)
{
    const std::string& name = engine.projectName();
    analysis.ageBased = jx_lib::stringToBool(engine.project.get("AGE_BASED").value);
    analysis.setStageModelFile(engine.projectFolder() + "/" + name + ".stages");
    analysis.classWidth = View.classWidth;
    analysis.classCount = View.classCount;
}

bool VekEngine::doAgeDistribution()
{
    AgeDistribution analysis;
    if (!beginViewAnalysis(*this, analysis, "Age distribution", OUTPUT_BOTH))
        return false;
    takeAgeModel(*this, analysis);
    if (!analysis.initialize() || !analysis.analyse())
        return false;
    analysis.report();
    return analysis.wroteEveryFile();
}

bool VekEngine::doCrudeGrowthRate()
{
    // The census report is read from the report folder and the data file is
    // written there too: the export folder plays no part.
    CrudeGrowthRate analysis;
    if (!beginAnalysis(*this, analysis, "Crude growth rates", OUTPUT_REPORT))
        return false;
    if (!analysis.importData(readBackName(analysis.reportPath, "census")) || !analysis.analyse())
        return false;
    analysis.report();
    return analysis.wroteEveryFile();
}

bool VekEngine::doBirthSeason(OFFSPRING_VIABILITY viability)
{
    BirthSeason analysis;
    analysis.viability = viability;
    return runAnalysis(*this, analysis, "Season of birth");
}

bool VekEngine::doLitterSeason(OFFSPRING_VIABILITY viability)
{
    LitterSeason analysis;
    analysis.viability = viability;
    return runAnalysis(*this, analysis, "Season of birth (grouped in litters)");
}

bool VekEngine::doDeathSeason()
{
    DeathSeason analysis;
    return runAnalysis(*this, analysis, "Season of death");
}

bool VekEngine::doLifeSpan()
{
    LifeSpan analysis;
    return runAnalysis(*this, analysis, "Lifespan and Longevity", true);
}

bool VekEngine::doReproductiveLifespan()
{
    ReproductiveLifespan analysis;
    return runAnalysis(*this, analysis, "Reproductive life-span", true);
}

bool VekEngine::doFirstBreeding()
{
    FirstBreeding analysis;
    return runAnalysis(*this, analysis, "Age at first reproduction");
}

bool VekEngine::doBirthInterval()
{
    BirthInterval analysis;
    return runAnalysis(*this, analysis, "Interbirth interval", true);
}

bool VekEngine::doLitterSize()
{
    LitterSize analysis;
    return runAnalysis(*this, analysis, "Litter size", true);
}

bool VekEngine::doKMSurvival(bool stillbirths)
{
    KMSurvival analysis;
    analysis.stillbirth = stillbirths;
    return runCensoredExport(*this, analysis, "Censored survival data");
}

bool VekEngine::doKMFecundity()
{
    KMFecundity analysis;
    return runCensoredExport(*this, analysis, "Censored fecundity data");
}

} // namespace vek
