// The life table of one sex, built from the fecundity and mortality reports
// that earlier commands wrote: the two are read back and joined class by
// class, then survivorship, life expectancy, the net reproductive rate, the
// generation time, the intrinsic and finite rates of increase, reproductive
// values and the stable age distribution follow. It counts no animals
// itself, so its numbers are those of the view the two reports were computed
// for, which need not be the view of the moment: the reports' own view heads
// its export, and reports of two views are not joined. The Leslie matrix
// derives from it.
//
// The engine drives it without initialize: construct; set reportPath,
// exportPath, the writer's styleSheetPath, fecundityValue and
// mortalityValue; readFecundityFile(readBackName(REPORT_PATH, "fecundity"));
// readMortalityFile(readBackName(REPORT_PATH, "mortality")); analyse;
// exportToR when exportResults is set; report. Each step only after the one
// before it succeeded.
#pragma once

#include "demography/vekagedist.h"
#include "demography/vekreadback.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

class LifeTable : public AgeDistribution {
public:
    // Title "Lifetable analyses", report "lifetable", result group "Class",
    // stylesheet "lifetable.xsl", value names "mx" and "qx".
    LifeTable();
    ~LifeTable() override;

    // Merges the fecundity report `file` ("~" made the home folder) into
    // table by position and keeps its class width and stage file. False
    // after "Cannot open <file>" when the name is empty or the file cannot
    // be opened, and after the parser's line when the document is broken;
    // table is then unchanged.
    [[nodiscard]] bool readFecundityFile(const std::string& file);
    // The same for the mortality report.
    [[nodiscard]] bool readMortalityFile(const std::string& file);

    // The steps of analyse. computeBasicRates is false, changing nothing,
    // after a line naming both reports when they were computed for
    // different views or their class widths differ.
    [[nodiscard]] bool computeBasicRates();
    // Solves sum(e^(-r i) lxmx(i)) = 1 for r by a bisecting step search
    // from ln(R0) / T; returns the number of sums evaluated (at most 9,999).
    // r is the value whose sum ended the search.
    std::uint64_t solveEulerEquation();
    void computeLifeExpectancy();
    void computeReproductiveValue();
    void computeStableAgeDistribution();
    // R0, T, r and lambda := 0.
    void resetGrowthRates();

    // computeBasicRates, then life expectancy, reproductive values and the
    // stable age distribution. False only when computeBasicRates is.
    [[nodiscard]] bool analyse() override;
    // LIFE_TABLE_MODEL: the age model, the reports read and the value names.
    void modelInformation() override;
    // One class as a GROUP of the open report.
    void classReport(const life_table& row);
    // REPORT_PATH/lifetable-<sex>.xml; nothing after a message when
    // REPORT_PATH is empty.
    void reportXml() override;
    // The listing of showRates.
    void reportConsole() override;
    // EXPORT_PATH/lifetable-<sex>.csv, headed by the view of the reports
    // read (fecundityView). False when EXPORT_PATH is empty (after a
    // message) or the file cannot be written.
    [[nodiscard]] bool exportToR() override;
    // The rows with 3 decimals, one per line, when output is verbose.
    void showRates();

    std::vector<life_table> table;     // one row per class, in the order of the first report read
    double R0 = 0;                     // net reproductive rate
    double T = 0;                      // generation time (classes)
    double r = 0;                      // intrinsic rate of increase per class
    double lambda = 0;                 // finite rate of increase per class
    std::string fecundityFile;         // fecundity report as given; "" before it is read
    std::string mortalityFile;         // mortality report as given; "" before it is read
    double mortalityClassWidth = 0;    // CLASS_WIDTH of the mortality report (days); 0 without
    double fecundityClassWidth = 0;    // CLASS_WIDTH of the fecundity report (days); 0 without
    std::string mortalityStageFile;    // STAGE_FILE of the mortality report; "" without
    std::string fecundityStageFile;    // STAGE_FILE of the fecundity report; "" without
    recorded_view mortalityView;       // the view the mortality report was computed for; empty without
    recorded_view fecundityView;       // the view the fecundity report was computed for; empty without
    std::string mortalityValue = "qx"; // reported as MORTALITY_VALUE
    std::string fecundityValue = "mx"; // reported as FECUNDITY_VALUE
};

} // namespace vek
