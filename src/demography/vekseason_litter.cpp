// The season of litters: the litters of the mixin counted by the month of
// their first birth, and two rows per litter for R (dam, then sire) with the
// moon and the day length on the conception date.
#include "demography/vekseason.h"
#include "demography/vekseason_internal.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekdate.h"
#include "base/veknames.h"
#include "report/csv_report.h"
#include "udf/interrupt.h"

#include <cmath>
#include <ctime>

namespace vek {

namespace {

const char* const kLitterHeader = "animal|SEX|LITTER_ID|DATE|MALES|FEMALES|UNKNOWN|D_MALES|D_FEMALES|D_UNKNOWN|"
                                  "STILLBIRTH|LOCATION|ANGLE|PHASE|SEGMENT|LATITUDE|PHOTOPERIOD|HOURS|G|F|AGE";

int asCell(std::uint32_t count)
{
    return static_cast<int>(count);
}

// The values the two rows of a litter share.
struct litter_values {
    jx_lib::MoonPhase moon;                                                // on the conception date
    double latitude = 0;                                                   // of the litter's site
    std::pair<double, double> light;                                       // day length on the conception date
    double generation = std::numeric_limits<double>::quiet_NaN();          // the dam's
    double inbreeding = std::numeric_limits<double>::quiet_NaN();          // the dam's
};

void writeLitterRow(jx_lib::CsvReport& file, const litter& l, const litter_values& v, const std::string& animal,
                    const char* sex, const master_data* parent)
{
    // A stand-in parent (unknown, wild) is a missing value to R.
    if (isPseudoIndividual(animal))
        file.missingCell(true);
    else
        file.cell(animal, true);
    file.cell(std::string(sex), true);
    file.cell(static_cast<int>(l.id), true);
    file.cell(isoDay(l.firstBirth), true);
    for (const std::uint32_t count : {l.males, l.females, l.unknown, l.maleDeaths, l.femaleDeaths, l.unknownDeaths,
                                      l.stillbirths})
        file.cell(asCell(count), true);
    file.cell(MetaPop.getMemberName(l.location), true);
    file.cell(v.moon.age, 1, true);
    file.cell(v.moon.illumination, 3, true);
    file.cell(v.moon.phase, true);
    file.cellOrMissing(v.latitude, 5, true);
    file.cellOrMissing(v.light.first, 1, true);
    if (v.light.second == 0)
        file.missingCell(true);
    else
        file.cellOrMissing(v.light.second, 1, true);
    file.cellOrMissing(v.generation, 2, true);
    file.cellOrMissing(v.inbreeding, 4, true);
    if (const auto age = season_detail::parentAge(parent, l.firstBirth))
        file.cell(static_cast<int>(*age), false);
    else
        file.missingCell(false);
    file.writeEol();
}

void writeLitterRows(jx_lib::CsvReport& file, const litter& l, long long implantationOffset)
{
    const master_data* dam = Animals.findParent(l.dam, SEX_FEMALE);
    const master_data* sire = Animals.findParent(l.sire, SEX_MALE);
    const long long born = static_cast<long long>(l.firstBirth * jx_lib::MS_PER_DAY);
    const jx_lib::DateValue conception =
        born > implantationOffset ? static_cast<jx_lib::DateValue>(born - implantationOffset) : 0;
    litter_values v;
    v.moon = season_detail::moonOn(conception);
    v.latitude = season_detail::latitudeOf(l.location);
    v.light = photoPeriod(v.latitude, conception, -1);
    v.generation = season_detail::generationOf(dam);
    v.inbreeding = season_detail::inbreedingOf(dam);
    writeLitterRow(file, l, v, dam ? dam->id : l.dam, "female", dam);
    writeLitterRow(file, l, v, l.sire, "male", sire);
}

} // namespace

LitterSeason::LitterSeason()
{
    title = "Seasonality in litters";
    reportName = "litter_season";
    viability = VIABILITY_ALL;
    Litter::defaultSet();
    pointKind = 2;
    pointCount = 12;
}

LitterSeason::~LitterSeason() = default;

bool LitterSeason::analyse()
{
    // An implantation that is no number delays nothing.
    double implantation = LifeHistory.getImplantation();
    if (std::isnan(implantation))
        implantation = 0;
    const long long offset = std::llround(implantation * static_cast<double>(jx_lib::MS_PER_DAY));
    if (!namePoints() || !extractLitters())
        return false;
    jx_lib::CsvReport file('"', '\t', "csv");
    if (exportResults && !openExport(file, kLitterHeader))
        return false;
    zeroCounts();
    restartClock();
    for (const litter& l : litters) {
        // Left open, the cut export is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        countEvent(l.firstBirth);
        if (exportResults)
            writeLitterRows(file, l, offset);
    }
    stopClock = std::clock();
    return finishCount(file);
}

} // namespace vek
