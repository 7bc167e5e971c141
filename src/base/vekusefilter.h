// The questions every listing, export and analysis asks of an animal record,
// answered in one place: alive at a day, founder, neonatal death, inside the
// view's bounds, taxa, user-field conditions and demes; and whether the
// loaded studbook has the values the view bounds. None of them changes
// anything. The view tests read View and MetaPop.
//
// Living: an animal is living at day d when it was born on or before d and d
// is at most its end day minus one, computed in unsigned 32-bit arithmetic,
// so an end day of 0 (still alive) never limits and an animal is no longer
// living on the day it died.
#pragma once

#include "base/vekanimals.h"
#include "base/veknames.h"
#include "udf/jx_datetime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

// --- One record --------------------------------------------------------------

bool isLiving(const master_data& animal, std::uint32_t day);
// Breeder flag set (clear) and living at the day.
bool isLivingBreeder(const master_data& animal, std::uint32_t day);
bool isPotentialBreeder(const master_data& animal, std::uint32_t day);
// Not a pseudo individual, sire and dam exactly "WILD" (case counts), and a
// breeder.
bool isFounder(const master_data& animal);
bool isLivingFounder(const master_data& animal, std::uint32_t day);
// Not a pseudo individual, sire and dam "WILD", not a breeder, living.
bool isPotentialFounder(const master_data& animal, std::uint32_t day);
// Sire and dam "WILD", not a breeder, not living at the day; the id is not
// tested, so a pseudo individual can be a lost founder.
bool isLostFounder(const master_data& animal, std::uint32_t day);
// A parent id that starts "WILD" and is a same-litter parent (WILD12).
bool isWildLitter(const master_data& animal);
// Dam id equal to damId and (birth day - day), as an unsigned 32-bit
// number, at most window days; a birth before the day never qualifies.
bool isSameLitter(const master_data& animal, const std::string& damId, std::uint32_t day,
                  double window);
// An end day that is not lost to follow-up, at most `days` after the birth
// day (unsigned, so an end before the birth never qualifies); false for NaN.
bool isNeonatalDeath(const master_data& animal, double days);
// An end day that is not lost to follow-up, equal to the birth day.
bool isStillBirth(const master_data& animal);

// --- Values against bounds ---------------------------------------------------

// True for a NaN value, for two NaN bounds, or for value >= lower and (upper
// NaN or value <= upper); a NaN lower bound with a set upper bound admits no
// known value.
bool isInFcoef(double value, double lower, double upper);
bool isInGeneration(double value, double lower, double upper);
// Walking the list, an entry equal to the sex or SEX_ALL comes first; false
// for an empty list.
bool isInSex(SEX sex, std::vector<SEX> list);
// b is SEX_ALL, or one of the two is female and the other male.
bool isOppositeSex(SEX a, SEX b);
// The day lies in the span under the bracket "()", "(]", "[)" or "[]"; any
// other bracket text is false.
bool isInDates(std::uint32_t day, jx_lib::DateSpan span, std::string bracket);

// --- Against the view ----------------------------------------------------------

// The view takes every sex, or the animal's.
bool isInSexView(const master_data& animal);
// No taxon selected, or the record's taxon among the selected names.
bool isInTaxonView(const master_data& animal);
// No user fields, no conditions, or every condition met. A condition whose
// field index lies outside the record's values fails.
bool isInUserView(const master_data& animal);
// Some event, in list order, at a selected deme on a day in the span "[)".
bool movedToDemeView(const master_data& animal, jx_lib::DateSpan span);
// Day of the first event at a selected deme; 0 when there is none.
std::uint32_t arrivalDemeView(const master_data& animal);
// Day of the first event that takes the animal from a selected deme (the
// birth site counting as where it was before its first event) to one that
// is not selected; 0 when there is none.
std::uint32_t removalDemeView(const master_data& animal);

// --- Values the view bounds --------------------------------------------------

// Whether the generation numbers of the loaded studbook have been computed:
// some animal that is not a pseudo individual has one. False otherwise,
// after "Generation numbers have not been computed: compute generation
// first".
[[nodiscard]] bool generationsComputed();
// Whether the inbreeding coefficients of the loaded studbook have been
// computed: some animal that is not a pseudo individual has one. False
// otherwise, after "Inbreeding coefficients have not been computed: compute
// inbreeding first".
[[nodiscard]] bool inbreedingComputed();
// The test of every command that reads the view: true without animals, and
// otherwise unless the view bounds generations or inbreeding (a bound that
// is not NaN) whose values are not computed, which is said by
// generationsComputed or inbreedingComputed, generations first.
[[nodiscard]] bool viewValuesComputed();

// Writes filter_test.csv in the working folder: for every animal of
// Animals, in list order, the answer of each predicate at the view's
// monitor day, tab-separated. Announces the file on standard output
// whatever the verbose flag; a file that cannot be opened gets nothing.
void TestFilters();

} // namespace vek
