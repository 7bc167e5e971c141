// The Ravlen export: the studbook as the two fixed-column text files of that
// population format, STUDBOOK.DAT (one line per animal: parents, sex,
// origin, birth and end dates with their accuracy) and STUDBOOK.TRF (a birth
// and an end line per animal). Every field is left-aligned and padded to its
// width; a longer value is written whole and shifts the rest of its line,
// which the export announces, since the files are read by column.
#include "base/vekexportfield.h"

#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekexportfield_internal.h"
#include "base/vekusefilter.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"

#include <cstdint>
#include <iomanip>
#include <set>

namespace vek {

namespace {

constexpr int kIdWidth = 6;
constexpr int kDateWidth = 8;
constexpr int kNumberWidth = 9;

std::string ravlenDate(std::uint32_t day)
{
    return jx_lib::julianToYYYYMMDD(dateValue(day));
}

// Warns once per id that does not fit its column.
class WidthWarnings {
public:
    void check(const std::string& id)
    {
        if (id.size() > static_cast<std::size_t>(kIdWidth) && warned_.insert(id).second)
            jx_lib::message("Warning: id \"" + id + "\" is longer than the " + std::to_string(kIdWidth) +
                            " columns of the Ravlen files; the rest of its lines is shifted");
    }

private:
    std::set<std::string> warned_;  // ids already named
};

void writeEventLine(std::ostream& out, const std::string& id, const move_data& event, char kind)
{
    out << std::setw(kIdWidth) << id << std::setw(kDateWidth) << ravlenDate(event.date)
        << ExportRavlen::convertAccuracy(event.accuracy) << kind << std::setw(kNumberWidth)
        << static_cast<std::int64_t>(event.number) << '\n';
}

} // namespace

ExportRavlen::ExportRavlen()
{
    reportName = "STUDBOOK";
    sexSuffix = false;
}

ExportRavlen::~ExportRavlen() = default;

std::string ExportRavlen::convertSex(SEX sex)
{
    return sex == SEX_MALE ? "M" : sex == SEX_FEMALE ? "F" : "U";
}

std::string ExportRavlen::convertOrigin(BIRTH_TYPE origin)
{
    return origin == ORIGIN_CAPTIVE ? "C" : origin == ORIGIN_WILD ? "W" : "U";
}

std::string ExportRavlen::convertAccuracy(DATE_ACCURACY accuracy)
{
    switch (accuracy) {
    case ACCURACY_ACCURATE:
        return "A";
    case ACCURACY_DAY:
        return "D";
    case ACCURACY_WEEK:
    case ACCURACY_MONTH:
        return "M";
    case ACCURACY_YEAR:
        return "Y";
    default:
        return "U";
    }
}

bool ExportRavlen::exportData()
{
    if (Animals.records.empty())
        return !vekError("No animals in list");
    restartClock();
    records = 0;
    jx_lib::WriteFile dat;
    jx_lib::WriteFile trf;
    if (!openExportFile(dat, exportPath + "/" + reportName + ".DAT"))
        return false;
    dat.fileStream << std::left;
    if (!openExportFile(trf, exportPath + "/" + reportName + ".TRF"))
        return false;
    trf.fileStream << std::left;
    WidthWarnings warnings;
    for (const master_data& animal : Animals.records) {
        // Left open, the cut pair is given up and neither takes its name.
        if (jx_lib::interrupted())
            return false;
        if (!isInTaxonView(animal))
            continue;
        for (const std::string* id : {&animal.id, &animal.dam, &animal.sire})
            warnings.check(*id);
        dat.fileStream << std::setw(kIdWidth) << animal.id << std::setw(kIdWidth) << animal.dam
                       << std::setw(kIdWidth) << animal.sire << convertSex(animal.sex)
                       << convertOrigin(animal.origin) << std::setw(kDateWidth) << ravlenDate(animal.birth.date)
                       << convertAccuracy(animal.birth.accuracy) << std::setw(kDateWidth)
                       << ravlenDate(animal.death.date) << convertAccuracy(animal.death.accuracy) << "T\n";
        writeEventLine(trf.fileStream, animal.id, animal.birth, 'B');
        writeEventLine(trf.fileStream, animal.id, animal.death, 'D');
        ++records;
    }
    dat.writeLine("@");
    trf.writeLine("@");
    const bool datWritten = dat.fileClose();
    const bool trfWritten = trf.fileClose();
    return datWritten && trfWritten;
}

} // namespace vek
