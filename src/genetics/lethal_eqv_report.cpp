// What the inbreeding-depression analysis writes: the R file of its groups,
// the XML report with the groups, the totals and both estimates, and the
// console summary. A value that is not a number reads "nan" (report and
// console) or "NaN" (R file), whatever its sign bit.
#include "genetics/lethal_eqv.h"

#include "base/vekerror.h"
#include "base/vekreport.h"
#include "genetics/genetics_internal.h"
#include "report/csv_report.h"
#include "udf/interrupt.h"
#include "udf/jx_strings.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace vek {

namespace {

// Every report and console number goes through this helper, so the caller only chooses the number
// of decimals.
std::string fixed(double value, int decimals) { return jx_lib::realToString(value, decimals); }

// One console column: the text right-aligned in width characters.
std::string column(const std::string& text, int width)
{
    // std::setw pads short text on the left but never cuts longer text, so a value wider than its
    // column pushes the rest of that row to the right.
    std::ostringstream s;
    s << std::right << std::setw(width) << text;
    return s.str();
}

} // namespace

bool LethalEqv::exportToR(const std::string& file)
{
    jx_lib::CsvReport csv('"', '\t', "csv");
    csv.setFileName(file);
    // With append off, each export replaces the file instead of adding rows to an earlier one.
    csv.setAppend(false);
    if (!csv.fileOpen())
        return !vekError("Cannot open " + file);
    // The comment block from viewToR goes before the header, so the selection that produced the
    // groups travels with the data.
    csv.writeComment(viewToR(false, false));
    csv.writeHeader("F|BIRTHS|SURVIVED");
    // Each row writes its three cells in the order the header names them; changing the cell order
    // without changing the header would mislabel the columns.
    for (const viability_group& group : groups) {
        // Left open, the cut file is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        csv.cell(group.F, 5, true);
        csv.cell(static_cast<int>(group.births), true);
        csv.cell(static_cast<int>(group.survived), false);
        csv.writeEol();
    }
    // The export succeeds only if the file also closes without error.
    return csv.fileClose();
}

// Each viability group becomes one result group inside the table that reportXml opens: F and ln S
// with four decimals, and the two counts as whole numbers.
void LethalEqv::groupReport(const viability_group& group)
{
    writer.openResultGroup();
    writer.createTag("FC", "describe", "Inbreeding coefficient", fixed(group.F, 4));
    writer.createTag("BIRTHS", "describe", "Number of births", std::to_string(group.births));
    writer.createTag("SURVIVED", "describe", "Survived criterium age", std::to_string(group.survived));
    writer.createTag("LN_S", "describe", "ln S", fixed(group.lnS, 4));
    writer.closeResultGroup();
}

void LethalEqv::reportXml()
{
    // If the report cannot be opened, nothing is written and the method returns without a result.
    if (!openReport(writer, reportPath, reportName, title))
        return;
    writer.writeView(false, false);
    writer.writeUserView();
    writer.createTag("PARENTS", "describe", "Parental group", nameParentsGroup(parents));
    writer.createTag("SURVIVAL_AGE", "describe", "Survival age in days", fixed(survivalAge, 2));
    writer.openResultTable();
    for (const viability_group& group : groups) {
        // Left open, the cut report is given up and never takes the name.
        if (jx_lib::interrupted())
            return;
        groupReport(group);
    }
    writer.closeResultTable();
    writer.createTag("NONINBRED_BIRTHS", "describe", "Non-inbred births", std::to_string(noninbredBirths));
    writer.createTag("NONINBRED_SURVIVED", "describe", "Non-inbred survivals", std::to_string(noninbredSurvived));
    writer.createTag("INBRED_BIRTHS", "describe", "Inbred births", std::to_string(inbredBirths));
    writer.createTag("INBRED_SURVIVED", "describe", "Inbred survivals", std::to_string(inbredSurvived));
    writer.createTag("MEAN_F", "describe", "Mean inbreeding coefficient", fixed(meanF, 6));
    writer.createTag("FITNESS_RATIO", "describe", "Ratio between inbred and non-inbred", fixed(fitness, 3));
    // For example, a fitness ratio of 0.8 is written as an inbreeding depression of 0.200.
    writer.createTag("INBREEDING_DEPRESSION", "describe", "ID is 1 - fitness ratio", fixed(1 - fitness, 3));
    const lethal_regression& r = regression;
    writer.openStatistics("Log regression");
    writer.writeStatResult("CONSTANT_A", "Constant a", fixed(r.a, 4));
    writer.writeStatResult("SLOPE_B", "Regression coefficient", fixed(r.b, 4));
    writer.writeStatResult("Tb", "t-value for b", fixed(r.t, 4));
    writer.writeStatResult("PT", "Probability of t value", fixed(r.probT, 4));
    writer.writeStatResult("STD_ERR_b", "Standard error in b", fixed(r.stdErrB, 4));
    writer.writeStatResult("LOWER_b", "Lower confidence limit of b", fixed(r.lowerB, 4));
    writer.writeStatResult("UPPER_b", "Upper confidence limit of b", fixed(r.upperB, 4));
    // ln S = A + bF reduces to A at F = 0, so the regression's S0 is e^A; for example, a = -0.1
    // gives S0 0.9048.
    writer.writeStatResult("S0", "Survival f=0", fixed(std::exp(r.a), 4));
    writer.writeStatResult("B", "Lethal equivalent in haploid", fixed(-r.b, 4));
    // B is -b, and negation flips the order of the limits, so the lower limit of B comes from the
    // upper limit of b. For example, b in [-3, -1] gives B in [1, 3].
    writer.writeStatResult("LOWER_B", "Lower confidence limit of B", fixed(-r.upperB, 4));
    writer.writeStatResult("UPPER_B", "Upper confidence limit of B", fixed(-r.lowerB, 4));
    writer.closeStatistics();
    writer.openStatistics("Maximum likelihood");
    // These are the values that the MLE grid search stored last.
    writer.writeStatResult("S0", "Survival f=0", fixed(estimate.S0, 4));
    writer.writeStatResult("B", "Lethal equivalent in haploid", fixed(estimate.B, 4));
    writer.closeStatistics();
    (void)writer.endReport(secondsUsed());
}

// The whole table is built in a string stream and sent to std::cout only at the end, so an
// interrupt during the loop prints nothing at all.
void LethalEqv::reportConsole()
{
    std::ostringstream out;
    out << '[' << fixed(survivalAge, 0) << "-day survival, parents inbred: " << nameParentsGroup(parents) << "]\n"
        << "F group | births | survived | Sx    \n"
        << "--------+--------+----------+-------\n";
    for (const viability_group& group : groups) {
        if (jx_lib::interrupted())
            return;
        // Sx is the whole-number quotient of survivors and births: 1 when
        // every birth survived, else 0; "nan" for a group without survivors.
        const std::string sx = group.survived > 0 ? std::to_string(group.survived / group.births) : "nan";
        out << column(fixed(group.F, 4), 7) << " | " << column(std::to_string(group.births), 6) << " | "
            << column(std::to_string(group.survived), 8) << " | " << column(sx, 5) << '\n';
    }
    const lethal_regression& r = regression;
    // Regression fields that were not computed, such as t when there are too few groups, are
    // printed through fixed like every other value.
    out << '\n'
        << "Mean inbreeding       : " << fixed(meanF, 3) << '\n'
        << "Inbreeding depression : " << fixed(1 - fitness, 3) << '\n'
        << "\n\n"
        << "[Weighted regression]\n"
        << "Constant A            : " << fixed(r.a, 3) << '\n'
        << "slope B               : " << fixed(r.b, 3) << '\n'
        << "Student t test        : " << fixed(r.t, 3) << '\n'
        << "S0                    : " << fixed(std::exp(r.a), 3) << '\n'
        << "B (haploid)           : " << fixed(-r.b, 3) << " [" << fixed(-r.upperB, 3) << ", "
        << fixed(-r.lowerB, 3) << "]\n"
        << '\n'
        << "[Maximum Likelihood Estimator]\n"
        << "S0                    : " << fixed(estimate.S0, 3) << '\n'
        << "B (haploid)           : " << fixed(estimate.B, 3) << '\n';
    // The single write at the end keeps the console output in one piece.
    std::cout << out.str();
}

} // namespace vek
