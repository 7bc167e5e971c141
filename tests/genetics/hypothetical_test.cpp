// The hypothetical population: the studbook the defaults make (ids, dates,
// sexes, parents, demes, the console lines it always prints, its validated
// and sorted state), the refusals, the other structures and table shapes,
// and, on the default population, the inbreeding of repeated full-sib
// mating (by Wright's path counting here and by the relationship core) and
// the generation numbers.
#include "genetics/hypothetical.h"

#include "base/veklisting.h"

#include "base/veknames.h"
#include "base/vekip.h"
#include "base/vekpopulation.h"
#include "genetics/additive_matrix.h"
#include "genetics/generation.h"
#include "udf/jx_datetime.h"

#include "support/console_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using vek::Animals;
using vek::Hypothetical;
using vek::hypothetical_parameters;
using vek::master_data;
using vek::MetaPop;

unsigned day(int year, int month, int d)
{
    return static_cast<unsigned>(jx_lib::dateToJulian(year, month, d, 12, 0, 0) / jx_lib::MS_PER_DAY);
}

int yearOf(unsigned dayNumber)
{
    return jx_lib::julianToDate(dayNumber * jx_lib::MS_PER_DAY).year;
}

long long demeId(const std::string& text)
{
    vek::DemeID id;
    EXPECT_TRUE(id.set(text));
    return id.binary();
}

std::vector<const master_data*> realAnimals()
{
    std::vector<const master_data*> list;
    for (const master_data& r : Animals.records)
        if (!vek::isPseudoIndividual(r.id))
            list.push_back(&r);
    return list;
}

const master_data& animal(int id)
{
    const master_data* r = Animals.findMaster(std::to_string(id));
    EXPECT_NE(r, nullptr) << id;
    EXPECT_EQ(r->id, std::to_string(id));
    return *r;
}

class HypotheticalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)Animals.clearStudbook();
        MetaPop.clear();
    }
    void TearDown() override
    {
        (void)Animals.clearStudbook();
        MetaPop.clear();
    }

    // initialize and studbook, quiet; what they print on standard output.
    std::string generate(Hypothetical& population)
    {
        vek_test::VerboseGuard quiet(false);
        bool ok = false;
        const vek_test::Captured got = vek_test::capture([&] {
            ok = population.initialize();
            if (ok)
                population.studbook();
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(got.err, "");
        return got.out;
    }
};

// Verbose, each group's last founder is shown as it stands and the whole
// studbook is listed at the end; the pauses end at once without a terminal.
TEST_F(HypotheticalTest, VerboseListsEachGroupsTemplateAndTheStudbook)
{
    Hypothetical population;
    vek_test::VerboseGuard verbose(true);
    const vek_test::Captured got = vek_test::capture([&] {
        ASSERT_TRUE(population.initialize());
        population.studbook();
    });
    for (const char* founder : {"1001", "1003", "1015"})
        EXPECT_NE(got.out.find(std::string("Animal#    : ") + founder + "\n"), std::string::npos) << founder;
    EXPECT_EQ(got.out.find("Animal#    : 1000\n"), std::string::npos);
    EXPECT_NE(got.out.find(vek::studbookHeader()), std::string::npos);
    EXPECT_NE(got.out.find(vek::studbookFooter()), std::string::npos);
}

TEST_F(HypotheticalTest, DefaultFounders)
{
    Hypothetical population;
    (void)generate(population);
    ASSERT_EQ(realAnimals().size(), 80u);
    const long long wild = demeId("98");
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const master_data& f = animal(1000 + k);
        EXPECT_EQ(f.sex, k % 2 == 0 ? vek::SEX_MALE : vek::SEX_FEMALE);
        EXPECT_EQ(f.sire, "WILD");
        EXPECT_EQ(f.dam, "WILD");
        EXPECT_EQ(f.origin, vek::ORIGIN_WILD);
        EXPECT_EQ(f.birth.date, day(1900, 6, 30));
        EXPECT_EQ(f.birth.location, wild);
        ASSERT_EQ(f.moves.size(), 1u);
        EXPECT_EQ(f.moves[0].type, vek::MOVE_FROM_WILD);
        EXPECT_EQ(f.moves[0].date, day(1900, 12, 31));
        EXPECT_EQ(f.moves[0].location, k / 2 + 1);  // the plain group number
        EXPECT_EQ(f.death.date, day(1901, 12, 31));
        EXPECT_TRUE(f.breeder);
    }
}

TEST_F(HypotheticalTest, DefaultOffspring)
{
    Hypothetical population;
    (void)generate(population);
    // Season s (1901 + s), group g: a son and a daughter, ids on from 1016.
    for (int s = 0; s < 4; ++s)
        for (int g = 1; g <= 8; ++g)
            for (int sex = 0; sex < 2; ++sex) {
                const int id = 1016 + 16 * s + 2 * (g - 1) + sex;
                SCOPED_TRACE(id);
                const master_data& o = animal(id);
                const int sire = s == 0 ? 1000 + 2 * (g - 1) : 1016 + 16 * (s - 1) + 2 * (g - 1);
                EXPECT_EQ(o.sex, sex == 0 ? vek::SEX_MALE : vek::SEX_FEMALE);
                EXPECT_EQ(o.sire, std::to_string(sire));
                EXPECT_EQ(o.dam, std::to_string(sire + 1));
                EXPECT_EQ(o.origin, vek::ORIGIN_WILD);
                EXPECT_EQ(o.birth.date, day(1901 + s, 6, 30));
                EXPECT_EQ(o.birth.location, g);
                EXPECT_TRUE(o.moves.empty());
                // The last season's young outlive the run; they never breed.
                EXPECT_EQ(o.death.date, s == 3 ? 0u : day(1902 + s, 12, 31));
                EXPECT_EQ(o.breeder, s < 3);
            }
}

TEST_F(HypotheticalTest, DefaultDemesAndConsoleLines)
{
    Hypothetical population;
    const std::string out = generate(population);
    const std::uint32_t level = MetaPop.getLevel("POPULATION");
    ASSERT_EQ(MetaPop.levels.size(), 1u);
    ASSERT_EQ(level, 0u);
    ASSERT_EQ(MetaPop.getNumberOfMembers(level), 10u);
    std::string expected;
    for (int g = 1; g <= 8; ++g) {
        const long long id = demeId(std::to_string(g));
        EXPECT_EQ(MetaPop.getMemberName(id), "pair " + std::to_string(g));
        expected += std::to_string(id) + "\n";
    }
    EXPECT_EQ(MetaPop.getMemberName(demeId("98")), "WILD");
    EXPECT_EQ(MetaPop.getMemberName(demeId("99")), "UNKNOWN");
    // Each season and group names the animals it finds there.
    for (int s = 0; s < 4; ++s)
        for (int g = 1; g <= 8; ++g) {
            const int sire = s == 0 ? 1000 + 2 * (g - 1) : 1016 + 16 * (s - 1) + 2 * (g - 1);
            expected += "Season: " + std::to_string(1901 + s) + " group: " + std::to_string(g) + "\n" +
                        std::to_string(sire) + "\n" + std::to_string(sire + 1) + "\n";
        }
    // The validation's progress bar ends its line whatever the verbose flag.
    EXPECT_EQ(out, expected + "\n");
}

TEST_F(HypotheticalTest, StudbookIsValidatedAndSorted)
{
    Hypothetical population;
    (void)generate(population);
    EXPECT_FALSE(Animals.flagBreedersPending);
    EXPECT_EQ(Animals.pedigreeOrder, vek::SORT_BIRTH);
    // The pseudo parents came back with the prepared list.
    for (const char* id : {"WILD", "UNK", "UNKM", "UNKF", "MULT"})
        EXPECT_TRUE(Animals.animalExists(id)) << id;
    // Building the pedigree leaves the index in id order; the keys keep
    // the birth order they were given.
    ASSERT_EQ(Animals.index.size(), Animals.records.size());
    ASSERT_EQ(Animals.pedigree.size(), Animals.records.size());
    for (std::size_t i = 1; i < Animals.pedigree.size(); ++i) {
        const master_data* earlier = Animals.pedigree[i - 1].animal;
        const master_data* later = Animals.pedigree[i].animal;
        EXPECT_FALSE(vek::compare_birth(later, earlier)) << i;
        EXPECT_EQ(later->key, earlier->key + 1) << i;
    }
    EXPECT_EQ(Animals.pedigree.front().animal->key, 0);
    // Every parent was found as the animal it names.
    for (const vek::pedigree_record& entry : Animals.pedigree) {
        ASSERT_NE(entry.sire, nullptr);
        ASSERT_NE(entry.dam, nullptr);
        if (!vek::isPseudoIndividual(entry.animal->id)) {
            EXPECT_EQ(entry.sire->id, entry.animal->sire);
            EXPECT_EQ(entry.dam->id, entry.animal->dam);
        }
    }
}

TEST_F(HypotheticalTest, RefusalsLeaveTheStudbookAlone)
{
    Hypothetical earlier;
    (void)generate(earlier);
    const std::size_t records = Animals.records.size();
    struct Case {
        const char* label;
        hypothetical_parameters parameters;
        const char* error;
    };
    hypothetical_parameters noGroups;
    noGroups.groups = 0;
    hypothetical_parameters noAnimals;
    noAnimals.males = 0;
    noAnimals.females = 0;
    const Case cases[] = {
        {"no groups", noGroups, "ERROR: No groups defined.\n"},
        {"no males and no females", noAnimals, "ERROR: No males and/or females defined.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Hypothetical population(c.parameters);
        vek_test::expectRefusal([&] { return population.initialize(); }, c.error);
        EXPECT_EQ(Animals.records.size(), records);
        EXPECT_EQ(MetaPop.getNumberOfMembers(0UL), 10u);
        EXPECT_TRUE(Animals.animalExists("1079"));
    }
}

TEST_F(HypotheticalTest, StructureNames)
{
    struct Case {
        vek::MATING_STRUCTURE value;
        const char* name;
    };
    const Case cases[] = {
        {vek::MATING_PAIR, "pair"},
        {vek::MATING_HAREM, "harem"},
        {vek::MATING_COLONY, "colony"},
        {static_cast<vek::MATING_STRUCTURE>(3), vek::kUndefinedName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vek::getEnumName(c.value), c.name) << c.value;
}

TEST_F(HypotheticalTest, OnlyThePairStructureBreeds)
{
    for (const vek::MATING_STRUCTURE structure : {vek::MATING_HAREM, vek::MATING_COLONY}) {
        SCOPED_TRACE(vek::getEnumName(structure));
        hypothetical_parameters parameters;
        parameters.structure = structure;
        Hypothetical population(parameters);
        (void)generate(population);
        EXPECT_EQ(realAnimals().size(), 16u);
        EXPECT_EQ(MetaPop.getMemberName(demeId("3")), vek::getEnumName(structure) + " 3");
        for (const master_data* r : realAnimals())
            EXPECT_FALSE(r->breeder) << r->id;
    }
}

TEST_F(HypotheticalTest, PresetSwitchOff)
{
    Hypothetical population;
    {
        vek_test::VerboseGuard quiet(false);
        ASSERT_TRUE(population.initialize());
    }
    population.matingTable.data[0][0] = 0;
    population.preset = 0;
    EXPECT_FALSE(population.createMatingTable());
    EXPECT_EQ(population.matingTable.data[0][0], 0);
    population.preset = 1;
    EXPECT_TRUE(population.createMatingTable());
    EXPECT_EQ(population.matingTable.data[0][0], 2);
}

// One sex only leaves the table empty: the founders stand alone and the
// preset writes nothing.
TEST_F(HypotheticalTest, FoundersOfOneSexOnly)
{
    hypothetical_parameters parameters;
    parameters.groups = 2;
    parameters.females = 0;
    Hypothetical population(parameters);
    (void)generate(population);
    EXPECT_TRUE(population.matingTable.data.empty());
    const auto animals = realAnimals();
    ASSERT_EQ(animals.size(), 2u);
    EXPECT_EQ(animals[0]->sex, vek::SEX_MALE);
    EXPECT_EQ(animals[1]->sex, vek::SEX_MALE);
}

// A larger table breeds every pair its entries name; animals beyond its
// rows or columns do not breed.
TEST_F(HypotheticalTest, MatingTableShapesTheOffspring)
{
    hypothetical_parameters parameters;
    parameters.groups = 1;
    parameters.seasons = 2;
    Hypothetical population(parameters);
    vek_test::VerboseGuard quiet(false);
    const vek_test::Captured got = vek_test::capture([&] {
        ASSERT_TRUE(population.initialize());
        population.matingTable.data[0][0] = 3;
        population.studbook();
    });
    // 1901: 1000 x 1001 give 1002 M, 1003 F, 1004 M. 1902: the group holds
    // two males and one female; only the first male has a row.
    struct Row {
        int id;
        vek::SEX sex;
        int sire, dam, year;
    };
    const Row rows[] = {
        {1002, vek::SEX_MALE, 1000, 1001, 1901},   {1003, vek::SEX_FEMALE, 1000, 1001, 1901},
        {1004, vek::SEX_MALE, 1000, 1001, 1901},   {1005, vek::SEX_MALE, 1002, 1003, 1902},
        {1006, vek::SEX_FEMALE, 1002, 1003, 1902}, {1007, vek::SEX_MALE, 1002, 1003, 1902},
    };
    ASSERT_EQ(realAnimals().size(), 8u);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const master_data& o = animal(r.id);
        EXPECT_EQ(o.sex, r.sex);
        EXPECT_EQ(o.sire, std::to_string(r.sire));
        EXPECT_EQ(o.dam, std::to_string(r.dam));
        EXPECT_EQ(yearOf(o.birth.date), r.year);
    }
    EXPECT_FALSE(animal(1004).breeder);
    EXPECT_NE(got.out.find("Season: 1902 group: 1\n1002\n1003\n1004\n"), std::string::npos);
}

TEST_F(HypotheticalTest, DispersalChangesNothing)
{
    Hypothetical population;
    (void)generate(population);
    const std::size_t records = Animals.records.size();
    population.dispersal(1, 1902);
    EXPECT_EQ(Animals.records.size(), records);
    EXPECT_TRUE(animal(1016).moves.empty());
    EXPECT_EQ(animal(1016).death.date, day(1902, 12, 31));
}

// Wright's path counting: F of an animal is the sum over every common
// ancestor A of its parents and every pair of paths sire..A and dam..A
// sharing no animal but A of (1/2)^(n1 + n2 + 1) (1 + F_A), n1 and n2
// counting the steps of each path. Pseudo parents end a path.
class PathCounting {
public:
    PathCounting()
    {
        for (const master_data& r : Animals.records)
            if (!vek::isPseudoIndividual(r.id))
                parents_[r.id] = {r.sire, r.dam};
    }

    double inbreeding(const std::string& id)
    {
        const auto found = memo_.find(id);
        if (found != memo_.end())
            return found->second;
        const auto p = parents_.find(id);
        double f = 0.0;
        if (p != parents_.end() && known(p->second.first) && known(p->second.second)) {
            std::vector<std::vector<std::string>> up1, up2;
            paths(p->second.first, {}, up1);
            paths(p->second.second, {}, up2);
            for (const auto& a : up1)
                for (const auto& b : up2) {
                    if (a.back() != b.back() || !disjointBelowTop(a, b))
                        continue;
                    const double steps = static_cast<double>(a.size() - 1 + b.size() - 1 + 1);
                    f += std::pow(0.5, steps) * (1.0 + inbreeding(a.back()));
                }
        }
        memo_[id] = f;
        return f;
    }

private:
    bool known(const std::string& id) const { return parents_.count(id) != 0; }

    // Every upward path from `id`, each a list from id to an ancestor.
    void paths(const std::string& id, std::vector<std::string> path, std::vector<std::vector<std::string>>& out)
    {
        path.push_back(id);
        out.push_back(path);
        const auto p = parents_.find(id);
        if (p == parents_.end())
            return;
        for (const std::string& parent : {p->second.first, p->second.second})
            if (known(parent))
                paths(parent, path, out);
    }

    static bool disjointBelowTop(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        const std::set<std::string> left(a.begin(), a.end() - 1);
        for (auto it = b.begin(); it != b.end() - 1; ++it)
            if (left.count(*it) != 0)
                return false;
        return left.count(b.back()) == 0;
    }

    std::map<std::string, std::pair<std::string, std::string>> parents_;
    std::map<std::string, double> memo_;
};

TEST_F(HypotheticalTest, InbreedingOfRepeatedFullSibMating)
{
    Hypothetical population;
    (void)generate(population);
    const std::map<int, double> expected = {{1900, 0.0}, {1901, 0.0}, {1902, 0.25}, {1903, 0.375}, {1904, 0.5}};

    PathCounting paths;
    for (const master_data* r : realAnimals())
        EXPECT_DOUBLE_EQ(paths.inbreeding(r->id), expected.at(yearOf(r->birth.date))) << r->id;

    vek::InbreedingMatrix matrix;
    vek_test::VerboseGuard quiet(false);
    (void)vek_test::capture([&] {
        ASSERT_TRUE(matrix.initialize());
        ASSERT_TRUE(matrix.createList());
        ASSERT_TRUE(matrix.validate());
        ASSERT_TRUE(matrix.computeMatrix());
    });
    for (const master_data* r : realAnimals())
        EXPECT_DOUBLE_EQ(r->inbreeding, expected.at(yearOf(r->birth.date))) << r->id;
}

TEST_F(HypotheticalTest, EveryAnimalIsOfGenerationZero)
{
    Hypothetical population;
    (void)generate(population);
    vek_test::VerboseGuard quiet(false);
    (void)vek_test::capture([] { ASSERT_TRUE(vek::computeGeneration()); });
    for (const master_data* r : realAnimals())
        for (const float g : r->generation)
            EXPECT_EQ(g, 0.0f) << r->id;
    EXPECT_EQ(Animals.maxGeneration, -1);
}

} // namespace
