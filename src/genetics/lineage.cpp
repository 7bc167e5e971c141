// The lineage analysis: founders coded in view, their bits passed down the
// pedigree in birth order, and the set written as text.
//
// The pass relies on two things. Every set is empty when it starts (the
// engine clears them, initializeLineages clears them again), so a record the
// pass never touches - outside the pedigree view, a pseudo record - holds
// only the bit a founder code gave it. And parents come before their
// offspring in the birth-ordered pedigree, so each union reads finished
// sets; an animal recorded as born before its parent reads whatever that
// parent holds at the time.
#include "genetics/lineage.h"

#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "genetics/founders.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace vek {

Lineage::Lineage()
{
    title = "Blood lineages";
    reportName = "lineages";
    sexSuffix = false;
}

Lineage::~Lineage() = default;

bool Lineage::initialize() { return Genetics::initialize(); }

bool Lineage::analyse()
{
    (void)sortIndexByBirth();
    if (Founders.getNumber(false) == 0 && !(Founders.initialize() && Founders.createList()))
        return !vekError("No founders");
    if (usePedigreeView) {
        std::cout << "Pedigree view\n";
        (void)pedigreeView();
    } else {
        (void)Animals.selection(true);
        sortPedigreeByBirth();
    }
    (void)Founders.setView();
    const std::uint64_t inView = Founders.getNumber(true);
    if (!Animals.initializeLineages(static_cast<unsigned long>(inView)))
        return !vekError(inView == 0 ? "No founders in view." : "Too many founders.");
    (void)Founders.createFounderCode();
    for (pedigree_record& entry : Animals.pedigree) {
        if (jx_lib::interrupted())
            return false;
        inheritLineage(entry);
    }
    return true;
}

void inheritLineage(pedigree_record& entry)
{
    master_data& animal = *entry.animal;
    // Born to WILD x WILD: a founder or a potential founder. Its own bit is
    // its line; the union of WILD's empty sets would wipe it out.
    if (animal.sire == WILD_PARENT && animal.dam == WILD_PARENT)
        return;
    if (isFounder(animal) || isPseudoIndividual(animal.id) || !animal.selected)
        return;
    animal.lineage.reset();
    if (entry.sire != nullptr)
        animal.lineage |= entry.sire->lineage;
    if (entry.dam != nullptr)
        animal.lineage |= entry.dam->lineage;
}

std::string getBinaryLineage(const master_data& animal) { return animal.lineage.to_string(); }

std::string getCharLineage(const master_data& animal)
{
    std::string codes;
    for (std::size_t bit = 0; bit < animal.lineage.size(); ++bit) {
        if (!animal.lineage.test(bit) || bit >= Founders.coded.size() ||
            Founders.coded[bit] >= Founders.list.size())
            continue;
        if (!codes.empty())
            codes += ':';
        codes += Founders.list[Founders.coded[bit]].code;
    }
    return codes;
}

void listLineage(const master_data& animal)
{
    if (!animal.selected)
        return;
    std::ostringstream line;
    line << "ID #" << std::left << std::setw(8) << animal.id << " : " << getCharLineage(animal) << '\n';
    jx_lib::display(line.str());
}

} // namespace vek
