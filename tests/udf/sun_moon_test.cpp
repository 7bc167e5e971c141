// Tests of the day-length and moon-phase calculators against the standard
// sunrise equation, eclipse times (which fix new and full moons to the
// minute) and the solar longitude at J2000 and at an equinox.
#include "udf/sun_moon.h"
#include "udf/jx_datetime.h"

#include "support/calendar.h"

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

using vek_test::noonValue;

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
    sun.date = noonValue(2000, 1, 1);
    EXPECT_EQ(sun.FNday(), 0.0);
    sun.date = noonValue(2000, 1, 1) - MS / 3;  // the time of day does not count
    EXPECT_EQ(sun.FNday(), 0.0);
    sun.date = noonValue(2000, 1, 2);
    EXPECT_EQ(sun.FNday(), 1.0);

    const chr::sys_days j2000{chr::year{2000} / 1 / 1};
    int failures = 0;
    for (chr::sys_days day{chr::year{1900} / 3 / 1}; day <= chr::sys_days{chr::year{2100} / 2 / 28} && failures < 5;
         day += chr::days{1}) {
        const chr::year_month_day ymd{day};
        sun.date = noonValue(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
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
        {"52N June solstice", 52.0, noonValue(2019, 6, 21), sunriseEquationHours(52.0, 23.44), 0.1},
        {"52N December solstice", 52.0, noonValue(2019, 12, 21), sunriseEquationHours(52.0, -23.44), 0.1},
        {"52S December solstice", -52.0, noonValue(2019, 12, 21), sunriseEquationHours(-52.0, -23.44), 0.1},
        {"52S June solstice", -52.0, noonValue(2019, 6, 21), sunriseEquationHours(-52.0, 23.44), 0.1},
        {"30N June solstice", 30.0, noonValue(2019, 6, 21), sunriseEquationHours(30.0, 23.44), 0.1},
        {"equator June", 0.0, noonValue(2019, 6, 21), 12.0, 1e-12},
        {"equator March", 0.0, noonValue(2019, 3, 5), 12.0, 1e-12},
        {"equator December", 0.0, noonValue(1950, 12, 21), 12.0, 1e-12},
        {"80N midnight sun", 80.0, noonValue(2019, 6, 21), 24.0, 1e-12},
        {"80N polar night", 80.0, noonValue(2019, 12, 21), 0.0, 0.0},
        {"80S midnight sun", -80.0, noonValue(2019, 12, 21), 24.0, 1e-12},
        {"80S polar night", -80.0, noonValue(2019, 6, 21), 0.0, 0.0},
        {"north pole in summer", 90.0, noonValue(2019, 6, 21), 24.0, 1e-12},
        {"north pole in winter", 90.0, noonValue(2019, 12, 21), 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const double hours = dayLength(c.latitude, c.date);
        EXPECT_NEAR(hours, c.expected, c.tolerance) << c.label;
    }
}

// Source: the solar formulae evaluated step by step in Python doubles from
// their written description (day count, solar longitude, obliquity,
// declination, hour angle), independently of this code.
TEST(DayLength, HoursFollowTheSolarFormulaeExactly)
{
    struct { const char* label; int y; unsigned m, d; double latitude, dayCount, hours; } cases[] = {
        {"52N 2019-06-21", 2019, 6, 21, 52.0, 7111.0, 16.69909411516361},
        {"52N 2019-12-21", 2019, 12, 21, 52.0, 7294.0, 7.706833910802553},
        {"33.9S 2019-03-05", 2019, 3, 5, -33.9, 7003.0, 12.620689447300938},
        {"65N 1985-08-15", 1985, 8, 15, 65.0, -5252.0, 16.606867995528308},
        {"45.5S 2050-02-01", 2050, 2, 1, -45.5, 18294.0, 14.541359128498563},
    };
    for (const auto& c : cases) {
        DayLength sun;
        sun.latitude = c.latitude;
        sun.date = noonValue(c.y, c.m, c.d);
        EXPECT_EQ(sun.FNday(), c.dayCount) << c.label;
        EXPECT_NEAR(sun.compute(), c.hours, 1e-9) << c.label;
    }
}

// Source: the 2019 March equinox (20 March 21:58 UTC, apparent longitude 0)
// and June solstice (21 June 15:54 UTC, 90 degrees); the low-precision
// formula is good to about a hundredth of a degree.
TEST(DayLength, SolarLongitudeAtTheEquinoxAndSolstice)
{
    struct { const char* label; double julianDate, degrees; } cases[] = {
        {"March equinox 2019", 2458563.415278, 0.0},
        {"June solstice 2019", 2458656.1625, 90.0},
    };
    for (const auto& c : cases) {
        DayLength sun;
        const double lambda = sun.FNsun(c.julianDate - 2451545.0) * 180.0 / PI;
        EXPECT_LT(angleGap(lambda, c.degrees), 0.02) << c.label << ": " << lambda;
    }
}

// A missing or impossible input gives no value rather than a number of hours
// that looks real (a latitude of 100 degrees would read as polar night in
// June).
TEST(DayLength, NoValueWithoutAUsableDateOrLatitude)
{
    struct { const char* label; unsigned long long date; double latitude; } cases[] = {
        {"no date", 0, 52.0},
        {"value before year 0", 1, 52.0},
        {"value after year 65535", std::numeric_limits<unsigned long long>::max(), 52.0},
        {"NaN latitude", noonValue(2019, 6, 21), std::nan("")},
        {"latitude 100", noonValue(2019, 6, 21), 100.0},
        {"latitude -90.5", noonValue(2019, 6, 21), -90.5},
        {"infinite latitude", noonValue(2019, 6, 21), std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(std::isnan(dayLength(c.latitude, c.date))) << c.label;

    // Stepping back before the first calendar day sums no made-up hours.
    DayLength sun;
    sun.latitude = 52.0;
    sun.date = noonValue(0, 1, 2);
    EXPECT_FALSE(std::isnan(sun.compute()));
    EXPECT_TRUE(std::isnan(sun.cumulative(-3)));
    EXPECT_EQ(sun.date, noonValue(0, 1, 2));
}

TEST(DayLength, StoresItsResultAndReportsNoValueWithoutInputs)
{
    DayLength sun;
    EXPECT_TRUE(std::isnan(sun.dayLength));
    EXPECT_TRUE(std::isnan(sun.compute())) << "no date";
    sun.date = noonValue(2019, 6, 21);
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
    const unsigned long long start = noonValue(2019, 3, 20);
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

// Source: the moon method evaluated step by step in Python doubles from its
// written description, independently of this code. 15786.75 days is a new
// moon at the March equinox of 2023, where the moon's unreduced longitude
// passes 360 degrees; 15017.0 lies just past 337.5 degrees, which is the new
// moon's eighth again.
TEST(MoonPhase, LongitudesAndPhaseFollowTheMethodExactly)
{
    struct { double days, sun, moon, age, illumination; int phase; } cases[] = {
        {0.0, 278.70514029138985, 69.8505823912206, 151.14544209983075, 0.9379237748816514, 3},
        {7000.3, 340.2685204400872, 148.53796656089932, 168.26944612081215, 0.989557265933721, 4},
        {-3000.7, 199.30182248476672, 133.1168561198672, 293.81503363510046, 0.2981073222699675, 7},
        {15000.0, 304.2420150486291, 68.03947797646725, 123.79746292783813, 0.7781294093722184, 3},
        {-20000.25, 7.54659992188914, 57.93203588982557, 50.38543596793643, 0.18119008692239064, 1},
        {15016.5, 320.9847437188995, 292.5662850587913, 331.5815413398918, 0.06025235098266213, 7},
        {15017.0, 321.49073400285505, 299.3988306588949, 337.90809665603985, 0.03670910644247016, 0},
        {15786.75, 0.8724839113743315, 361.07862958655255, 0.20614567517822024, 3.2362549767794846e-06, 0},
    };
    for (const auto& c : cases) {
        MoonPhase moon;
        moon.days = c.days;
        EXPECT_NEAR(moon.sunPosition(), c.sun, 1e-9) << c.days;
        EXPECT_NEAR(moon.moonPosition(), c.moon, 1e-9) << c.days;
        moon.compute();
        EXPECT_NEAR(moon.age, c.age, 1e-9) << c.days;
        EXPECT_NEAR(moon.illumination, c.illumination, 1e-9) << c.days;
        EXPECT_EQ(moon.phase, c.phase) << c.days;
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
        // The phase is the eighth of the cycle nearest the age.
        if (!(moon.age >= 0.0 && moon.age < 360.0 && moon.illumination >= 0.0 && moon.illumination <= 1.0 &&
              moon.phase >= 0 && moon.phase <= 7 && angleGap(moon.age, 45.0 * moon.phase) <= 22.5)) {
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
