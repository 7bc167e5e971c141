// Parent-offspring regression. The fit is the statistics library's linear
// regression; with one parent taken the offspring shares half its genes
// with the measured parent, so the slope is doubled.
#include "genetics/heritability.h"

#include "base/vekerror.h"
#include "base/vekreport.h"
#include "report/csv_report.h"
#include "stat/regression.h"

#include <cmath>

namespace vek {

Heritability::Heritability() = default;

Heritability::~Heritability() = default;

std::string Heritability::getModelName(int separator) const
{
    // Any parents or offspring value other than female or male gives the general name; for
    // example, parents SEX_MALE and offspring SEX_FEMALE with separator '|' give "SIRE|DAUGHTER".
    const std::string parent = parents == SEX_FEMALE ? "DAM" : parents == SEX_MALE ? "SIRE" : "PARENT";
    const std::string child = offspring == SEX_FEMALE ? "DAUGHTER" : offspring == SEX_MALE ? "SON" : "OFFSPRING";
    return parent + static_cast<char>(separator) + child;
}

bool Heritability::createTable()
{
    // The table is filled only through addRow, so this leaves it as it is.
    return true;
}

void Heritability::addRow(double parent, double offspring, std::int32_t n)
{
    table.push_back(heritability_data{parent, offspring, n});
}

bool Heritability::exportToR(const std::string& fileName)
{
    // Quote character '"' and tab as the cell separator.
    jx_lib::CsvReport file('"', '\t', "csv");
    file.setFileName(fileName);
    // Not appending, so an existing file of that name is replaced.
    file.setAppend(false);
    if (!file.fileOpen())
        return !vekError("Cannot open " + file.getFileName());
    file.writeComment(viewToR(false, false));
    file.writeHeader(getModelName('|') + "|N");
    for (const heritability_data& row : table) {
        file.cell(row.parent, 5, true);
        file.cell(row.offspring, 5, true);
        file.cell(row.n, false);
        file.writeEol();
    }
    // The close result is returned, so a write that did not complete still reports false.
    return file.fileClose();
}

bool Heritability::analyse()
{
    if (table.empty())
        return !vekError("cannot estimate heritability: no parent-offspring pairs");
    jx_lib::LinearRegression regression;
    for (const heritability_data& row : table)
        (void)regression.add(row.parent, row.offspring);
    if (!regression.analyse())
        return !vekError("cannot estimate heritability: fewer than two parent-offspring pairs");
    const double slope = regression.getRegressionResult().b;
    // Parents of one value give no slope (0 / 0), not an estimate.
    if (!std::isfinite(slope))
        return !vekError("cannot estimate heritability: the parent values do not vary");
    regression.reportConsole();
    // A slope of 0.3 on the mid-parent values gives h2 = 0.3; the same slope on one parent gives
    // 0.6, because the offspring shares half its genes with that parent.
    h2 = parents == SEX_ALL ? slope : 2.0 * slope;
    return true;
}

} // namespace vek
