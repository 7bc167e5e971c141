// Display names of the enumerations. The tables are constant-initialised
// arrays, so they exist before any static constructor of any library runs,
// and every lookup is bounds-checked against its table.
#include "base/veknames.h"

#include <cstddef>
#include <iterator>

namespace vek {

namespace {

// Each table is indexed by the enumeration value itself, so entry i must stay the name of value i,
// and inserting a name shifts the name of every later value; kSexNames has six entries, so values
// 0 to 5 are named and 6 gives kUndefinedName.
constexpr const char* kSexNames[] = {"female", "male", "hermaphrodite", "abnormal", "unknown", "all"};
constexpr const char* kBirthControlNames[] = {"intact", "neutered", "vasectomy", "contracepted", "reversed",
                                              "no selection"};
// Fifteen entries: a MOVE_TYPE value of 14 gives "all", and 15 or more gives kUndefinedName.
constexpr const char* kMoveNames[] = {"birth",          "from wild",         "arrival",   "population in",
                                      "social in",      "management in",     "released",  "population out",
                                      "social out",     "management out",    "lost-to-follow-up",
                                      "death",          "surplus",           "no event",  "all"};
constexpr const char* kAccuracyNames[] = {"accurate", "by day",     "by week", "by month",
                                          "by year",  "date range", "unknown", "all dates"};
constexpr const char* kBirthTypeNames[] = {"wild-born", "captive-born", "unknown", "all"};
constexpr const char* kRearingNames[] = {"parent", "hand", "foster",  "colony", "supplemental",
                                         "peer",   "none", "unknown", "all"};
// Values 4 to 8 are never shown by the system; they still get a name so a
// listing of the field never prints "undefined" for a valid order.
constexpr const char* kSortFieldNames[] = {"no order", "birth", "death",  "studbook ID", "key",
                                           "sire",     "dam",   "events", "management"};
constexpr const char* kSortOrderNames[] = {"ascending", "descending"};
constexpr const char* kSystemNames[] = {"oviparous", "ovoviviparous", "viviparous", "unknown"};
constexpr const char* kSeasonNames[] = {"birth-flow", "birth-pulse"};
constexpr const char* kHandleNames[] = {"ignore", "equal", "observed ratio"};
constexpr const char* kViabilityNames[] = {"all", "stillbirths", "non-viable", "neonatal", "viable"};
constexpr const char* kIntervalNames[] = {"day",      "week",     "month",    "quarter",
                                          "biannual", "annual",   "biennial", "five-year"};

// N is deduced from the array itself, so adding a name to a table widens its accepted range with
// no other change; the value arrives widened to long long from whichever overload called it.
template <std::size_t N>
std::string nameOf(const char* const (&table)[N], long long value)
{
    // Negative values are rejected before the unsigned cast; with N = 8 (kAccuracyNames), 7
    // returns "all dates", while 8 and -1 both return kUndefinedName.
    if (value < 0 || static_cast<unsigned long long>(value) >= N)
        return kUndefinedName;
    // The pointer is copied into a new std::string, so the caller owns the result and the constant
    // table is never exposed.
    return table[value];
}

} // namespace

// Each overload only picks its table; the argument's enumeration type chooses the overload, so a
// value is always named from its own enumeration's table.
std::string getEnumName(SEX value) { return nameOf(kSexNames, value); }
std::string getEnumName(BIRTH_CONTROL value) { return nameOf(kBirthControlNames, value); }
std::string getEnumName(MOVE_TYPE value) { return nameOf(kMoveNames, value); }
std::string getEnumName(DATE_ACCURACY value) { return nameOf(kAccuracyNames, value); }
std::string getEnumName(BIRTH_TYPE value) { return nameOf(kBirthTypeNames, value); }
std::string getEnumName(REARING value) { return nameOf(kRearingNames, value); }
std::string getEnumName(SORT_FIELD value) { return nameOf(kSortFieldNames, value); }
std::string getEnumName(SORT_ORDER value) { return nameOf(kSortOrderNames, value); }
std::string getEnumName(REPRODUCTIVE_SYSTEM value) { return nameOf(kSystemNames, value); }
std::string getEnumName(REPRODUCTIVE_SEASON value) { return nameOf(kSeasonNames, value); }
std::string getEnumName(HANDLE_UNKNOWN value) { return nameOf(kHandleNames, value); }
std::string getEnumName(OFFSPRING_VIABILITY value) { return nameOf(kViabilityNames, value); }
// The interval table has eight entries and is indexed by jx_lib::TIME_INTERVAL values in the same
// way.
std::string getEnumName(jx_lib::TIME_INTERVAL value) { return nameOf(kIntervalNames, value); }

} // namespace vek
