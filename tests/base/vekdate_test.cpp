// Estimated dates as text under each accuracy and range, in the default and
// in other date formats; durations in their units; the age error ratios.
#include "base/vekdate.h"

#include "base_test_support.h"
#include "frame_test_support.h"

#include <cmath>
#include <limits>

using namespace vek;
using base_test::day;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The formatter takes milliseconds, so the day index from day() is multiplied by MS_PER_DAY.
unsigned long long value(const std::string& iso)
{
    return static_cast<unsigned long long>(day(iso)) * jx_lib::MS_PER_DAY;
}

jx_lib::date_time_set isoFormat()
{
    jx_lib::date_time_set format;
    format.dateFormat = jx_lib::YEAR_MONTH_DAY;
    format.monthFormat = jx_lib::MONTH_NUMBER;
    format.dateSeparator = '-';
    return format;
}

} // namespace

// A '~' marks dates known to the day, week, month or year, and a '+' marks a range. A range of
// 1–29 days keeps the day, 30–364 keeps the month, and 366 or more keeps only the year. A range of
// 0 or exactly 365 prints like an accurate date. Years below 1000 are padded with spaces to four
// columns.
TEST(EstimatedDate, ShowsOnlyTheKnownPartWithItsMark)
{
    struct Case {
        const char* label;
        const char* date;
        DATE_ACCURACY accuracy;
        unsigned long range;
        const char* expected;
    };
    const Case cases[] = {
        {"accurate", "1995-03-12", ACCURACY_ACCURATE, 0, "1995-03-12"},
        {"to the day", "1995-03-12", ACCURACY_DAY, 0, "~1995-03-12"},
        {"to the week", "1995-03-12", ACCURACY_WEEK, 0, "~1995-03-12"},
        {"to the month", "1995-03-12", ACCURACY_MONTH, 0, "~March-1995"},
        {"to the year", "1995-03-12", ACCURACY_YEAR, 0, "~1995"},
        {"range 0 is exact", "1995-03-12", ACCURACY_RANGE, 0, "1995-03-12"},
        {"range 1", "1995-03-12", ACCURACY_RANGE, 1, "+1995-03-12"},
        {"range 29", "1995-03-12", ACCURACY_RANGE, 29, "+1995-03-12"},
        {"range 30", "1995-03-12", ACCURACY_RANGE, 30, "+March-1995"},
        {"range 364", "1995-03-12", ACCURACY_RANGE, 364, "+March-1995"},
        {"range 365 is exact", "1995-03-12", ACCURACY_RANGE, 365, "1995-03-12"},
        {"range 366", "1995-03-12", ACCURACY_RANGE, 366, "+1995"},
        {"unknown", "1995-03-12", ACCURACY_UNKNOWN, 40, "unknown"},
        {"all dates", "1995-03-12", ACCURACY_ALL, 0, "unknown"},
        {"out of range", "1995-03-12", static_cast<DATE_ACCURACY>(-1), 0, "unknown"},
        {"small year by month", "0987-11-02", ACCURACY_MONTH, 0, "~November- 987"},
        {"small year by year", "0087-11-02", ACCURACY_YEAR, 0, "~  87"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatEstDate(value(c.date), c.accuracy, c.range, isoFormat()), c.expected) << c.label;
    // A date value of 0 gives empty text, whatever the accuracy and range.
    for (DATE_ACCURACY a : {ACCURACY_ACCURATE, ACCURACY_MONTH, ACCURACY_RANGE, ACCURACY_UNKNOWN})
        EXPECT_EQ(formatEstDate(0, a, 100, isoFormat()), "") << a;
}

// A format passed as an argument is used as given, and a '\0' separator leaves the separator out.
// Without that argument, the format set by setDateTimeFormat is used.
TEST(EstimatedDate, FollowsTheFormatGivenOrTheProcessWideOne)
{
    frame_test::PinnedToday keepFormat;
    jx_lib::date_time_set format;
    format.dateFormat = jx_lib::DAY_MONTH_YEAR;
    format.monthFormat = jx_lib::MONTH_NUMBER;
    format.dateSeparator = '/';
    EXPECT_EQ(formatEstDate(value("1995-03-12"), ACCURACY_DAY, 0, format), "~12/03/1995");
    EXPECT_EQ(formatEstDate(value("1995-03-12"), ACCURACY_MONTH, 0, format), "~March/1995");
    format.dateSeparator = '\0';
    EXPECT_EQ(formatEstDate(value("1995-03-12"), ACCURACY_MONTH, 0, format), "~March1995");

    jx_lib::setDateTimeFormat(jx_lib::YEAR_MONTH_DAY, jx_lib::MONTH_NUMBER, '.', ' ', ':', false);
    EXPECT_EQ(formatEstDate(value("1995-03-12"), ACCURACY_ACCURATE, 0), "1995.03.12");
    EXPECT_EQ(formatEstDate(value("1995-03-12"), ACCURACY_RANGE, 100), "+March.1995");
}

// The thresholds are 7 days to a week, 30.6001 to a month and 365.25 to a year. So 30.6 days stays
// in weeks as 4.37, printed 4.4, while 365.2 days stays in months as 11.93. NaN passes every test
// and is shown in years.
TEST(Durations, TakeTheLargestUnitThatFits)
{
    struct Case {
        double days;
        const char* expected;
    };
    const Case cases[] = {
        {3, "3.0 days"},          {-10, "-10.0 days"},        {6.99, "7.0 days"},
        {7, "1.0 weeks"},         {14, "2.0 weeks"},          {30.6, "4.4 weeks"},
        {30.6001, "1.0 months"},  {2 * 30.6001, "2.0 months"}, {365.2, "11.9 months"},
        {365.25, "1.0 years"},    {730.5, "2.0 years"},        {kNaN, "nan years"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertDays(c.days), c.expected) << c.days;
}

// For an age of 100 days the ratio is the accuracy's span in days over the age: 1 day gives 0.01,
// 7 gives 0.07, 30.6001 gives 0.306001 and 365.25 gives 3.6525. Accurate, range and unknown dates
// all give 1.
TEST(AgeError, IsTheDateUncertaintyOverTheAge)
{
    struct Case {
        DATE_ACCURACY accuracy;
        double expected;
    };
    const Case cases[] = {
        {ACCURACY_ACCURATE, 1},  {ACCURACY_DAY, 0.01},        {ACCURACY_WEEK, 0.07},
        {ACCURACY_MONTH, 0.306001}, {ACCURACY_YEAR, 3.6525}, {ACCURACY_RANGE, 1},
        {ACCURACY_UNKNOWN, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ageError(100, c.accuracy), c.expected) << c.accuracy;
}
