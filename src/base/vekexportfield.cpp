// The two tab-separated exports for R: the record fields of the view's
// animals, keyed by column name, and the population pedigree with parents,
// dates, inbreeding, generation, taxon and breeder status.
#include "base/vekexportfield.h"

#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekexportfield_internal.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "report/csv_report.h"
#include "udf/interrupt.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace vek {

namespace {

bool died(const master_data& animal)
{
    return animal.death.date != 0 && animal.death.type != MOVE_LOST;
}

std::string parentCell(const master_data* parent)
{
    return parent == nullptr || isPseudoIndividual(parent->id) ? std::string("NA") : parent->id;
}

// A parent named by id: the stand-ins for an unknown or wild parent are a
// missing value to R, not an animal.
std::string parentIdCell(const std::string& id)
{
    return id.empty() || isPseudoIndividual(id) ? std::string("NA") : id;
}

// A number never computed (NaN) is a missing value to R.
std::string numberCell(double value, int decimals)
{
    return std::isnan(value) ? std::string("NA") : jx_lib::realToString(value, decimals);
}

// A day of the record; an unknown one (0) is missing.
std::string dayCell(std::uint32_t day)
{
    return day == 0 ? std::string("NA") : isoDay(day);
}

// The same as one number, YYYYMMDD, for the pedigree.
std::string yyyymmddCell(std::uint32_t day)
{
    return day == 0 ? std::string("NA") : jx_lib::julianToYYYYMMDD(dateValue(day));
}

// The common start of both exports: a list to export and an open file with
// the tab as separator.
bool startExport(Analysis& exporter, jx_lib::CsvReport& csv)
{
    if (Animals.records.empty())
        return !vekError("No animals in list");
    exporter.restartClock();
    exporter.records = 0;
    if (!openExportFile(csv, exporter.exportPath + "/" + exporter.reportName + ".csv"))
        return false;
    csv.setSeparator('\t');
    return true;
}

} // namespace

bool openExportFile(jx_lib::WriteFile& file, const std::string& fileName)
{
    file.setFileName(fileName);
    file.setAppend(false);
    if (!file.fileOpen()) {
        const int cause = errno;
        return !vekError("cannot write \"" + file.getFileName() + "\": " + std::strerror(cause));
    }
    return true;
}

std::map<std::string, std::string, jx_lib::map_key<std::string>> masterToMap(master_data& animal)
{
    using jx_lib::realToString;
    std::map<std::string, std::string, jx_lib::map_key<std::string>> fields;
    fields["BIRTHDATE"] = dayCell(animal.birth.date);
    fields["BIRTHSITE"] = MetaPop.getMemberName(animal.birth.location);
    fields["DAM"] = parentIdCell(animal.dam);
    fields["DEATHAGE"] = "NA";
    fields["DEATHDATE"] = "NA";
    if (died(animal)) {
        fields["DEATHDATE"] = isoDay(animal.death.date);
        // Signed: an end recorded before the birth has no age, nor has an
        // animal of unknown birth date.
        const std::int64_t age =
            static_cast<std::int64_t>(animal.death.date) - static_cast<std::int64_t>(animal.birth.date);
        if (animal.birth.date != 0 && age >= 0)
            fields["DEATHAGE"] = realToString(static_cast<double>(age), 1);
    }
    fields["FCOEF"] = numberCell(animal.inbreeding, 4);
    fields["GENERATION_A"] = numberCell(animal.generation[3], 2);
    fields["GENERATION_C"] = numberCell(animal.generation[0], 2);
    fields["GENERATION_G"] = numberCell(animal.generation[1], 2);
    fields["GENERATION_M"] = numberCell(animal.generation[2], 2);
    fields["SEX"] = getEnumName(animal.sex);
    fields["SIRE"] = parentIdCell(animal.sire);
    return fields;
}

ExportField::ExportField()
{
    reportName = "animal_data";
    sexSuffix = false;
}

ExportField::~ExportField() = default;

bool ExportField::inAnalysis(const master_data& animal) const
{
    return !isPseudoIndividual(animal.id) && (View.origin == ORIGIN_ALL || View.origin == animal.origin) &&
           isInSexView(animal) &&
           accurateEnough(animal.birth.accuracy, View.birthAccuracy) &&
           accurateEnough(animal.death.accuracy, View.deathAccuracy) &&
           isInDates(animal.death.date, View.period(), "[]") && isInTaxonView(animal) && isInUserView(animal);
}

bool ExportField::exportToR()
{
    jx_lib::CsvReport csv;
    if (!startExport(*this, csv))
        return false;
    for (master_data& animal : Animals.records) {
        // Left open, the cut export is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        if (!inAnalysis(animal))
            continue;
        // The id leads, so the rows join the other tables; no row ends with a
        // separator, which R would read as one more, unnamed column.
        const auto fields = masterToMap(animal);
        if (records++ == 0) {
            csv.cell(std::string("ID"), true);
            std::size_t left = fields.size();
            for (const auto& field : fields)
                csv.cell(field.first, --left > 0);
            csv.writeEol();
        }
        csv.cell(animal.id, true);
        std::size_t left = fields.size();
        for (const auto& field : fields)
            csv.cell(field.second, --left > 0);
        csv.writeEol();
    }
    return csv.fileClose();
}

ExportPedigree::ExportPedigree()
{
    reportName = "pedigree";
    sexSuffix = false;
}

ExportPedigree::~ExportPedigree() = default;

bool ExportPedigree::exportToR()
{
    jx_lib::CsvReport csv;
    if (!startExport(*this, csv))
        return false;
    csv.writeHeader("ID|DAM|SIRE|SEX|BIRTHSITE|BIRTHDATE|DEATHDATE|CENSORED|F|G|TAXON|BREEDER");
    for (const pedigree_record& entry : Animals.pedigree) {
        // Left open, the cut export is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        const master_data& animal = *entry.animal;
        if (isPseudoIndividual(animal.id))
            continue;
        csv.cell(animal.id, true);
        csv.cell(parentCell(entry.dam), true);
        csv.cell(parentCell(entry.sire), true);
        csv.cell(animal.sex == SEX_MALE ? "1" : animal.sex == SEX_FEMALE ? "2" : "3", true);
        csv.cell(MetaPop.getMemberName(animal.birth.location), true);
        csv.cell(yyyymmddCell(animal.birth.date), true);
        csv.cell(yyyymmddCell(animal.death.date), true);
        csv.cell(died(animal) ? 1 : 0, true);
        csv.cellOrMissing(animal.inbreeding, 5, true);
        // A generation never computed (NaN) has no whole number; R reads a
        // bare NA as a missing value of the numeric column.
        const float generation = animal.generation[2];
        if (std::isfinite(generation) && std::fabs(generation) < static_cast<float>(std::numeric_limits<int>::max()))
            csv.cell(static_cast<int>(generation), true);
        else
            csv.missingCell(true);
        csv.cell(Subspecies.getName(animal.taxon), true);
        csv.cell(animal.breeder ? "yes" : "no", false);
        csv.writeEol();
        ++records;
    }
    return csv.fileClose();
}

} // namespace vek
