// The relationship list and the inbreeding analysis. The list is built in
// one pass along the pedigree with a map from record to position, so a
// parent is found in constant time; a parent not yet in the list (born
// after its offspring, or not selected) is unknown.
#include "genetics/additive_matrix.h"

#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/veknames.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <iostream>
#include <unordered_map>

namespace vek {

AdditiveMatrix::~AdditiveMatrix() = default;

bool AdditiveMatrix::initialize()
{
    if (!Genetics::initialize())
        return false;
    selectedOnly = true;
    list.clear();
    return true;
}

void AdditiveMatrix::add(master_data* animal, std::uint64_t sire, std::uint64_t dam)
{
    list.push_back(kinship_record{animal, std::min(sire, dam), std::max(sire, dam), 0.0, list.size()});
}

std::uint64_t AdditiveMatrix::findParent(const master_data* animal) const
{
    for (std::uint64_t i = 0; i < list.size(); ++i)
        if (list[i].animal == animal)
            return i;
    return 0;
}

bool AdditiveMatrix::createList()
{
    const auto selected = std::count_if(Animals.records.begin(), Animals.records.end(),
                                        [](const master_data& r) { return r.selected; });
    list.clear();
    list.reserve(static_cast<std::size_t>(selected) + 1);
    sortPedigreeByBirth();
    std::unordered_map<const master_data*, std::uint64_t> position;
    position.reserve(Animals.pedigree.size());
    master_data* wild = Animals.animalExists(WILD_PARENT) ? Animals.findMaster(WILD_PARENT) : nullptr;
    add(wild, 0, 0);
    if (wild != nullptr)
        position.emplace(wild, 0);
    const auto find = [&position](const master_data* parent) -> std::uint64_t {
        if (parent == nullptr)
            return 0;
        const auto found = position.find(parent);
        return found == position.end() ? 0 : found->second;
    };
    for (const pedigree_record& record : Animals.pedigree) {
        master_data* animal = record.animal;
        if (animal == wild || (selectedOnly && !animal->selected) || position.count(animal) != 0)
            continue;
        const std::uint64_t sire = find(record.sire);
        std::uint64_t dam = find(record.dam);
        // A group or unknown parent standing for both parents is one
        // unknown animal, not a selfing.
        if (sire == dam && sire != 0 && isPseudoIndividual(record.dam->id))
            dam = 0;
        position.emplace(animal, list.size());
        add(animal, sire, dam);
    }
    std::cout << '\n';
    return true;
}

bool AdditiveMatrix::validate()
{
    if (list.size() <= 1)
        return !vekError("No data");
    for (const kinship_record& entry : list) {
        if (entry.lower >= list.size() || entry.higher >= list.size())
            return !vekError("Error p or q > larger than number of animals in list");
        if (entry.lower > entry.higher)
            return !vekError("Error p > q");
    }
    return true;
}

std::vector<parent_index> AdditiveMatrix::parentsByRow() const
{
    std::vector<parent_index> parents(list.size());
    for (const kinship_record& entry : list)
        if (entry.row < parents.size())
            parents[entry.row] = parent_index{entry.lower, entry.higher};
    return parents;
}

InbreedingMatrix::~InbreedingMatrix() = default;

bool InbreedingMatrix::initialize()
{
    if (!AdditiveMatrix::initialize())
        return false;
    selectedOnly = false;
    return true;
}

bool InbreedingMatrix::computeMatrix()
{
    if (list.empty())
        return !vekError("Relationship matrix has no data");
    Relationship relationship;
    relationship.assign(parentsByRow());
    {
        jx_lib::ProgressBar bar(list.size() - 1, "Compute matrix");
        const bool whole = relationship.computeInbreeding(&bar);
        bar.finished();
        bar.end();
        // A cut run stores nothing: the records keep the values they had.
        if (!whole)
            return false;
    }
    for (const kinship_record& entry : list) {
        if (entry.row == 0 || entry.animal == nullptr)
            continue;
        const parent_index& p = relationship.parents(entry.row);
        entry.animal->inbreeding = p.lower != 0 && p.higher != 0 ? relationship.inbreeding(entry.row) : 0.0;
    }
    return true;
}

} // namespace vek
