// What the mortality table writes: the XML report that the life table and
// the Leslie matrix read back, its console form and the tab-separated export
// for R, all from observedMortality. A row without animals at risk has no
// bootstrap summary: its summary fields become NaN before it is written (the
// export keeps the variance's number).
#include "demography/vekmortality.h"
#include "demography/vekexposure_internal.h"
#include "demography/vekoutput_internal.h"

#include "base/veknames.h"
#include "base/vekreport.h"
#include "report/csv_report.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <iostream>

namespace vek {
using exposure_detail::column;
using exposure_detail::kNaN;

// Writes the mortality results in three forms, each read from observedMortality as it stands.
// reportXml writes the model block through modelInformation and then one group per row through
// classReport. Both exportToR and reportXml blank the summary fields of rows without animals at
// risk in place, so the change carries over to every output made after them. reportXml also blanks
// the variance and cv, so if it runs before exportToR, those rows' VAR cells come out NaN, and
// reportConsole shows whatever the earlier calls left.
bool MortalityTable::exportToR()
{
    jx_lib::CsvReport file('"', '\t', "csv");
    // This overload takes its own comment block, viewToR(false, true), not the data-file block
    // that the four-argument openExport passes.
    if (!output_detail::openExport(file, exportPath, reportFileName(), viewToR(false, true),
                                   "CLASS|N|D|OBSERVED|MEAN|VAR|MEDIAN|LOWER|UPPER"))
        return false;
    for (vek::mortality& row : observedMortality) {
        if (row.atRisk == 0)
            row.mean = row.median = row.lower = row.upper = kNaN;
        file.cell(row.id, true);
        // One decimal, since the sex weight gives halves: two animals of known sex and one of
        // unknown sex at risk sum to 2.5.
        file.cell(row.atRisk, 1, true);
        file.cell(row.died, 1, true);
        file.cell(row.qx, 4, true);
        file.cell(row.mean, 4, true);
        file.cell(row.variance, 5, true);
        file.cell(row.median, 4, true);
        file.cell(row.lower, 4, true);
        // The last cell takes no separator before the end of the line.
        file.cell(row.upper, 4, false);
        file.writeEol();
    }
    return file.fileClose();
}

void MortalityTable::reportXml()
{
    // The failure has already written its line; no file was begun, so there is nothing to close.
    if (!output_detail::beginReport(reportWriter, reportPath, reportFileName(), title))
        return;
    reportWriter.writeView(false, false);
    reportWriter.writeUserView();
    modelInformation();
    reportWriter.openResultTable();
    for (vek::mortality& row : observedMortality) {
        if (row.atRisk == 0)
            row.mean = row.median = row.standardError = row.variance = row.cv = row.lower = row.upper = kNaN;
        classReport(row);
    }
    reportWriter.closeResultTable();
    (void)reportWriter.endReport(secondsUsed());
}

void MortalityTable::modelInformation()
{
    reportWriter.openTag("LIFE_TABLE_MODEL");
    AgeGroup::modelInformation();
    const auto tag = [this](const std::string& element, const std::string& describe, const std::string& value) {
        reportWriter.createTag(element, "describe", describe, value);
    };
    const auto text = [](bool on) { return std::string(on ? "true" : "false"); };
    // The pool's animal count, unweighted; an animal of unknown sex counts as one here.
    tag("POOL", "Total number at risk", std::to_string(cohortSize));
    tag("LEFT_TRUNCATED", "Left truncated", text(View.leftTruncated));
    tag("RIGHT_CENSORED", "Right censored", text(View.rightCensored));
    // Stages have no fractions to prorate by: the report says what was done.
    tag("PRORATING", "Prorating", text(View.prorating && ageBased));
    tag("UNKNOWN_SEX", "Handle unknown sex", getEnumName(View.handleUnknownSex));
    // Only a bootstrapped table names its resample count.
    if (bootstrap)
        tag("RESAMPLES", "Number of bootstrap samples", std::to_string(resamples));
    reportWriter.closeTag("LIFE_TABLE_MODEL");
}

void MortalityTable::classReport(const vek::mortality& row)
{
    const auto tag = [this](const std::string& element, const std::string& describe, double value, int decimals) {
        reportWriter.createTag(element, "describe", describe, jx_lib::realToString(value, decimals));
    };
    reportWriter.openResultGroup();
    reportWriter.createTag("ID", "describe", "Age class", row.id);
    // The life table and the Leslie matrix read AT_RISK and QX back as numbers, so the decimals
    // written here are what they get.
    tag("AT_RISK", "At risk for mortality", row.atRisk, 0);
    tag("DIED", "Died in age class", row.died, 0);
    tag("QX", "Mortality rate", row.qx, 3);
    // Without a bootstrap, the summary elements are written empty, so every group has the same
    // elements. VAR then holds the binomial variance that computeRates set.
    if (bootstrap) {
        tag("MEAN", "Mean qx", row.mean, 3);
        tag("MEDIAN", "Median qx", row.median, 3);
        tag("VAR", "Sampling variance", row.variance, 4);
        tag("CV", "Coefficient of Variation", row.cv, 4);
        tag("LOWER_PERCENTILE", "2.5 percentile of qx", row.lower, 3);
        tag("UPPER_PERCENTILE", "97.5 percentile of qx", row.upper, 3);
    } else {
        reportWriter.createTag("MEAN", "");
        reportWriter.createTag("MEDIAN", "");
        tag("VAR", "Sampling variance (binomial)", row.variance, 4);
        reportWriter.createTag("CV", "");
        reportWriter.createTag("LOWER_PERCENTILE", "");
        reportWriter.createTag("UPPER_PERCENTILE", "");
    }
    reportWriter.closeResultGroup();
}

void MortalityTable::reportConsole()
{
    // The first column is as wide as the longest of the label and the class ids. For example, "Age
    // class" (9 characters) with ids up to "12" gives a width of 9.
    const std::string label = ageBased ? "Age class" : "Stage class";
    std::size_t width = label.size();
    for (const vek::mortality& row : observedMortality)
        width = std::max(width, row.id.size());
    const auto pad = [width](const std::string& text) {
        return jx_lib::leftPad(text, static_cast<int>(width), ' ');
    };
    std::string out = "[Mortality table " + getEnumName(View.sex) + "]\n" + pad(label) +
                      " | N       | D       | qx     | mean   | CV(%)  | 2.5%   | 97.5%\n" + std::string(width, '-') +
                      "-+--------+--------+-------+-------+-------+-------+------\n";
    for (const vek::mortality& row : observedMortality)
        out += pad(row.id) + " | " + column(row.atRisk, 6, 1) + " | " + column(row.died, 6, 1) + " | " +
               column(row.qx, 4, 3) + " | " + column(row.mean, 5, 3) + " | " + column(row.cv * 100, 5, 1) + " | " +
               column(row.lower, 5, 3) + " | " + column(row.upper, 5, 3) + "\n";
    out += "\n";
    jx_lib::display(out);
    std::cout.flush();
}

} // namespace vek
