// A generator of an artificial studbook of known structure: a population in
// groups, each founded by wild-caught males and females, breeding for a
// number of yearly seasons by a fixed mating table. Its records replace the
// animal list and the metapopulation, so every other analysis can be run on
// a pedigree whose answers are known. Nothing in the program builds one.
#pragma once

#include "base/vekanimals.h"
#include "genetics/genetics.h"
#include "udf/array2d.h"

#include <cstdint>
#include <string>

namespace vek {

enum MATING_STRUCTURE : std::uint32_t {
    MATING_PAIR = 0,
    MATING_HAREM = 1,
    MATING_COLONY = 2
};

// "pair", "harem", "colony"; kUndefinedName for any other value.
std::string getEnumName(MATING_STRUCTURE value);

// What a generated population looks like; the defaults make eight pairs
// breeding for four seasons.
struct hypothetical_parameters {
    std::uint16_t groups = 8;                 // groups, numbered 1..groups; 0 = refused
    std::uint16_t males = 1;                  // founding males per group, rows of the mating table
    std::uint16_t females = 1;                // founding females per group, columns of the mating table
    MATING_STRUCTURE structure = MATING_PAIR; // names the group demes; only pair has a breeding preset
    std::uint16_t seasons = 4;                // breeding seasons, the years 1901, 1902, ...
};

// Calling order: construct, initialize, studbook.
//
// Locations: the founders are born at the deme WILD; their arrival events
// and the offspring's birth sites hold the plain group number g, not the
// deme id of the group's deme, and reproduction finds a group's animals by
// comparing their location with g. Offspring are recorded as wild-born
// (origin 0), so their generation numbers are 0 and the default view, which
// shows captive-born animals, leaves them out.
class Hypothetical : public Genetics {
public:
    explicit Hypothetical(const hypothetical_parameters& parameters = {});
    ~Hypothetical() override;

    // Empties Animals and MetaPop, prepares the animal list with its pseudo
    // parents, builds the zero mating table (shown when verbose) and applies
    // the preset. False, changing nothing, after "No groups defined." or
    // "No males and/or females defined."; false after "Problem creating
    // matrix" when the table does not fit in memory.
    [[nodiscard]] bool initialize() override;
    // The preset: false, changing nothing, when the preset switch is not 1;
    // else true, and for the pair structure the first pair gets 2 offspring
    // a season (nothing when the table is empty: no males or no females).
    bool createMatingTable();
    // The level POPULATION with the demes "1".."groups" named after the
    // structure ("pair 3"), then "98" WILD and "99" UNKNOWN. Prints each
    // group deme's id on a line of standard output, whatever the verbose flag.
    void population();
    // The wild-caught founders: per group its males, then its females, with
    // ids from 1000 on, born 30 June 1900 at WILD, arrived from the wild at
    // the group on 31 December 1900, generations 0.
    void founders();
    // One group's breeding in the year: the living animals at the group on
    // 30 June (their ids printed on standard output after "Season: y group:
    // g", whatever the verbose flag) mate by the table, male m with female f
    // [m][f] times, the offspring's sexes alternating male, female, ...
    // Animals beyond the table's rows or columns do not breed.
    void reproduction(std::uint16_t group, std::uint16_t season);
    // Appends an offspring of the pair born 30 June of the year at the group.
    void addOffspring(std::uint16_t group, SEX sex, std::uint16_t season, const master_data& sire,
                      const master_data& dam);
    // Every living real animal born in the year before the season dies on
    // 31 December of the season (only its end day is set).
    void deaths(std::uint16_t group, std::uint16_t season);
    // No effect: the move to another group is built and not applied.
    void dispersal(std::uint16_t group, std::uint16_t season);
    // Every season s = 0..seasons - 1 in the year 1901 + s: each group
    // breeds, then the animals born the year before die.
    void descendants();
    // population, founders, descendants; then validates the list and leaves
    // it indexed and sorted by birth, its events and memberships sorted, its
    // keys in birth order, its pedigree built and sorted by birth, and its
    // breeders flagged.
    void studbook();

    AnimalData animals;                              // kept empty; every record goes to Animals
    jx_lib::Array2D<unsigned short> matingTable;     // [male][female] = offspring a season; empty until initialize
    MATING_STRUCTURE structure = MATING_PAIR;        // names the demes, decides the preset
    std::int32_t preset = 1;                         // the table preset applies only when 1
    std::uint16_t groups = 8;                        // groups, numbered 1..groups
    std::uint16_t males = 1;                         // males per group
    std::uint16_t females = 1;                       // females per group
    double offspringFactor = 1.0;                    // sizes the animal list only
    std::uint64_t minimumSeasonSize = 16;            // sizes the animal list only
    std::uint16_t seasons = 4;                       // breeding seasons
    std::uint64_t lastStudbookNumber = 999;          // raised before every new record; its text is the id
};

} // namespace vek
