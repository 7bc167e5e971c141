// Tests of date values: conversions checked day by day against the standard
// library's proleptic Gregorian calendar, Julian day counts against Meeus's
// tables, parsing, calendar corrections and every formatting order and
// month style. Every test restores the process-wide date settings.
#include "udf/jx_datetime.h"

#include "support/calendar.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <locale>
#include <string>

using namespace jx_lib;
namespace chr = std::chrono;

namespace {

// Milliseconds in a day. A date value is the Julian day number times MS when the time is noon. The
// day-by-day test checks exactly this: value == jdn * MS with the hour read back as 12.
constexpr unsigned long long MS = 86400000ULL;

using vek_test::civilDayNumber;
using vek_test::kUnixEpochDayNumber;
using vek_test::noonValue;

// The date settings are process-wide, so each test starts from the defaults and puts back what it
// found. TearDown also sets the today clock back to nullptr, so a pinned clock cannot leak into
// later tests.
class DateTime : public testing::Test {
protected:
    void SetUp() override
    {
        saved = getDateTimeFormat();
        defaultDateTimeFormat();
        // defaultDateTimeFormat turns the time flag on (see SettingsAreStoredAndDefaulted). Tests
        // therefore start with it off, where a date converts at noon whatever its time.
        setUseTime(false);
    }
    // Restores every field of the saved set, including the time flag, in one call.
    void TearDown() override
    {
        setDateTimeFormat(saved.dateFormat, saved.monthFormat, saved.dateSeparator, saved.dateTimeSeparator,
                          saved.timeSeparator, saved.useTime);
        setTodayClock(nullptr);
    }
    date_time_set saved;
};

// Every day of the years 0 to 9999: the date value, its inverse, the day of
// the year and (after the reform) the Julian day count agree with std::chrono.
TEST_F(DateTime, EveryDayOfYearsZeroTo9999AgreesWithTheStandardCalendar)
{
    const chr::sys_days first{chr::year{0} / 1 / 1};
    const chr::sys_days last{chr::year{9999} / 12 / 31};
    long long failures = 0;
    // Stops after ten failures, so a broken conversion does not print millions of lines over the
    // 3.65 million days.
    for (chr::sys_days day = first; day <= last && failures < 10; day += chr::days{1}) {
        const chr::year_month_day ymd{day};
        const int y = static_cast<int>(ymd.year());
        const unsigned m = static_cast<unsigned>(ymd.month());
        const unsigned d = static_cast<unsigned>(ymd.day());
        // The Julian day number of the chrono day: days since the Unix epoch plus the epoch's own
        // day number.
        const long long jdn = day.time_since_epoch().count() + kUnixEpochDayNumber;
        // 07:30 is passed with the time flag off. The value must still be the noon value, and the
        // record read back must say hour 12.
        const unsigned long long value = dateToJulian(y, static_cast<int>(m), static_cast<int>(d), 7, 30, 0);
        const date_time_record r = julianToDate(value);
        const auto dayOfYear = (day - chr::sys_days{ymd.year() / 1 / 1}).count() + 1;
        // The Julian-day check starts at 1583. dateToJulianDays follows the Julian calendar before
        // the 1582 reform (see the Meeus test), while chrono counts proleptic Gregorian days
        // throughout. At 12:00 the Julian Date equals the day number exactly, so equality is
        // exact.
        const bool ok = value == static_cast<unsigned long long>(jdn) * MS && r.year == y && r.month == m &&
                        r.day == d && r.hour == 12 && r.minute == 0 && r.second == 0.0 &&
                        getDayOfYear(static_cast<unsigned short>(d), static_cast<unsigned short>(m),
                                     static_cast<unsigned short>(y)) == dayOfYear &&
                        isValidDate(static_cast<unsigned short>(d), static_cast<unsigned short>(m),
                                    static_cast<unsigned short>(y)) &&
                        (y < 1583 || dateToJulianDays(r) == static_cast<double>(jdn));
        if (!ok) {
            ++failures;
            ADD_FAILURE() << y << '-' << m << '-' << d << ": value " << value << " expected jdn " << jdn
                          << ", back " << r.year << '-' << r.month << '-' << r.day << ' ' << r.hour;
        }
        // The day after the month's last day is invalid.
        if (chr::year_month_day{day + chr::days{1}}.month() != ymd.month() &&
            (isValidDate(static_cast<unsigned short>(d + 1), static_cast<unsigned short>(m),
                         static_cast<unsigned short>(y)) ||
             dateToJulian(y, static_cast<int>(m), static_cast<int>(d + 1), 12, 0, 0) != 0)) {
            ++failures;
            ADD_FAILURE() << "day " << d + 1 << " of " << y << '-' << m << " taken as valid";
        }
    }
}

// With the time flag on a date converts at its time; every instant of a day
// maps back to the same calendar date.
TEST_F(DateTime, TimesOfDayRoundTripWithinTheirCivilDay)
{
    // With the time flag on, the hour, minute and second go into the value instead of being
    // replaced by noon.
    setUseTime(true);
    const chr::sys_days first{chr::year{1} / 1 / 1};
    const chr::sys_days last{chr::year{9999} / 12 / 31};
    int failures = 0;
    // A 97-day step samples about 37,600 days spread over all months and years from 1 to 9999, not
    // every day.
    for (chr::sys_days day = first; day <= last && failures < 10; day += chr::days{97}) {
        const chr::year_month_day ymd{day};
        const int y = static_cast<int>(ymd.year());
        const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        // The day's noon value. The three instants below are placed around it in milliseconds.
        const unsigned long long noon = static_cast<unsigned long long>(day.time_since_epoch().count() + kUnixEpochDayNumber) * MS;
        // Midnight is half a day, 43200000 ms, before noon. 23:59:59.5 is 500 ms short of the next
        // midnight: noon + 43200000 - 500.
        struct { int h, min; double s; unsigned long long value; } times[] = {
            {0, 0, 0.0, noon - MS / 2},
            {12, 0, 0.0, noon},
            {23, 59, 59.5, noon + MS / 2 - 500},
        };
        for (const auto& t : times) {
            const unsigned long long value = dateToJulian(y, m, d, t.h, t.min, t.s);
            const date_time_record r = julianToDate(value);
            // The second comes back as a double built from whole milliseconds, so it is compared
            // within 1e-6 rather than exactly.
            if (value != t.value || r.year != y || r.month != m || r.day != d || r.hour != t.h || r.minute != t.min ||
                std::fabs(r.second - t.s) > 1e-6) {
                ++failures;
                ADD_FAILURE() << y << '-' << m << '-' << d << ' ' << t.h << ':' << t.min << ':' << t.s << " -> "
                              << value << " back " << r.year << '-' << r.month << '-' << r.day << ' ' << r.hour
                              << ':' << r.minute << ':' << r.second;
            }
        }
    }
}

TEST_F(DateTime, J2000AtNoonAndMidnight)
{
    // J2000.0, noon of 1 January 2000, is Julian Date 2451545.0.
    const unsigned long long j2000 = 2451545ULL * MS;
    // J2000 checks: the Julian day number 2451545 times MS is the value of 1 January 2000 at noon.
    EXPECT_EQ(dateToJulian(2000, 1, 1, 0, 0, 0), j2000);  // time flag off: noon whatever the time
    EXPECT_EQ(julianToDate(j2000).hour, 12);
    EXPECT_EQ(julianToISO(j2000), "2000-01-01");

    setUseTime(true);
    // 43200000 ms is twelve hours, so midnight of 1 January 2000 lies that far before the noon
    // value.
    EXPECT_EQ(dateToJulian(2000, 1, 1, 0, 0, 0), j2000 - 43200000ULL);
    const date_time_record midnight = julianToDate(j2000 - 43200000ULL);
    EXPECT_EQ(midnight.day, 1);
    EXPECT_EQ(midnight.month, 1);
    EXPECT_EQ(midnight.year, 2000);
    EXPECT_EQ(midnight.hour, 0);
    // A reset record (12:00) gives the noon value either way.
    date_time_record reset;
    // resetDateTime leaves hour 12, minute 0 and second 0 (see SettingsAreStoredAndDefaulted), so
    // a reset record carries noon even with the time flag on.
    resetDateTime(reset);
    reset.day = 1;
    reset.month = 1;
    reset.year = 2000;
    EXPECT_EQ(dateToJulian(reset), j2000);
    // Milliseconds survive as the fraction of the second.
    const date_time_record r = julianToDate(dateToJulian(2019, 3, 5, 14, 30, 15.25));
    EXPECT_EQ(r.hour, 14);
    EXPECT_EQ(r.minute, 30);
    EXPECT_NEAR(r.second, 15.25, 1e-9);

    // The second's milliseconds are truncated toward zero, never rounded.
    const unsigned long long start = j2000 - 43200000ULL;
    // Each second is cut to whole milliseconds toward zero. 0.9999 gives 999 ms and 0.0004 gives
    // 0. -0.0009 gives 0, not -1. -1.5009 gives -1500, so a negative second moves the value before
    // midnight.
    struct { double second; unsigned long long expected; } cases[] = {
        {0.9999, start + 999}, {0.0004, start}, {59.9996, start + 59999},
        {-0.0009, start}, {-1.5009, start - 1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateToJulian(2000, 1, 1, 0, 0, c.second), c.expected) << c.second;
}

TEST_F(DateTime, InvalidDatesConvertToNoDate)
{
    // Each case expects 0 (no date) or the value of a valid day. February 29 follows the Gregorian
    // leap rule, and the year must fit the record's unsigned short year, so 65535 is the last one
    // taken.
    struct { const char* label; int y, m, d; unsigned long long expected; } cases[] = {
        {"2019 no leap year", 2019, 2, 29, 0},
        {"1900 no leap year", 1900, 2, 29, 0},
        {"2000 leap year", 2000, 2, 29, noonValue(2000, 2, 29)},
        {"April 31", 2019, 4, 31, 0},
        {"month 13", 2019, 13, 1, 0},
        {"month 0", 2019, 0, 1, 0},
        {"day 0", 2019, 1, 0, 0},
        {"day 32", 2019, 1, 32, 0},
        {"negative year", -1, 1, 1, 0},
        {"year too large for a record", 65536, 1, 1, 0},
        // Counted from 10000-01-01 (JDN 5373485) in 400-year cycles of 146097 days.
        {"largest year", 65535, 12, 31, 25657591ULL * MS},
        // Year 0 is the leap year before year 1 (366 days before 1 January 1).
        {"year 0", 0, 1, 1, (1721426ULL - 366) * MS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateToJulian(c.y, c.m, c.d, 12, 0, 0), c.expected) << c.label;

    setUseTime(true);
    // With the time flag on, a second that is not a finite number gives no date rather than a
    // converted value.
    EXPECT_EQ(dateToJulian(2019, 3, 5, 12, 0, std::nan("")), 0u) << "NaN second";
    EXPECT_EQ(dateToJulian(2019, 3, 5, 12, 0, std::numeric_limits<double>::infinity()), 0u);
}

TEST_F(DateTime, ValuesOutsideTheRecordsYearsGiveTheResetRecord)
{
    // Values outside the record's years, and 0. Year 0's 1 January is day 1721426 - 366 = 1721060,
    // so one day before it is out. 65535-12-31 is day 25657591, so the day after it is out. 1 ms
    // is also out. Each gives the reset record: zero date, hour 12.
    for (unsigned long long value : {0ULL, 1ULL, (1721060ULL - 1) * MS, 25657592ULL * MS,
                                     std::numeric_limits<unsigned long long>::max()}) {
        const date_time_record r = julianToDate(value);
        EXPECT_EQ(r.day, 0) << value;
        EXPECT_EQ(r.month, 0) << value;
        EXPECT_EQ(r.year, 0) << value;
        EXPECT_EQ(r.hour, 12) << value;
    }
    EXPECT_EQ(julianToISO(0), "");
    EXPECT_EQ(julianToYYYYMMDD(0), "");
    EXPECT_EQ(formatJulianDate(0), "");
}

// Source: Meeus, Astronomical Algorithms, chapter 7 (examples 7.a, 7.b and
// the table of Julian Days); 1582 October 4 is the last Julian-calendar day,
// followed by 15 October.
TEST_F(DateTime, JulianDaysFollowMeeusAcrossTheCalendarReform)
{
    // Meeus gives dates as fractional days. Before 15 October 1582 they follow the Julian
    // calendar: 0-01-01 is 1721057.5 here, against the 1721060 day number that dateToJulian uses
    // for the same Gregorian date.
    struct { int y, m; double d; double expected; } cases[] = {
        {2000, 1, 1.5, 2451545.0},  {1999, 1, 1.0, 2451179.5},  {1987, 1, 27.0, 2446822.5},
        {1987, 6, 19.5, 2446966.0}, {1988, 1, 27.0, 2447187.5}, {1988, 6, 19.5, 2447332.0},
        {1900, 1, 1.0, 2415020.5},  {1600, 1, 1.0, 2305447.5},  {1600, 12, 31.0, 2305812.5},
        {837, 4, 10.3, 2026871.8},  {1957, 10, 4.81, 2436116.31}, {333, 1, 27.5, 1842713.0},
        {1582, 10, 4.0, 2299159.5}, {1582, 10, 15.0, 2299160.5}, {1582, 10, 15.5, 2299161.0},
        {0, 1, 1.0, 1721057.5},     {0, 3, 1.0, 1721117.5},     {1, 1, 1.0, 1721423.5},
    };
    for (const auto& c : cases) {
        date_time_record r;
        r.year = static_cast<unsigned short>(c.y);
        r.month = static_cast<unsigned short>(c.m);
        r.day = static_cast<unsigned short>(c.d);
        // The fraction of the day in seconds. For example, 4.81 gives 0.81 * 86400 = 69984 s.
        const double seconds = (c.d - r.day) * 86400.0;
        r.hour = static_cast<unsigned short>(seconds / 3600.0);
        r.minute = 0;
        // The rest after whole hours goes into the second, with minute 0. For 69984 s that is hour
        // 19 and second 1584. The expected Julian Date shows the second is simply added, even
        // beyond 59.
        r.second = seconds - r.hour * 3600.0;
        EXPECT_NEAR(dateToJulianDays(r), c.expected, 1e-6) << c.y << '-' << c.m << '-' << c.d;
    }
}

TEST_F(DateTime, ParseIsoDate)
{
    // Each case gives whether the text matches and the fields then read. A text that fails leaves
    // the reset record: zero date, 12:00:00. A match does not check ranges: "2019-13-45" is taken
    // as read.
    struct { const char* text; bool matches; int y, m, d, h, min; double s; } cases[] = {
        {"2019-03-05", true, 2019, 3, 5, 12, 0, 0},
        {"20190305", true, 2019, 3, 5, 12, 0, 0},
        {"2019-03", true, 2019, 3, 1, 12, 0, 0},
        {"2019", true, 2019, 1, 1, 12, 0, 0},
        {"1800", true, 1800, 1, 1, 12, 0, 0},
        {"2019-03-05 14:30", true, 2019, 3, 5, 14, 30, 0},
        {"2019-03-05T14:30:15", true, 2019, 3, 5, 14, 30, 15},
        {"201903051430", true, 2019, 3, 5, 14, 30, 0},
        {"2019-13-45", true, 2019, 13, 45, 12, 0, 0},
        {"", false, 0, 0, 0, 12, 0, 0},
        {"   ", false, 0, 0, 0, 12, 0, 0},
        {" 2019-03-05", false, 0, 0, 0, 12, 0, 0},
        {"31/12/2019", false, 0, 0, 0, 12, 0, 0},
        {"2019-3-5", false, 0, 0, 0, 12, 0, 0},
        {"19-03-05", false, 0, 0, 0, 12, 0, 0},
        {"2019-03-05 14:30:15.5", false, 0, 0, 0, 12, 0, 0},
        {"2019-03-05T14:30:15Z", false, 0, 0, 0, 12, 0, 0},
        // Each optional part is taken when the rest still matches.
        {"201912", true, 2019, 12, 1, 12, 0, 0},
        {"2019123", false, 0, 0, 0, 12, 0, 0},
        {"2019--03", true, 2019, 1, 3, 12, 0, 0},
        {"2019-0305", true, 2019, 3, 5, 12, 0, 0},
        {"2019T14", true, 2019, 1, 1, 14, 0, 0},
        {"2019-03-05\t14:30", true, 2019, 3, 5, 14, 30, 0},
        {"2019 1430:15", true, 2019, 1, 1, 14, 30, 15},
        {"20190305143015", true, 2019, 3, 5, 14, 30, 15},
        {"2019-03-05t14", false, 0, 0, 0, 12, 0, 0},
        {"2019-03-05  14", false, 0, 0, 0, 12, 0, 0},
        {"2019-03-05 14:30:15:", false, 0, 0, 0, 12, 0, 0},
        {"2019:", true, 2019, 1, 1, 12, 0, 0},
        {"201903051430151", false, 0, 0, 0, 12, 0, 0},
        {"2019-03-05T14:30:1", false, 0, 0, 0, 12, 0, 0},
    };
    for (const auto& c : cases) {
        date_time_record r;
        // Set before the call, so a parser that fails to reset the record shows 999 instead of 0.
        r.year = 999;  // must be reset
        EXPECT_EQ(parseISOdate(c.text, r), c.matches) << '"' << c.text << '"';
        EXPECT_EQ(r.year, c.y) << '"' << c.text << '"';
        EXPECT_EQ(r.month, c.m) << '"' << c.text << '"';
        EXPECT_EQ(r.day, c.d) << '"' << c.text << '"';
        EXPECT_EQ(r.hour, c.h) << '"' << c.text << '"';
        EXPECT_EQ(r.minute, c.min) << '"' << c.text << '"';
        EXPECT_EQ(r.second, c.s) << '"' << c.text << '"';
    }
}

TEST_F(DateTime, DateTextsToValues)
{
    // Texts to date values. A text that does not parse, or a day outside the calendar, gives 0.
    // With the time flag on, 09:00 is three hours before noon, so the value is 3 * 3600000 ms
    // below the noon value. With the flag off, the noon value is used whatever the time.
    struct { const char* text; bool timeFlag; unsigned long long expected; } cases[] = {
        {"", false, 0},
        {"  ", false, 0},
        {"31/12/2019", false, 0},  // no match: no date, never a day of year 0
        {"2019-02-29", false, 0},
        {"2019-13-01", false, 0},
        {"1800", false, noonValue(1800, 1, 1)},
        {"2019-03", false, noonValue(2019, 3, 1)},
        {"2019-03-05 09:00", false, noonValue(2019, 3, 5)},
        {"2019-03-05 09:00", true, noonValue(2019, 3, 5) - 3 * 3600000ULL},
        {"2019-03-05T18:30:15", true, noonValue(2019, 3, 5) + 6 * 3600000ULL + 30 * 60000ULL + 15000ULL},
    };
    for (const auto& c : cases) {
        setUseTime(c.timeFlag);
        EXPECT_EQ(dateToJulian(std::string(c.text)), c.expected) << '"' << c.text << "\" time " << c.timeFlag;
    }
}

TEST_F(DateTime, ValidIsoTextsAndTimes)
{
    // Unlike parsing, validity checks ranges: 2019-02-29, hour 24, minute 60 and second 60 fail.
    // "2019-00-05" passes because a month of 00 is read as 1, giving 5 January.
    struct { const char* text; bool expected; } cases[] = {
        {"2019-03-05", true}, {"2019", true}, {"2019-03-05 23:59:59", true}, {"2000-02-29", true},
        {"31/12/2019", false}, {"", false}, {"2019-02-29", false}, {"2019-03-05 24:00", false},
        {"2019-03-05 23:60", false}, {"2019-03-05 23:59:60", false}, {"2019-00-05", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidISOdate(c.text), c.expected) << '"' << c.text << '"';

    date_time_record r;
    r.day = 5;
    r.month = 3;
    r.year = 2019;
    r.second = -1.0;
    // Only a second that is not a number fails here. A negative second is accepted, matching
    // dateToJulian, which subtracts it.
    EXPECT_TRUE(isValidDateTime(r)) << "a negative second passes";
    r.second = std::nan("");
    EXPECT_FALSE(isValidDateTime(r)) << "a NaN second fails";
    r.second = 59.999;
    EXPECT_TRUE(isValidDateTime(r));
}

TEST_F(DateTime, ValidDateBringsDatesIntoTheCalendar)
{
    // validDate moves a record into the calendar and never changes the year. A month above 12
    // wraps: 13 and 25 become January, 14 becomes February, 24 becomes December. Month 0 and day 0
    // become 1. A day past the month's end is cut to its last day, with February by the year's
    // leap rule.
    struct { const char* label; unsigned short d, m, y, dOut, mOut; } cases[] = {
        {"April 31", 31, 4, 2019, 30, 4},
        {"February 30 2019", 30, 2, 2019, 28, 2},
        {"February 30 2020", 30, 2, 2020, 29, 2},
        {"February 29 1900", 29, 2, 1900, 28, 2},
        {"February 31 2000", 31, 2, 2000, 29, 2},
        {"month 14", 31, 14, 2019, 28, 2},
        {"month 13", 15, 13, 2019, 15, 1},
        {"month 24", 31, 24, 2019, 31, 12},
        {"month 25", 31, 25, 2019, 31, 1},
        {"month 0 day 0", 0, 0, 2019, 1, 1},
        {"valid", 31, 12, 2019, 31, 12},
        {"December 32", 32, 12, 2019, 31, 12},
    };
    for (const auto& c : cases) {
        date_time_record r;
        r.day = c.d;
        r.month = c.m;
        r.year = c.y;
        validDate(r);
        EXPECT_EQ(r.day, c.dOut) << c.label;
        EXPECT_EQ(r.month, c.mOut) << c.label;
        EXPECT_EQ(r.year, c.y) << c.label;
    }
}

TEST_F(DateTime, MonthLengthsDayOfYearAndAstronomicDay)
{
    // getMonthDays takes February as 29 whatever the year. Months 0 and 13 give 0.
    const unsigned short lengths[14] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};
    for (unsigned short m = 0; m < 14; ++m)
        EXPECT_EQ(getMonthDays(m), lengths[m]) << "month " << m;

    // The astronomic day counts from 21 December as day 0 and wraps at the year's length. For 1
    // March 2019: day of year 60, plus 10, gives 70. For 20 December 2019: 354 + 10 = 364. For 31
    // December 2020: 366 + 10 = 376, minus 366, gives 10. Month 0 adds no days before the day.
    struct { unsigned short d, m, y, dayOfYear, astronomic; } cases[] = {
        {1, 3, 2020, 61, 71},   {1, 3, 2019, 60, 70},  {1, 1, 2019, 1, 11},   {31, 12, 2019, 365, 10},
        {31, 12, 2020, 366, 10}, {21, 12, 2019, 355, 0}, {22, 12, 2019, 356, 1}, {20, 12, 2019, 354, 364},
        {15, 0, 2019, 15, 25},
    };
    for (const auto& c : cases) {
        date_time_record r;
        r.day = c.d;
        r.month = c.m;
        r.year = c.y;
        EXPECT_EQ(getDayOfYear(c.d, c.m, c.y), c.dayOfYear) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(getDayOfYear(r), c.dayOfYear) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(getAstronomicDay(c.d, c.m, c.y), c.astronomic) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(getAstronomicDay(r), c.astronomic) << c.y << '-' << c.m << '-' << c.d;
    }
}

TEST_F(DateTime, MonthNamesAndNumbers)
{
    // A month name in full and as its three-letter form both map back to the month number.
    const char* names[12] = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
    for (unsigned short m = 1; m <= 12; ++m) {
        EXPECT_EQ(getMonthName(m, false), names[m - 1]);
        EXPECT_EQ(getMonthName(m, true), std::string(names[m - 1], 3));
        EXPECT_EQ(getMonthNumber(getMonthName(m, false)), m);
        EXPECT_EQ(getMonthNumber(getMonthName(m, true)), m);
    }
    EXPECT_EQ(getMonthName(0, false), "");
    EXPECT_EQ(getMonthName(13, true), "");

    // getMonthNumber matches the first three letters, ignoring case, so "Sept" and even "decimal"
    // are found. A text shorter than three letters, such as "ma", gives 0.
    struct { const char* text; unsigned short expected; } cases[] = {
        {"MARCH", 3}, {"mar", 3}, {"Sept", 9}, {"decimal", 12}, {"may", 5}, {"xyz", 0}, {"ma", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getMonthNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(DateTime, HourFormat)
{
    // Fractional hours to hours and minutes, with the minutes cut, not rounded: 23.99 h gives 59.4
    // min, shown as 23:59. The hour is not wrapped at 24, so 100.25 gives "100:15". A value that
    // is not finite gives an empty text.
    struct { double hours; const char* expected; } cases[] = {
        {7.5, "07:30"}, {0.0, "00:00"}, {12.0, "12:00"}, {23.99, "23:59"}, {24.0, "24:00"},
        {100.25, "100:15"}, {0.999, "00:59"}, {16.75, "16:45"},
        {std::nan(""), ""}, {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hourFormat(c.hours), c.expected) << c.hours;
}

TEST_F(DateTime, IsoAndEightDigitTexts)
{
    // ISO and eight-digit texts. The ISO year is zero-filled to four digits. A year past 9999
    // simply makes the eight-digit text longer: 12345-11-30 gives nine digits.
    const unsigned long long march5 = noonValue(2019, 3, 5);
    EXPECT_EQ(julianToISO(march5), "2019-03-05");
    EXPECT_EQ(julianToYYYYMMDD(march5), "20190305");
    // Year 999 gets a leading zero in the ISO text: "0999".
    EXPECT_EQ(julianToISO(noonValue(999, 1, 2)), "0999-01-02");
    // Year 12345 makes the eight-digit form nine digits long: "123451130".
    EXPECT_EQ(julianToYYYYMMDD(noonValue(12345, 11, 30)), "123451130");

    setUseTime(true);
    EXPECT_EQ(julianToISO(march5), "2019-03-05 12:00:00");
    EXPECT_EQ(julianToYYYYMMDD(march5), "20190305");
    EXPECT_EQ(julianToISO(dateToJulian(2019, 3, 5, 9, 5, 7)), "2019-03-05 09:05:07");
    // A fractional second is written as is, without a leading zero: 7.5 rather than 07.5. A whole
    // second keeps two digits.
    EXPECT_EQ(julianToISO(dateToJulian(2019, 3, 5, 9, 5, 7.5)), "2019-03-05 09:05:7.5");
    // Only the separator between date and time follows the settings.
    setDateSeparator('/');
    setTimeSeparator('.');
    setDateTimeSeparator('T');
    EXPECT_EQ(julianToISO(march5), "2019-03-05T12:00:00");
    // An unset (NUL) separator is left out rather than written into the text.
    setDateTimeSeparator('\0');
    EXPECT_EQ(julianToISO(march5), "2019-03-0512:00:00");
}

// A program-wide locale with a decimal comma must not reach the stored
// texts: the seconds keep their point.
TEST_F(DateTime, SecondsKeepTheDecimalPointUnderAnyLocale)
{
    setUseTime(true);
    // The value is built before the locale changes. The texts are made inside the scope and
    // compared after it, once the locale is set back.
    const unsigned long long value = dateToJulian(2019, 3, 5, 9, 5, 7.5);
    std::string iso, formatted;
    {
        // Holds a program-wide locale with a decimal comma while the two texts are made.
        vek_test::GlobalLocale continental;
        iso = julianToISO(value);
        formatted = formatJulianDate(value);
    }
    EXPECT_EQ(iso, "2019-03-05 09:05:7.5");
    EXPECT_EQ(formatted, "2019-03-05 09:05:7.5");
}

TEST_F(DateTime, FormatJulianDateInEveryOrderAndMonthStyle)
{
    const unsigned long long march5 = noonValue(2019, 3, 5);
    // Each case gives an order, a month style and a date separator. The year-first order always
    // writes month numbers. An unknown order falls back to year-month-day, and an unknown month
    // style to the number. A NUL separator is left out, so 03, 05 and 2019 run together.
    struct { DATE_FORMAT order; MONTH_FORMAT style; char sep; const char* expected; } cases[] = {
        {DAY_MONTH_YEAR, MONTH_ABBREVIATED, '.', "05.Mar.2019"},
        {DAY_MONTH_YEAR, MONTH_FULL_NAME, ' ', "05 March 2019"},
        {DAY_MONTH_YEAR, MONTH_NUMBER, '-', "05-03-2019"},
        {MONTH_DAY_YEAR, MONTH_FULL_NAME, '/', "March/05/2019"},
        {MONTH_DAY_YEAR, MONTH_ABBREVIATED, '-', "Mar-05-2019"},
        {MONTH_DAY_YEAR, MONTH_NUMBER, '/', "03/05/2019"},
        {YEAR_MONTH_DAY, MONTH_FULL_NAME, '/', "2019/03/05"},  // month style unused in this order
        {YEAR_MONTH_DAY, MONTH_ABBREVIATED, '.', "2019.03.05"},
        {YEAR_MONTH_DAY, MONTH_NUMBER, '-', "2019-03-05"},
        {static_cast<DATE_FORMAT>(7), MONTH_FULL_NAME, '-', "2019-03-05"},
        {DAY_MONTH_YEAR, static_cast<MONTH_FORMAT>(9), '.', "05.03.2019"},
        {MONTH_DAY_YEAR, MONTH_NUMBER, '\0', "03052019"},
    };
    for (bool timeFlag : {false, true}) {
        setUseTime(timeFlag);
        for (const auto& c : cases) {
            // The set's own time flag is never consulted: it is the opposite here.
            const date_time_set set{c.order, c.style, c.sep, '_', '.', !timeFlag};
            // The time part uses the set's own '_' and '.' separators. The value is the noon
            // value, so the time reads 12.00.00.
            const std::string expected = std::string(c.expected) + (timeFlag ? "_12.00.00" : "");
            EXPECT_EQ(formatJulianDate(march5, set), expected) << c.expected << " time " << timeFlag;
        }
    }

    // The one-argument form uses the process-wide settings.
    setDateTimeFormat(DAY_MONTH_YEAR, MONTH_ABBREVIATED, ' ', 'T', ':', true);
    // 18:05 with the time flag on, in day-month-year order with an abbreviated month, a space
    // between the parts and 'T' before the time.
    EXPECT_EQ(formatJulianDate(dateToJulian(2019, 12, 24, 18, 5, 0)), "24 Dec 2019T18:05:00");
    setUseTime(false);
    EXPECT_EQ(formatJulianDate(march5), "05 Mar 2019");
}

TEST_F(DateTime, DateToIsoRearrangesDatesInTheGlobalOrder)
{
    // dateToISO splits the text at its separators and reads the parts in the global order. A month
    // name becomes its two-digit number, but numbers are copied as typed: "5 march 2019" gives
    // "2019-03-5". An unknown name gives "00". Fewer than three date parts give an empty text. The
    // time parts are kept only with the time flag on, and only as many as the text has.
    struct { DATE_FORMAT order; bool timeFlag; const char* text; const char* expected; } cases[] = {
        {DAY_MONTH_YEAR, false, "05.03.2019", "2019-03-05"},
        {DAY_MONTH_YEAR, false, "5/3/2019", "2019-3-5"},  // parts are not zero-filled
        {DAY_MONTH_YEAR, false, "05-Mar-2019", "2019-03-05"},
        {DAY_MONTH_YEAR, false, "5 march 2019", "2019-03-5"},
        {DAY_MONTH_YEAR, false, "05-Foo-2019", "2019-00-05"},
        {MONTH_DAY_YEAR, false, "03/05/2019", "2019-03-05"},
        {MONTH_DAY_YEAR, false, "Dec,24,2019", "2019-12-24"},
        // The year-first order is read like day-month-year.
        {YEAR_MONTH_DAY, false, "2019-03-05", "05-03-2019"},
        {DAY_MONTH_YEAR, false, "05.03", ""},
        {DAY_MONTH_YEAR, false, "", ""},
        {DAY_MONTH_YEAR, false, "05.03.2019 14:30:15", "2019-03-05"},
        {DAY_MONTH_YEAR, true, "05.03.2019 14:30:15", "2019-03-05 14:30:15"},
        {DAY_MONTH_YEAR, true, "05.03.2019 14:30", "2019-03-05 14:30"},
        {DAY_MONTH_YEAR, true, "05.03.2019 14", "2019-03-05 14"},
        {DAY_MONTH_YEAR, true, "05.03.2019", "2019-03-05"},
    };
    for (const auto& c : cases) {
        setDateFormat(c.order);
        setUseTime(c.timeFlag);
        EXPECT_EQ(dateToISO(c.text), c.expected) << '"' << c.text << '"';
    }
    // The global separators are used.
    setDateFormat(DAY_MONTH_YEAR);
    setUseTime(true);
    setDateSeparator('/');
    setDateTimeSeparator('T');
    setTimeSeparator('.');
    // The date separator, the date-time separator and the time separator are all taken from the
    // global settings.
    EXPECT_EQ(dateToISO("05.03.2019 14:30:15"), "2019/03/05T14.30.15");
}

TEST_F(DateTime, SettingsAreStoredAndDefaulted)
{
    // Each setter stores its value, and the full set read back holds them all.
    setDateTimeFormat(DAY_MONTH_YEAR, MONTH_FULL_NAME, '.', 'T', '-', false);
    EXPECT_EQ(getDateFormat(), DAY_MONTH_YEAR);
    EXPECT_EQ(getMonthFormat(), MONTH_FULL_NAME);
    EXPECT_EQ(getDateSeparator(), '.');
    EXPECT_EQ(getDateTimeSeparator(), 'T');
    EXPECT_EQ(getTimeSeparator(), '-');
    EXPECT_FALSE(isUseTime());
    setDateFormat(MONTH_DAY_YEAR);
    setMonthFormat(MONTH_ABBREVIATED);
    setDateSeparator('/');
    setDateTimeSeparator(' ');
    setTimeSeparator(':');
    setUseTime(true);
    const date_time_set set = getDateTimeFormat();
    EXPECT_EQ(set.dateFormat, MONTH_DAY_YEAR);
    EXPECT_EQ(set.monthFormat, MONTH_ABBREVIATED);
    EXPECT_EQ(set.dateSeparator, '/');
    EXPECT_EQ(set.dateTimeSeparator, ' ');
    EXPECT_EQ(set.timeSeparator, ':');
    EXPECT_TRUE(set.useTime);

    // The defaults: year-month-day, month numbers, '-', ' ', ':' and the time flag on.
    defaultDateTimeFormat();
    const date_time_set d = getDateTimeFormat();
    EXPECT_EQ(d.dateFormat, YEAR_MONTH_DAY);
    EXPECT_EQ(d.monthFormat, MONTH_NUMBER);
    EXPECT_EQ(d.dateSeparator, '-');
    EXPECT_EQ(d.dateTimeSeparator, ' ');
    EXPECT_EQ(d.timeSeparator, ':');
    EXPECT_TRUE(d.useTime);

    // resetDateTime clears the date fields and sets the time to 12:00:00, whatever the record held
    // before.
    date_time_record r;
    r.day = 5;
    r.hour = 3;
    r.second = 4.5;
    resetDateTime(r);
    EXPECT_EQ(r.day, 0);
    EXPECT_EQ(r.month, 0);
    EXPECT_EQ(r.year, 0);
    EXPECT_EQ(r.hour, 12);
    EXPECT_EQ(r.minute, 0);
    EXPECT_EQ(r.second, 0.0);
}

// "Today" under a pinned clock and a pinned time zone.
class Today : public DateTime {
protected:
    // TZ is an environment variable shared by the whole process. The fixture records whether it
    // was set, and its text, so TearDown can put it back or remove it.
    void SetUp() override
    {
        DateTime::SetUp();
        const char* tz = std::getenv("TZ");
        hadTz = tz != nullptr;
        if (hadTz)
            savedTz = tz;
    }
    void TearDown() override
    {
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        // tzset makes the C library read TZ again. Without it, the restored zone would not take
        // effect for later tests.
        tzset();
        DateTime::TearDown();
    }
    // POSIX TZ strings: "UTC0" is zero offset. "XYZ-10" is ten hours east, because POSIX writes
    // the offset with the sign inverted.
    static void useZone(const char* tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }
    bool hadTz = false;
    std::string savedTz;
};

// The time the pinned clock returns. Tests change it after installing the clock, and the next
// reading of today sees the new value.
std::time_t pinned = 0;
std::time_t pinnedClock() { return pinned; }

// A UTC time as seconds since the Unix epoch, built through chrono's civil calendar.
std::time_t utc(int y, unsigned m, unsigned d, int h, int min, int s)
{
    const auto t = chr::sys_days{chr::year{y} / chr::month{m} / chr::day{d}} + chr::hours{h} + chr::minutes{min} +
                   chr::seconds{s};
    return static_cast<std::time_t>(t.time_since_epoch().count());
}

// 09:15:30 UTC on 5 March, read in zone UTC0: getToday gives the local date and time fields.
TEST_F(Today, MorningIsTheCivilDayAlsoWithTheTimeFlagOn)
{
    useZone("UTC0");
    setTodayClock(pinnedClock);
    pinned = utc(2019, 3, 5, 9, 15, 30);

    date_time_record r;
    getToday(r);
    EXPECT_EQ(r.day, 5);
    EXPECT_EQ(r.month, 3);
    EXPECT_EQ(r.year, 2019);
    EXPECT_EQ(r.hour, 9);
    EXPECT_EQ(r.minute, 15);
    EXPECT_EQ(r.second, 30.0);

    // The day number of 5 March. The date value of that day at noon is this number times MS.
    const Date march5 = static_cast<Date>(civilDayNumber(2019, 3, 5));
    for (bool timeFlag : {false, true}) {
        setUseTime(timeFlag);
        EXPECT_EQ(getTodayDayNumber(), march5) << "time " << timeFlag;
    }
    // Why the day number has its own function: the morning's date value with
    // the time lies before the noon that starts the Julian day.
    setUseTime(true);
    // 09:15:30 is 2 h 44 min 30 s before noon. Integer division of the value by MS therefore gives
    // the day number of 4 March.
    EXPECT_EQ(dateToJulian(r) / MS, march5 - 1);

    setUseTime(false);
    EXPECT_EQ(getTodayAsISO(), "2019-03-05");
    setUseTime(true);
    EXPECT_EQ(getTodayAsISO(), "2019-03-05 09:15:30");

    // The day number follows the civil date up to its last second. It changes at midnight, not at
    // the noon that starts a Julian day.
    pinned = utc(2019, 3, 5, 23, 59, 59);
    EXPECT_EQ(getTodayDayNumber(), march5);
    pinned = utc(2019, 3, 6, 0, 0, 0);
    EXPECT_EQ(getTodayDayNumber(), march5 + 1);
}

// The same UTC instant gives another day in a zone ten hours east. Both the ISO text and the day
// number follow the local zone.
TEST_F(Today, FollowsTheLocalTimeZone)
{
    setTodayClock(pinnedClock);
    pinned = utc(2019, 3, 4, 20, 0, 0);
    useZone("XYZ-10");  // ten hours east of UTC: already 5 March, 06:00
    setUseTime(true);
    EXPECT_EQ(getTodayAsISO(), "2019-03-05 06:00:00");
    // 20:00 UTC on 4 March plus ten hours is 06:00 on 5 March, so the day number is that of 5
    // March.
    EXPECT_EQ(getTodayDayNumber(), static_cast<Date>(civilDayNumber(2019, 3, 5)));
    useZone("UTC0");
    EXPECT_EQ(getTodayAsISO(), "2019-03-04 20:00:00");
    EXPECT_EQ(getTodayDayNumber(), static_cast<Date>(civilDayNumber(2019, 3, 4)));
}

// The pinned clock reads 2001. A day within one of the system clock's day therefore shows that
// nullptr brought back the system time.
TEST_F(Today, SystemClockIsRestored)
{
    useZone("UTC0");
    setTodayClock(pinnedClock);
    pinned = utc(2001, 1, 1, 0, 0, 0);
    setTodayClock(nullptr);
    // Today's day number from the system clock in UTC. It matches the library's local day here
    // only because the zone is UTC0.
    const auto now = chr::floor<chr::days>(chr::system_clock::now()).time_since_epoch().count() + kUnixEpochDayNumber;
    const long long today = getTodayDayNumber();
    EXPECT_GE(today, now);
    EXPECT_LE(today, now + 1);  // midnight may pass between the two readings
}

// Header constants: the blank date text and the bracket strings.
TEST(DateHeader, ConstantsAndSpans)
{
    EXPECT_EQ(BLANK_DATE_STR, "");
    EXPECT_EQ(BRACKET, "()");
    EXPECT_EQ(CURLY_BRACKET, "{}");
    EXPECT_EQ(SQUARE_BRACKET, "[]");
    // The bracket string decides whether the ends count. With square brackets the start 2458548 is
    // inside; with round ones it is not.
    const DateSpan span(2458548, 2458550);
    EXPECT_TRUE(span.isInRange(2458548, SQUARE_BRACKET));
    EXPECT_FALSE(span.isInRange(2458548, BRACKET));
    // The numeric values of two interval constants are pinned, so renumbering the enumeration
    // fails here.
    EXPECT_EQ(static_cast<unsigned>(INTERVAL_FIVE_YEAR), 7u);
    EXPECT_EQ(static_cast<unsigned>(INTERVAL_ANNUAL), 5u);
}

} // namespace
