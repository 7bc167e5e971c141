// Litters: the offspring one dam bore within the biology's birth-date range
// of the litter's first birth. The mixin Litter forms them from the animal
// list for the analyses that look at litters rather than single animals
// (litter season, survival data, birth interval, litter size), counts the
// litters of each dam and answers look-ups by litter or by dam and date.
#pragma once

#include "base/vekglobal.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vek {

struct master_data;

// One litter.
struct litter {
    std::uint32_t id = 0;             // litter number: 0, 1, 2, ... in the order formed
    std::string dam;                  // studbook id of the dam
    std::string sire;                 // sire id of the first offspring
    std::uint32_t firstBirth = 0;     // birth day of the first offspring
    std::uint32_t lastBirth = 0;      // birth day of the last offspring that joined
    std::uint32_t males = 0;          // counted offspring of sex male
    std::uint32_t females = 0;        // counted offspring of sex female
    std::uint32_t unknown = 0;        // counted offspring of any other sex
    std::uint32_t maleDeaths = 0;     // male offspring that died as neonates
    std::uint32_t femaleDeaths = 0;   // female offspring that died as neonates
    std::uint32_t unknownDeaths = 0;  // other offspring that died as neonates
    std::vector<std::string> offspring;  // ids of the counted offspring, in birth order
    bool parentReared = false;        // the first offspring was parent-reared
    std::int64_t location = 0;        // birth site of the first offspring (deme id)
    std::uint32_t damAge = 0;         // days from the dam's birth to the first birth
    std::uint32_t stillbirths = 0;    // counted offspring that were stillborn
};

// Empties a record: numbers 0, texts and offspring empty, not parent-reared.
void resetLitter(litter& record);
// One more offspring (increaseLitter) or neonatal death (increaseDeath) of
// that sex: male, female or any other.
void increaseLitter(litter& record, SEX sex);
void increaseDeath(litter& record, SEX sex);
// "#<id> <dam> x <sire> <first> <last> <males>.<females>.<unknown> yes|no  <site>"
// on standard output.
void printLitter(const litter& record);

// The litter of no id: getLitterID's answer when no litter holds the date.
inline constexpr std::uint32_t noLitter = 4294967295U;

class Litter {
public:
    // No litters; the window from BIRTHDATE_RANGE; the breeder flags brought
    // up to date when Animals asks for it.
    Litter();

    // litterWindow := BIRTHDATE_RANGE.
    virtual void defaultSet();
    // Birth date no coarser than the view accepts, born in the view's period
    // (both ends included), at a selected deme.
    virtual bool offspringInLitter(const master_data& offspring);
    // Not a pseudo individual, female, a breeder, of the view's origin, and
    // within the view's generation, inbreeding, taxon and user-field bounds.
    virtual bool damInAnalysis(const master_data& dam);

    // Rebuilds the litters and the litter counts from the birth-ordered
    // pedigree of Animals. True.
    bool extractLitters();
    // Females with at least one and with at least two litters; false, changing
    // nothing, when there are no litter counts.
    bool countFemales();
    // The first litter of that id, or litters.end().
    std::vector<litter>::iterator getLitter(int id);
    // The id of the first litter of the dam holding the date (first to last
    // birth); noLitter when none does.
    std::uint32_t getLitterID(const std::string& dam, std::uint32_t date) const;
    // Males, females and unknown of the litter; 0 when there is none.
    std::uint32_t getLitterSize(int id);
    // Every litter (printLitter), then "<dam>\t<count>" per dam; false when
    // there is no litter.
    bool listLitters() const;
    // Nothing to export here. True.
    bool exportToR();

    std::vector<litter> litters;                 // the litters in the order formed
    std::map<std::string, std::int32_t> damLitters;  // litters of each dam in the analysis; 0 = none
    double litterWindow = 0;                     // BIRTHDATE_RANGE, days
    std::uint32_t femaleCount = 0;               // dams with a litter (countFemales)
    std::uint32_t multipleLitterCount = 0;       // dams with two or more (countFemales)

protected:
    // Not virtual: the mixin is never destroyed on its own.
    ~Litter();
    Litter(const Litter&) = delete;
    Litter& operator=(const Litter&) = delete;

private:
    // Appends the open litter (when it has a dam) and counts it for its dam.
    void closeLitter(litter& open);
};

} // namespace vek
