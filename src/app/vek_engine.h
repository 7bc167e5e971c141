// The command engine: the one object of the program on which every command
// acts. It adds the work folders, the program's defaults, the bootstrap
// settings of the age tables, the start-up displays and the report and
// project indexes written at exit.
#pragma once

#include "app/vek_application.h"
#include "base/vekglobal.h"
#include "genetics/lethal_eqv.h"

#include <cstdint>
#include <map>
#include <string>

namespace vek {

class VekEngine : public VekApplication {
public:
    // Reads HOME: the work folder HOME/vek/ (it and whichever of its folders
    // studbooks, projects, report and scripts is missing are created, what
    // is there kept) and the settings file config.xml in
    // HOME/Library/Application Support/vek (the folder created with its
    // parents). Without HOME nothing is created and
    // hasHome() is false.
    VekEngine();
    // saveAtEnd, unless HOME was missing, indexesAtExit is off or it ran
    // already; the settings not saved there save themselves.
    ~VekEngine() override;

    // The end of a run: rewrites the open project's report index (when a
    // project is named) and the project index, then saves the open project,
    // its biology and the program settings where changed. Runs once: it
    // turns indexesAtExit off, and a settings file that failed is not tried
    // again by its destructor. An index that an earlier write in this run
    // (the reports command) could not write, and that would be written with
    // the same entries, is not tried again: its line was said; nor is a
    // report or projects folder that could not be listed then said again
    // while it still cannot be opened. True when all was written; false
    // after one line for each file that was not, and, without a line, for
    // such an index or folder.
    [[nodiscard]] bool saveAtEnd();

    void showBanner() override;
    // "Project  : " and the last project, "Studbook : " and the open
    // project's studbook and database system (verbose only).
    void showStudbook();

    // Enters the program's defaults (APP first, then the keys). True.
    bool defaultSettings() override;

    // Rewrites reports.xml in the open project's own folder
    // (projectFolder) from the whole XML reports of the project's
    // REPORT_PATH, empty when the folder holds none or is not there. Only a
    // folder of ~/vek/projects gets one: a project kept elsewhere is not on
    // the report page. True when written, when no project is named, for a
    // project kept elsewhere, and, the index left as it is, when REPORT_PATH
    // is empty; false, the index left as it is, when the report folder
    // cannot be listed (after the listing's line, said once), and when the
    // index cannot be written, the earlier one kept: after
    // `cannot write "<file>": it is a folder` or `...: it is not a regular
    // file` when such a thing stands in its place (left as it is, never
    // waited on), or after the writer's line; false without a line when
    // the same index failed so before in this run (see saveAtEnd). Each
    // entry's href is the report's name where REPORT_PATH is the folder
    // "reports" beside the index, else a path from the index's folder to
    // the report, so the page's link leads where the report is.
    bool reportList();
    // Rewrites ~/vek/projects/projects.xml from the folders there. True when
    // written and when it holds no folder (nothing is written); false when
    // the folder cannot be listed (after the listing's line; the same
    // listing failed before: no line) and when the index cannot be written
    // (a folder, pipe or device in its place is left as it is after the line
    // reportList says; the same index failed before: no line).
    bool projectList();
    // Writes reports.xml into every folder of ~/vek/projects that holds
    // none, from the XML reports of its folder "reports" (an empty index
    // when it has none), so every project the project index links has a
    // report index. Nothing else is written, and an index that is there
    // stays as it is. False when an index could not be written (said in
    // its own line, once).
    bool reportListsOfAllProjects();

    // The report viewer: prepares ~/vek/report from the bundle's
    // Resources/report (each file that is missing, put in place whole),
    // rewrites both indexes, writes the missing report indexes
    // (reportListsOfAllProjects) and starts BROWSER on "file:" +
    // ~/vek/report/index.html, not waiting for it. True when both indexes
    // were written, the page folder holds its files and the browser was
    // started (a script's status counts the command); each index or folder
    // listing that failed says its line once, as if none had failed before
    // in this run; a page file that could not be put in place, or a browser
    // that could not be started, says its own line (no browser is started
    // on a page folder without its files). doTest does the same.
    bool viewReports();
    bool doTest();
    // Prints "Syntax:" and every line of Resources/veksyntax.txt holding the
    // word (case-sensitive), or "Did not find syntax information"; verbose
    // only. A line over 254 characters ends the search. A syntax file that
    // is no regular file (a folder, a pipe) is read as a missing one.
    void syntax(const std::string& word);

    // resamples := count. False, after one error line, for a negative count;
    // the setting stays.
    [[nodiscard]] bool setResamples(std::int64_t count);

    // Studbook databases. doCreateStudbook makes <name>.sqlite from
    // studbook.sql in STUDBOOK_PATH of the program settings (the work
    // folder's studbooks when unset) and names it in the open project; false
    // after one error line for a database system other than SQLITE3.
    // doImportSPARKS imports the SPARKS tables of <folder>/<name> (the
    // SPARKS_PATH of the program settings when folder is empty, the
    // importer's default folder when that is empty too) into
    // <name in lower case>.studbook; the importer's answer. doUpdateSpatial
    // writes a site's coordinates into the open project's studbook database,
    // leaving the loaded studbook as it is; the update's answer.
    bool doCreateStudbook(const std::string& name);
    bool doImportSPARKS(const std::string& name, const std::string& folder, bool overwrite);
    bool doUpdateSpatial(const std::string& site, float longitude, float latitude);

    // The census and the event counts: each shows its title, takes the open
    // project's REPORT_PATH and EXPORT_PATH, runs its analysis and writes its
    // report and R export. True when the analysis ran; false when a folder
    // key is empty (one error line naming it, no file) or the analysis
    // refused (it says why, for example "No animals in list").
    bool doCensus();
    bool doBirthCounts();
    bool doDeathCounts();
    bool doNeonatalMortality();
    bool doEmigration();
    bool doImmigration(BIRTH_TYPE origin);

    // The studbook as a whole. doScanStudbook shows the summary of the
    // loaded studbook; false when there is none. The exports write
    // animal_data.csv, pedigree.csv or STUDBOOK.DAT and STUDBOOK.TRF into
    // EXPORT_PATH; false, after one line, without a studbook, with that key
    // empty or when a file is not written whole. doTraceParents writes the
    // parents report into REPORT_PATH; false without a studbook or with that
    // key empty.
    bool doScanStudbook();
    bool doExportFields();
    bool doExportPedigree();
    bool doExportRavlen();
    bool doTraceParents();

    // The demographic analyses beyond the counts. Each shows its title,
    // takes the open project's folders (false after the line naming an empty
    // REPORT_PATH or EXPORT_PATH it needs, no file written), runs its
    // analysis and writes its report; false when a step refused (the
    // analysis says why). doAgeDistribution and the age tables take the
    // project's AGE_BASED and stage file and the view's class width and
    // count. The life span, reproductive life span, birth interval and
    // litter size write their measured values back into LifeHistory before
    // the report. The Kaplan-Meier operations write their data file only.
    // The life table and the Leslie matrix read the fecundity, mortality
    // (and age distribution) reports of the view's sex back from
    // REPORT_PATH; a missing one stops them after "Cannot open <file>".
    bool doAgeDistribution();
    bool doCrudeGrowthRate();
    bool doBirthSeason(OFFSPRING_VIABILITY viability);
    bool doLitterSeason(OFFSPRING_VIABILITY viability);
    bool doDeathSeason();
    bool doLifeSpan();
    bool doReproductiveLifespan();
    bool doFirstBreeding();
    bool doBirthInterval();
    bool doLitterSize();
    bool doKMSurvival(bool stillbirths);
    bool doKMFecundity();
    bool doFecundityRates();
    bool doMortalityRates();
    bool doLifeTableRates();
    bool doLeslieMatrix(std::uint64_t steps);
    // The command's count as typed: false after one error line for a
    // negative count, nothing projected; else doLeslieMatrix.
    bool leslieMatrixSteps(std::int64_t steps);

    // The genetic analyses over the loaded studbook. doGeneration and
    // doInbreeding store generation numbers and inbreeding coefficients in
    // the records; doMeanKinship writes the founders' summary, the mean
    // kinship file and the mating table into EXPORT_PATH, fills the founder
    // list and prints the summary; doFounder writes one founder file;
    // doLineage the lineage report into REPORT_PATH; doSaveGenetics stores
    // the records' values in the studbook's table genetic; doGenetics runs
    // generation, inbreeding, lineage, kinship and the save whatever each
    // returns, and is false when any of them is. doLethalEqv writes its
    // report and R file; doGeneDrop its runs' R file (0 runs: 1000);
    // doChromoFlow runs over the example genes and genome files of
    // ~/vek/input (0 runs: 999) and writes nothing. An operation needing a folder key that is empty says so in
    // one line before computing anything and writes no file.
    bool doGeneration();
    bool doInbreeding();
    bool doMeanKinship();
    bool doFounder(bool individual);
    bool doLineage();
    bool doSaveGenetics();
    bool doGenetics();
    bool doLethalEqv(double survivalAge, PARENTS_INBRED parents);
    bool doGeneDrop(std::uint64_t runs);
    bool doChromoFlow(std::uint64_t runs);
    // gene drop as typed: a negative count is refused in one line and
    // nothing runs; otherwise doGeneDrop.
    bool doGeneDropCount(std::int64_t runs);

    // Whether HOME was set when the engine was built; without it the program
    // must not start.
    bool hasHome() const { return !home_.empty(); }

    bool indexesAtExit = true;      // whether the destructor rewrites the indexes; off for a run that writes nothing
    bool bootstrap = true;          // whether the fecundity and mortality tables resample
    std::uint64_t resamples = 999;  // resamples of those tables

private:
    std::string home_;  // HOME at construction; "" when unset or empty
    // Index file -> the entries a write of it failed with, so the end of
    // the run does not say that failure again for an unchanged index.
    std::map<std::string, std::string> unwrittenIndexes_;
};

} // namespace vek
