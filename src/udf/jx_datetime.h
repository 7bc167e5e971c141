// Dates and times: every date is kept as one number, the date value, which
// is the Julian Date in milliseconds (noon of a day is its Julian Day Number
// times 86,400,000; 0 means no date). This unit converts between calendar
// dates, ISO texts and date values, checks and corrects calendar dates, and
// formats date values under the process-wide display settings.
//
// Day numbers: a date value divided by 86,400,000 (remainder dropped). For a
// date stored without a time (at noon) that is its Julian Day Number; a value
// with a time before noon gives the previous number, because the Julian Date
// starts at noon. Use getTodayDayNumber() for the civil day of "today".
//
// Date parts given one by one come as day, month, year (the calendar checks
// below); only dateToJulian, whose form is fixed, starts with the year. A new
// function takes day, month, year.
//
// The calendar is always the proleptic Gregorian one, except in
// dateToJulianDays, which switches to the Julian calendar before the 1582
// reform as astronomical day counts do.
#pragma once

#include "udf/data_range.h"

#include <ctime>
#include <string>

namespace jx_lib {

// Header text constants; every unit that includes this header has its own.
const std::string BLANK_DATE_STR = "";    // the text of the date value 0
const std::string BRACKET = "()";         // range kind: both ends excluded
const std::string CURLY_BRACKET = "{}";
const std::string SQUARE_BRACKET = "[]";  // range kind: both ends included

// A date value: milliseconds of the Julian Date, 0 = no date. A name of its
// own so that a date is never mistaken for any other 64-bit count; it stays
// the plain integer, because a day number converts by multiplying it with
// MS_PER_DAY.
using DateValue = unsigned long long;

constexpr DateValue MS_PER_DAY = 86400000ULL;

using Date = unsigned int;               // day number; 0 = no date
using DateSpan = DataRange<unsigned>;    // start and end day numbers

// Order of day, month and year in formatted dates.
enum DATE_FORMAT : int {
    MONTH_DAY_YEAR = 0,
    DAY_MONTH_YEAR = 1,
    YEAR_MONTH_DAY = 2
};

// How the month is written in formatted dates.
enum MONTH_FORMAT : int {
    MONTH_NUMBER = 0,       // two digits
    MONTH_ABBREVIATED = 1,  // Mar
    MONTH_FULL_NAME = 2     // March
};

// Census intervals of the analyses; display names "day" ... "five-year".
enum TIME_INTERVAL : unsigned {
    INTERVAL_DAY = 0,
    INTERVAL_WEEK = 1,
    INTERVAL_MONTH = 2,
    INTERVAL_QUARTER = 3,
    INTERVAL_BIANNUAL = 4,
    INTERVAL_ANNUAL = 5,
    INTERVAL_BIENNIAL = 6,
    INTERVAL_FIVE_YEAR = 7
};

struct date_time_record {
    unsigned short day = 0;     // day of month 1..31; 0 = none
    unsigned short month = 0;   // 1..12; 0 = none
    unsigned short year = 0;    // full year; 0 = none (or year 0)
    unsigned short hour = 12;   // 0..23; 12 when no time was given
    unsigned short minute = 0;  // 0..59
    double second = 0.0;        // seconds 0 to below 60, may carry a fraction
};

struct date_time_set {
    DATE_FORMAT dateFormat = MONTH_DAY_YEAR;  // order of the parts
    MONTH_FORMAT monthFormat = MONTH_NUMBER;  // month style
    char dateSeparator = '\0';                // between date parts; NUL = none
    char dateTimeSeparator = '\0';            // between date and time; NUL = none
    char timeSeparator = '\0';                // between time parts; NUL = none
    bool useTime = false;                     // kept with the set, see formatJulianDate
};

// --- Process-wide display settings (all zero until set) -------------------

void setDateFormat(DATE_FORMAT format);
DATE_FORMAT getDateFormat();
void setMonthFormat(MONTH_FORMAT format);
MONTH_FORMAT getMonthFormat();
void setDateSeparator(char separator);
char getDateSeparator();
void setDateTimeSeparator(char separator);
char getDateTimeSeparator();
void setTimeSeparator(char separator);
char getTimeSeparator();
// The time flag: whether dates are written with their time and whether a
// calendar date with a time converts at that time (on) or at noon (off).
void setUseTime(bool useTime);
bool isUseTime();
void setDateTimeFormat(DATE_FORMAT dateFormat, MONTH_FORMAT monthFormat, char dateSeparator,
                       char dateTimeSeparator, char timeSeparator, bool useTime);
date_time_set getDateTimeFormat();
// Year-month-day, month as number, '-', ' ' and ':', time on.
void defaultDateTimeFormat();

// --- Calendar checks and corrections ---------------------------------------

// Day 1..31 within the month's length (Gregorian leap rule), month 1..12;
// any year, 0 included.
bool isValidDate(unsigned short day, unsigned short month, unsigned short year);
// isValidDate of the record, hour below 24, minute below 60, second below
// 60 (a NaN second fails).
bool isValidDateTime(const date_time_record& record);
// Brings the record into the calendar in place: month 0 becomes 1, a month
// above 12 wraps (13 -> 1, 24 -> 12), day 0 becomes 1 and a day beyond the
// month's end becomes its last day. The year is never changed.
void validDate(date_time_record& record);
// Resets to day, month, year 0 at 12:00:00.
void resetDateTime(date_time_record& record);
// Days of the month with February always 29; 0 outside 1..12.
unsigned short getMonthDays(unsigned short month);
// 1 January is 1. For month 0 or 1 the day itself.
unsigned short getDayOfYear(unsigned short day, unsigned short month, unsigned short year);
unsigned short getDayOfYear(const date_time_record& record);
// Days counted from 21 December (0); 1 January is 11.
unsigned short getAstronomicDay(unsigned short day, unsigned short month, unsigned short year);
unsigned short getAstronomicDay(const date_time_record& record);

// --- Month names and hours -------------------------------------------------

// "March", or "Mar" when abbreviated; the empty text outside 1..12.
std::string getMonthName(unsigned short month, bool abbreviated);
// 1..12 for a text whose first three letters (any case) begin a month name;
// 0 when none does.
unsigned short getMonthNumber(const std::string& name);
// Hours as "hh:mm" (7.5 -> "07:30"); the empty text for NaN or infinity.
std::string hourFormat(double hours);

// --- Parsing -----------------------------------------------------------------

// Fills the record from a year-first ISO text: four-digit year, then
// optional two-digit month, day, hour, minute and second, with optional '-',
// blank-or-'T' and ':' between them. A missing month or day is 1, a missing
// hour 12. Returns false, leaving the record reset (no date), when the text
// does not match as a whole (blanks around it, one-digit parts, a fraction
// of a second, a time zone, or an empty text).
[[nodiscard]] bool parseISOdate(const std::string& text, date_time_record& record);
// True when the text parses and is a valid date and time.
bool isValidISOdate(const std::string& text);
// Rearranges a date written in the global order (parts split at any of
// "-/.,:; ") into year, month, day joined by the global date separator,
// followed by the time parts when the time flag is on. A month name becomes
// its two-digit number. The empty text when there are fewer than 3 parts.
std::string dateToISO(const std::string& text);

// --- Conversions -------------------------------------------------------------

// The date value of a calendar date; with the time flag off at noon, with
// it on at the given time. 0 when the date is invalid or the year lies
// outside 0..65535 (or the second is not a finite number with the time on).
DateValue dateToJulian(int year, int month, int day, int hour, int minute, double second);
DateValue dateToJulian(const date_time_record& record);
// 0 for a text that is empty or does not parse (see parseISOdate) or is no
// valid date; otherwise the conversion above.
DateValue dateToJulian(const std::string& text);
// The calendar date and time of a date value; the reset record (no date)
// for 0 and for values outside the years 0..65535.
date_time_record julianToDate(DateValue value);
// The Julian Date in days with the fraction of the day, using the Julian
// calendar before 15 October 1582.
double dateToJulianDays(date_time_record record);

// The local date and time now (whole seconds).
void getToday(date_time_record& record);
// Now as "%Y-%m-%d %H:%M:%S" with the time flag on, else "%Y-%m-%d".
std::string getTodayAsISO();
// The same with or without the time, whatever the time flag says.
std::string getTodayAsISO(bool withTime);
// Today's civil day number: the local calendar date at noon, whatever the
// time of day and the time flag (converting getToday() with the time flag on
// gives the previous day before noon).
Date getTodayDayNumber();
// Replaces the clock that "now" is read from (for tests); nullptr restores
// the system clock.
using TodayClock = std::time_t (*)();
void setTodayClock(TodayClock clock);

// --- Formatting (each gives BLANK_DATE_STR for the value 0) -----------------

// "2019-03-05", followed with the time flag on by the global date-time
// separator and "12:00:00".
std::string julianToISO(DateValue value);
// "20190305".
std::string julianToYYYYMMDD(DateValue value);
// The date in the order, month style and separators of the set; the time
// follows, with the set's separators, when the GLOBAL time flag is on. The
// year-month-day order always writes the month as its number.
std::string formatJulianDate(DateValue value, date_time_set format);
std::string formatJulianDate(DateValue value);

} // namespace jx_lib
