// Date values, calendar checks, ISO parsing and date formatting.
//
// Design notes. The forward conversion is Meeus's: the Julian Date of
// midnight is a whole number plus one half, so the noon value of a day is
// exactly its Julian Day Number times 86,400,000 and all arithmetic can stay
// in integers. The inverse adds half a day before dividing, which turns a
// value with any time of day back into its civil date. The time flag only
// matters on the way in (dateToJulian) and when writing the time out.
#include "udf/jx_datetime.h"

#include "udf/jx_strings.h"
#include "udf/number_reader.h"
#include "udf/tokenizer.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string_view>
#include <type_traits>

namespace jx_lib {

namespace {

constexpr DateValue HALF_DAY_MS = MS_PER_DAY / 2;

date_time_set date_set;  // the process-wide display settings; all zero until set

TodayClock todayClock = nullptr;  // nullptr: the system clock

const char* const months[12] = {"january", "february", "march",     "april",   "may",      "june",
                                "july",    "august",   "september", "october", "november", "december"};

const unsigned short monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The ISO form, read without a regular expression since the load reads
// every date of a studbook through it. It is the sequence
//   4 digits, '-'?, 2 digits?, '-'?, 2 digits?, blank or 'T'?, 2 digits?,
//   ':'?, 2 digits?, ':'?, 2 digits?
// matched against the whole text, each optional part taken when it can be
// and given up again when the rest then fails; the first match in that
// order says which digits are month, day, hour... ("201912" is December,
// "2019 12" noon). A blank is white space of the classic locale.
enum iso_part { ISO_YEAR, ISO_DASH, ISO_DIGITS, ISO_SPACE_T, ISO_COLON };

constexpr iso_part isoForm[] = {ISO_YEAR,   ISO_DASH,  ISO_DIGITS, ISO_DASH,  ISO_DIGITS, ISO_SPACE_T,
                                ISO_DIGITS, ISO_COLON, ISO_DIGITS, ISO_COLON, ISO_DIGITS};
constexpr std::size_t isoParts = sizeof isoForm / sizeof isoForm[0];
// The longest text the form can match.
constexpr std::size_t isoLongest = 19;

bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

// The length part `part` matches at text[at], 0 when it does not.
std::size_t isoPartLength(std::string_view text, std::size_t at, iso_part part)
{
    if (at >= text.size())
        return 0;
    const auto digits = [&](std::size_t n) {
        if (text.size() - at < n)
            return std::size_t{0};
        for (std::size_t i = 0; i < n; ++i)
            if (!isDigitChar(text[at + i]))
                return std::size_t{0};
        return n;
    };
    const char c = text[at];
    switch (part) {
    case ISO_YEAR: return digits(4);
    case ISO_DIGITS: return digits(2);
    case ISO_DASH: return c == '-' ? 1 : 0;
    case ISO_COLON: return c == ':' ? 1 : 0;
    case ISO_SPACE_T: return c == 'T' || c == ' ' || (c >= '\t' && c <= '\r') ? 1 : 0;
    }
    return 0;
}

// Matches the parts from `part` on against text[at..]; on success `starts`
// holds where each taken part begins (npos for one left out).
bool matchIsoParts(std::string_view text, std::size_t at, std::size_t part, std::size_t (&starts)[isoParts])
{
    if (part == isoParts)
        return at == text.size();
    const std::size_t length = isoPartLength(text, at, isoForm[part]);
    if (length > 0) {
        starts[part] = at;
        if (matchIsoParts(text, at + length, part + 1, starts))
            return true;
    }
    starts[part] = std::string_view::npos;
    // Only the year is required.
    return part != 0 && matchIsoParts(text, at, part + 1, starts);
}

bool isLeapYear(unsigned year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned short lastDayOfMonth(unsigned short month, unsigned short year)
{
    if (month == 2)
        return isLeapYear(year) ? 29 : 28;
    return monthDays[month - 1];
}

// Julian Day Number of a valid Gregorian date (Meeus, with the two floors
// done exactly in integers; the year is at least 0, so Y + 4716 > 0).
constexpr long long julianDayNumber(long long year, long long month, long long day)
{
    long long y = year;
    long long m = month;
    if (month < 3) {
        y -= 1;
        m += 12;
    }
    const long long a = y / 100;
    const long long a4 = y / 400;
    const long long b = 2 - a + a4;
    return day + b + 36525 * (y + 4716) / 100 + 306001 * (m + 1) / 10000 - 1524;
}

// Constants, not load-time values: other units' static initialisers may
// convert dates before this unit's would run.
constexpr long long FIRST_DAY = julianDayNumber(0, 1, 1);       // 1 January of year 0
constexpr long long LAST_DAY = julianDayNumber(65535, 12, 31);  // last day a record can hold
static_assert(FIRST_DAY == 1721060);

// A number zero-filled to the width; wider numbers are written whole.
std::string zeroFill(unsigned long long number, int width)
{
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width - static_cast<int>(digits.size())), '0');
    return digits;
}

// Seconds in the shortest general form (6 significant digits), at least two
// characters: 0 -> "00", 7 -> "07", 7.5 -> "7.5".
std::string secondText(double second)
{
    TextStream s;
    s << second;
    std::string text = s.str();
    if (text.size() < 2)
        text.insert(0, 2 - text.size(), '0');
    return text;
}

// A NUL separator means "none": writing the NUL into the text would cut it
// short wherever it is printed.
void appendSeparator(std::string& text, char separator)
{
    if (separator != '\0')
        text += separator;
}

std::string timeText(const date_time_record& r, char timeSeparator)
{
    std::string text = zeroFill(r.hour, 2);
    appendSeparator(text, timeSeparator);
    text += zeroFill(r.minute, 2);
    appendSeparator(text, timeSeparator);
    text += secondText(r.second);
    return text;
}

std::time_t now()
{
    return todayClock ? todayClock() : std::time(nullptr);
}

bool localNow(std::tm& local)
{
    const std::time_t t = now();
    return localtime_r(&t, &local) != nullptr;
}

} // namespace

// --- Settings ----------------------------------------------------------------

void setDateFormat(DATE_FORMAT format) { date_set.dateFormat = format; }
DATE_FORMAT getDateFormat() { return date_set.dateFormat; }
void setMonthFormat(MONTH_FORMAT format) { date_set.monthFormat = format; }
MONTH_FORMAT getMonthFormat() { return date_set.monthFormat; }
void setDateSeparator(char separator) { date_set.dateSeparator = separator; }
char getDateSeparator() { return date_set.dateSeparator; }
void setDateTimeSeparator(char separator) { date_set.dateTimeSeparator = separator; }
char getDateTimeSeparator() { return date_set.dateTimeSeparator; }
void setTimeSeparator(char separator) { date_set.timeSeparator = separator; }
char getTimeSeparator() { return date_set.timeSeparator; }
void setUseTime(bool useTime) { date_set.useTime = useTime; }
bool isUseTime() { return date_set.useTime; }

void setDateTimeFormat(DATE_FORMAT dateFormat, MONTH_FORMAT monthFormat, char dateSeparator,
                       char dateTimeSeparator, char timeSeparator, bool useTime)
{
    date_set.dateFormat = dateFormat;
    date_set.monthFormat = monthFormat;
    date_set.dateSeparator = dateSeparator;
    date_set.dateTimeSeparator = dateTimeSeparator;
    date_set.timeSeparator = timeSeparator;
    date_set.useTime = useTime;
}

date_time_set getDateTimeFormat() { return date_set; }

void defaultDateTimeFormat()
{
    setDateTimeFormat(YEAR_MONTH_DAY, MONTH_NUMBER, '-', ' ', ':', true);
}

// --- Calendar checks and corrections ---------------------------------------

bool isValidDate(unsigned short day, unsigned short month, unsigned short year)
{
    if (month < 1 || month > 12 || day < 1)
        return false;
    return day <= lastDayOfMonth(month, year);
}

bool isValidDateTime(const date_time_record& record)
{
    return isValidDate(record.day, record.month, record.year) && record.minute < 60 &&
           record.hour < 24 && record.second < 60.0;
}

void validDate(date_time_record& record)
{
    if (record.month == 0)
        record.month = 1;
    else if (record.month > 12)
        record.month = static_cast<unsigned short>((record.month - 1) % 12 + 1);
    if (record.day == 0)
        record.day = 1;
    const unsigned short last = lastDayOfMonth(record.month, record.year);
    if (record.day > last)
        record.day = last;
}

void resetDateTime(date_time_record& record)
{
    record = date_time_record{};
}

unsigned short getMonthDays(unsigned short month)
{
    if (month < 1 || month > 12)
        return 0;
    return monthDays[month - 1];
}

unsigned short getDayOfYear(unsigned short day, unsigned short month, unsigned short year)
{
    unsigned days = day;
    for (unsigned short m = 1; m < month && m <= 12; ++m)
        days += lastDayOfMonth(m, year);
    return static_cast<unsigned short>(days);
}

unsigned short getDayOfYear(const date_time_record& record)
{
    return getDayOfYear(record.day, record.month, record.year);
}

unsigned short getAstronomicDay(unsigned short day, unsigned short month, unsigned short year)
{
    if (month == 12 && day >= 21)
        return static_cast<unsigned short>(day - 21);
    return static_cast<unsigned short>(getDayOfYear(day, month, year) + 10);
}

unsigned short getAstronomicDay(const date_time_record& record)
{
    return getAstronomicDay(record.day, record.month, record.year);
}

// --- Month names and hours -------------------------------------------------

std::string getMonthName(unsigned short month, bool abbreviated)
{
    if (month < 1 || month > 12)
        return "";
    std::string name = months[month - 1];
    if (abbreviated)
        name.resize(3);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

unsigned short getMonthNumber(const std::string& name)
{
    const std::string start = stringToLower(name.substr(0, 3));
    for (unsigned short m = 0; m < 12; ++m) {
        if (start == std::string(months[m], 3))
            return static_cast<unsigned short>(m + 1);
    }
    return 0;
}

std::string hourFormat(double hours)
{
    // Beyond this the whole hours no longer fit the integer conversion.
    if (!std::isfinite(hours) || std::fabs(hours) > 1e15)
        return "";
    const long long whole = static_cast<long long>(std::trunc(hours));
    const long long minutes = static_cast<long long>((hours - std::floor(hours)) * 60.0);
    std::string text = std::to_string(whole);
    if (text.size() < 2)
        text.insert(0, 2 - text.size(), '0');
    return text + ":" + zeroFill(static_cast<unsigned long long>(minutes), 2);
}

// --- Parsing -----------------------------------------------------------------

bool parseISOdate(const std::string& text, date_time_record& record)
{
    resetDateTime(record);
    std::size_t starts[isoParts];
    if (text.size() > isoLongest || !matchIsoParts(text, 0, 0, starts))
        return false;
    // Each part taken sets its field; one left out keeps the reset value.
    const auto set = [&](std::size_t part, auto& field) {
        const std::size_t at = starts[part];
        if (at == std::string_view::npos)
            return;
        unsigned number = 0;
        for (std::size_t i = at; i < at + (part == 0 ? 4 : 2); ++i)
            number = number * 10 + static_cast<unsigned>(text[i] - '0');
        field = static_cast<std::remove_reference_t<decltype(field)>>(number);
    };
    set(0, record.year);
    set(2, record.month);
    set(4, record.day);
    set(6, record.hour);
    set(8, record.minute);
    set(10, record.second);
    if (record.day == 0)
        record.day = 1;
    if (record.month == 0)
        record.month = 1;
    return true;
}

bool isValidISOdate(const std::string& text)
{
    date_time_record record;
    return parseISOdate(text, record) && isValidDateTime(record);
}

std::string dateToISO(const std::string& text)
{
    Tokenizer tokens(text, "-/.,:; ");
    if (tokens.count() < 3)
        return "";
    std::string day = tokens.getToken(0);
    std::string month = tokens.getToken(1);
    if (date_set.dateFormat == MONTH_DAY_YEAR)
        std::swap(day, month);
    if (!isNumber(month))
        month = zeroFill(getMonthNumber(month), 2);

    std::string iso = tokens.getToken(2);
    appendSeparator(iso, date_set.dateSeparator);
    iso += month;
    appendSeparator(iso, date_set.dateSeparator);
    iso += day;
    if (date_set.useTime && tokens.count() >= 4) {
        appendSeparator(iso, date_set.dateTimeSeparator);
        iso += tokens.getToken(3);
        for (std::size_t i = 4; i < 6 && i < tokens.count(); ++i) {
            appendSeparator(iso, date_set.timeSeparator);
            iso += tokens.getToken(i);
        }
    }
    return iso;
}

// --- Conversions -------------------------------------------------------------

DateValue dateToJulian(int year, int month, int day, int hour, int minute, double second)
{
    if (year < 0 || year > 65535 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    if (!isValidDate(static_cast<unsigned short>(day), static_cast<unsigned short>(month),
                     static_cast<unsigned short>(year)))
        return 0;
    const long long jdn = julianDayNumber(year, month, day);
    if (!date_set.useTime)
        return static_cast<DateValue>(jdn) * MS_PER_DAY;

    // A second this far out cannot be a time of day, and its product would
    // not fit the integer milliseconds.
    if (!std::isfinite(second) || std::fabs(second) > 1e12)
        return 0;
    const long long value = jdn * static_cast<long long>(MS_PER_DAY) - static_cast<long long>(HALF_DAY_MS) +
                            static_cast<long long>(hour) * 3600000LL + static_cast<long long>(minute) * 60000LL +
                            static_cast<long long>(second * 1000.0);
    return value > 0 ? static_cast<DateValue>(value) : 0;
}

DateValue dateToJulian(const date_time_record& record)
{
    return dateToJulian(record.year, record.month, record.day, record.hour, record.minute, record.second);
}

DateValue dateToJulian(const std::string& text)
{
    date_time_record record;
    if (!parseISOdate(text, record))
        return 0;
    return dateToJulian(record);
}

date_time_record julianToDate(DateValue value)
{
    date_time_record record;
    if (value == 0 || value / MS_PER_DAY > static_cast<unsigned long long>(LAST_DAY))
        return record;
    const DateValue shifted = value + HALF_DAY_MS;
    const long long z = static_cast<long long>(shifted / MS_PER_DAY);
    if (z < FIRST_DAY || z > LAST_DAY)
        return record;

    // Floors, not truncation: before 4 March 400 alpha is negative, and
    // truncating it turned 1 March 300 into 29 February.
    const long long alpha = static_cast<long long>(std::floor((static_cast<double>(z) - 1867216.25) / 36524.25));
    const long long b = z + alpha - static_cast<long long>(std::floor(static_cast<double>(alpha) / 4.0)) + 1525;
    const long long c = static_cast<long long>((static_cast<double>(b) - 122.1) / 365.25);
    const long long d = 36525 * c / 100;
    const long long e = static_cast<long long>(static_cast<double>(b - d) / 30.6001);
    const long long day = b - d - static_cast<long long>(static_cast<double>(e) * 30.6001);
    const long long month = e < 14 ? e - 1 : e - 13;
    const long long year = month >= 3 ? c - 4716 : c - 4715;
    record.day = static_cast<unsigned short>(day);
    record.month = static_cast<unsigned short>(month);
    record.year = static_cast<unsigned short>(year);

    const DateValue ms = shifted % MS_PER_DAY;
    const double t = static_cast<double>(ms) / 1000.0;
    const unsigned long long s = ms / 1000;
    record.hour = static_cast<unsigned short>(s / 3600);
    record.minute = static_cast<unsigned short>((s - 3600 * record.hour) / 60);
    record.second = static_cast<double>(s - 3600ULL * record.hour - 60ULL * record.minute) +
                    (t - static_cast<double>(s));
    return record;
}

double dateToJulianDays(date_time_record record)
{
    const double f = record.day + record.hour / 24.0 + record.minute / 1440.0 + record.second / 86400.0;
    long long y = record.year;
    long long m = record.month;
    if (record.month < 3) {
        y -= 1;
        m += 12;
    }
    // The reform's first day, 15 October 1582, counts as Gregorian from its
    // first instant.
    const bool gregorian = y > 1582 || (y == 1582 && (m > 10 || (m == 10 && record.day >= 15)));
    const long long b = gregorian ? 2 - y / 100 + y / 400 : 0;
    // floor, not truncation: for January and February of year 0 the
    // shifted year is -1.
    return f + static_cast<double>(b) + std::floor(365.25 * static_cast<double>(y)) +
           std::trunc(30.6001 * static_cast<double>(m + 1)) + 1720994.5;
}

void getToday(date_time_record& record)
{
    resetDateTime(record);
    std::tm local{};
    if (!localNow(local))
        return;
    record.day = static_cast<unsigned short>(local.tm_mday);
    record.month = static_cast<unsigned short>(local.tm_mon + 1);
    record.year = static_cast<unsigned short>(local.tm_year + 1900);
    record.hour = static_cast<unsigned short>(local.tm_hour);
    record.minute = static_cast<unsigned short>(local.tm_min);
    record.second = local.tm_sec;
}

std::string getTodayAsISO()
{
    return getTodayAsISO(date_set.useTime);
}

std::string getTodayAsISO(bool withTime)
{
    std::tm local{};
    if (!localNow(local))
        return "";
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, withTime ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d", &local);
    return std::string(text, length);
}

Date getTodayDayNumber()
{
    std::tm local{};
    if (!localNow(local))
        return 0;
    const long long year = local.tm_year + 1900LL;
    if (year < 0 || year > 65535)
        return 0;
    return static_cast<Date>(julianDayNumber(year, local.tm_mon + 1, local.tm_mday));
}

void setTodayClock(TodayClock clock)
{
    todayClock = clock;
}

// --- Formatting --------------------------------------------------------------

std::string julianToISO(DateValue value)
{
    if (value == 0)
        return BLANK_DATE_STR;
    const date_time_record r = julianToDate(value);
    std::string text = zeroFill(r.year, 4) + "-" + zeroFill(r.month, 2) + "-" + zeroFill(r.day, 2);
    if (date_set.useTime) {
        appendSeparator(text, date_set.dateTimeSeparator);
        text += timeText(r, ':');
    }
    return text;
}

std::string julianToYYYYMMDD(DateValue value)
{
    if (value == 0)
        return BLANK_DATE_STR;
    const date_time_record r = julianToDate(value);
    return zeroFill(r.year, 4) + zeroFill(r.month, 2) + zeroFill(r.day, 2);
}

std::string formatJulianDate(DateValue value, date_time_set format)
{
    if (value == 0)
        return BLANK_DATE_STR;
    const date_time_record r = julianToDate(value);
    std::string month;
    if (format.monthFormat == MONTH_FULL_NAME)
        month = getMonthName(r.month, false);
    else if (format.monthFormat == MONTH_ABBREVIATED)
        month = getMonthName(r.month, true);
    else
        month = zeroFill(r.month, 2);

    const char s = format.dateSeparator;
    std::string text;
    auto part = [&text, s](const std::string& piece, bool last) {
        text += piece;
        if (!last)
            appendSeparator(text, s);
    };
    if (format.dateFormat == DAY_MONTH_YEAR) {
        part(zeroFill(r.day, 2), false);
        part(month, false);
        part(zeroFill(r.year, 4), true);
    } else if (format.dateFormat == MONTH_DAY_YEAR) {
        part(month, false);
        part(zeroFill(r.day, 2), false);
        part(zeroFill(r.year, 4), true);
    } else {
        part(zeroFill(r.year, 4), false);
        part(zeroFill(r.month, 2), false);
        part(zeroFill(r.day, 2), true);
    }
    if (date_set.useTime) {
        appendSeparator(text, format.dateTimeSeparator);
        text += timeText(r, format.timeSeparator);
    }
    return text;
}

std::string formatJulianDate(DateValue value)
{
    return formatJulianDate(value, date_set);
}

} // namespace jx_lib
