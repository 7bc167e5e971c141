// What the fecundity table writes: the XML report that the life table and
// the Leslie matrix read back, its console form and the tab-separated export
// for R, all from observedFecundity. A class without animals at risk has no
// bootstrap summary to show: its summary fields become NaN before it is
// written.
#include "demography/vekfecundity.h"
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

namespace {

std::string boolText(bool on)
{
    return on ? "true" : "false";
}

} // namespace

// Nothing is written and no record is touched when beginReport fails. Otherwise the model block,
// the views and one result group per class follow in that order, and endReport closes the file
// with the elapsed seconds; its result is discarded.
void FecundityTable::reportXml()
{
    if (!output_detail::beginReport(reportWriter, reportPath, reportFileName(), title))
        return;
    modelInformation();
    reportWriter.writeView(false, false);
    reportWriter.writeUserView();
    reportWriter.openResultTable();
    for (vek::fecundity& record : observedFecundity) {
        // The NaN is written into the stored record through the reference, not into a copy, so
        // observedFecundity keeps NaN summaries for unexposed classes after the report.
        if (record.atRisk == 0)
            record.mean = record.median = record.standardError = record.variance = record.cv = record.lower =
                record.upper = kNaN;
        classReport(record);
    }
    reportWriter.closeResultTable();
    (void)reportWriter.endReport(secondsUsed());
}

// Opens LIFE_TABLE_MODEL, lets the AgeGroup base write its own tags inside it, then appends the
// fecundity counts and view settings; the bootstrap group and resample count appear only when
// bootstrap is set.
void FecundityTable::modelInformation()
{
    reportWriter.openTag("LIFE_TABLE_MODEL");
    AgeGroup::modelInformation();
    // Each tag is an element with a describe attribute and a text value; counts go through
    // std::to_string, flags through boolText, enums through getEnumName.
    const auto tag = [this](const std::string& element, const std::string& describe, const std::string& value) {
        reportWriter.createTag(element, "describe", describe, value);
    };
    tag("RISK_POOL", "Total number at risk", std::to_string(cohortSize));
    tag("BIRTH_POOL", "Total number of births", std::to_string(birthCount));
    tag("OFFSPRING_SEX", "Sex of offspring included", getEnumName(offspringSex));
    tag("HANDLE_SEX", "Handle unknown sex", getEnumName(View.handleUnknownSex));
    tag("UNKNOWN_SEX", "Number of unknown sex included", std::to_string(unknownSexCount));
    tag("HANDLE_PARENT", "Handle births with unknown parent", getEnumName(View.handleUnknownParent));
    tag("UNKNOWN_PARENT", "Number of births with unknown parent", std::to_string(unknownParentCount));
    tag("LEFT_TRUNCATED", "Left truncated", boolText(View.leftTruncated));
    tag("RIGHT_CENSORED", "Right censored", boolText(View.rightCensored));
    // Stages have no fractions to prorate by: the report says what was done.
    tag("PRORATING", "Prorating", boolText(View.prorating && ageBased));
    if (bootstrap) {
        tag("BOOTSTRAP_GROUP", "Bootstrap group", getBootstrapName());
        tag("RESAMPLES", "Number of bootstrap samples", std::to_string(resamples));
    }
    reportWriter.closeTag("LIFE_TABLE_MODEL");
}

// One result group per class; each numeric value goes through realToString with its own decimals:
// counts 0, the unknown-parent addition 1, mx and the mean, median and percentiles 3, variance and
// CV 4.
void FecundityTable::classReport(const vek::fecundity& record)
{
    const auto tag = [this](const std::string& element, const std::string& describe, double value, int decimals) {
        reportWriter.createTag(element, "describe", describe, jx_lib::realToString(value, decimals));
    };
    reportWriter.openResultGroup();
    reportWriter.createTag("ID", "describe", "Age class", record.id);
    tag("AT_RISK", "At risk for fecundity", record.atRisk, 0);
    tag("BRED", "Breeders", record.bred, 0);
    tag("BIRTHS", "Number of births of same parental sex", record.births, 0);
    tag("UNKN_PARENT", "Number of births of unknown parent added", record.unknownParent, 1);
    tag("MX", "Fecundity rate mx", record.mx, 3);
    // Without bootstrap, empty elements are written in place of the bootstrap values.
    if (bootstrap) {
        tag("MEAN", "Mean mx", record.mean, 3);
        tag("MEDIAN", "Median mx", record.median, 3);
        tag("VAR", "Sampling variance", record.variance, 4);
        tag("CV", "Coefficient of Variation", record.cv, 4);
        tag("LOWER_PERCENTILE", "2.5-th percentile of mx", record.lower, 3);
        tag("UPPER_PERCENTILE", "97.5-th percentile of mx", record.upper, 3);
    } else {
        for (const char* element : {"MEAN", "MEDIAN", "CV", "LOWER", "UPPER", "PERCENTILE"})
            reportWriter.createTag(element, "");
    }
    reportWriter.closeResultGroup();
}

// Tab-separated and quoted with double quotes; returns false when openExport fails and otherwise
// the result of closing the file. The pipe-separated header names ten columns, one per cell
// written below.
bool FecundityTable::exportToR()
{
    jx_lib::CsvReport file('"', '\t', "csv");
    if (!output_detail::openExport(file, exportPath, reportFileName(), viewToR(false, true),
                                   "CLASS|N|BRED|B|OBSERVED|MEAN|VAR|MEDIAN|LOWER|UPPER"))
        return false;
    for (vek::fecundity& record : observedFecundity) {
        // As in reportXml, an unexposed class has these summary fields overwritten in the stored
        // record before its row is written.
        if (record.atRisk == 0)
            record.variance = record.mean = record.median = record.lower = record.upper = kNaN;
        // Every cell but the last is passed true; UPPER is passed false and the row is ended by
        // writeEol.
        file.cell(record.id, true);
        // Counts take 1 decimal, rates 4 and the variance 5.
        file.cell(record.atRisk, 1, true);
        file.cell(record.bred, 1, true);
        file.cell(record.births, 1, true);
        file.cell(record.mx, 4, true);
        file.cell(record.mean, 4, true);
        file.cell(record.variance, 5, true);
        file.cell(record.median, 4, true);
        file.cell(record.lower, 4, true);
        file.cell(record.upper, 4, false);
        file.writeEol();
    }
    return file.fileClose();
}

// The first column is as wide as the longer of the label and the longest class id, and each id is
// padded on the left to that width; e.g. "Stage class" (11 characters) with ids of at most 3
// characters gives width 11.
void FecundityTable::reportConsole()
{
    const std::string label = ageBased ? "Age class" : "Stage class";
    std::size_t width = label.size();
    for (const vek::fecundity& record : observedFecundity)
        width = std::max(width, record.id.size());
    const auto pad = [width](const std::string& text) {
        return jx_lib::leftPad(text, static_cast<int>(width), ' ');
    };
    // The dash run under the first column has the same width, so the header rule lines up with the
    // padded ids.
    std::string out = "[Fecundity table " + getEnumName(View.sex) + "]\n" + pad(label) +
                      " | N      | Nb     | B      | mx    | mean  | CV(%) | 2.5%  | 97.5%\n" + std::string(width, '-') +
                      "-+--------+--------+--------+-------+-------+-------+-------+------\n";
    for (const vek::fecundity& record : observedFecundity)
        out += pad(record.id) + " | " + column(record.atRisk, 6, 1) + " | " + column(record.bred, 6, 1) + " | " +
               column(record.births, 6, 1) + " | " + column(record.mx, 4, 3) + " | " + column(record.mean, 5, 3) +
               " | " + column(record.cv * 100, 5, 1) + " | " + column(record.lower, 5, 3) + " | " +
               column(record.upper, 5, 3) + "\n";
    out += "\n";
    jx_lib::display(out);
    std::cout.flush();
}

// Drops trailing classes of fecundity whose atRisk is not above zero, but always keeps at least
// one; e.g. atRisk 5, 3, 0, 0 leaves 5, 3 and 0, 0 leaves a single 0. Always returns true.
bool FecundityTable::removeUpperZero()
{
    while (fecundity.size() > 1 && !(fecundity.back().atRisk > 0))
        fecundity.pop_back();
    return true;
}

} // namespace vek
