// The engine operations of the age tables: the fecundity and mortality
// tables, which count the animals themselves and take the engine's bootstrap
// settings, and the life table and Leslie matrix, which read the reports of
// those tables (and of the age distribution) back under the names the
// report library builds for the view's sex.
#include "app/analysis_steps.h"

#include "base/vekfilter.h"
#include "base/veknames.h"
#include "demography/vekfecundity.h"
#include "demography/vekleslie.h"
#include "demography/veklifetable.h"
#include "demography/vekmortality.h"
#include "demography/vekreadback.h"
#include "udf/jx_console.h"

#include <cstdlib>

namespace vek {
namespace {

// The steps both counting tables take before their initialize.
template <typename Table>
bool prepareTable(const VekEngine& engine, Table& table, const std::string& title)
{
    if (!beginViewAnalysis(engine, table, title, OUTPUT_BOTH))
        return false;
    takeAgeModel(engine, table);
    table.prorating = View.prorating;
    return true;
}

// analyse, the R export when the table keeps one (its failure does not keep
// the report back, but fails the operation), then the report.
template <typename Table>
bool analyseAndReport(Table& table)
{
    if (!table.analyse())
        return false;
    if (table.exportResults)
        (void)table.exportToR();
    table.report();
    return table.wroteEveryFile();
}

// The steps the life table and the Leslie matrix share before their own
// readers: the folders, and the value names of what they read, the observed
// rates.
bool prepareReadBack(const VekEngine& engine, LifeTable& table, const std::string& title, unsigned folders)
{
    if (!beginAnalysis(engine, table, title, folders))
        return false;
    table.fecundityValue = "MX";
    table.mortalityValue = "QX";
    return table.readFecundityFile(readBackName(table.reportPath, "fecundity")) &&
           table.readMortalityFile(readBackName(table.reportPath, "mortality"));
}

} // namespace

bool VekEngine::doFecundityRates()
{
    FecundityTable table;
    if (!prepareTable(*this, table, "Fecundity rates in " + getEnumName(View.sex)) || !table.initialize())
        return false;
    table.bootstrap = bootstrap;
    // Present at all, even empty, the variable turns the bootstrap to the
    // births; it is read anew by every run.
    table.bootstrapMode = std::getenv("MX_BOOT_BIRTH") == nullptr ? 1 : 0;
    table.resamples = resamples;
    return analyseAndReport(table);
}

bool VekEngine::doMortalityRates()
{
    MortalityTable table;
    if (!prepareTable(*this, table, "Mortality rates in " + getEnumName(View.sex)) || !table.initialize() ||
        !table.createCohort())
        return false;
    table.bootstrap = bootstrap;
    table.resamples = resamples;
    return analyseAndReport(table);
}

bool VekEngine::doLifeTableRates()
{
    LifeTable table;
    if (!prepareReadBack(*this, table, "Lifetable", OUTPUT_BOTH))
        return false;
    return analyseAndReport(table);
}

bool VekEngine::doLeslieMatrix(std::uint64_t steps)
{
    // The projection is read in its report alone: no R export, so only the
    // report folder is needed.
    LeslieMatrix matrix;
    matrix.steps = steps;
    if (!prepareReadBack(*this, matrix, "Leslie matrix", OUTPUT_REPORT) ||
        !matrix.readAgeFile(ageReadBackName(matrix.reportPath)) || !matrix.analyse())
        return false;
    matrix.report();
    return matrix.wroteEveryFile();
}

bool VekEngine::leslieMatrixSteps(std::int64_t steps)
{
    if (steps < 0) {
        jx_lib::errorMessage("cannot compute \"leslie matrix\": " + std::to_string(steps) + " steps is negative");
        return false;
    }
    return doLeslieMatrix(static_cast<std::uint64_t>(steps));
}

} // namespace vek
