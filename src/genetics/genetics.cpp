// The genetics base: the birth order every relationship computation walks,
// the two animal filters and the pedigree view.
//
// The birth order. The studbook's sort by birth has no second key and is
// stable, so animals born on the same day would keep whatever order the
// records were loaded or last sorted in, and a parent born on its
// offspring's birthday would sometimes come first and sometimes not. Here
// ties fall in studbook-id order, so a result never depends on the loading
// order.
#include "genetics/genetics.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "udf/jx_console.h"

#include <algorithm>
#include <iostream>

namespace vek {

void sortPedigreeByBirth()
{
    if (Animals.pedigree.empty())
        (void)Animals.populationPedigree();
    // The birth sort is stable and computes each record's key once, so
    // ordering by id first leaves equal birth keys in id order.
    std::stable_sort(Animals.pedigree.begin(), Animals.pedigree.end(),
                     [](const pedigree_record& a, const pedigree_record& b) { return a.animal->id < b.animal->id; });
    Animals.pedigreeOrder = SORT_NONE;
    (void)Animals.sortPedigree(SORT_BIRTH);
}

bool sortIndexByBirth()
{
    if (Animals.index.empty() && !Animals.createIndex(SORT_ID))
        return false;
    std::stable_sort(Animals.index.begin(), Animals.index.end(),
                     [](const master_data* a, const master_data* b) { return a->id < b->id; });
    Animals.sortOrder = SORT_NONE;
    return Animals.sortList(SORT_BIRTH);
}

Genetics::Genetics() { title = "Genetic analyses"; }

Genetics::~Genetics() = default;

bool Genetics::initialize()
{
    if (!Analysis::initialize())
        return false;
    if (Animals.pedigree.empty())
        (void)Animals.populationPedigree();
    return true;
}

bool Genetics::inAnalysis(const master_data& animal)
{
    return isLiving(animal, View.monitorDate) && animal.selected;
}

bool Genetics::inPedigree(const master_data& animal)
{
    return isLiving(animal, View.monitorDate) && isInTaxonView(animal) &&
           MetaPop.isMemberSelected(currentDeme(animal, View.monitorDate));
}

bool Genetics::pedigreeView()
{
    (void)Animals.selection(false);
    (void)sortIndexByBirth();
    sortPedigreeByBirth();
    jx_lib::message("- Select individuals and ancestors");
    // From the youngest to the oldest: a parent selected here is visited
    // later in the same walk and passes the mark on to its own parents.
    for (auto entry = Animals.pedigree.rbegin(); entry != Animals.pedigree.rend(); ++entry) {
        master_data& animal = *entry->animal;
        if (!animal.selected) {
            if (!inPedigree(animal))
                continue;
            animal.selected = true;
        }
        if (isPseudoIndividual(animal.id))
            continue;
        if (entry->sire != nullptr)
            entry->sire->selected = true;
        if (entry->dam != nullptr)
            entry->dam->selected = true;
    }
    const auto count = std::count_if(Animals.records.begin(), Animals.records.end(),
                                     [](const master_data& r) { return r.selected; });
    std::cout << "\tAnimals selected: " << count << '\n';
    return true;
}

} // namespace vek
