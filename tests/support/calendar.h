// An independent calendar for the date tests: day numbers and noon date
// values counted through std::chrono's civil calendar, never through the
// foundation's own conversion, so each checks the other.
#pragma once

#include <chrono>

namespace vek_test {

// Julian Day Number of 1970-01-01, the epoch of std::chrono::sys_days.
constexpr long long kUnixEpochDayNumber = 2440588;

// Julian Day Number of a proleptic Gregorian date (year, month, day, as
// std::chrono and dateToJulian take them).
inline long long civilDayNumber(int year, unsigned month, unsigned day)
{
    const std::chrono::sys_days days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    return days.time_since_epoch().count() + kUnixEpochDayNumber;
}

// The date value of noon of that date: its day number in milliseconds.
inline unsigned long long noonValue(int year, unsigned month, unsigned day)
{
    return static_cast<unsigned long long>(civilDayNumber(year, month, day)) * 86400000ULL;
}

} // namespace vek_test
