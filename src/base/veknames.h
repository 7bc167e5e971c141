// Display names of the model's enumerations and the four tests that tell
// pseudo ids (WILD, UNK..., MULT, COLONY, P<id> and the like) from the ids of
// real animals. Listings, reports and the command interpreter name values
// through getEnumName; every part of the system asks the same four tests.
#pragma once

#include "base/vekglobal.h"
#include "udf/jx_datetime.h"

#include <string>

namespace vek {

// The lower-case display name of a value ("lost-to-follow-up", "all dates").
// A value outside its enumeration gives kUndefinedName, never a read past the
// table.
std::string getEnumName(SEX value);
std::string getEnumName(BIRTH_CONTROL value);
std::string getEnumName(MOVE_TYPE value);
std::string getEnumName(DATE_ACCURACY value);
std::string getEnumName(BIRTH_TYPE value);
std::string getEnumName(REARING value);
std::string getEnumName(SORT_FIELD value);
std::string getEnumName(SORT_ORDER value);
std::string getEnumName(REPRODUCTIVE_SYSTEM value);
std::string getEnumName(REPRODUCTIVE_SEASON value);
std::string getEnumName(HANDLE_UNKNOWN value);
std::string getEnumName(OFFSPRING_VIABILITY value);
std::string getEnumName(jx_lib::TIME_INTERVAL value);

inline constexpr const char* kUndefinedName = "undefined";

// Whole-id tests, case ignored. Pseudo individual: begins with COLONY, GROUP,
// HERD, MULT, MULTI, UNK, UNKN, UNKM, UNKF, WILD or P (so every id beginning
// with P is one). Multi parent: COLONY, GROUP, HERD, MULT or MULTI followed
// by at least one more character. Same-litter parent: a pseudo prefix,
// optional white space, then digits only. Pseudo founder: P or WILD,
// optional white space, then digits only.
bool isPseudoIndividual(const std::string& id);
bool isMultiParent(const std::string& id);
bool isSameLitterParent(const std::string& id);
bool isPseudoFounder(const std::string& id);

} // namespace vek
