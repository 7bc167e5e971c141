// Where the census points of a census-type analysis fall: how many the
// view's period holds, and the census dates themselves, stepped from the
// view's start date by its census interval.
//
// Design of the census dates. Every interval starts on the day the previous
// one ended, so the intervals tile the period without gap or overlap. Month
// and year steps work on a calendar date that keeps the census day (and, for
// yearly steps, the census month) as set; only a copy of it is brought into
// the calendar to give a day number. So a census day of 31 falls on 30 April
// or 28 February and still on 31 May after them, and an annual census on 29
// February falls on 28 February in common years and on 29 February again in
// leap years: the census dates never drift to the shortest month's day.
//
// The number of points is an upper bound for the period: the month-based
// intervals divide by the mean Gregorian month, so a long period is never
// cut before its end by a count that assumed longer months. maxPoints caps
// the count; a census it cuts says so.
#include "demography/vekcensus.h"

#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>

namespace vek {
namespace {

constexpr double kMeanMonth = 365.2425 / 12.0;  // days of the mean Gregorian month
constexpr double kMeanYear = 365.25;            // days of the year the yearly counts divide by

// The day number of a calendar date, brought into the calendar on a copy so
// the caller's census day survives a short month.
std::uint32_t dayNumber(jx_lib::date_time_record date)
{
    jx_lib::validDate(date);
    return static_cast<std::uint32_t>(jx_lib::dateToJulian(date) / jx_lib::MS_PER_DAY);
}

void advanceMonths(jx_lib::date_time_record& date, unsigned months)
{
    const unsigned month = std::max<unsigned>(date.month, 1) - 1 + months;
    date.year = static_cast<unsigned short>(date.year + month / 12);
    date.month = static_cast<unsigned short>(month % 12 + 1);
}

std::uint64_t whole(double value)
{
    return static_cast<std::uint64_t>(std::trunc(value));
}

} // namespace

CensusType::CensusType()
{
    title = "Census-type analyses";
    reportName = "census_type";
    defaultSet();
    reportWriter.groupName = "Census date";
    reportWriter.styleSheet = "census.xsl";
    pointCount = 0;
    records = 0;
    maxPoints = 1460;
}

CensusType::~CensusType() = default;

void CensusType::defaultSet()
{
    censusDay = static_cast<std::uint16_t>(View.censusDay);
    censusMonth = static_cast<std::uint16_t>(View.censusMonth);
    trimEmpty = false;
    maxPoints = 365;
}

bool CensusType::initialize()
{
    if (initialized)
        return true;
    if (!Analysis::initialize())
        return false;
    if (pointCount == 0) {
        computeCensusPoints();
        if (pointCount == 0)
            return !vekError("No census points defined");
    }
    // The count is only a bound; reserving it whole could ask for a huge
    // block when the cap is lifted.
    censusPoints.reserve(std::min<std::uint32_t>(pointCount, 4096));
    if (!createCensusDates())
        return false;
    initialized = true;
    return true;
}

std::uint32_t CensusType::computeCensusPoints()
{
    const std::uint32_t span = View.endDate - View.startDate;
    const std::uint64_t months = whole(span / kMeanMonth);
    const std::uint64_t years = whole(span / kMeanYear);
    std::uint64_t n = 0;
    switch (View.censusInterval) {
    case jx_lib::INTERVAL_DAY: n = span; break;
    case jx_lib::INTERVAL_WEEK: n = whole(span / 7.0); break;
    case jx_lib::INTERVAL_MONTH: n = months; break;
    case jx_lib::INTERVAL_QUARTER: n = months / 3; break;
    case jx_lib::INTERVAL_BIANNUAL: n = months / 6; break;
    case jx_lib::INTERVAL_ANNUAL: n = years; break;
    case jx_lib::INTERVAL_BIENNIAL: n = years / 2; break;
    case jx_lib::INTERVAL_FIVE_YEAR: n = years / 5; break;
    }
    const std::uint64_t cap = static_cast<std::uint32_t>(maxPoints);
    capped_ = n + 1 > cap;
    pointCount = static_cast<std::uint32_t>(capped_ ? cap : n + 1);
    return pointCount;
}

void CensusType::addMonths(census_result& w, std::uint16_t n)
{
    jx_lib::date_time_record date = jx_lib::julianToDate(w.end * jx_lib::MS_PER_DAY);
    date.day = censusDay;
    // Only the first census date can lie before the period's start.
    if (dayNumber(date) < View.startDate)
        advanceMonths(date, 1);
    w.start = dayNumber(date);
    advanceMonths(date, n);
    w.end = dayNumber(date);
}

void CensusType::addYears(census_result& w, std::uint16_t n)
{
    jx_lib::date_time_record date = jx_lib::julianToDate(w.end * jx_lib::MS_PER_DAY);
    date.day = censusDay;
    date.month = censusMonth;
    if (dayNumber(date) < View.startDate)
        date.year = static_cast<unsigned short>(date.year + 1);
    w.start = dayNumber(date);
    date.year = static_cast<unsigned short>(date.year + n);
    w.end = dayNumber(date);
}

bool CensusType::nextInterval(census_result& w)
{
    switch (View.censusInterval) {
    case jx_lib::INTERVAL_DAY:
        w.start = w.end;
        w.end = w.end + 1;
        return true;
    case jx_lib::INTERVAL_WEEK:
        w.start = w.end;
        w.end = w.end + 7;
        return true;
    case jx_lib::INTERVAL_MONTH: addMonths(w, 1); return true;
    case jx_lib::INTERVAL_QUARTER: addMonths(w, 3); return true;
    case jx_lib::INTERVAL_BIANNUAL: addMonths(w, 6); return true;
    case jx_lib::INTERVAL_ANNUAL: addYears(w, 1); return true;
    case jx_lib::INTERVAL_BIENNIAL: addYears(w, 2); return true;
    case jx_lib::INTERVAL_FIVE_YEAR: addYears(w, 5); return true;
    }
    return false;
}

bool CensusType::createCensusDates()
{
    if (pointCount == 0)
        return false;
    censusPoints.clear();
    census_result w;
    w.end = View.startDate;
    for (;;) {
        if (!nextInterval(w))
            return false;
        // An end that does not move forward (a date beyond the calendar, a
        // day number that wrapped) ends the census like the period's end.
        if (w.end <= w.start || w.end > View.endDate)
            break;
        censusPoints.push_back(w);
        if (censusPoints.size() == pointCount) {
            warnIfCut(w);
            break;
        }
    }
    pointCount = static_cast<std::uint32_t>(censusPoints.size());
    return true;
}

void CensusType::warnIfCut(census_result w)
{
    if (!capped_ || !nextInterval(w) || w.end <= w.start || w.end > View.endDate)
        return;
    jx_lib::message("Warning: the census stops at its limit of " + std::to_string(pointCount) +
                    " points; the report ends early, on " + isoDay(w.start));
}

bool CensusType::setGroupNumber(std::uint64_t first)
{
    if (censusPoints.empty())
        return false;
    for (census_result& point : censusPoints)
        point.group = std::to_string(first++);
    return true;
}

void CensusType::trimCensusData()
{
    firstPoint = 0;
    if (trimEmpty && !censusPoints.empty()) {
        const auto counted = std::find_if(censusPoints.begin(), censusPoints.end(),
                                          [](const census_result& point) { return point.count != 0; });
        if (counted == censusPoints.end())
            firstPoint = static_cast<std::uint32_t>(censusPoints.size() - 1);
        else if (counted != censusPoints.begin())
            firstPoint = static_cast<std::uint32_t>(counted - censusPoints.begin() - 1);
    }
    lastPoint = static_cast<std::uint32_t>(censusPoints.size());
}

} // namespace vek
