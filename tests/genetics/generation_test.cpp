// Generation numbers: the four counts of hand cases, the maximum, the
// independence from the loading order and from the order the pedigree was
// left in, and the empty list.
#include "genetics_test_support.h"

#include "genetics/generation.h"

#include <random>

namespace {

using namespace genetics_test;

// Runs computeGeneration with verbose output off, and its console output captured and dropped, so
// only the success flag comes back.
bool generations()
{
    VerboseGuard quiet(false);
    bool ok = false;
    (void)capture([&] { ok = vek::computeGeneration(); });
    return ok;
}

// One hand case: its name, the table loaded, the animal checked and that animal's four expected
// numbers, in the order of its generation array.
struct generation_case {
    const char* name;
    const char* table;
    const char* id;
    std::array<float, 4> expected;  // CITES, genetic, maternal, average
};

// Marks a number the computation leaves uncomputed. It is checked with isnan, because NaN never
// compares equal.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The expected numbers fit these rules, with wild-born parents at 0: genetic is one more than the
// larger parent number, CITES one more than the smaller, average one more than the parents' mean,
// and maternal one more than the dam's. In the first case 3 and 4 are 1 and 5 is 2. Animal 6 is
// then 3 genetic and (0 + 2) / 2 + 1 = 2 average, so 7 gets 4 and 2. In the second case 8 takes
// CITES min(1, 3) + 1 = 2.
const generation_case kCases[] = {
    {"wild sire, captive dam", R"(
        1 WILD WILD M 1980-01-01
        2 WILD WILD F 1980-01-01
        3 1 2 M 1983-01-01
        4 1 2 F 1983-01-01
        5 3 4 F 1986-01-01
        6 1 5 F 1989-01-01
        7 1 6 F 1992-01-01)", "7", {1, 4, 4, 2}},
    {"CITES from the shorter line", R"(
        1 WILD WILD M 1980-01-01
        2 WILD WILD F 1980-01-01
        3 1 2 M 1983-01-01
        4 1 2 F 1983-01-01
        5 3 4 M 1986-01-01
        6 3 4 F 1986-01-01
        7 5 6 F 1989-01-01
        8 3 7 F 1992-01-01)", "8", {2, 4, 4, 3}},
    {"unknown origin counts as wild", R"(
        1 WILD WILD M 1980-01-01
        2 WILD WILD F 1980-01-01
        3 1 2 M 1983-01-01 - U)", "3", {0, 0, 0, 0}},
    {"unknown sire, wild dam, in birth order", R"(
        2 WILD WILD F 1980-01-01
        3 UNKM 2 M 1983-01-01)", "3", {1, 1, 1, 1}},
    {"a dam born after her offspring is not computed", R"(
        1 WILD WILD M 1980-01-01
        3 1 2 M 1983-01-01
        2 1 1 F 1984-01-01)", "3", {1, 1, kNaN, kNaN}}  // NaN is never greater,
};

// Each entry of kCases runs as its own test, named from the case name by caseName.
class Generations : public GeneticsTest, public ::testing::WithParamInterface<generation_case> {};

// Loads the case's table, computes, and checks the four numbers of the chosen animal. An expected
// NaN is matched with isnan instead of equality.
TEST_P(Generations, FourNumbersFromTheParents)
{
    loadAnimals(GetParam().table);
    ASSERT_TRUE(generations());
    const vek::master_data& r = animal(GetParam().id);
    for (int k = 0; k < 4; ++k) {
        if (std::isnan(GetParam().expected[static_cast<std::size_t>(k)]))
            EXPECT_TRUE(std::isnan(r.generation[static_cast<std::size_t>(k)])) << k;
        else
            EXPECT_EQ(r.generation[static_cast<std::size_t>(k)], GetParam().expected[static_cast<std::size_t>(k)]) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Generations, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info); });

// With founders only there is no captive-born animal, so the maximum stays -1 even though founder
// 1's genetic number is 0. In the second table the maximum 4 comes from animal 8 alone.
TEST_F(GeneticsTest, MaximumComesFromCaptiveBornGeneticNumbers)
{
    loadAnimals(R"(
        1 WILD WILD M 1980-01-01
        2 WILD WILD F 1980-01-01)");
    ASSERT_TRUE(generations());
    EXPECT_EQ(vek::Animals.maxGeneration, -1);
    EXPECT_EQ(animal("1").generation[vek::GENERATION_GENETIC], 0.0f);
    loadAnimals(kCases[1].table);
    ASSERT_TRUE(generations());
    EXPECT_EQ(vek::Animals.maxGeneration, 4);
    EXPECT_EQ(vek::countGeneration(4, vek::GENERATION_GENETIC), 1u);  // 8
    EXPECT_EQ(vek::countGeneration(2, vek::GENERATION_CITES), 3u);    // 5, 6 and 8; 7 has 3
}

TEST_F(GeneticsTest, GenerationsDoNotDependOnLoadingOrPedigreeOrder)
{
    std::mt19937 random(5);
    std::vector<row> rows = parseTable(R"(
        1 WILD WILD M 1980-01-01
        2 WILD WILD F 1980-01-01
        3 1 2 M 1983-01-01
        4 1 2 F 1983-01-01
        5 3 4 M 1983-01-01
        6 UNKM 4 F 1986-01-01
        7 5 6 F 1986-01-01
        8 7 5 M 1986-01-01
        9 MULT 8 F -)");
    std::map<std::string, std::array<float, 4>> first;
    // Pass 0 records every animal's numbers. Passes 1 to 3 reload the same rows in a shuffled
    // order and must reproduce them.
    for (int pass = 0; pass < 4; ++pass) {
        resetModel();
        loadRows(rows);
        if (pass == 3) {
            // As a parentage trace leaves it: the pedigree in id order, the
            // numbers of an earlier run in the records.
            ASSERT_TRUE(generations());
            (void)vek::Animals.populationPedigree();
        }
        ASSERT_TRUE(generations());
        for (const vek::master_data& r : vek::Animals.records) {
            if (pass == 0) {
                first[r.id] = r.generation;
                continue;
            }
            for (std::size_t k = 0; k < 4; ++k) {
                const float a = first[r.id][k], b = r.generation[k];
                // A number left uncomputed on both passes is NaN each time and never equal, so
                // isnan matches it.
                EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << r.id << " " << k;
            }
        }
        // The shuffle comes after the checks, so pass 0 loads the rows as written. The fixed seed
        // 5 keeps the orders the same on every run.
        std::shuffle(rows.begin(), rows.end(), random);
    }
}

// The refusal still resets maxGeneration from 7 to -1, and countGeneration then finds no animal.
TEST_F(GeneticsTest, GenerationOfAnEmptyListFails)
{
    vek::Animals.maxGeneration = 7;
    vek_test::expectRefusal([] { return vek::computeGeneration(); }, "ERROR: No animals in list\n");
    EXPECT_EQ(vek::Animals.maxGeneration, -1);
    EXPECT_EQ(vek::countGeneration(0, vek::GENERATION_CITES), 0u);
}

} // namespace
