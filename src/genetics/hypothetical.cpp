// The hypothetical population: founders caught in 1900, then one breeding
// season a year from 1901 on. Every animal breeds in the season after its
// birth year and dies at the end of that season, so the generations do not
// overlap; with the pair preset each group's pair has a son and a daughter,
// who are the group's only pair the next year, and inbreeding climbs as
// under repeated full-sib mating (0, 1/4, 3/8, 1/2, ...).
#include "genetics/hypothetical.h"

#include "base/veklisting.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace vek {

namespace {

const std::string kLevel = "POPULATION";
const std::string kWildDeme = "WILD";
constexpr int kFirstSeason = 1901;

const std::string kStructureNames[] = {"pair", "harem", "colony"};

// Day number of the date, taken at noon.
std::uint32_t dayOf(int year, int month, int day)
{
    return static_cast<std::uint32_t>(jx_lib::dateToJulian(year, month, day, 12, 0, 0) / jx_lib::MS_PER_DAY);
}

bool isAlive(const master_data& record)
{
    return !isPseudoIndividual(record.id) && record.death.date == 0;
}

} // namespace

std::string getEnumName(MATING_STRUCTURE value)
{
    return value <= MATING_COLONY ? kStructureNames[value] : kUndefinedName;
}

Hypothetical::Hypothetical(const hypothetical_parameters& parameters)
    : structure(parameters.structure),
      groups(parameters.groups),
      males(parameters.males),
      females(parameters.females),
      seasons(parameters.seasons)
{
    matingTable.precision = 3;
    matingTable.width = 8;
}

Hypothetical::~Hypothetical() = default;

bool Hypothetical::initialize()
{
    if (groups == 0) {
        jx_lib::errorMessage("No groups defined.");
        return false;
    }
    if (males + females == 0) {
        jx_lib::errorMessage("No males and/or females defined.");
        return false;
    }
    (void)Animals.clearStudbook();
    MetaPop.clear();

    const std::uint64_t perSeason = std::uint64_t{groups} * (males + females);
    const std::uint64_t seasonSize =
        std::max(minimumSeasonSize, static_cast<std::uint64_t>(static_cast<double>(perSeason) * offspringFactor));
    (void)Animals.initialize(perSeason + seasons * seasonSize);

    matingTable.rows = males;
    matingTable.columns = females;
    matingTable.shape = 0;
    matingTable.data.clear();
    // Without males or without females the table stays empty and nobody breeds.
    if (males != 0 && females != 0) {
        if (!matingTable.createFull())
            return false;
        matingTable.showArray(0, 0);
    }
    (void)createMatingTable();
    return true;
}

bool Hypothetical::createMatingTable()
{
    if (preset != 1)
        return false;
    if (structure == MATING_PAIR && !matingTable.data.empty() && !matingTable.data[0].empty())
        matingTable.data[0][0] = 2;
    return true;
}

void Hypothetical::population()
{
    MetaPop.addLevel(kLevel);
    for (std::uint32_t g = 1; g <= groups; ++g) {
        const long long id = MetaPop.addMember(std::to_string(g), getEnumName(structure) + " " + std::to_string(g));
        std::cout << id << '\n';
    }
    (void)MetaPop.addMember("98", kWildDeme);
    (void)MetaPop.addMember("99", "UNKNOWN");
}

void Hypothetical::founders()
{
    master_data founder{};
    initializeMaster(founder);
    founder.origin = ORIGIN_WILD;
    founder.sire = WILD_PARENT;
    founder.dam = WILD_PARENT;
    founder.birth.date = dayOf(1900, 6, 30);
    founder.birth.location = MetaPop.getMemberID(kLevel, kWildDeme);
    setAnimalGeneration(founder, 0);
    move_data arrival{};
    (void)initializeMove(arrival);
    arrival.date = dayOf(1900, 12, 31);
    arrival.type = MOVE_FROM_WILD;
    founder.moves.push_back(arrival);

    for (std::uint32_t g = 1; g <= groups; ++g) {
        founder.moves.front().location = g;
        founder.sex = SEX_MALE;
        for (std::uint32_t m = 0; m < males; ++m) {
            founder.id = std::to_string(++lastStudbookNumber);
            Animals.addMaster(founder);
        }
        founder.sex = SEX_FEMALE;
        for (std::uint32_t f = 0; f < females; ++f) {
            founder.id = std::to_string(++lastStudbookNumber);
            Animals.addMaster(founder);
        }
        // Shows the group's last founder as the template now stands.
        if (jx_lib::isVerbose())
            (void)listAnimal(founder.id);
    }
}

void Hypothetical::reproduction(std::uint16_t group, std::uint16_t season)
{
    const std::uint32_t day = dayOf(season, 6, 30);
    std::cout << "Season: " << season << " group: " << group << '\n';
    // Handles into the deque stay valid while offspring are appended.
    std::vector<const master_data*> sires, dams;
    for (const master_data& record : Animals.records) {
        if (!isAlive(record) || currentDeme(record, day) != group)
            continue;
        std::cout << record.id << '\n';
        if (record.sex == SEX_MALE)
            sires.push_back(&record);
        else if (record.sex == SEX_FEMALE)
            dams.push_back(&record);
    }
    SEX sex = SEX_MALE;
    const std::size_t rows = std::min<std::size_t>(sires.size(), matingTable.data.size());
    for (std::size_t m = 0; m < rows; ++m) {
        const std::size_t columns = std::min(dams.size(), matingTable.data[m].size());
        for (std::size_t f = 0; f < columns; ++f)
            for (unsigned short n = 0; n < matingTable.data[m][f]; ++n) {
                addOffspring(group, sex, season, *sires[m], *dams[f]);
                sex = oppositeSex(sex);
            }
    }
}

void Hypothetical::addOffspring(std::uint16_t group, SEX sex, std::uint16_t season, const master_data& sire,
                                const master_data& dam)
{
    master_data offspring{};
    initializeMaster(offspring);
    offspring.id = std::to_string(++lastStudbookNumber);
    // Recorded as wild-born like the founders, whatever its parents.
    offspring.origin = ORIGIN_WILD;
    offspring.birth.date = dayOf(season, 6, 30);
    offspring.sex = sex;
    offspring.sire = sire.id;
    offspring.dam = dam.id;
    offspring.birth.location = group;
    Animals.addMaster(offspring);
}

void Hypothetical::deaths(std::uint16_t /*group: every group dies at once*/, std::uint16_t season)
{
    const std::uint32_t end = dayOf(season, 12, 31);
    for (master_data& record : Animals.records) {
        if (!isAlive(record))
            continue;
        const jx_lib::date_time_record birth = jx_lib::julianToDate(record.birth.date * jx_lib::MS_PER_DAY);
        if (birth.year + 1 == season)
            record.death.date = end;
    }
}

void Hypothetical::dispersal(std::uint16_t group, std::uint16_t season)
{
    // The scheme would move breeders between groups; no rotation is applied.
    move_data arrival{};
    (void)initializeMove(arrival);
    arrival.type = MOVE_ARRIVAL;
    arrival.date = dayOf(season, 12, 31);
    arrival.location = group;
    (void)arrival;
}

void Hypothetical::descendants()
{
    for (std::uint32_t s = 0; s < seasons; ++s) {
        const auto year = static_cast<std::uint16_t>(kFirstSeason + s);
        for (std::uint32_t g = 1; g <= groups; ++g)
            reproduction(static_cast<std::uint16_t>(g), year);
        deaths(0, year);
    }
}

void Hypothetical::studbook()
{
    population();
    founders();
    descendants();

    (void)Animals.validate();
    Animals.flagBreedersPending = false;
    (void)Animals.createIndex(SORT_ID);
    // Cut short only by an interrupt, which ends the command anyway.
    (void)Animals.prepareLoaded();
    if (jx_lib::isVerbose())
        (void)listStudbookData(true);
}

} // namespace vek
