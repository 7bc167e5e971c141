// Estimated dates and durations in words: the known part of an estimated
// date with its mark, and a number of days in the largest fitting unit.
#include "base/vekdate.h"

#include "udf/jx_strings.h"

#include <cmath>
#include <iomanip>

namespace vek {

namespace {

// A date range in days read as the accuracy it amounts to; a range of 0 or
// of exactly 365 days counts as exact, as the studbook format has it.
DATE_ACCURACY rangeAccuracy(unsigned long range)
{
    if (range >= 1 && range <= 29)
        return ACCURACY_DAY;
    if (range >= 30 && range <= 364)
        return ACCURACY_MONTH;
    if (range > 365)
        return ACCURACY_YEAR;
    return ACCURACY_ACCURATE;
}

std::string yearField(unsigned short year)
{
    jx_lib::TextStream out;
    out << std::setw(4) << std::right << year;
    return out.str();
}

} // namespace

std::string formatEstDate(unsigned long long value, DATE_ACCURACY accuracy, unsigned long range,
                          jx_lib::date_time_set format)
{
    if (value == 0)
        return jx_lib::BLANK_DATE_STR;
    const jx_lib::date_time_record date = jx_lib::julianToDate(value);
    std::string mark = "~";
    if (accuracy == ACCURACY_RANGE) {
        accuracy = rangeAccuracy(range);
        mark = "+";
    }
    switch (accuracy) {
    case ACCURACY_ACCURATE:
        return jx_lib::formatJulianDate(value, format);
    case ACCURACY_DAY:
    // A week has no calendar name of its own; the day stands for it.
    case ACCURACY_WEEK:
        return mark + jx_lib::formatJulianDate(value, format);
    case ACCURACY_MONTH: {
        std::string text = mark + jx_lib::getMonthName(date.month, false);
        if (format.dateSeparator != '\0')
            text += format.dateSeparator;
        return text + yearField(date.year);
    }
    case ACCURACY_YEAR:
        return mark + yearField(date.year);
    default:
        return "unknown";
    }
}

std::string formatEstDate(unsigned long long value, DATE_ACCURACY accuracy, unsigned long range)
{
    return formatEstDate(value, accuracy, range, jx_lib::getDateTimeFormat());
}

std::string convertDays(double days)
{
    if (days < kDaysPerWeek)
        return jx_lib::realToString(days, 1) + " days";
    if (days < kDaysPerMonth)
        return jx_lib::realToString(days / kDaysPerWeek, 1) + " weeks";
    if (days < kDaysPerYear)
        return jx_lib::realToString(days / kDaysPerMonth, 1) + " months";
    return jx_lib::realToString(days / kDaysPerYear, 1) + " years";
}

double ageError(double x, DATE_ACCURACY accuracy)
{
    switch (accuracy) {
    case ACCURACY_DAY:
        return 1.0 / x;
    case ACCURACY_WEEK:
        return kDaysPerWeek / x;
    case ACCURACY_MONTH:
        return kDaysPerMonth / x;
    case ACCURACY_YEAR:
        return kDaysPerYear / x;
    default:
        return 1.0;
    }
}

std::string isoDay(std::uint32_t day)
{
    return jx_lib::julianToISO(dateValue(day));
}

} // namespace vek
