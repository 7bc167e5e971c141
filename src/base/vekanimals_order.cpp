// Orders of the animal list (its index, the pedigree and each animal's
// events), the population pedigree, breeder flags, an animal's ancestry,
// the birth-order keys and the founder-lineage and genome resets.
//
// Every sort is stable, so records with equal keys keep the order the list
// had before; the birth and parent orders compute their keys once per
// record rather than once per comparison.
#include "base/vekanimals.h"

#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/veknames.h"
#include "udf/interrupt.h"
#include "udf/jx_datetime.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

namespace vek {

namespace {

// Position of a record in the birth order's groups: the five pseudo parents
// in their fixed order, then the other pseudo individuals, then real
// animals. Putting the pseudo records first keeps WILD at position 0, which
// the genetics read as the unknown-parent placeholder, and keeps undated
// real animals (day 0) behind every pseudo record.
int birthGroup(const master_data& record)
{
    static const std::string kLeaders[] = {WILD_PARENT, UNKNOWN_PARENT, UNKNOWN_SIRE, UNKNOWN_DAM, GROUP_PARENT};
    for (int i = 0; i < 5; ++i)
        if (record.id == kLeaders[i])
            return i;
    return isPseudoIndividual(record.id) ? 5 : 6;
}

using birth_key = std::pair<int, std::uint32_t>;

birth_key birthKey(const master_data& record)
{
    return {birthGroup(record), record.birth.date};
}

// Sorts items by a key computed once per item.
template <typename Item, typename KeyOf>
void sortByKey(std::vector<Item>& items, KeyOf keyOf)
{
    using Key = decltype(keyOf(items.front()));
    std::vector<std::pair<Key, Item>> keyed;
    keyed.reserve(items.size());
    for (const Item& item : items)
        keyed.emplace_back(keyOf(item), item);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = keyed[i].second;
}

// The parent's id followed by the animal's ISO birth date.
std::string parentKey(const master_data* parent, const master_data* animal)
{
    std::string key = parent == nullptr ? std::string() : parent->id;
    if (animal != nullptr)
        key += isoDay(animal->birth.date);
    return key;
}

// The first eight bytes of the id as a big-endian number, zeros past its
// end: ids in that order are in byte order (as std::string compares them)
// except where two such keys are equal.
std::uint64_t idPrefix(const std::string& id)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        key = (key << 8) | (i < id.size() ? static_cast<unsigned char>(id[i]) : 0U);
    return key;
}

// The stable sort by id with each record's id prefix read once: most
// comparisons then touch no record, which matters when a list of a hundred
// thousand records lies scattered in memory.
void sortById(std::vector<master_data*>& records)
{
    std::vector<std::pair<std::uint64_t, master_data*>> keyed;
    keyed.reserve(records.size());
    for (master_data* record : records)
        keyed.emplace_back(idPrefix(record->id), record);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->id < b.second->id;
    });
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i] = keyed[i].second;
}

} // namespace

// --- Comparators ----------------------------------------------------------------

bool compare_birth(const master_data* a, const master_data* b) { return birthKey(*a) < birthKey(*b); }
bool compare_death(const master_data* a, const master_data* b) { return a->death.date < b->death.date; }
bool compare_stud_id(const master_data* a, const master_data* b) { return a->id < b->id; }
bool compare_id_key(const master_data* a, const master_data* b) { return a->key < b->key; }
bool compare_sire(const master_data* a, const master_data* b) { return a->sire < b->sire; }
bool compare_dam(const master_data* a, const master_data* b) { return a->dam < b->dam; }

bool compare_pedigree_birth(const pedigree_record& a, const pedigree_record& b)
{
    return birthKey(*a.animal) < birthKey(*b.animal);
}

bool compare_pedigree_key(const pedigree_record& a, const pedigree_record& b)
{
    return a.animal->key < b.animal->key;
}

bool compare_pedigree_sire(const pedigree_record& a, const pedigree_record& b)
{
    return parentKey(a.sire, a.animal) < parentKey(b.sire, b.animal);
}

bool compare_pedigree_dam(const pedigree_record& a, const pedigree_record& b)
{
    return parentKey(a.dam, a.animal) < parentKey(b.dam, b.animal);
}

// --- Sorting --------------------------------------------------------------------

bool AnimalData::sortList(SORT_FIELD order)
{
    if (index.empty())
        return !vekError("No index created");
    if (order == sortOrder)
        return true;
    switch (order) {
    case SORT_BIRTH:
        sortByKey(index, [](const master_data* r) { return birthKey(*r); });
        break;
    case SORT_DEATH:
        std::stable_sort(index.begin(), index.end(), compare_death);
        break;
    case SORT_ID:
        sortById(index);
        break;
    case SORT_KEY:
        std::stable_sort(index.begin(), index.end(), compare_id_key);
        break;
    case SORT_SIRE:
        std::stable_sort(index.begin(), index.end(), compare_sire);
        break;
    case SORT_DAM:
        std::stable_sort(index.begin(), index.end(), compare_dam);
        break;
    case SORT_MOVES:
        for (master_data& record : records)
            std::stable_sort(record.moves.begin(), record.moves.end(),
                             [](const move_data& a, const move_data& b) { return compare_transfer_date(a, b); });
        return true;
    case SORT_MANAGED:
        for (master_data& record : records)
            std::stable_sort(record.managed.begin(), record.managed.end(),
                             [](const managed_data& a, const managed_data& b) { return compare_transfer_date(a, b); });
        return true;
    default:
        return false;
    }
    sortOrder = order;
    return true;
}

bool AnimalData::sortPedigree(SORT_FIELD order)
{
    if (pedigree.empty())
        (void)populationPedigree();
    if (order == pedigreeOrder)
        return true;
    switch (order) {
    case SORT_BIRTH:
        sortByKey(pedigree, [](const pedigree_record& e) { return birthKey(*e.animal); });
        break;
    case SORT_KEY:
        std::stable_sort(pedigree.begin(), pedigree.end(), compare_pedigree_key);
        break;
    case SORT_SIRE:
        sortByKey(pedigree, [](const pedigree_record& e) { return parentKey(e.sire, e.animal); });
        break;
    case SORT_DAM:
        sortByKey(pedigree, [](const pedigree_record& e) { return parentKey(e.dam, e.animal); });
        break;
    default:
        return false;
    }
    pedigreeOrder = order;
    return true;
}

// --- Pedigree and breeders ------------------------------------------------------

bool AnimalData::populationPedigree()
{
    if (index.empty()) {
        sortOrder = SORT_NONE;
        (void)createIndex(SORT_ID);
    }
    pedigree.clear();
    (void)sortList(SORT_ID);
    pedigree.reserve(index.size());
    // findParent may append pseudo founders; they are not in the index and
    // so get no entry, but the handles already taken stay valid.
    for (master_data* record : index)
        pedigree.push_back(
            pedigree_record{record, findParent(record->sire, SEX_MALE), findParent(record->dam, SEX_FEMALE), false});
    pedigreeOrder = SORT_NONE;
    return true;
}

bool AnimalData::flagBreeders()
{
    if (records.empty())
        return !vekError("No animals in list");
    if (pedigree.empty())
        (void)populationPedigree();
    for (master_data& record : records)
        record.breeder = false;
    for (pedigree_record& entry : pedigree)
        flagParents(entry);
    flagBreedersPending = false;
    return true;
}

void AnimalData::flagBreedersIfPending()
{
    if (flagBreedersPending)
        (void)flagBreeders();
}

bool AnimalData::individualPedigree(const std::string& id)
{
    if (records.empty())
        return !vekError("No animals in list");
    if (!animalExists(id))
        return !vekError("Animal does not exist");
    if (pedigree.empty())
        (void)populationPedigree();
    (void)selection(false);
    (void)sortPedigree(SORT_BIRTH);
    // From the youngest to the oldest: a selected animal passes its mark to
    // its parents before they are visited.
    for (auto entry = pedigree.rbegin(); entry != pedigree.rend(); ++entry) {
        if (entry->animal->id == id)
            entry->animal->selected = true;
        if (!entry->animal->selected)
            continue;
        if (entry->sire != nullptr)
            entry->sire->selected = true;
        if (entry->dam != nullptr)
            entry->dam->selected = true;
    }
    return true;
}

bool AnimalData::assignIdKeys()
{
    if (records.empty())
        return !vekError("No animals in list");
    if (index.empty()) {
        sortOrder = SORT_NONE;
        (void)createIndex(SORT_BIRTH);
    }
    if (sortOrder != SORT_BIRTH)
        (void)sortList(SORT_BIRTH);
    std::int64_t key = 0;
    for (master_data* record : index)
        record->key = key++;
    return true;
}

bool AnimalData::prepareLoaded()
{
    // Each step reports its own failure; a list that fails one is still
    // worth showing, so the rest run regardless. Only an interrupt stops
    // them, between two steps, each of which is one pass or one sort.
    const std::function<bool()> steps[] = {
        [this] { return sortList(SORT_BIRTH); },   [this] { return sortList(SORT_MOVES); },
        [this] { return sortList(SORT_MANAGED); }, [this] { return assignIdKeys(); },
        [this] { return populationPedigree(); },   [this] { return sortPedigree(SORT_BIRTH); },
        [this] { return flagBreeders(); },
    };
    for (const std::function<bool()>& step : steps) {
        if (jx_lib::interrupted())
            return false;
        (void)step();
    }
    return !jx_lib::interrupted();
}

// --- Lineages and genomes -------------------------------------------------------

bool AnimalData::initializeLineages(unsigned long n)
{
    if (n == 0 || n >= 256)
        return false;
    if (records.empty())
        return !vekError("No animals in list");
    clearLineages();
    return true;
}

void AnimalData::clearLineages()
{
    for (master_data& record : records)
        record.lineage.reset();
}

void AnimalData::clearGenome()
{
    for (master_data& record : records)
        record.genome.clear();
}

} // namespace vek
