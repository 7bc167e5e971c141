// The engine operations of the census and the event counts. Each builds its
// analysis as a local, shows the title, hands it the project's folders and
// the stylesheet folder, and runs initialize, analyse and report; a step
// that fails ends the operation with no report written, and an earlier
// report of the same name stays as it was.
#include "app/analysis_steps.h"

#include "demography/vekcensus.h"
#include "demography/vekevents.h"

namespace vek {
namespace {

template <typename Analysis>
bool runCounts(const VekEngine& engine, const std::string& title)
{
    Analysis analysis;
    return runAnalysis(engine, analysis, title);
}

} // namespace

bool VekEngine::doCensus() { return runCounts<Census>(*this, "Census"); }

bool VekEngine::doBirthCounts() { return runCounts<Births>(*this, "Births"); }

bool VekEngine::doDeathCounts() { return runCounts<Deaths>(*this, "Deaths"); }

bool VekEngine::doNeonatalMortality() { return runCounts<NeonateDeaths>(*this, "Neonatal deaths"); }

bool VekEngine::doEmigration() { return runCounts<Emigration>(*this, "Emigration"); }

bool VekEngine::doImmigration(BIRTH_TYPE origin)
{
    Immigration analysis;
    analysis.setOrigin(origin);
    return runAnalysis(*this, analysis, "Immigration");
}

} // namespace vek
