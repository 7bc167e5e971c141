// The engine operations of the genetic analyses. Unlike the demographic ones
// they differ in their steps: most store their results in the animal
// records or in the founder list rather than in a report, some set their
// folders only for the files they write, and compute genetics chains five
// of them. A folder key an operation writes into is checked before anything
// is computed, so a refused run changes no record and writes no file.
#include "app/analysis_output.h"
#include "app/vek_engine.h"

#include "base/vekanimals.h"
#include "genetics/additive_matrix.h"
#include "genetics/chromo_flow.h"
#include "genetics/gene_drop.h"
#include "genetics/generation.h"
#include "genetics/kinship_matrix.h"
#include "genetics/lineage.h"
#include "genetics/save_genetics.h"
#include "udf/file_name.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_files.h"

#include <string>

namespace vek {
namespace {

// Runs of a simulation asked for with 0.
constexpr std::uint64_t kDefaultGeneDropRuns = 1000;
constexpr std::uint64_t kDefaultChromoFlowRuns = 999;

// The relationship list of the living pedigree with every kinship known:
// the steps doMeanKinship and doFounder share.
bool computeKinship(KinshipMatrix& kinship)
{
    if (!kinship.initialize())
        return false;
    (void)kinship.createMatrix();
    return kinship.computeMatrix();
}

// A file of ~/vek/input, the home folder spelled out.
std::string inputFile(const std::string& name)
{
    std::string path = "~/vek/input/" + name;
    jx_lib::checkHomePath(path);
    return path;
}

} // namespace

bool VekEngine::doGeneration()
{
    jx_lib::processTitle("Compute generations");
    // The run sorts the pedigree by birth first, whatever order an earlier
    // command (trace parents, sort) left it in.
    return computeGeneration();
}

bool VekEngine::doInbreeding()
{
    InbreedingMatrix inbreeding;
    jx_lib::processTitle("Compute inbreeding coefficients for entire studbook");
    if (!inbreeding.initialize())
        return false;
    (void)inbreeding.createList();
    return inbreeding.computeMatrix();
}

bool VekEngine::doMeanKinship()
{
    const std::string title = "Compute mean kinship and founder representation for living population";
    KinshipMatrix kinship;
    jx_lib::processTitle(title);
    if (!takeProjectFolders(project, kinship, title, OUTPUT_EXPORT) || !computeKinship(kinship))
        return false;
    kinship.writer.styleSheetPath = kReportStyleSheets;
    // Every step runs and writes what it can; any that failed fails the
    // command, but none runs after an interrupt.
    bool ok = kinship.founderRepresentation(false);
    if (jx_lib::interrupted())
        return false;
    ok = kinship.meanKinship() && ok;
    ok = kinship.kinshipList() && ok;
    if (jx_lib::interrupted())
        return false;
    ok = kinship.matingMatrix() && ok;
    if (jx_lib::interrupted())
        return false;
    kinship.reportConsole();
    return kinship.wroteEveryFile() && ok;
}

bool VekEngine::doFounder(bool individual)
{
    const std::string title = "Compute founder representation for living population";
    KinshipMatrix kinship;
    jx_lib::processTitle(title);
    if (!takeProjectFolders(project, kinship, title, OUTPUT_EXPORT) || !computeKinship(kinship))
        return false;
    const bool represented = kinship.founderRepresentation(individual);
    return kinship.wroteEveryFile() && represented;
}

bool VekEngine::doLineage()
{
    const std::string title = "Determine founder lineages";
    Lineage lineage;
    jx_lib::processTitle(title);
    // The folder is checked before the sets are emptied: a refused run
    // leaves the lineages of the last run in the records.
    if (!takeProjectFolders(project, lineage, title, OUTPUT_REPORT))
        return false;
    Animals.flagBreedersIfPending();
    // Emptied before initialize, so they are empty also when it fails.
    Animals.clearLineages();
    lineage.writer.styleSheetPath = kReportStyleSheets;
    if (!lineage.initialize() || !lineage.analyse())
        return false;
    lineage.report();
    return lineage.wroteEveryFile();
}

bool VekEngine::doSaveGenetics()
{
    std::string studbook;
    return takeProjectStudbook(project, "save genetics", studbook) &&
           saveGenetics(project.get("STUDBOOK_PATH").value, studbook);
}

bool VekEngine::doGenetics()
{
    // Each step runs whatever the one before returned; each says its own
    // failure, and the values saved are those this run left in the records.
    // A step that failed, or a file not written whole, fails the whole, and
    // an interrupt stops it where it is: nothing half-computed is saved.
    const std::size_t failedBefore = jx_lib::failedWrites();
    bool ok = true;
    for (bool (VekEngine::*step)() : {&VekEngine::doGeneration, &VekEngine::doInbreeding, &VekEngine::doLineage,
                                      &VekEngine::doMeanKinship, &VekEngine::doSaveGenetics}) {
        ok = (this->*step)() && ok;
        if (jx_lib::interrupted())
            return false;
    }
    return jx_lib::failedWrites() == failedBefore && ok;
}

bool VekEngine::doLethalEqv(double survivalAge, PARENTS_INBRED parents)
{
    const std::string title = "Inbreeding depression";
    LethalEqv lethal;
    jx_lib::processTitle(title);
    if (!takeProjectFolders(project, lethal, title, OUTPUT_BOTH))
        return false;
    lethal.writer.styleSheetPath = kReportStyleSheets;
    lethal.survivalAge = survivalAge;
    lethal.parents = parents;
    if (!lethal.analyse())
        return false;
    // Their results only decide what the report shows; an interrupt stops
    // the search, and then nothing half-computed is reported.
    (void)lethal.weightedRegression();
    (void)lethal.MLE();
    if (jx_lib::interrupted())
        return false;
    lethal.report();
    return lethal.wroteEveryFile();
}

bool VekEngine::doGeneDrop(std::uint64_t runs)
{
    GeneDrop geneDrop;
    geneDrop.runs = runs == 0 ? kDefaultGeneDropRuns : runs;
    const std::string title = "GeneDrop simulation model with " + std::to_string(geneDrop.runs) + " runs..";
    jx_lib::processTitle(title);
    if (!takeProjectFolders(project, geneDrop, "GeneDrop simulation model", OUTPUT_EXPORT))
        return false;
    return geneDrop.initialize() && geneDrop.simulate() && geneDrop.wroteEveryFile();
}

bool VekEngine::doGeneDropCount(std::int64_t runs)
{
    if (runs < 0) {
        jx_lib::errorMessage("cannot run \"gene drop\": " + std::to_string(runs) + " runs is negative");
        return false;
    }
    return doGeneDrop(static_cast<std::uint64_t>(runs));
}

bool VekEngine::doChromoFlow(std::uint64_t runs)
{
    ChromoFlow flow;
    // It writes no file: the folders are handed on as they are.
    flow.reportPath = project.get("REPORT_PATH").value;
    flow.exportPath = project.get("EXPORT_PATH").value;
    flow.runs = runs == 0 ? kDefaultChromoFlowRuns : runs;
    jx_lib::processTitle("ChromoFlow simulation model with " + std::to_string(flow.runs) + " runs..");
    (void)computeGeneration();
    flow.genomeMap.fileName = inputFile("example.genome");
    flow.sourceGenes.fileName = inputFile("example.genes");
    if (!flow.genomeMap.readGenomeFile() || !flow.sourceGenes.readGenesFile())
        return false;
    return flow.initialize() && flow.simulate();
}

} // namespace vek
