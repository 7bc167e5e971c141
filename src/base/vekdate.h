// Estimated dates and durations in words. A studbook date carries how
// exactly it is known; these functions print only the known part of it,
// marked as an estimate, and turn a number of days into a readable span.
//
// Accuracy in short: 0 the date is exact; 1, 2, 3, 4 it is known to the day,
// week, month or year ("~" marks the estimate); 5 it lies in a range of days
// (`move_data::range`), printed as the accuracy that range amounts to with
// "+" as the mark; 6 and above nothing is known.
#pragma once

#include "base/vekglobal.h"
#include "udf/jx_datetime.h"

#include <cstdint>
#include <string>

namespace vek {

inline constexpr double kDaysPerWeek = 7.0;
inline constexpr double kDaysPerMonth = 30.6001;
inline constexpr double kDaysPerYear = 365.25;

// The known part of a date value (day number times MS_PER_DAY) in the
// format: the full date when exact; "~" and the full date to the day or
// week; "~" and "March" + date separator + year (4 wide, right-aligned) to
// the month; "~" and the year to the year; "unknown" otherwise. A range
// (accuracy 5) of 1-29 days prints as to the day, 30-364 to the month, above
// 365 to the year, each with "+"; a range of 0 or 365 as exact. The empty
// text for the value 0.
std::string formatEstDate(unsigned long long value, DATE_ACCURACY accuracy, unsigned long range,
                          jx_lib::date_time_set format);
// The same in the process-wide date format.
std::string formatEstDate(unsigned long long value, DATE_ACCURACY accuracy, unsigned long range);

// Days as "3.0 days", "2.0 weeks", "2.0 months" or "2.0 years" (one
// decimal): weeks from 7 days, months from 30.6001, years from 365.25 days
// and for NaN; a negative number stays in days.
std::string convertDays(double days);

// The share of an age x (days) that a date of that accuracy may be off:
// 1/x, 7/x, 30.6001/x, 365.25/x for day, week, month, year; 1 otherwise.
double ageError(double x, DATE_ACCURACY accuracy);

// The foundation date value of a day number; 0 stays 0 (no date).
inline jx_lib::DateValue dateValue(std::uint32_t day)
{
    return day * jx_lib::MS_PER_DAY;
}

// The calendar year of a day number.
inline int yearOf(std::uint32_t day)
{
    return jx_lib::julianToDate(dateValue(day)).year;
}

// The ISO text of a day number (jx_lib::julianToISO: with the time when the
// time flag is on); "" for day 0.
std::string isoDay(std::uint32_t day);

// Whether a date known to `accuracy` is exact enough for a view that takes
// dates known to `accepted` or better (a smaller accuracy is a better one).
inline bool accurateEnough(DATE_ACCURACY accuracy, DATE_ACCURACY accepted)
{
    return accuracy <= accepted;
}

} // namespace vek
