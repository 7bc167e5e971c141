// The predicates on animal records: tests of one record, of values against
// bounds and of a record against the current view.
#include "base/vekusefilter.h"

#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"

#include <cmath>

namespace vek {

namespace {

bool wildParents(const master_data& animal)
{
    return animal.sire == WILD_PARENT && animal.dam == WILD_PARENT;
}

// compare(0, 4, ...) on an id shorter than four bytes compares the whole id with "WILD", so "WIL"
// or an empty id fails without throwing.
bool isWildSameLitter(const std::string& parent)
{
    return parent.compare(0, 4, "WILD") == 0 && isSameLitterParent(parent);
}

} // namespace

bool isLiving(const master_data& animal, std::uint32_t day)
{
    // The end day minus one wraps to the largest day for the living (0).
    return animal.birth.date <= day && day <= animal.death.date - 1u;
}

bool isLivingBreeder(const master_data& animal, std::uint32_t day)
{
    return animal.breeder && isLiving(animal, day);
}

bool isPotentialBreeder(const master_data& animal, std::uint32_t day)
{
    return !animal.breeder && isLiving(animal, day);
}

bool isFounder(const master_data& animal)
{
    return !isPseudoIndividual(animal.id) && wildParents(animal) && animal.breeder;
}

bool isLivingFounder(const master_data& animal, std::uint32_t day)
{
    return isFounder(animal) && isLiving(animal, day);
}

bool isPotentialFounder(const master_data& animal, std::uint32_t day)
{
    return !isPseudoIndividual(animal.id) && wildParents(animal) && !animal.breeder && isLiving(animal, day);
}

bool isLostFounder(const master_data& animal, std::uint32_t day)
{
    return wildParents(animal) && !animal.breeder && !isLiving(animal, day);
}

bool isWildLitter(const master_data& animal)
{
    return isWildSameLitter(animal.sire) || isWildSameLitter(animal.dam);
}

bool isSameLitter(const master_data& animal, const std::string& damId, std::uint32_t day, double window)
{
    // Birth 105 and day 100 give 5; birth 95 wraps to 4294967291, which exceeds any window, and a
    // NaN window makes the comparison false.
    const std::uint32_t after = animal.birth.date - day;
    return animal.dam == damId && after <= window;
}

bool isNeonatalDeath(const master_data& animal, double days)
{
    if (animal.death.date == 0 || animal.death.type == MOVE_LOST)
        return false;
    // Born on day 10 and ended on day 12 gives an age of 2, a neonatal death under a limit of 30
    // days.
    const std::uint32_t age = animal.death.date - animal.birth.date;
    return age <= days;
}

bool isStillBirth(const master_data& animal)
{
    return animal.death.date != 0 && animal.death.type != MOVE_LOST && animal.death.date == animal.birth.date;
}

bool isInFcoef(double value, double lower, double upper)
{
    if (std::isnan(value) || (std::isnan(lower) && std::isnan(upper)))
        return true;
    // Lower 0.1 with upper NaN lets a value of 0.3 pass; lower NaN with upper 0.25 rejects 0.2,
    // because 0.2 >= NaN is false.
    return value >= lower && (std::isnan(upper) || value <= upper);
}

bool isInGeneration(double value, double lower, double upper)
{
    return isInFcoef(value, lower, upper);
}

bool isInSex(SEX sex, std::vector<SEX> list)
{
    for (SEX entry : list) {
        // A SEX_ALL entry anywhere in the list accepts every sex, SEX_UNKNOWN included.
        if (entry == sex || entry == SEX_ALL)
            return true;
    }
    return false;
}

bool isOppositeSex(SEX a, SEX b)
{
    // Only b is checked for SEX_ALL, so isOppositeSex(SEX_ALL, SEX_MALE) is false while
    // isOppositeSex(SEX_MALE, SEX_ALL) is true.
    return b == SEX_ALL || (a == SEX_FEMALE && b == SEX_MALE) || (a == SEX_MALE && b == SEX_FEMALE);
}

bool isInDates(std::uint32_t day, jx_lib::DateSpan span, std::string bracket)
{
    return span.isInRange(day, bracket);
}

bool isInSexView(const master_data& animal)
{
    return View.sex == SEX_ALL || View.sex == animal.sex;
}

bool isInTaxonView(const master_data& animal)
{
    if (View.taxa.empty())
        return true;
    for (const std::string& name : View.taxa) {
        // Each selected name is looked up afresh and skipped when it is not in the set; a record
        // matches only when its handle is that very entry of Subspecies.taxa.
        const auto taxon = Subspecies.taxa.find(name);
        if (taxon != Subspecies.taxa.end() && taxon == animal.taxon)
            return true;
    }
    return false;
}

bool isInUserView(const master_data& animal)
{
    if (user_field_list.empty() || View.userFilters.empty())
        return true;
    for (const user_filter& filter : View.userFilters) {
        // A condition on a field the record has no value for is not met.
        if (filter.fieldIndex < 0 || static_cast<std::uint64_t>(filter.fieldIndex) >= animal.user_data.size())
            return false;
        if (animal.user_data[static_cast<std::size_t>(filter.fieldIndex)] != filter.value)
            return false;
    }
    return true;
}

bool movedToDemeView(const master_data& animal, jx_lib::DateSpan span)
{
    for (const move_data& move : animal.moves) {
        // With "[)" a move on the span's start day counts and one on its end day does not.
        if (MetaPop.isMemberSelected(move.location) && span.isInRange(move.date, "[)"))
            return true;
    }
    return false;
}

std::uint32_t arrivalDemeView(const master_data& animal)
{
    for (const move_data& move : animal.moves) {
        // The birth site is not looked at here, only the listed events.
        if (MetaPop.isMemberSelected(move.location))
            return move.date;
    }
    return 0;
}

std::uint32_t removalDemeView(const master_data& animal)
{
    // Born at selected deme A, moved to selected B on day 50 and to unselected C on day 80, the
    // animal gets 80, since only a step from selected to unselected counts.
    bool wasSelected = MetaPop.isMemberSelected(animal.birth.location);
    for (const move_data& move : animal.moves) {
        const bool selected = MetaPop.isMemberSelected(move.location);
        if (wasSelected && !selected)
            return move.date;
        // Carrying the state forward means a return to a selected deme arms the test again for a
        // later removal.
        wasSelected = selected;
    }
    return 0;
}

} // namespace vek
