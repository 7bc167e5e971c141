// The seasons of births and of deaths: which records count, the count by
// month, and one row per event for R with the moon, the latitude and the day
// length on the event's date.
#include "demography/vekseason.h"
#include "demography/vekcensus_internal.h"
#include "demography/vekseason_internal.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "report/csv_report.h"
#include "udf/interrupt.h"
#include "udf/progress_bar.h"

#include <cmath>
#include <limits>

namespace vek {

namespace {

// The header's order must match writeBirthRow's cells: ANGLE takes the moon's age, PHASE its
// illuminated fraction and SEGMENT its phase index.
const char* const kBirthHeader = "DAM|DATE|LOCATION|ANGLE|PHASE|SEGMENT|LATITUDE|PHOTOPERIOD|HOURS|G|F|DAM_AGE";
// The moon columns are the same as for births, but SEGMENT comes before PHASE to match
// writeDeathRow's order; deaths have no parent or summed-hours columns.
const char* const kDeathHeader = "DATE|LOCATION|ANGLE|SEGMENT|PHASE|LATITUDE|PHOTOPERIOD";


// The base test, then the view's origin and sex: what births and deaths
// ask first.
bool ofViewOriginAndSex(const master_data& animal)
{
    // ORIGIN_ALL accepts every origin; otherwise the animal's origin must equal the view's.
    return (View.origin == ORIGIN_ALL || View.origin == animal.origin) &&
           isInSexView(animal);
}

void writeBirthRow(jx_lib::CsvReport& file, const master_data& animal)
{
    const master_data* dam = Animals.findParent(animal.dam, SEX_FEMALE);
    // Dates are stored in days, while the moon and day-length code take a jx_lib::DateValue built
    // from days times MS_PER_DAY.
    const jx_lib::DateValue date = animal.birth.date * jx_lib::MS_PER_DAY;
    const jx_lib::MoonPhase moon = season_detail::moonOn(date);
    const double latitude = season_detail::latitudeOf(animal.birth.location);
    // With days at -1 the summed hours come back NaN, so only the day length on the birth date is
    // computed.
    const std::pair<double, double> light = photoPeriod(latitude, date, -1);
    // A stand-in dam (unknown, wild) is a missing value to R.
    if (isPseudoIndividual(animal.dam))
        file.missingCell(true);
    else
        file.cell(animal.dam, true);
    file.cell(isoDay(animal.birth.date), true);
    file.cell(MetaPop.getMemberName(animal.birth.location), true);
    file.cell(moon.age, 1, true);
    file.cell(moon.illumination, 3, true);
    file.cell(moon.phase, true);
    file.cellOrMissing(latitude, 5, true);
    file.cellOrMissing(light.first, 1, true);
    if (light.second == 0)
        file.missingCell(true);
    else
        file.cellOrMissing(light.second, 1, true);
    // The dam's maternal generation and F are written as missing when there is no dam or the value
    // is negative.
    file.cellOrMissing(season_detail::generationOf(dam), 2, true);
    file.cellOrMissing(season_detail::inbreedingOf(dam), 5, true);
    // A dam recorded as born after the offspring gives a negative age rather than a wrapped one.
    // No dam, a pseudo dam or a dam without a birth date gives a missing last cell.
    if (const auto age = season_detail::parentAge(dam, animal.birth.date))
        file.cell(static_cast<int>(*age), false);
    else
        file.missingCell(false);
    file.writeEol();
}

void writeDeathRow(jx_lib::CsvReport& file, const master_data& animal)
{
    const jx_lib::DateValue date = animal.death.date * jx_lib::MS_PER_DAY;
    const jx_lib::MoonPhase moon = season_detail::moonOn(date);
    const double latitude = season_detail::latitudeOf(animal.death.location);
    file.cell(isoDay(animal.death.date), true);
    file.cell(MetaPop.getMemberName(animal.death.location), true);
    file.cell(moon.age, 1, true);
    file.cell(moon.phase, true);
    file.cell(moon.illumination, 3, true);
    file.cellOrMissing(latitude, 5, true);
    // Days at 0 asks for no summed hours; only the day length on the death date is written, as the
    // row's last cell.
    file.cellOrMissing(photoPeriod(latitude, date, 0).first, 1, false);
    file.writeEol();
}

} // namespace

std::pair<double, double> photoPeriod(double latitude, std::uint64_t date, int days)
{
    jx_lib::DayLength light;
    light.date = date;
    light.latitude = latitude;
    const double hours = light.compute();
    const double sum = days >= 1 ? light.cumulative(days) : std::numeric_limits<double>::quiet_NaN();
    return {hours, sum};
}

BirthSeason::BirthSeason()
{
    title = "Seasonality in births";
    reportName = "birth_season";
    viability = VIABILITY_ALL;
    // Sets the base census settings and the twelve month points of kind 2 before any analyse runs.
    defaultSet();
}

BirthSeason::~BirthSeason() = default;

// The period here is closed, so a birth on its end day counts, unlike in the reproductive-lifespan
// offspring test.
bool BirthSeason::inAnalysis(const master_data& animal)
{
    // A birth without a date has no month to count in.
    return Demography::inAnalysis(animal) && ofViewOriginAndSex(animal) &&
           accurateEnough(animal.birth.accuracy, View.birthAccuracy) && animal.birth.date != 0 &&
           isInDates(animal.birth.date, View.period(), "[]") && MetaPop.isMemberSelected(animal.birth.location) &&
           inViabilityGroup(animal);
}

bool BirthSeason::inViabilityGroup(const master_data& animal) const
{
    // The neonatal age is read for every viability group, though VIABILITY_ALL does not use it.
    const double neonatalAge = LifeHistory.getNeonatalAge();
    switch (viability) {
    case VIABILITY_STILLBIRTHS: return isStillBirth(animal);
    // Non-viable means the neonatal deaths less the stillbirths, while VIABILITY_NEONATAL takes
    // every neonatal death.
    case VIABILITY_NON_VIABLE: return isNeonatalDeath(animal, neonatalAge) && !isStillBirth(animal);
    case VIABILITY_NEONATAL: return isNeonatalDeath(animal, neonatalAge);
    case VIABILITY_VIABLE: return !isNeonatalDeath(animal, neonatalAge);
    case VIABILITY_ALL: break;
    }
    return true;
}

bool BirthSeason::analyse()
{
    // Naming the points and opening the export can each end the run with false before any count is
    // zeroed.
    if (!namePoints())
        return false;
    jx_lib::CsvReport file('"', '\t', "csv");
    if (exportResults && !openExport(file, kBirthHeader))
        return false;
    zeroCounts();
    // Finding a dam may append a pseudo founder to the list; the records
    // themselves never move, and the new ones are pseudo individuals.
    const std::size_t n = Animals.records.size();
    jx_lib::ProgressBar bar(n, "");
    for (std::size_t i = 0; i < n; ++i) {
        // Left open, the cut export is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        const master_data& animal = Animals.records[i];
        bar.progress();
        if (!inAnalysis(animal))
            continue;
        // The birth day picks the month; a day whose month falls outside the twelve points is
        // dropped by countEvent without being counted.
        countEvent(animal.birth.date);
        if (exportResults)
            writeBirthRow(file, animal);
    }
    bar.end();
    // Closes the export, then fails with "No data to analyse" when no birth was counted; otherwise
    // it runs Rayleigh's test.
    return finishCount(file);
}

DeathSeason::DeathSeason()
{
    title = "Seasonality in deaths";
    reportName = "death_season";
    defaultSet();
}

DeathSeason::~DeathSeason() = default;

bool DeathSeason::inAnalysis(const master_data& animal)
{
    return Demography::inAnalysis(animal) && ofViewOriginAndSex(animal) && animal.death.date != 0 &&
           animal.death.type != MOVE_LOST && accurateEnough(animal.death.accuracy, View.deathAccuracy) &&
           isInDates(animal.death.date, View.period(), "[]") && MetaPop.isMemberSelected(animal.death.location);
}

bool DeathSeason::analyse()
{
    double neonatalAge = LifeHistory.getNeonatalAge();
    if (Animals.records.empty())
        return !vekError("No animals in list");
    if (!namePoints())
        return false;
    jx_lib::CsvReport file('"', '\t', "csv");
    if (exportResults && !openExport(file, kDeathHeader))
        return false;
    zeroCounts();
    // A neonatal age of 0 or less becomes 30 days; a NaN age fails the test and stays as it is.
    if (neonatalAge <= 0)
        neonatalAge = 30;
    jx_lib::ProgressBar bar(Animals.records.size(), "");
    // A range-for is enough here, because writeDeathRow looks up no parent, so the list cannot
    // grow during the walk.
    for (const master_data& animal : Animals.records) {
        // Left open, the cut export is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        bar.progress();
        // Neonatal deaths are dropped only when the view leaves neonates out.
        if (!inAnalysis(animal) || (!View.useNeonates && isNeonatalDeath(animal, neonatalAge)))
            continue;
        countEvent(animal.death.date);
        if (exportResults)
            writeDeathRow(file, animal);
    }
    bar.end();
    return finishCount(file);
}

} // namespace vek
