// Building the animal list and finding records in it: the pseudo parents and
// pseudo founders, appending, the id searches with findParent's
// substitution rules, the index and lookup map, clearing and the memory
// report.
#include "base/vekanimals.h"

#include "base/vekerror.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>

namespace vek {

using jx_lib::operator<<;

namespace {

// The five pseudo parents in list order, all born on day 0 so the birth
// order puts them ahead of every real animal.
struct pseudo_parent {
    // The id the pseudo parent is appended under; addPseudoAnimal also reads its prefix ("WILD",
    // "UNK") to choose the record's parents and generations.
    const char* id;
    SEX sex;
};
// Appended by initialize in this order, so on a fresh list WILD is record 0 and MULT record 4; an
// id that already exists is skipped, not moved.
constexpr pseudo_parent kPseudoParents[] = {
    {"WILD", SEX_UNKNOWN}, {"UNK", SEX_UNKNOWN}, {"UNKM", SEX_MALE}, {"UNKF", SEX_FEMALE}, {"MULT", SEX_UNKNOWN},
};

// Generation -1 marks a record that stands for the wild population, below the founders'
// generation.
void setWildGenerations(master_data& record)
{
    record.generation.fill(-1.0f);
}

// A reset record of a pseudo individual, not inbred; the callers give it
// its origin, rearing and parents.
master_data pseudoRecord(const std::string& id, SEX sex)
{
    // Value-initialised first, because initializeMaster leaves origin, rearing, managed and genome
    // untouched.
    master_data record{};
    initializeMaster(record);
    record.id = id;
    record.sex = sex;
    // Overrides the NaN that initializeMaster stores: a pseudo individual counts as not inbred
    // rather than not computed.
    record.inbreeding = 0;
    return record;
}

} // namespace

// --- Id index ---------------------------------------------------------------

bool AnimalData::id_slot::holds(const std::string& id) const
{
    // Only meaningful for a slot that keeps its id itself; slotOf never calls it for a long-id
    // slot.
    return id.size() == shortSize && std::memcmp(shortId, id.data(), id.size()) == 0;
}

// Linear probing from hash & mask. The stored hash is compared first, so most occupied slots are
// passed without touching a string. It ends because the table is never more than half full. The
// table must be non-empty: findId returns before this on an empty table, and indexId grows the
// table before calling it.
AnimalData::id_slot& AnimalData::slotOf(const std::string& id, std::size_t hash) const
{
    const std::size_t mask = idSlots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        id_slot& slot = idSlots_[i];
        if (slot.entry.count == 0)
            return slot;
        if (slot.hash != hash)
            continue;
        if (slot.shortSize <= kShortId ? slot.holds(id) : records[slot.entry.first].id == id)
            return slot;
    }
}

void AnimalData::indexId(std::size_t position) const
{
    // Grown before it is half full, so every probe ends soon at an empty slot.
    if (2 * (usedSlots_ + 1) > idSlots_.size()) {
        // Doubles the table, at least 64 slots, and reinserts each slot by its stored hash without
        // comparing ids, since every slot already holds a distinct id. With 64 slots and 32 in
        // use, adding one more gives 2 * 33 = 66 > 64, so the table grows to 128.
        std::vector<id_slot> old(std::max<std::size_t>(64, 2 * idSlots_.size()));
        old.swap(idSlots_);
        const std::size_t mask = idSlots_.size() - 1;
        for (const id_slot& slot : old) {
            if (slot.entry.count == 0)
                continue;
            std::size_t i = slot.hash & mask;
            while (idSlots_[i].entry.count != 0)
                i = (i + 1) & mask;
            idSlots_[i] = slot;
        }
    }
    const std::string& id = records[position].id;
    const std::size_t hash = std::hash<std::string>{}(id);
    id_slot& slot = slotOf(id, hash);
    // Only the first record of an id fills the slot; a later duplicate only raises count, so first
    // stays the earliest position in list order.
    if (slot.entry.count++ == 0) {
        slot.hash = hash;
        slot.entry.first = static_cast<std::uint32_t>(position);
        if (id.size() <= kShortId) {
            std::memcpy(slot.shortId, id.data(), id.size());
            slot.shortSize = static_cast<std::uint8_t>(id.size());
        } else {
            slot.shortSize = kShortId + 1;
        }
        ++usedSlots_;
    }
}

master_data& AnimalData::append(const master_data& record)
{
    // Records pushed onto `records` directly are indexed first, so positions go into the table in
    // list order before the new one.
    refreshIds();
    records.push_back(record);
    indexId(records.size() - 1);
    indexedRecords_ = records.size();
    return records.back();
}

void AnimalData::refreshIds() const
{
    // More records indexed than exist means the deque was cleared or shrunk directly; the table is
    // rebuilt from nothing.
    if (indexedRecords_ > records.size()) {
        idSlots_.clear();
        usedSlots_ = 0;
        indexedRecords_ = 0;
    }
    for (; indexedRecords_ < records.size(); ++indexedRecords_)
        indexId(indexedRecords_);
}

const AnimalData::id_entry* AnimalData::findId(const std::string& id) const
{
    refreshIds();
    // Also keeps slotOf away from an empty table, where the mask would wrap round.
    if (usedSlots_ == 0)
        return nullptr;
    const id_slot& slot = slotOf(id, std::hash<std::string>{}(id));
    return slot.entry.count == 0 ? nullptr : &slot.entry;
}

master_data* AnimalData::firstWithId(const std::string& id)
{
    const id_entry* entry = findId(id);
    return entry == nullptr ? nullptr : &records[entry->first];
}

bool AnimalData::repeatedIds() const
{
    refreshIds();
    // Each distinct id takes one slot, so fewer slots than records means some id repeats; for
    // example, six records carrying five ids.
    return usedSlots_ < indexedRecords_;
}

// --- Building -----------------------------------------------------------------

bool AnimalData::initialize(unsigned long n)
{
    // Only the memory report reads reserved_; the deque itself reserves nothing. The five extra
    // entries are the pseudo parents.
    reserved_ = std::max(reserved_, records.size() + n + 5);
    index.reserve(n + 5);
    for (const pseudo_parent& parent : kPseudoParents)
        (void)addPseudoAnimal(parent.id, parent.sex, 0);
    maxGeneration = -1;
    return true;
}

bool AnimalData::addPseudoAnimal(const std::string& id, SEX sex, unsigned birthDay)
{
    if (animalExists(id))
        return false;
    master_data record = pseudoRecord(id, sex);
    record.origin = ORIGIN_UNKNOWN;
    record.rearing = REARING_UNKNOWN;
    record.birth.date = birthDay;
    // Prefix test, so "WILD" and any longer id starting with it get WILD parents; UNK, UNKM and
    // UNKF take the next branch, and MULT keeps UNKM/UNKF from initializeMaster.
    if (id.compare(0, 4, WILD_PARENT) == 0) {
        record.sire = WILD_PARENT;
        record.dam = WILD_PARENT;
        setWildGenerations(record);
    } else if (id.compare(0, 3, UNKNOWN_PARENT) == 0) {
        record.sire = WILD_PARENT;
        record.dam = WILD_PARENT;
    }
    append(record);
    return true;
}

void AnimalData::addMaster(const master_data& record)
{
    append(record);
    // The new record is not in `index`, so no order can be claimed.
    sortOrder = SORT_NONE;
}

bool AnimalData::animalExists(const std::string& id) const
{
    return findId(id) != nullptr;
}

bool AnimalData::addPseudoFounder(const std::string& id, SEX sex)
{
    if (animalExists(id))
        return false;
    master_data record = pseudoRecord(id, sex);
    record.origin = ORIGIN_WILD;
    record.rearing = REARING_PARENT;
    record.sire = WILD_PARENT;
    record.dam = WILD_PARENT;
    setWildGenerations(record);
    append(record);
    return true;
}

bool AnimalData::checkPseudoFounder(master_data& record)
{
    const bool wildSire = record.sire == WILD_PARENT;
    const bool wildDam = record.dam == WILD_PARENT;
    // Both parents wild, or neither: nothing to invent. With sire "WILD" and dam " 123 ", the sire
    // becomes "P123", a male pseudo founder.
    if (wildSire == wildDam)
        return false;
    if (wildSire) {
        record.sire = "P" + jx_lib::allTrim(record.dam);
        (void)addPseudoFounder(record.sire, SEX_MALE);
    } else {
        record.dam = "P" + jx_lib::allTrim(record.sire);
        (void)addPseudoFounder(record.dam, SEX_FEMALE);
    }
    return true;
}

// --- Lookup -------------------------------------------------------------------

master_data* AnimalData::findMaster(const std::string& id)
{
    if (master_data* record = firstWithId(id))
        return record;
    // An unknown id resolves to the UNK record; nullptr only when UNK itself is missing.
    return firstWithId(UNKNOWN_PARENT);
}

master_data* AnimalData::findMaster(const std::string& id, std::size_t& near)
{
    // With no id repeated, the one record of an id is its first.
    if (near + 1 < records.size() && records[near + 1].id == id && !repeatedIds())
        return &records[++near];
    const id_entry* entry = findId(id);
    if (entry == nullptr)
        return findMaster(id);
    near = entry->first;
    return &records[near];
}

master_data* AnimalData::findParent(const std::string& id, SEX sex, std::string* assumed)
{
    if (master_data* record = firstWithId(id))
        return record;
    std::string substitute;
    if (id.compare(0, 3, UNKNOWN_PARENT) == 0) {
        // For example, "UNK7" for a female resolves to UNKF; for an unknown sex it resolves to
        // UNK.
        substitute = sex == SEX_MALE ? UNKNOWN_SIRE : sex == SEX_FEMALE ? UNKNOWN_DAM : UNKNOWN_PARENT;
    } else {
        substitute = "P" + id;
        (void)addPseudoFounder(substitute, sex);
    }
    if (assumed != nullptr)
        *assumed = substitute;
    // nullptr when the substitute record is missing, such as UNKM before initialize has run.
    return firstWithId(substitute);
}

bool AnimalData::createIndex(SORT_FIELD order)
{
    if (records.empty())
        return !vekError("No animals in list");
    index.clear();
    index.reserve(records.size());
    for (master_data& record : records)
        index.push_back(&record);
    // The index is now in list order whatever it held before; saying so
    // makes the sort below run even when the old index had this order.
    sortOrder = SORT_NONE;
    (void)sortList(order);
    return true;
}

bool AnimalData::createLookup()
{
    if (records.empty())
        return !vekError("No animals in list");
    lookup.clear();
    for (master_data& record : records)
        lookup[record.id] = &record;
    return true;
}

// --- Whole list ---------------------------------------------------------------

void AnimalData::clearList()
{
    pedigree.clear();
    index.clear();
    lookup.clear();
    // The handles are dropped together with the records they point into; listEpoch then tells
    // outside holders that their handles are void.
    records.clear();
    idSlots_.clear();
    usedSlots_ = 0;
    indexedRecords_ = 0;
    importNotes.clear();
    ++listEpoch;
}

bool AnimalData::clearStudbook()
{
    clearList();
    project.clear();
    // pedigreeOrder and maxGeneration are left as they were.
    sortOrder = SORT_ID;
    flagBreedersPending = true;
    return true;
}

bool AnimalData::selection(bool on)
{
    for (master_data& record : records)
        record.selected = on;
    return true;
}

bool AnimalData::print(bool on)
{
    for (master_data& record : records)
        record.print = on;
    return true;
}

void AnimalData::info() const
{
    const unsigned long used = records.size();
    // At least the used count, so the share never exceeds 100%.
    const unsigned long allocated = std::max<unsigned long>(reserved_, used);
    const std::string rule = jx_lib::replicateChar('=', 70);
    // An empty, never prepared list has used none of nothing: 0.0%, not NaN.
    const std::string share = allocated == 0 ? "0.0%" : jx_lib::percent<unsigned long>(used, allocated, 1);
    std::cout << rule << "\nMemory usage of studbook data\n" << rule << "\n\n"
              << "Allocated records       : " << allocated << "\n"
              << "Used records            : " << used << " (" << share << ")\n"
              << "Maximum records         : " << records.max_size() << "\n"
              << jx_lib::replicateChar('-', 70) << "\n\n";
    // Flushed so the report appears at once, ahead of any later output.
    std::cout.flush();
}

} // namespace vek
