// The names every unit of the studbook data model shares: the enumerations
// that classify record fields (their numbers are part of the command language
// and of the view files), the ids of the five pseudo parents, the SPARKS
// event codes and the program's name. The process-wide objects themselves
// are declared beside their classes and defined, in one fixed order, in
// vekglobal.cpp.
#pragma once

#include <cstdint>
#include <string>

namespace vek {

// The program's name, which the names of its private entries in shared
// folders (~/tmp) begin with, so a sweep tells them from anyone else's.
inline constexpr const char* kProgramName = "vekengine";

enum SEX : std::uint32_t {
    SEX_FEMALE = 0,
    SEX_MALE = 1,
    SEX_HERMAPHRODITE = 2,
    SEX_ABNORMAL = 3,
    SEX_UNKNOWN = 4,
    SEX_ALL = 5  // view selector only; describes no animal
};

enum BIRTH_CONTROL : std::uint32_t {
    CONTROL_INTACT = 0,
    CONTROL_NEUTERED = 1,
    CONTROL_VASECTOMY = 2,
    CONTROL_CONTRACEPTED = 3,
    CONTROL_REVERSED = 4,
    CONTROL_NO_SELECTION = 5  // view selector only
};

enum MOVE_TYPE : std::uint32_t {
    MOVE_BIRTH = 0,
    MOVE_FROM_WILD = 1,
    MOVE_ARRIVAL = 2,
    MOVE_POPULATION_IN = 3,
    MOVE_SOCIAL_IN = 4,
    MOVE_MANAGEMENT_IN = 5,
    MOVE_RELEASED = 6,
    MOVE_POPULATION_OUT = 7,
    MOVE_SOCIAL_OUT = 8,
    MOVE_MANAGEMENT_OUT = 9,
    MOVE_LOST = 10,  // lost to follow-up
    MOVE_DEATH = 11,
    MOVE_SURPLUS = 12,
    MOVE_NONE = 13,
    MOVE_ALL = 14
};

// Stored as a signed number: the view compares accuracies as signed values.
enum DATE_ACCURACY : std::int32_t {
    ACCURACY_ACCURATE = 0,
    ACCURACY_DAY = 1,
    ACCURACY_WEEK = 2,
    ACCURACY_MONTH = 3,
    ACCURACY_YEAR = 4,
    ACCURACY_RANGE = 5,  // the event's `range` holds the estimate range in days
    ACCURACY_UNKNOWN = 6,
    ACCURACY_ALL = 7  // view selector only
};

enum BIRTH_TYPE : std::uint32_t {
    ORIGIN_WILD = 0,
    ORIGIN_CAPTIVE = 1,
    ORIGIN_UNKNOWN = 2,
    ORIGIN_ALL = 3  // view selector only
};

enum REARING : std::uint32_t {
    REARING_PARENT = 0,
    REARING_HAND = 1,
    REARING_FOSTER = 2,
    REARING_COLONY = 3,
    REARING_SUPPLEMENTAL = 4,
    REARING_PEER = 5,
    REARING_NONE = 6,
    REARING_UNKNOWN = 7,
    REARING_ALL = 8  // view selector only
};

// What AnimalData::sortList and sortPedigree order by.
enum SORT_FIELD : std::uint32_t {
    SORT_NONE = 0,     // list order or unknown
    SORT_BIRTH = 1,    // birth date, pseudo individuals first
    SORT_DEATH = 2,    // end date, the living (0) first
    SORT_ID = 3,       // studbook id as bytes
    SORT_KEY = 4,      // numeric key
    SORT_SIRE = 5,     // sire id
    SORT_DAM = 6,      // dam id
    SORT_MOVES = 7,    // each record's events by date
    SORT_MANAGED = 8   // each record's membership events by date
};

enum SORT_ORDER : std::uint32_t {
    ORDER_ASCENDING = 0,
    ORDER_DESCENDING = 1
};

enum REPRODUCTIVE_SYSTEM : std::uint32_t {
    SYSTEM_OVIPAROUS = 0,
    SYSTEM_OVOVIVIPAROUS = 1,
    SYSTEM_VIVIPAROUS = 2,
    SYSTEM_UNKNOWN = 3
};

enum REPRODUCTIVE_SEASON : std::uint32_t {
    SEASON_BIRTH_FLOW = 0,
    SEASON_BIRTH_PULSE = 1
};

enum HANDLE_UNKNOWN : std::uint32_t {
    HANDLE_IGNORE = 0,
    HANDLE_EQUAL = 1,
    HANDLE_OBSERVED_RATIO = 2
};

enum OFFSPRING_VIABILITY : std::uint32_t {
    VIABILITY_ALL = 0,
    VIABILITY_STILLBIRTHS = 1,
    VIABILITY_NON_VIABLE = 2,
    VIABILITY_NEONATAL = 3,
    VIABILITY_VIABLE = 4
};

// Ids of the pseudo parents that AnimalData::initialize puts at the head of
// the list. Each unit that includes this header holds its own copy.
const std::string WILD_PARENT = "WILD";     // the wild population
const std::string UNKNOWN_PARENT = "UNK";   // unknown parent of unknown sex
const std::string UNKNOWN_SIRE = "UNKM";    // unknown sire
const std::string UNKNOWN_DAM = "UNKF";     // unknown dam
const std::string GROUP_PARENT = "MULT";    // one of several possible parents

// Transaction codes of SPARKS event tables (the MOVE_TYPE each stands for).
const std::string SPARKS_BIRTH = "AA";        // MOVE_BIRTH
const std::string SPARKS_WILDIMPORT = "AB";   // MOVE_FROM_WILD
const std::string SPARKS_ARRIVAL = "AS";      // MOVE_ARRIVAL
const std::string SPARKS_DEATH = "BA";        // MOVE_DEATH
const std::string SPARKS_RELEASED = "BI";     // MOVE_RELEASED
const std::string SPARKS_SOCIAL_IN = "DI";    // MOVE_SOCIAL_IN
const std::string SPARKS_SOCIAL_OUT = "DO";   // MOVE_SOCIAL_OUT
const std::string SPARKS_MANAGED_IN = "2I";   // MOVE_MANAGEMENT_IN
const std::string SPARKS_MANAGED_OUT = "2O";  // MOVE_MANAGEMENT_OUT
const std::string SPARKS_SURPLUS = "2S";      // MOVE_SURPLUS

} // namespace vek
