// Tests of the day-length and moon-phase calculators against the standard
// sunrise equation, eclipse times (which fix new and full moons to the
// minute) and the solar longitude at J2000 and at an equinox.
#include "udf/sun_moon.h"
#include "udf/jx_datetime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

using namespace jx_lib;
namespace chr = std::chrono;

namespace {

constexpr unsigned long long MS = 86400000ULL;
constexpr double PI = 3.141592653589793;
constexpr double EPOCH_1980 = 2444238.5;  // Julian Date of 1980 January 0.0

// Noon value of a date, counted independently through std::chrono.
unsigned long long noon(int y, unsigned m, unsigned d)
{
    const chr::sys_days days{chr::year{y} / chr::month{m} / chr::day{d}};
    return static_cast<unsigned long long>(days.time_since_epoch().count() + 2440588) * MS;
}

double dayLength(double latitude, unsigned long long date)
{
    DayLength sun;
    sun.latitude = latitude;
    sun.date = date;
    return sun.compute();
}

// The standard sunrise equation (sun's centre 0.833 degrees below the
// horizon): cos H = (sin(-0.833) - sin(lat) sin(dec)) / (cos(lat) cos(dec)).
double sunriseEquationHours(double latitude, double declination)
{
    const double r = PI / 180.0;
    const double cosH = (std::sin(-0.833 * r) - std::sin(latitude * r) * std::sin(declination * r)) /
                        (std::cos(latitude * r) * std::cos(declination * r));
    return 2.0 * std::acos(cosH) / r / 15.0;
}

// Days since 1980 January 0.0 of a UTC instant.
double epochDays(int y, int m, int d, int h, int min)
{
    date_time_record r;
    r.year = static_cast<unsigned short>(y);
    r.month = static_cast<unsigned short>(m);
    r.day = static_cast<unsigned short>(d);
    r.hour = static_cast<unsigned short>(h);
    r.minute = static_cast<unsigned short>(min);
    r.second = 0.0;
    return dateToJulianDays(r) - EPOCH_1980;
}

// Distance between two angles in degrees, 0 to 180.
double angleGap(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

TEST(DayLength, DayCountFromJ2000MatchesTheCalendarFrom1900To2100)
{
    DayLength sun;
    sun.date = noon(2000, 1, 1);
    EXPECT_EQ(sun.FNday(), 0.0);
    sun.date = noon(2000, 1, 1) - MS / 3;  // the time of day does not count
    EXPECT_EQ(sun.FNday(), 0.0);
    sun.date = noon(2000, 1, 2);
    EXPECT_EQ(sun.FNday(), 1.0);

    const chr::sys_days j2000{chr::year{2000} / 1 / 1};
    int failures = 0;
    for (chr::sys_days day{chr::year{1900} / 3 / 1}; day <= chr::sys_days{chr::year{2100} / 2 / 28} && failures < 5;
         day += chr::days{1}) {
        const chr::year_month_day ymd{day};
        sun.date = noon(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                        static_cast<unsigned>(ymd.day()));
        const double expected = static_cast<double>((day - j2000).count());
        if (sun.FNday() != expected) {
            ++failures;
            ADD_FAILURE() << static_cast<int>(ymd.year()) << '-' << static_cast<unsigned>(ymd.month()) << '-'
                          << static_cast<unsigned>(ymd.day()) << ": " << sun.FNday() << " expected " << expected;
        }
    }
}

TEST(DayLength, AngleRange)
{
    struct { double x, expected; } cases[] = {
        {0.0, 0.0}, {PI, PI}, {2 * PI, 0.0}, {7 * PI, PI}, {-PI / 2, 1.5 * PI}, {-4 * PI, 0.0}, {-1e-17, 0.0},
    };
    for (const auto& c : cases) {
        const double a = DayLength::FNrange(c.x);
        EXPECT_NEAR(a, c.expected, 1e-12) << c.x;
        EXPECT_GE(a, 0.0) << c.x;
        EXPECT_LT(a, 2 * PI) << c.x;
    }
}

TEST(DayLength, SolarLongitudeAtJ2000)
{
    // By hand from the formula's constants: 280.461 + 1.915 sin 357.528 +
    // 0.020 sin 715.056 degrees; the almanac gives about 280.37 degrees.
    DayLength sun;
    const double lambda = sun.FNsun(0.0) * 180.0 / PI;
    EXPECT_NEAR(lambda, 280.37668, 1e-4);
    EXPECT_NEAR(sun.meanLongitude * 180.0 / PI, 280.461, 1e-9);
    EXPECT_NEAR(sun.meanAnomaly * 180.0 / PI, 357.528, 1e-9);
}

TEST(DayLength, HoursOfDaylightAgreeWithTheSunriseEquation)
{
    // Declination at the solstices: +-23.44 degrees. The calculator lowers
    // the horizon by shifting the declination, which is a few minutes off
    // the exact geometry at low latitudes.
    struct { const char* label; double latitude; unsigned long long date; double expected; double tolerance; } cases[] = {
        {"52N June solstice", 52.0, noon(2019, 6, 21), sunriseEquationHours(52.0, 23.44), 0.1},
        {"52N December solstice", 52.0, noon(2019, 12, 21), sunriseEquationHours(52.0, -23.44), 0.1},
        {"52S December solstice", -52.0, noon(2019, 12, 21), sunriseEquationHours(-52.0, -23.44), 0.1},
        {"52S June solstice", -52.0, noon(2019, 6, 21), sunriseEquationHours(-52.0, 23.44), 0.1},
        {"30N June solstice", 30.0, noon(2019, 6, 21), sunriseEquationHours(30.0, 23.44), 0.1},
        {"equator June", 0.0, noon(2019, 6, 21), 12.0, 1e-12},
        {"equator March", 0.0, noon(2019, 3, 5), 12.0, 1e-12},
        {"equator December", 0.0, noon(1950, 12, 21), 12.0, 1e-12},
        {"80N midnight sun", 80.0, noon(2019, 6, 21), 24.0, 1e-12},
        {"80N polar night", 80.0, noon(2019, 12, 21), 0.0, 0.0},
        {"80S midnight sun", -80.0, noon(2019, 12, 21), 24.0, 1e-12},
        {"80S polar night", -80.0, noon(2019, 6, 21), 0.0, 0.0},
        {"north pole in summer", 90.0, noon(2019, 6, 21), 24.0, 1e-12},
        {"north pole in winter", 90.0, noon(2019, 12, 21), 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const double hours = dayLength(c.latitude, c.date);
        EXPECT_NEAR(hours, c.expected, c.tolerance) << c.label;
    }
}

TEST(DayLength, StoresItsResultAndReportsNoValueWithoutInputs)
{
    DayLength sun;
    EXPECT_TRUE(std::isnan(sun.dayLength));
    EXPECT_TRUE(std::isnan(sun.compute())) << "no date";
    sun.date = noon(2019, 6, 21);
    sun.latitude = 52.0;
    const double hours = sun.compute();
    EXPECT_EQ(sun.dayLength, hours);
    EXPECT_GT(hours, 16.0);
    sun.latitude = std::nan("");
    EXPECT_TRUE(std::isnan(sun.compute()));
    EXPECT_TRUE(std::isnan(sun.dayLength));
}

TEST(DayLength, CumulativeSumsConsecutiveDaysAndRestoresTheDate)
{
    const unsigned long long start = noon(2019, 3, 20);
    struct { int n; int first; int last; } cases[] = {{0, 0, 0}, {2, 0, 2}, {-3, -3, 0}};
    for (const auto& c : cases) {
        DayLength sun;
        sun.latitude = 60.0;
        sun.date = start;
        double expected = 0.0;
        for (int k = c.first; k <= c.last; ++k)
            expected += dayLength(60.0, static_cast<unsigned long long>(static_cast<long long>(start) + k * static_cast<long long>(MS)));
        EXPECT_NEAR(sun.cumulative(c.n), expected, 1e-9) << "n = " << c.n;
        EXPECT_EQ(sun.date, start) << "n = " << c.n;
    }
}

TEST(MoonPhase, SolarLongitude)
{
    MoonPhase moon;
    moon.days = 2451545.0 - EPOCH_1980;  // J2000.0: about 280.37 degrees
    EXPECT_NEAR(moon.sunPosition(), 280.37, 0.05);
    moon.days = epochDays(2019, 3, 20, 21, 58);  // March equinox 2019: 0 degrees
    EXPECT_LT(angleGap(moon.sunPosition(), 0.0), 0.05);
    EXPECT_GE(moon.sunPosition(), 0.0);
    EXPECT_LT(moon.sunPosition(), 360.0);
}

// Source: eclipse circumstances (UTC) of the named eclipses; a solar eclipse
// falls on a new moon, a lunar eclipse on a full moon. The quarter and
// crescent times are those of the January 2019 lunation.
TEST(MoonPhase, PhasesAtKnownNewAndFullMoons)
{
    struct { const char* label; double days; double age; int phase; double tolerance; } cases[] = {
        {"new moon 2000-01-06", epochDays(2000, 1, 6, 18, 14), 0.0, 0, 2.5},
        {"solar eclipse 2017-08-21", epochDays(2017, 8, 21, 18, 30), 0.0, 0, 2.5},
        {"solar eclipse 2019-07-02", epochDays(2019, 7, 2, 19, 16), 0.0, 0, 2.5},
        {"solar eclipse 1979-02-26", epochDays(1979, 2, 26, 16, 45), 0.0, 0, 2.5},
        {"lunar eclipse 2000-01-21", epochDays(2000, 1, 21, 4, 40), 180.0, 4, 2.5},
        {"lunar eclipse 2018-07-27", epochDays(2018, 7, 27, 20, 20), 180.0, 4, 2.5},
        {"lunar eclipse 2019-01-21", epochDays(2019, 1, 21, 5, 16), 180.0, 4, 2.5},
        {"first quarter 2019-01-14", epochDays(2019, 1, 14, 6, 45), 90.0, 2, 2.5},
        {"last quarter 2019-01-27", epochDays(2019, 1, 27, 21, 10), 270.0, 6, 2.5},
        {"three days before new moon", epochDays(2019, 6, 29, 19, 16), 322.5, 7, 10.0},
    };
    for (const auto& c : cases) {
        MoonPhase moon;
        moon.days = c.days;
        moon.compute();
        EXPECT_LT(angleGap(moon.age, c.age), c.tolerance) << c.label << ": age " << moon.age;
        EXPECT_EQ(moon.phase, c.phase) << c.label << ": age " << moon.age;
        EXPECT_NEAR(moon.illumination, (1.0 - std::cos(c.age * PI / 180.0)) / 2.0, 0.01) << c.label;
    }
}

// Over two centuries around the epoch every result stays in its range, also
// for new moons near the March equinox, where the moon's unreduced
// longitude runs past 360 degrees.
TEST(MoonPhase, ResultsStayInRange)
{
    int failures = 0;
    for (double days = -36525.0; days <= 36525.0 && failures < 5; days += 0.173) {
        MoonPhase moon;
        moon.days = days;
        moon.compute();
        if (!(moon.age >= 0.0 && moon.age < 360.0 && moon.illumination >= 0.0 && moon.illumination <= 1.0 &&
              moon.phase >= 0 && moon.phase <= 7)) {
            ++failures;
            ADD_FAILURE() << "days " << days << ": age " << moon.age << " phase " << moon.phase << " illumination "
                          << moon.illumination;
        }
    }
}

TEST(MoonPhase, NotANumberDayCountGivesNoPhase)
{
    MoonPhase moon;
    moon.days = std::numeric_limits<double>::quiet_NaN();
    moon.compute();
    EXPECT_TRUE(std::isnan(moon.age));
    EXPECT_TRUE(std::isnan(moon.illumination));
    EXPECT_EQ(moon.phase, 0);
}

} // namespace
