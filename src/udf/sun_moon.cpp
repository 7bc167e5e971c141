// Day length from the sun's declination, and the moon's phase from the
// longitudes of sun and moon.
//
// The solar formulae are low-precision ones counted from J2000.0. The moon
// works from the epoch 1980 January 0.0 with the sun's Kepler equation
// solved by Newton's method and the moon's main periodic terms (evection,
// annual equation, equation of the centre, variation). Angles in the
// formulae are in degrees unless a name says radians. Where the sun never
// rises the day length is 0 hours, not the arc sine's NaN.
#include "udf/sun_moon.h"

#include "udf/jx_datetime.h"

#include <cmath>

namespace jx_lib {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 2.0 * PI;
constexpr double RADIANS = 0.017453292519943295;  // per degree
constexpr double DEGREES = 57.29577951308232;     // per radian

// Half the sun's diameter (0.53 degrees) plus 34 minutes of refraction.
constexpr double HORIZON = 0.014515321612419507;

constexpr double ECCENTRICITY = 0.016718;  // of the earth's orbit at the epoch

double sinDegrees(double x)
{
    return std::sin(x * RADIANS);
}

// x - 360 * trunc(x / 360): keeps the sign of x.
double reduce360(double x)
{
    return x - 360.0 * std::trunc(x / 360.0);
}

} // namespace

// --- DayLength ---------------------------------------------------------------

double DayLength::FNday() const
{
    const date_time_record r = julianToDate(date);
    const long long y = r.year;
    const long long m = r.month;
    const long long d = r.day;
    const long long days = 367 * y - 7 * (y + (m + 9) / 12) / 4 + 275 * m / 9 + d;
    return static_cast<double>(days) - 730531.5 + 0.5;
}

double DayLength::FNrange(double x)
{
    const double b = x / TWO_PI;
    double a = TWO_PI * (b - std::trunc(b));
    if (a < 0.0)
        a += TWO_PI;
    // A tiny negative angle plus 2 pi rounds to 2 pi itself.
    if (a >= TWO_PI)
        a = 0.0;
    return a;
}

double DayLength::FNsun(double d)
{
    meanLongitude = FNrange(4.894967873435816 + 0.017202792393721557 * d);
    meanAnomaly = FNrange(6.240040768070287 + 0.017201970343643867 * d);
    return FNrange(meanLongitude + 0.03342305517569141 * std::sin(meanAnomaly) +
                   0.00034906585039886593 * std::sin(2.0 * meanAnomaly));
}

double DayLength::hourAngle(double declination) const
{
    const double c = latitude < 0.0 ? -HORIZON : HORIZON;
    double f = std::tan(declination + c) * std::tan(latitude * RADIANS);
    // Beyond the bounds the sun stays above (or below) the horizon all day.
    if (f > 0.99999)
        f = 1.0;
    else if (f < -1.0)
        f = -1.0;
    return std::asin(f) + PI / 2.0;
}

double DayLength::compute()
{
    // No date, a value that names no calendar date (month 0) or a latitude
    // off the globe would still give a plausible-looking number of hours.
    if (date == 0 || julianToDate(date).month == 0 || !(latitude >= -90.0 && latitude <= 90.0)) {
        dayLength = std::numeric_limits<double>::quiet_NaN();
        return dayLength;
    }
    const double d = FNday();
    const double lambda = FNsun(d);
    const double obliquity = 0.4090877233749509 - 6.981317007977318e-9 * d;
    const double declination = std::asin(std::sin(obliquity) * std::sin(lambda));
    double hours = hourAngle(declination) * DEGREES / 7.5;
    if (hours < 0.0001)
        hours = 0.0;
    dayLength = hours;
    return dayLength;
}

double DayLength::cumulative(int n)
{
    const DateValue start = date;
    double sum = compute();
    const long long steps = n < 0 ? -static_cast<long long>(n) : n;
    for (long long k = 1; k <= steps; ++k) {
        const DateValue shift = static_cast<DateValue>(k) * MS_PER_DAY;
        date = n > 0 ? start + shift : start - shift;
        sum += compute();
    }
    date = start;
    return sum;
}

// --- MoonPhase ---------------------------------------------------------------

double MoonPhase::sunPosition() const
{
    double n = reduce360(days * 0.9856473320990837);
    double m = n - 3.762863;
    if (m < 0.0)
        m += 360.0;

    // Kepler's equation by Newton's method. Converges in a handful of steps
    // for this eccentricity; the bound keeps a NaN day count from looping.
    const double mean = m * RADIANS;
    double e = mean;
    for (int i = 0; i < 50; ++i) {
        const double delta = e - ECCENTRICITY * std::sin(e) - mean;
        e -= delta / (1.0 - ECCENTRICITY * std::cos(e));
        if (std::fabs(delta) < 1e-12)
            break;
    }
    const double v = std::atan(1.01686011182 * std::tan(e / 2.0)) * 114.59155902616465;
    return reduce360(v + 282.596403);
}

double MoonPhase::moonPosition() const
{
    const double sun = sunPosition();
    double ms = 0.985647332099 * days - 3.762863;
    if (ms < 0.0)
        ms += 360.0;
    double l = reduce360(13.176396 * days + 64.975464);
    if (l < 0.0)
        l += 360.0;
    const double mm = reduce360(l - 0.1114041 * days - 349.383063);

    const double evection = 1.2739 * sinDegrees(2.0 * (l - sun) - mm);
    const double annual = 0.1858 * sinDegrees(ms);
    const double a3 = 0.37 * sinDegrees(ms);
    const double anomaly = mm + evection - annual - a3;
    const double centre = 6.2886 * sinDegrees(anomaly);
    const double a4 = 0.214 * sinDegrees(2.0 * anomaly);
    const double corrected = l + evection + centre - annual + a4;
    const double variation = 0.6583 * sinDegrees(2.0 * (corrected - sun));
    return corrected + variation;
}

void MoonPhase::compute()
{
    // The moon's longitude is not reduced and its corrections reach about
    // 10 degrees either way, so the difference is brought into [0, 360) by a
    // true modulo rather than one added turn.
    double a = std::fmod(moonPosition() - sunPosition(), 360.0);
    if (a < 0.0)
        a += 360.0;
    if (a >= 360.0)
        a = 0.0;
    age = a;
    if (std::isnan(a)) {
        phase = 0;
        illumination = a;
        return;
    }
    phase = static_cast<int>((a + 22.5) / 45.0) & 7;
    illumination = (1.0 - std::cos(a * RADIANS)) / 2.0;
}

} // namespace jx_lib
