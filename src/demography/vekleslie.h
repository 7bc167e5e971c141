// The Leslie projection of one sex: the life table of the fecundity and
// mortality reports gives the rates, the age distribution report the counts
// at step 0, and each step multiplies the counts of the step before by the
// Leslie matrix: births from the fecundity rates, cut to whole animals, and
// the survivors of each class moving up one class. Only the XML report is
// written.
//
// The engine drives it without initialize: construct; set steps; set
// reportPath, exportPath, the writer's styleSheetPath and the value names;
// readFecundityFile, readMortalityFile, readAgeFile(ageReadBackName(
// REPORT_PATH)); analyse; report. Each step only after the one before it
// succeeded.
#pragma once

#include "demography/veklifetable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

class LeslieMatrix : public LifeTable {
public:
    // Title "Leslie matrix", report "leslie", result group "Future date",
    // value names "MX" and "QX", 25 steps.
    LeslieMatrix();
    ~LeslieMatrix() override;

    // Appends the counts of the age distribution report `file` ("~" made
    // the home folder) to population as its starting counts, and keeps its
    // class width and stage file. False after "Cannot open <file>" when the
    // name is empty or the file cannot be opened, and after the parser's
    // line when the document is broken.
    [[nodiscard]] bool readAgeFile(const std::string& file);

    // Classes the projection works on: one less than the life table's, the
    // last class of the life table taking no part; 0 for no rows.
    std::size_t projectedClasses() const;
    // The births the counts of step t give: sum of N(i) x mx(i) over the
    // projected classes, truncated toward zero; 0 for a life table of one
    // class. False after a line naming step t + 1 when that sum is not a
    // number or lies outside the unsigned 64-bit range.
    [[nodiscard]] bool computeBirths(std::uint64_t t, std::uint64_t& births);
    // Appends step t (t >= 1), computed from step t - 1. False as
    // computeBirths.
    [[nodiscard]] bool computeFuture(std::uint64_t t);

    // The basic rates of the life table, then steps projections. False
    // after a line when the class widths of the rates differ, when the age
    // distribution's classes are not those of a report of rates (another
    // width, the other model, another stage file), when the life table has
    // no classes or when a step's births cannot be counted. A starting list
    // shorter than the projected classes is padded with zeros.
    [[nodiscard]] bool analyse() override;
    // One step as a GROUP: AGE_CLASS per projected class and their TOTAL.
    // The age distribution's own GROUP of one class stays callable beside it.
    using LifeTable::groupReport;
    void groupReport(const std::vector<double>& counts);
    // REPORT_PATH/leslie-<sex>.xml; nothing after a message when
    // REPORT_PATH is empty.
    void reportXml() override;
    // Nothing: the projection is read in its report.
    void reportConsole() override;

    std::vector<std::vector<double>> population;  // entry 0 the starting counts, entry t step t
    std::string ageFile;                          // age distribution report as given; "" before it is read
    double ageClassWidth = 0;                     // CLASS_WIDTH of the age distribution report (days); 0 without
    std::string ageStageFile;                     // STAGE_FILE of the age distribution report; "" without
    std::uint64_t steps = 25;                     // steps to project
};

} // namespace vek
