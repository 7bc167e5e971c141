// What the life table writes: the XML report with one group per class and
// the summary of the growth rates, the tab-separated export for R, and the
// console listing of the rows.
#include "demography/veklifetable.h"
#include "demography/vekoutput_internal.h"

#include "base/veknames.h"
#include "base/vekreport.h"
#include "report/csv_report.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

namespace vek {

// Wraps the base class's model tags and the four tags for the reports and value names in
// LIFE_TABLE_MODEL. The file names are written as they were given to readFecundityFile and
// readMortalityFile, so they stay empty until those reads succeed.
void LifeTable::modelInformation()
{
    reportWriter.openTag("LIFE_TABLE_MODEL");
    AgeGroup::modelInformation();
    reportWriter.createTag("FECUNDITY_FILE", "describe", "Fecundity data file", fecundityFile);
    reportWriter.createTag("FECUNDITY_VALUE", "describe", "Fecundity value", fecundityValue);
    reportWriter.createTag("MORTALITY_FILE", "describe", "Mortality data file", mortalityFile);
    reportWriter.createTag("MORTALITY_VALUE", "describe", "Mortality value", mortalityValue);
    reportWriter.closeTag("LIFE_TABLE_MODEL");
}

// Writes one result group per class, every number with 3 decimals. The last class's dx is the NaN
// that computeBasicRates leaves there, because no following class exists to subtract.
void LifeTable::classReport(const life_table& row)
{
    const auto tag = [this](const std::string& element, const std::string& describe, double value) {
        reportWriter.createTag(element, "describe", describe, jx_lib::realToString(value, 3));
    };
    reportWriter.openResultGroup();
    reportWriter.createTag("ID", "describe", "Age class", row.id);
    tag("DX", "Mortality", row.dx);
    tag("QX", "Mortality rate", row.qx);
    tag("PX", "Survival rate", row.px);
    tag("LX", "Survivorship", row.lx);
    tag("LXM", "Midpoint survivorship", row.midLx);
    tag("MX", "Fecundity rate", row.mx);
    tag("LXMX", "Product of lxmx", row.lxmx);
    tag("EX", "Life expectancy", row.ex);
    tag("VX", "Fisher's Reproductive value", row.vx);
    tag("VXS", "Reproductive value at stable age", row.vxs);
    tag("CX", "Proportion of individuals in stable age class", row.cx);
    reportWriter.closeResultGroup();
}

// The order is model, class table, then SUMMARY. endReport is given secondsUsed(), which counts
// from the clock that analyse started, so analyse is expected to have run first.
void LifeTable::reportXml()
{
    if (!output_detail::beginReport(reportWriter, reportPath, reportFileName(), title))
        return;
    modelInformation();
    reportWriter.openResultTable();
    for (const life_table& row : table)
        classReport(row);
    reportWriter.closeResultTable();
    const auto tag = [this](const std::string& element, const std::string& describe, double value) {
        reportWriter.createTag(element, "describe", describe, jx_lib::realToString(value, 3));
    };
    reportWriter.openTag("SUMMARY");
    tag("R0", "Net Reproductive Growth", R0);
    tag("T", "Generation time", T);
    tag("r", "Instantaneous rate of change", r);
    tag("lambda", "Finite rate of population change", lambda);
    reportWriter.closeTag("SUMMARY");
    (void)reportWriter.endReport(secondsUsed());
}

void LifeTable::reportConsole()
{
    showRates();
}

// Tab-separated cells with '"' as the quote character. The header names 11 columns, while dx is
// left out here even though showRates prints it. The heading carries fecundityView, the view the
// reports were computed for, rather than the current one. The result is that of fileClose.
bool LifeTable::exportToR()
{
    jx_lib::CsvReport file('"', '\t', "csv");
    if (!output_detail::openExport(file, exportPath, reportFileName(), viewToR(fecundityView),
                                   "CLASS|QX|PX|LX|MID_LX|EX|MX|LXMX|VX|VXS|CX"))
        return false;
    for (const life_table& row : table) {
        file.cell(row.id, true);
        // The id and these nine values are passed true and cx is passed false, so cx ends the row
        // before writeEol; each value is given 4 decimals.
        for (const double value : {row.qx, row.px, row.lx, row.midLx, row.ex, row.mx, row.lxmx, row.vx, row.vxs})
            file.cell(value, 4, true);
        file.cell(row.cx, 4, false);
        file.writeEol();
    }
    return file.fileClose();
}

// Prints dx, and puts mx before Ex, where the export puts ex before mx. A column order changed
// here must also be changed in the header string so the two still match.
void LifeTable::showRates()
{
    jx_lib::TextStream out;
    out << "#\tdx\tqx\tpx\tlx\tLx\tmx\tEx\tVx\tVxs\tCx\n";
    for (const life_table& row : table) {
        out << row.id;
        for (const double value : {row.dx, row.qx, row.px, row.lx, row.midLx, row.mx, row.ex, row.vx, row.vxs, row.cx})
            out << '\t' << jx_lib::realToString(value, 3);
        out << '\n';
    }
    jx_lib::message(out.str());
}

} // namespace vek
