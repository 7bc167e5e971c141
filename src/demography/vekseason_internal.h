// What the rows of the season exports share: the moon on a date, the
// latitude of a site, and the parent values that can be missing.
#pragma once

#include "base/vekanimals.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "report/csv_report.h"
#include "udf/jx_datetime.h"
#include "udf/sun_moon.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace vek::season_detail {

// The moon on the date: phase angle, illuminated fraction, phase index.
inline jx_lib::MoonPhase moonOn(jx_lib::DateValue date)
{
    jx_lib::MoonPhase moon;
    moon.days = jx_lib::dateToJulianDays(jx_lib::julianToDate(date)) - 2444238.5;
    moon.compute();
    return moon;
}

inline double latitudeOf(std::int64_t deme)
{
    return MetaPop.getMemberGIS(deme).latitude;
}

// A parent's maternal generation or F as a cell value: NaN when it is
// negative or not a number.
inline double knownOrNaN(double value)
{
    return std::isnan(value) || value < 0 ? std::numeric_limits<double>::quiet_NaN() : value;
}

inline double generationOf(const master_data* parent)
{
    return parent ? knownOrNaN(static_cast<double>(parent->generation[2])) : std::numeric_limits<double>::quiet_NaN();
}

inline double inbreedingOf(const master_data* parent)
{
    return parent ? knownOrNaN(parent->inbreeding) : std::numeric_limits<double>::quiet_NaN();
}

// Days from the parent's birth to the day, signed, so a parent recorded as
// born later gives a negative age instead of a wrapped one; none for a
// pseudo individual or a parent without birth date.
inline std::optional<long long> parentAge(const master_data* parent, std::uint32_t day)
{
    if (!parent || isPseudoIndividual(parent->id) || parent->birth.date == 0)
        return std::nullopt;
    return static_cast<long long>(day) - static_cast<long long>(parent->birth.date);
}

} // namespace vek::season_detail
