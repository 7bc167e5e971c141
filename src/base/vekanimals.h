// The animal records and the animal list: the one in-memory studbook of the
// process. Every other part of the system reads and writes the records'
// fields directly.
//
// Handles. A record handle is a `master_data*` into `records`. The records
// live in a std::deque that is only ever appended to (until the list is
// cleared), so a record never moves and every handle held by `index`,
// `pedigree`, `lookup` or a caller stays valid while validation and the
// pedigree append pseudo founders during their walks.
//
// Searches by id (findMaster, findParent, animalExists, the duplicate count
// of validate) go through a private id index that maps each id to the first
// record carrying it, so they return the first match in list order in
// constant time. The index is a flat open-addressing table of hashes and
// record positions that holds short ids itself, so a search mostly touches
// one slot, where a node-based map chases a node per probe. The index is
// kept current by every append of this class and catches up with records
// appended to `records` directly; a record's id must not be changed in place
// once it is in the list.
#pragma once

#include "base/vekglobal.h"
#include "base/vekmoves.h"
#include "base/vektaxon.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace jx_lib {
class WriteFile;
}

namespace vek {

struct master_data {
    std::int64_t key = 0;                  // birth-order number from assignIdKeys; -1 = not numbered
    std::string id;                        // studbook id (a pseudo id for pseudo records)
    std::string sire;                      // studbook id of the sire; "UNKM" = unknown
    std::string dam;                       // studbook id of the dam; "UNKF" = unknown
    SubTaxa::handle taxon{};               // entry of Subspecies; "generic" = no taxon
    SEX sex = SEX_FEMALE;                  // sex; SEX_UNKNOWN after initializeMaster
    BIRTH_TYPE origin = ORIGIN_WILD;       // wild-born, captive-born or unknown
    REARING rearing = REARING_PARENT;      // how the animal was reared
    move_data birth;                       // birth date, accuracy, range; location = birth site
    move_data death;                       // end event; date 0 = alive, type MOVE_LOST = lost to follow-up
    std::vector<move_data> moves;          // other events; by date after sortList(SORT_MOVES)
    std::vector<managed_data> managed;     // programme memberships; by date after sortList(SORT_MANAGED)
    std::vector<BirthControl> contraception;  // birth-control history
    std::array<float, 4> generation{};     // CITES, genetic, maternal, average generation; NaN = not computed
    double inbreeding = 0;                 // inbreeding coefficient F; NaN = not computed
    bool breeder = false;                  // sire or dam of some record (flagBreeders)
    bool selected = false;                 // in the current selection; true after initializeMaster
    bool print = false;                    // shown by the listings; true after initializeMaster
    std::vector<std::string> user_data;    // user-field values, parallel to user_field_list
    std::bitset<256> lineage;              // founder lineages, bit n = lineage n
    std::vector<std::vector<std::int32_t>> genome;  // simulated genotype, one list per chromosome; -1 = unassigned
};

// One entry of the population pedigree: an animal with the records found
// for its sire and dam (never null after populationPedigree while the pseudo
// parents exist).
struct pedigree_record {
    master_data* animal = nullptr;  // the animal's record
    master_data* sire = nullptr;    // the record findParent gave for its sire
    master_data* dam = nullptr;     // the record findParent gave for its dam
    bool flag = false;              // free for the analyses that walk the pedigree; false when built
};

// True for a record with the same id as the one it was made from.
template <typename T>
struct find_id {
    explicit find_id(const T& record) : id(record.id) {}
    bool operator()(const T& other) const { return other.id == id; }
    std::string id;  // the id looked for
};

// Resets a record: key -1, sire "UNKM", dam "UNKF", sex unknown, taxon
// "generic", birth and end events reset (initializeMove), no events, no
// birth control, generations and F NaN, not a breeder, selected and printed,
// no user data, no lineage bits. Keeps id, origin, rearing, managed, genome
// and the type and id of the birth and end events.
void initializeMaster(master_data& record);
// Stores g in all four generation numbers.
void setAnimalGeneration(master_data& record, double g);
// Sets lineage bit n; false, changing nothing, for n of 256 or more.
bool setFounderLineage(master_data& record, unsigned long n);
// Marks the entry's sire and dam records as breeders.
void flagParents(pedigree_record& entry);

// Deme id of where the animal was on `day`: its birth site, replaced by the
// location of each event in list order dated on or before the day (with the
// events in date order, the last one up to that day).
long long currentDeme(const master_data& record, unsigned day);
// Male gives female, female gives male, anything else SEX_ALL.
SEX oppositeSex(SEX sex);
// Male, female, male, ... on successive calls, from male after
// restartEqualSex (and at the start of the process).
SEX getEqualSex();
// Makes male the next sex getEqualSex gives: an analysis that draws sexes
// starts here, so its result does not depend on what ran before it.
void restartEqualSex();
// Male when p exceeds a uniform number made of two raw outputs of
// jx_lib::Random's engine, else female.
SEX getRandomSex(double p);

// Strict less-than comparators of the index (on handles) and the pedigree.
// The birth order puts the pseudo individuals first - WILD, UNK, UNKM, UNKF,
// MULT, then every other pseudo id (the pseudo founders) - ahead of every
// real animal, the undated (0) ones included, so position 0 of every
// birth-ordered list is WILD; within each group it goes by birth date.
bool compare_birth(const master_data* a, const master_data* b);
bool compare_death(const master_data* a, const master_data* b);
bool compare_stud_id(const master_data* a, const master_data* b);
bool compare_id_key(const master_data* a, const master_data* b);
bool compare_sire(const master_data* a, const master_data* b);
bool compare_dam(const master_data* a, const master_data* b);
bool compare_pedigree_birth(const pedigree_record& a, const pedigree_record& b);
bool compare_pedigree_key(const pedigree_record& a, const pedigree_record& b);
// By the parent's id followed by the animal's ISO birth date.
bool compare_pedigree_sire(const pedigree_record& a, const pedigree_record& b);
bool compare_pedigree_dam(const pedigree_record& a, const pedigree_record& b);

class AnimalData {
public:
    AnimalData() = default;
    // The handles point into the list itself.
    AnimalData(const AnimalData&) = delete;
    AnimalData& operator=(const AnimalData&) = delete;

    // --- Building and lookup (vekanimals_list.cpp) -------------------------

    // Appends the pseudo parents WILD, UNK, UNKM, UNKF and MULT (each only
    // when no record has its id), all born on day 0, after reserving room
    // for n + 5 records; maxGeneration := -1. Keeps existing records. True.
    bool initialize(unsigned long n);
    // Appends the pseudo parent `id` of that sex born on `birthDay`: parents
    // WILD/WILD and generations -1 for an id starting "WILD", WILD/WILD for
    // one starting "UNK", UNKM/UNKF otherwise. False when the id exists.
    bool addPseudoAnimal(const std::string& id, SEX sex, unsigned birthDay);
    // Appends a copy of the record; the index no longer describes the list
    // (sortOrder := SORT_NONE).
    void addMaster(const master_data& record);
    // Whether some record has exactly this id.
    bool animalExists(const std::string& id) const;
    // Appends the pseudo founder `id`: wild-born, parents WILD/WILD, born on
    // day 0, generations -1, F 0. False when the id exists.
    bool addPseudoFounder(const std::string& id, SEX sex);
    // For a record with exactly one parent "WILD": that parent becomes "P"
    // plus the other parent's trimmed id, and that pseudo founder is added
    // (male for a sire, female for a dam); true. Otherwise false, unchanged.
    bool checkPseudoFounder(master_data& record);
    // The first record with the id, else the "UNK" record, else nullptr.
    master_data* findMaster(const std::string& id);
    // findMaster for ids that come in about list order, as the rows of a
    // studbook's tables do: the record after position `near` is tried before
    // the id index, and `near` becomes the position of the id's record.
    master_data* findMaster(const std::string& id, std::size_t& near);
    // The record of a parent id. A missing id is replaced by UNKM, UNKF or
    // UNK (ids starting "UNK", by sex) or by the pseudo founder "P" + id,
    // which is added when missing; *assumed := the replacement's id then,
    // unchanged otherwise. Silent: validate says each replacement once.
    // nullptr only when the replacement is missing too.
    master_data* findParent(const std::string& id, SEX sex, std::string* assumed = nullptr);
    // Rebuilds `index` with every record in list order, then sortList(order).
    // False after "No animals in list" for an empty list.
    bool createIndex(SORT_FIELD order);
    // Fills `lookup` with every record under its id, a later record of the
    // same id replacing an earlier one. False after "No animals in list".
    bool createLookup();
    // Removes all records, and with them every handle to them (index,
    // pedigree, lookup).
    void clearList();
    // Back to the constructed state except pedigreeOrder and maxGeneration.
    // True.
    bool clearStudbook();
    // Sets or clears `selected` / `print` of every record. True.
    bool selection(bool on);
    bool print(bool on);
    // The memory report on standard output, whatever the verbose flag.
    void info() const;

    // --- Order, pedigree and breeders (vekanimals_order.cpp) ---------------

    // SORT_BIRTH..SORT_DAM sort `index` and set sortOrder (nothing to do when
    // it already has that order); SORT_MOVES and SORT_MANAGED sort each
    // record's own events by date. False after "No index created" without
    // an index; false, silently, for any other order.
    bool sortList(SORT_FIELD order);
    // Sorts `pedigree` (built first when empty) by SORT_BIRTH, SORT_KEY,
    // SORT_SIRE or SORT_DAM; false for any other order.
    bool sortPedigree(SORT_FIELD order);
    // One entry per record of the index (built by id when missing), in id
    // order, with findParent's sire and dam; pedigreeOrder := SORT_NONE. True.
    bool populationPedigree();
    // breeder := the record is a sire or dam in the pedigree (built when
    // empty); clears flagBreedersPending. False after "No animals in list".
    bool flagBreeders();
    // flagBreeders, when flagBreedersPending says the flags are out of date.
    void flagBreedersIfPending();
    // selected := the animal and every ancestor reached through parents born
    // before their offspring. False after "No animals in list" or
    // "Animal does not exist".
    bool individualPedigree(const std::string& id);
    // key := 0, 1, 2, ... in birth order. False after "No animals in list".
    bool assignIdKeys();
    // What follows a load (of a studbook or a hypothetical population): the
    // index by birth, each record's events and memberships by date, the
    // keys, the pedigree by birth and the breeder flags. False when an
    // interrupt stopped it part-way; the list is then only fit to be
    // emptied.
    [[nodiscard]] bool prepareLoaded();
    // For 0 < n < 256 clears every lineage bit (false after
    // "No animals in list"); any other n: false, silently.
    bool initializeLineages(unsigned long n);
    void clearLineages();
    void clearGenome();

    // --- Validation (vekanimals_validate.cpp) ------------------------------

    // Checks every record present when it starts (duplicates, parents' sex
    // and birth order, an end before the birth), replaces the parent id
    // "UNK" by UNKM/UNKF, adds pseudo founders for missing parents, infers
    // missing taxa from the parents and sets the parent links on pedigree
    // loops to UNKM/UNKF; writes one line per finding into
    // "~/vek/projects/studbook-errors.txt" (folders created when missing)
    // and, on standard error whatever the verbose flag, one warning line per
    // parent id without a record of its own ("Warning: record of parent id
    // #<id, 8 wide> does not exist, assume <id>", in the log without
    // "Warning: ", each once however many offspring name it), then one each
    // for the animals that were their own ancestors and for those that end
    // before their birth.
    // The log starts with the lines of importNotes. False after "No animals
    // in list", and false, part-way and the log given up, when an interrupt
    // stopped it; otherwise true, also when the log cannot be written (after
    // one error line naming it).
    bool validate();

    std::deque<master_data> records;         // the animals in the order appended; pseudo parents first
    std::vector<master_data*> index;         // every record when last built, in sortOrder
    std::vector<pedigree_record> pedigree;   // the population pedigree, in pedigreeOrder
    std::map<std::string, master_data*> lookup;  // id -> record, filled only by createLookup
    std::string project;                     // name of the project whose studbook this is; "" = none
    SORT_FIELD sortOrder = SORT_ID;          // order of `index`; SORT_NONE = list order or unknown
    SORT_FIELD pedigreeOrder = SORT_NONE;    // order of `pedigree`; SORT_NONE = as built (id order)
    bool flagBreedersPending = true;         // breeder flags must be (re)computed
    std::int32_t maxGeneration = 0;          // highest generation number; -1 = not computed
    std::uint64_t listEpoch = 0;             // bumped by every clearList, so holders of handles
                                             // (the founder list) can tell their records are gone
    std::vector<std::string> importNotes;    // the import's findings on single animals that the data no longer
                                             // show (a date read as unknown), one log line each; emptied by clearList

private:
    struct id_entry {
        std::uint32_t first = 0;  // position of the first record with the id
        std::uint32_t count = 0;  // records with the id; 0 = an empty slot
    };
    // A slot keeps an id of up to kShortId bytes itself, so a search for it
    // reads no record; a longer id is compared with its first record.
    static constexpr std::size_t kShortId = 15;
    struct id_slot {
        std::size_t hash = 0;  // hash of the id
        id_entry entry;
        char shortId[kShortId] = {};
        std::uint8_t shortSize = 0;  // bytes of shortId in use; kShortId + 1 = a longer id
        bool holds(const std::string& id) const;
    };

    // The slot of the id: its entry, or the empty slot where it would go.
    id_slot& slotOf(const std::string& id, std::size_t hash) const;
    // Counts the record at that position under its id.
    void indexId(std::size_t position) const;
    // Appends a record and keeps the id index current.
    master_data& append(const master_data& record);
    // Indexes records appended behind the class's back; rebuilds after a
    // direct clear.
    void refreshIds() const;
    // The id's first record and count; nullptr when no record has it.
    const id_entry* findId(const std::string& id) const;
    // The first record with the id, or nullptr.
    master_data* firstWithId(const std::string& id);
    // Whether some id is carried by more than one record.
    bool repeatedIds() const;
    // Sets every parent link that lies on a pedigree loop to the unknown
    // parent, with one line in the log per animal whose links were cut; the
    // number of those animals (each is its own ancestor).
    std::size_t cutPedigreeLoops(jx_lib::WriteFile& log);

    mutable std::vector<id_slot> idSlots_;    // the id table; its size a power of two, at most half full
    mutable std::size_t usedSlots_ = 0;       // slots holding an id
    mutable std::size_t indexedRecords_ = 0;  // records already in the table
    std::size_t reserved_ = 0;                // records the list was prepared for
};

// The animal list of the process (defined in vekglobal.cpp).
extern AnimalData Animals;

} // namespace vek
