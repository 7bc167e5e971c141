// Two small astronomical calculators for the seasonal analyses: the length
// of daylight at a latitude on a date (low-precision solar formulae), and the
// phase of the moon on a day count since 1980 January 0.0. Both are plain
// values: set the inputs, call compute(), read the result fields.
#pragma once

#include "udf/jx_datetime.h"

#include <limits>

namespace jx_lib {

class DayLength {
public:
    DayLength() = default;
    ~DayLength() = default;

    // Days from 2000 January 1 at 12:00 to the date at 12:00. Exact for the
    // Gregorian calendar from March 1900 to February 2100 only.
    double FNday() const;
    // The angle in radians reduced to 0 up to (not including) 2 pi.
    static double FNrange(double x);
    // The sun's ecliptic longitude in radians on day d; also stores
    // meanLongitude and meanAnomaly.
    double FNsun(double d);
    // The sun's hour angle at sunset in radians for the latitude, with the
    // horizon lowered for refraction and the sun's radius: pi when the sun
    // does not set, 0 when it does not rise.
    double hourAngle(double declination) const;
    // Hours of daylight for date and latitude, also stored in dayLength:
    // 24 when the sun does not set, 0 when it does not rise, NaN for a
    // latitude that is NaN or beyond 90 degrees either way, and for no date
    // (0 or a value outside the calendar years 0 to 65535).
    double compute();
    // The day lengths of the date and of the n following days (n > 0) or the
    // -n preceding days (n < 0), summed; date is restored afterwards.
    double cumulative(int n);

    DateValue date = 0;           // date value of the day (only the calendar date counts); 0 = none
    double latitude = 0.0;        // degrees, north positive
    double meanLongitude = 0.0;   // radians, left by the last FNsun
    double meanAnomaly = 0.0;     // radians, left by the last FNsun
    double dayLength = std::numeric_limits<double>::quiet_NaN();  // hours; NaN until computed
};

class MoonPhase {
public:
    // The sun's ecliptic longitude in degrees, 0 up to 360.
    double sunPosition() const;
    // The moon's true longitude in degrees (not reduced to 0 to 360).
    double moonPosition() const;
    // Sets age, phase and illumination from days; age and illumination NaN
    // and phase 0 when days is NaN.
    void compute();

    double days = 0.0;  // days since 1980 January 0.0 (Julian Date - 2,444,238.5)
    double age = std::numeric_limits<double>::quiet_NaN();           // phase angle, degrees 0 to below 360 (0 new, 180 full); NaN until computed
    double illumination = std::numeric_limits<double>::quiet_NaN();  // illuminated fraction 0..1; NaN until computed
    int phase = 0;      // eighth of the cycle 0..7 (0 new, 2 first quarter, 4 full, 6 last quarter)
};

} // namespace jx_lib
