// The relationship list and the inbreeding analysis: hand pedigrees against
// textbook values and path counting, seeded random pedigrees against the
// column method and path counting, the order of loading, the unknown-parent
// placeholder and the failures.
#include "genetics_test_support.h"

#include "genetics/additive_matrix.h"

#include <random>

namespace {

using namespace genetics_test;

// Runs the inbreeding command's steps quietly; false when one fails.
bool computeInbreeding(vek::InbreedingMatrix& matrix)
{
    VerboseGuard quiet(false);
    bool ok = false;
    (void)capture([&] { ok = matrix.initialize() && matrix.createList() && matrix.computeMatrix(); });
    return ok;
}

// F of every real animal equals path counting over the rules' pedigree.
void expectPathCounting()
{
    PathCounting paths(effectivePedigree());
    for (const vek::master_data& r : vek::Animals.records) {
        if (vek::isPseudoIndividual(r.id))
            continue;
        EXPECT_NEAR(r.inbreeding, paths.inbreeding(r.id), 1e-12) << r.id;
    }
}

struct hand_case {
    const char* name;
    const char* table;
    const char* id;   // the animal whose F is known
    double expected;  // its F (Falconer and Mackay, ch. 5)
};

// Founders are wild-caught; every birth date follows its parents'.
const hand_case kHandCases[] = {
    {"full sibs", R"(
        1 WILD WILD M 1990-01-01
        2 WILD WILD F 1990-01-01
        3 1 2 M 1995-01-01
        4 1 2 F 1995-01-01
        5 3 4 F 2000-01-01)", "5", 0.25},
    {"half sibs", R"(
        1 WILD WILD M 1990-01-01
        2 WILD WILD F 1990-01-01
        6 WILD WILD F 1990-01-01
        3 1 2 M 1995-01-01
        4 1 6 F 1995-01-01
        5 3 4 F 2000-01-01)", "5", 0.125},
    {"parent x offspring", R"(
        1 WILD WILD M 1990-01-01
        2 WILD WILD F 1990-01-01
        3 1 2 F 1995-01-01
        5 1 3 F 2000-01-01)", "5", 0.25},
    {"first cousins", R"(
        1 WILD WILD M 1980-01-01
        2 WILD WILD F 1980-01-01
        3 1 2 M 1985-01-01
        4 1 2 F 1985-01-01
        6 WILD WILD F 1980-01-01
        7 WILD WILD M 1980-01-01
        8 3 6 M 1990-01-01
        9 7 4 F 1990-01-01
        10 8 9 F 1995-01-01)", "10", 0.0625},
    {"double first cousins", R"(
        1 WILD WILD M 1980-01-01
        2 WILD WILD F 1980-01-01
        11 WILD WILD M 1980-01-01
        12 WILD WILD F 1980-01-01
        3 1 2 M 1985-01-01
        4 1 2 F 1985-01-01
        13 11 12 M 1985-01-01
        14 11 12 F 1985-01-01
        8 3 14 M 1990-01-01
        9 13 4 F 1990-01-01
        10 8 9 F 1995-01-01)", "10", 0.125},
    {"repeated full-sib mating", R"(
        1 WILD WILD M 1980-01-01
        2 WILD WILD F 1980-01-01
        3 1 2 M 1982-01-01
        4 1 2 F 1982-01-01
        5 3 4 M 1984-01-01
        6 3 4 F 1984-01-01
        7 5 6 M 1986-01-01
        8 5 6 F 1986-01-01
        9 7 8 F 1988-01-01)", "9", 0.5},
    {"one known parent", R"(
        1 WILD WILD M 1990-01-01
        2 WILD WILD F 1990-01-01
        3 1 2 M 1995-01-01
        4 3 5 F 2000-01-01
        5 1 2 F 2005-01-01
        6 3 4 F 2008-01-01)", "4", 0.0},
    {"selfing", R"(
        1 WILD WILD M 1990-01-01
        2 WILD WILD F 1990-01-01
        3 1 2 U 1995-01-01
        4 3 3 U 2000-01-01
        5 4 4 U 2005-01-01)", "5", 0.75},
    // WILD opposite a known parent is one pseudo founder per known parent
    // (P30 here), so the wild-mated offspring of one sire are full sibs.
    {"wild-mated offspring of one sire", R"(
        30 WILD WILD M 1990-01-01
        31 30 WILD M 1995-01-01
        32 30 WILD F 1995-01-01
        33 31 32 F 2000-01-01)", "33", 0.25},
    {"wild opposite an unknown parent", R"(
        31 UNK WILD M 1995-01-01
        32 UNK WILD F 1995-01-01
        33 31 32 F 2000-01-01)", "33", 0.25},
};

class HandPedigrees : public GeneticsTest, public ::testing::WithParamInterface<hand_case> {};

TEST_P(HandPedigrees, InbreedingEqualsTextbookAndPathCounting)
{
    loadAnimals(GetParam().table);
    vek::InbreedingMatrix matrix;
    ASSERT_TRUE(computeInbreeding(matrix));
    EXPECT_NEAR(animal(GetParam().id).inbreeding, GetParam().expected, 1e-12);
    expectPathCounting();
    const std::vector<double> reference = columnMethod(matrix.list);
    for (std::size_t i = 1; i < matrix.list.size(); ++i)
        EXPECT_NEAR(matrix.list[i].animal->inbreeding, reference[i], 1e-12) << matrix.list[i].animal->id;
}

INSTANTIATE_TEST_SUITE_P(Cases, HandPedigrees, ::testing::ValuesIn(kHandCases),
                         [](const auto& info) { return caseName(info); });

// A random studbook of up to 40 animals: parents drawn from all animals,
// earlier or later (a parent sorting after its offspring), the pseudo
// parents, WILD; birth dates often equal or unknown.
std::vector<row> randomStudbook(std::mt19937& random)
{
    std::uniform_int_distribution<int> count(5, 40), years(0, 12), coin(0, 9);
    const int n = count(random);
    std::vector<row> rows;
    for (int i = 0; i < n; ++i) {
        row r;
        r.id = std::to_string(100 + i);
        r.sex = coin(random) < 5 ? "M" : "F";
        r.birth = coin(random) == 0 ? "-" : std::to_string(1990 + years(random)) + "-01-01";
        rows.push_back(r);
    }
    const char* pseudo[] = {"WILD", "UNK", "UNKM", "UNKF", "MULT"};
    for (int i = 0; i < n; ++i) {
        const auto parent = [&]() -> std::string {
            const int c = coin(random);
            if (c < 2)
                return pseudo[coin(random) % 5];
            if (c < 3 || i == 0)
                return "WILD";
            std::uniform_int_distribution<int> pick(0, c == 3 ? n - 1 : i - 1);
            return rows[static_cast<std::size_t>(pick(random))].id;
        };
        rows[static_cast<std::size_t>(i)].sire = parent();
        rows[static_cast<std::size_t>(i)].dam = coin(random) == 0 ? rows[static_cast<std::size_t>(i)].sire : parent();
    }
    return rows;
}

TEST_F(GeneticsTest, RandomPedigreesAgreeAmongFastColumnAndPathCounting)
{
    std::mt19937 random(20240601);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        resetModel();
        loadRows(randomStudbook(random));
        vek::InbreedingMatrix matrix;
        ASSERT_TRUE(computeInbreeding(matrix));
        const std::vector<double> reference = columnMethod(matrix.list);
        for (std::size_t i = 1; i < matrix.list.size(); ++i)
            EXPECT_NEAR(matrix.list[i].animal->inbreeding, reference[i], 1e-12) << matrix.list[i].animal->id;
        expectPathCounting();
    }
}

TEST_F(GeneticsTest, ShuffledLoadingOrderGivesIdenticalInbreeding)
{
    std::mt19937 random(77);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<row> rows = randomStudbook(random);
        std::map<std::string, double> first;
        for (int pass = 0; pass < 3; ++pass) {
            resetModel();
            loadRows(rows);
            vek::InbreedingMatrix matrix;
            ASSERT_TRUE(computeInbreeding(matrix));
            for (const vek::master_data& r : vek::Animals.records) {
                if (vek::isPseudoIndividual(r.id))
                    continue;
                if (pass == 0)
                    first[r.id] = r.inbreeding;
                else
                    EXPECT_EQ(r.inbreeding, first[r.id]) << r.id;  // bit for bit
            }
            std::shuffle(rows.begin(), rows.end(), random);
        }
    }
}

TEST_F(GeneticsTest, ListStartsWithWildAndGivesEveryAnimalItsParents)
{
    // Lines that end in UNK, UNKM, UNKF and a pseudo founder: none of them
    // may take position 0, or its offspring would lose that parent.
    loadAnimals(R"(
        1 UNKM UNKF M 1990-01-01
        2 UNKF UNKF F 1990-01-01
        3 WILD 2 F 1991-01-01
        4 1 2 M 1995-01-01
        5 1 2 F 1995-01-01
        6 4 5 F 2000-01-01
        7 MULT MULT M 1996-01-01)");
    vek::InbreedingMatrix matrix;
    ASSERT_TRUE(computeInbreeding(matrix));
    ASSERT_FALSE(matrix.list.empty());
    EXPECT_EQ(matrix.list[0].animal->id, "WILD");
    for (std::size_t i = 1; i < matrix.list.size(); ++i)
        EXPECT_NE(matrix.list[i].animal->id, "WILD");
    const auto entry = [&](const std::string& id) {
        return *std::find_if(matrix.list.begin(), matrix.list.end(),
                             [&](const vek::kinship_record& e) { return e.animal->id == id; });
    };
    EXPECT_NE(entry("1").lower, 0u);  // UNKM and UNKF: two shared founders
    EXPECT_EQ(entry("2").lower, 0u);  // UNKF as both parents: one parent
    EXPECT_NE(entry("2").higher, 0u);
    EXPECT_EQ(entry("7").lower, 0u);  // MULT as both parents: one parent
    EXPECT_NE(entry("3").lower, 0u);  // P2 (for WILD) and 2
    // 1 and 2 share the founder UNKF: f(1,2) = 1/8, F_6 = (1/2 + 1/2 + 2/8) / 4.
    EXPECT_NEAR(animal("6").inbreeding, 0.3125, 1e-12);
    for (const vek::master_data& r : vek::Animals.records) {
        if (!vek::isPseudoIndividual(r.id)) {
            EXPECT_FALSE(std::isnan(r.inbreeding)) << r.id;
        }
    }
    expectPathCounting();
}

TEST_F(GeneticsTest, ListFindsEachParentOnceAndInBirthOrder)
{
    loadAnimals(R"(
        2 WILD WILD F 1990-01-01
        1 WILD WILD M 1990-01-01
        4 1 2 F 1995-01-01
        3 1 2 M 1995-01-01
        5 3 4 F 1994-01-01)");
    vek::InbreedingMatrix matrix;
    ASSERT_TRUE(computeInbreeding(matrix));
    std::string order;
    for (const vek::kinship_record& e : matrix.list)
        order += e.animal->id + " ";
    EXPECT_EQ(order, "WILD UNK UNKM UNKF MULT 1 2 5 3 4 ");  // 5 sorts before its parents
    EXPECT_EQ(matrix.list[7].lower, 0u);
    EXPECT_EQ(matrix.list[7].higher, 0u);
    EXPECT_EQ(matrix.findParent(&animal("1")), 5u);
    EXPECT_EQ(matrix.list[8].lower, 5u);
    EXPECT_EQ(matrix.list[8].higher, 6u);
    EXPECT_EQ(matrix.list[4].lower, 2u);  // MULT: UNKM x UNKF
    EXPECT_EQ(matrix.list[4].higher, 3u);
    EXPECT_TRUE(matrix.validate());
}

TEST_F(GeneticsTest, RefusalsOfTheRelationshipList)
{
    vek::InbreedingMatrix matrix;
    vek_test::expectRefusal([&] { return matrix.initialize(); }, "ERROR: No animals in list\n");
    vek_test::expectRefusal([&] { return matrix.computeMatrix(); }, "ERROR: Relationship matrix has no data\n");
    vek_test::expectRefusal([&] { return matrix.validate(); }, "ERROR: No data\n");
    loadAnimals("1 WILD WILD M 1990-01-01");
    matrix.add(&animal("1"), 0, 0);
    matrix.add(&animal("1"), 5, 0);
    vek_test::expectRefusal([&] { return matrix.validate(); },
                            "ERROR: Error p or q > larger than number of animals in list\n");
    matrix.list[1].lower = 1;
    matrix.list[1].higher = 0;
    vek_test::expectRefusal([&] { return matrix.validate(); }, "ERROR: Error p > q\n");
}

} // namespace
