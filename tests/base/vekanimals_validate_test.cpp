// The fixture studbook loaded, validated and ordered as a studbook load does
// it: the validation log and the warnings as exact text, the birth order as
// a whole, inferred taxa, breeders, an individual pedigree and where animals
// were between the sites of two regions.
#include "base/vekanimals.h"
#include "base/vekip.h"
#include "base/veknames.h"

#include "base_test_support.h"

#include <filesystem>

using namespace vek;
using namespace base_test;

namespace {

const std::string kWarning99 = "Warning: record of parent id #      99 does not exist, assume P99\n";

const std::string kLog = "21 is not a male!\n"
                         "22 is not a female!\n"
                         "record of parent id #      99 does not exist, assume P99\n"
                         "Multiple master records of 34\n"
                         "Multiple master records of 34\n"
                         "30 was born after birth of offspring 35\n"
                         "23 was born after birth of offspring 36\n";

// The whole birth order of the fixture.
const std::string kBirthOrder = "WILD UNK UNKM UNKF MULT P12 P99 "  // the pseudo records, born on day 0
                                "32 "                               // the animal with no birth date
                                "10 11 12 20 21 22 23 36 35 30 31 33 34 34 40";

std::string logPath()
{
    return (vek_test::homeDir() / "vek" / "projects" / "studbook-errors.txt").string();
}

class FixtureTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        std::filesystem::remove_all(vek_test::homeDir() / "vek");
        loadAnimals(kFixture);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(vek_test::homeDir() / "vek");
        ModelTest::TearDown();
    }

    // validate with verbose output, returning its warnings: all on the
    // error stream, none on standard output.
    std::string validateWarnings()
    {
        VerboseGuard verbose(true);
        bool ok = false;
        const Captured got = capture([&] { ok = Animals.validate(); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(linesFrom(got.out, "Warning"), "");
        return got.err;
    }

    // The load sequence after validation: index, orders, keys, pedigree,
    // breeders.
    static void order()
    {
        Animals.flagBreedersPending = false;
        ASSERT_TRUE(Animals.createIndex(SORT_ID));
        ASSERT_TRUE(Animals.sortList(SORT_BIRTH));
        ASSERT_TRUE(Animals.sortList(SORT_MOVES));
        ASSERT_TRUE(Animals.sortList(SORT_MANAGED));
        ASSERT_TRUE(Animals.assignIdKeys());
        ASSERT_TRUE(Animals.populationPedigree());
        ASSERT_TRUE(Animals.sortPedigree(SORT_BIRTH));
        ASSERT_TRUE(Animals.flagBreeders());
    }

    static std::string pedigreeIds()
    {
        std::vector<master_data*> animals;
        for (const pedigree_record& e : Animals.pedigree)
            animals.push_back(e.animal);
        return idsOf(animals);
    }
};

} // namespace

TEST_F(FixtureTest, LoadingAddsThePseudoFounderOfAWildSire)
{
    EXPECT_EQ(idsWhere([](const master_data&) { return true; }),
              "WILD UNK UNKM UNKF MULT 10 11 12 20 21 22 P12 23 30 31 32 33 34 34 35 36 40");
    EXPECT_EQ(Animals.findMaster("23")->sire, "P12");
}

TEST_F(FixtureTest, ValidationLogAndWarnings)
{
    EXPECT_EQ(validateWarnings(), kWarning99);
    EXPECT_EQ(vek_test::readFile(logPath()), kLog);

    // The missing dam got its pseudo founder; "UNK" became the unknown dam.
    ASSERT_TRUE(Animals.animalExists("P99"));
    EXPECT_EQ(Animals.findMaster("P99")->sex, SEX_FEMALE);
    EXPECT_EQ(Animals.findMaster("33")->dam, "99");
    EXPECT_EQ(idsWhere([](const master_data& r) { return r.dam == "UNKF" && r.id == "34"; }), "34 34");

    // A second run finds the same, warns again for the same missing dam and
    // rewrites the log from empty.
    EXPECT_EQ(validateWarnings(), kWarning99);
    EXPECT_EQ(vek_test::readFile(logPath()), kLog);
}

TEST_F(FixtureTest, TaxaAreInferredFromParentsOfOneTaxon)
{
    (void)validateWarnings();
    struct {
        const char* id;
        const char* taxon;
    } cases[] = {
        {"10", "a"}, {"12", "b"},       {"20", "a"},       {"21", "a"},       {"22", "generic"},
        {"23", "generic"}, {"30", "a"}, {"31", "generic"}, {"33", "generic"}, {"40", "generic"},
        {"P12", "generic"}, {"WILD", "generic"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Subspecies.getName(Animals.findMaster(c.id)->taxon), c.taxon) << c.id;
}

TEST_F(FixtureTest, WithOneTaxonNothingIsInferred)
{
    resetModel();
    loadAnimals(R"(
10  WILD  WILD  M  1990-04-01  -
11  WILD  WILD  F  1991-06-15  -
20  10    11    M  1995-03-01  -
)");
    (void)validateWarnings();
    EXPECT_EQ(idsWhere([](const master_data& r) { return Subspecies.getName(r.taxon) != "generic"; }), "");
}

TEST_F(FixtureTest, BirthOrderPutsPseudoRecordsFirstAndUndatedAnimalsNext)
{
    (void)validateWarnings();
    order();
    EXPECT_EQ(pedigreeIds(), kBirthOrder);
    EXPECT_EQ(Animals.pedigree.front().sire->id, "WILD");
    EXPECT_EQ(Animals.findMaster("WILD")->key, 0);
    EXPECT_EQ(Animals.findMaster("P99")->key, 6);
    EXPECT_EQ(Animals.findMaster("32")->key, 7);
    EXPECT_EQ(Animals.findMaster("40")->key, 22);

    // The pedigree left the index in id order; the birth order sorts it back.
    EXPECT_EQ(Animals.sortOrder, SORT_ID);
    ASSERT_TRUE(Animals.sortList(SORT_BIRTH));
    EXPECT_EQ(idsOf(Animals.index), kBirthOrder);
    ASSERT_TRUE(Animals.sortList(SORT_KEY));
    EXPECT_EQ(idsOf(Animals.index), kBirthOrder);
}

// Validation said the missing dam; the pedigree, which looks her up again,
// says nothing.
TEST_F(FixtureTest, PedigreeIsSilentAndFlagsBreeders)
{
    (void)validateWarnings();
    VerboseGuard verbose(true);
    const Captured got = capture([] { order(); });
    EXPECT_EQ(linesFrom(got.out, "Warning"), "");
    EXPECT_EQ(got.err, "");

    EXPECT_EQ(Animals.pedigree.size(), 23u);  // P99, added by validation, is in the index
    EXPECT_EQ(idsWhere([](const master_data& r) { return r.breeder; }),
              "WILD UNKM UNKF 10 11 12 20 21 22 P12 23 30 33 P99");
    EXPECT_FALSE(Animals.flagBreedersPending);

    const pedigree_record* of33 = nullptr;
    for (const pedigree_record& e : Animals.pedigree)
        if (e.animal->id == "33")
            of33 = &e;
    ASSERT_NE(of33, nullptr);
    EXPECT_EQ(of33->sire->id, "20");
    EXPECT_EQ(of33->dam->id, "P99");
}

TEST_F(FixtureTest, IndividualPedigreeSelectsTheAnimalAndItsAncestors)
{
    (void)validateWarnings();
    order();
    ASSERT_TRUE(Animals.individualPedigree("40"));
    EXPECT_EQ(idsWhere([](const master_data& r) { return r.selected; }), "WILD 10 11 20 21 30 33 40 P99");
    ASSERT_TRUE(Animals.individualPedigree("22"));
    EXPECT_EQ(idsWhere([](const master_data& r) { return r.selected; }), "WILD 10 12 22");
}

TEST_F(FixtureTest, MovesBetweenSitesOfTwoRegions)
{
    MetaPop.addLevel("REGION");
    MetaPop.addLevel("SITE");
    const long long alpha = MetaPop.addMember("1.1", "Zoo Alpha");
    const long long beta = MetaPop.addMember("1.2", "Zoo Beta");
    const long long gamma = MetaPop.addMember("2.1", "Zoo Gamma");
    master_data& r20 = *Animals.findMaster("20");
    r20.birth.location = alpha;
    r20.moves.push_back(move_data{day("2001-01-01"), ACCURACY_ACCURATE, 0, beta, MOVE_ARRIVAL, "20", 0});
    r20.moves.push_back(move_data{day("1998-01-01"), ACCURACY_ACCURATE, 0, gamma, MOVE_ARRIVAL, "20", 0});
    (void)validateWarnings();
    order();

    struct {
        const char* date;
        const char* site;
        bool inEurope;
    } cases[] = {
        {"1995-03-01", "Zoo Alpha", true},
        {"1997-12-31", "Zoo Alpha", true},
        {"1998-01-01", "Zoo Gamma", false},
        {"2000-12-31", "Zoo Gamma", false},
        {"2001-01-01", "Zoo Beta", true},
    };
    MetaPop.selectMember(2LL << 56, false);
    for (const auto& c : cases) {
        const long long deme = currentDeme(r20, day(c.date));
        EXPECT_EQ(MetaPop.getMemberName(deme), c.site) << c.date;
        EXPECT_EQ(MetaPop.isMemberSelected(deme), c.inEurope) << c.date;
        EXPECT_EQ(isSubMember(1LL << 56, deme), c.inEurope) << c.date;
    }
}

TEST_F(FixtureTest, AMissingLogFolderIsCreated)
{
    ASSERT_FALSE(std::filesystem::exists(vek_test::homeDir() / "vek"));
    (void)validateWarnings();
    EXPECT_NE(vek_test::readFile(logPath()), "");
}

TEST_F(FixtureTest, AnUnwritableLogIsReportedAndValidationGoesOn)
{
    vek_test::writeFile((vek_test::homeDir() / "vek").string(), "not a folder");
    VerboseGuard verbose(true);
    bool ok = false;
    const Captured got = capture([&] { ok = Animals.validate(); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(got.err, "ERROR: cannot write \"" + logPath() + "\": Not a directory\n" + kWarning99);
    EXPECT_TRUE(Animals.animalExists("P99"));
    EXPECT_EQ(Animals.findMaster("34")->dam, "UNKF");
    std::filesystem::remove(vek_test::homeDir() / "vek");
}

// A sire or dam id without a record of its own: a pseudo founder or the
// unknown parent of its sex stands in, which is said once per id and
// substitute however many offspring name it, on the error stream in a quiet
// run too, and written into the validation log.
TEST_F(ModelTest, AParentWithoutARecordIsSaidOnceQuietOrNot)
{
    std::filesystem::remove_all(vek_test::homeDir() / "vek");
    loadAnimals("10 WILD WILD M 1990-01-01 -\n"
                "11 WILD WILD F 1990-01-01 -\n"
                "12 999 11 M - -\n"
                "13 999 UNKX F - -\n"
                "14 10 UNKX F - -\n"
                "15 UNKX 11 M - -\n");
    VerboseGuard quiet(false);
    bool ok = false;
    const Captured got = capture([&] { ok = Animals.validate(); });
    EXPECT_TRUE(ok);
    const std::string lines = "record of parent id #     999 does not exist, assume P999\n"
                              "record of parent id #    UNKX does not exist, assume UNKF\n"
                              "record of parent id #    UNKX does not exist, assume UNKM\n";
    EXPECT_EQ(got.err, "Warning: record of parent id #     999 does not exist, assume P999\n"
                       "Warning: record of parent id #    UNKX does not exist, assume UNKF\n"
                       "Warning: record of parent id #    UNKX does not exist, assume UNKM\n");
    EXPECT_EQ(linesFrom(got.out, "parent id"), "");
    EXPECT_EQ(vek_test::readFile(logPath()), lines);
    EXPECT_EQ(Animals.findMaster("P999")->sex, SEX_MALE);
    std::filesystem::remove_all(vek_test::homeDir() / "vek");
}

// Impossible pedigrees drawn as text: every animal on a loop of parent links
// loses exactly its links in the loop, one log line each and one warning,
// said on the error stream in a quiet run too;
// links into the loop from outside stay. An end before the birth is said.
// The loop animals have no birth date, so no birth-order line joins in.
TEST_F(ModelTest, ImpossiblePedigreesAreSaidAndLoopsCut)
{
    const struct {
        const char* name;
        const char* table;
        const char* endsEarly;  // id whose death is set before its birth; "" none
        const char* warnings;
        const char* log;
        const char* parents;  // id:sire/dam after validation, every row
    } cases[] = {
        {"1 -> 3 -> 2 -> 1 through the sires",
         "10 WILD WILD M 1990-01-01 -\n"
         "11 WILD WILD F 1990-01-01 -\n"
         "1 3 11 M - -\n"
         "2 1 11 M - -\n"
         "3 2 11 M - -\n"
         "4 1 11 F - -\n"
         "5 10 4 M - -\n",
         "",
         "Warning: 3 animals are their own ancestors; their parents in the loop were set unknown\n",
         "1 is its own ancestor: sire 3 set unknown\n"
         "2 is its own ancestor: sire 1 set unknown\n"
         "3 is its own ancestor: sire 2 set unknown\n",
         "10:WILD/WILD 11:WILD/WILD 1:UNKM/11 2:UNKM/11 3:UNKM/11 4:1/11 5:10/4"},
        {"its own sire and dam",
         "10 WILD WILD M 1990-01-01 -\n"
         "6 6 6 F - -\n"
         "7 10 6 F - -\n",
         "",
         "Warning: 1 animals are their own ancestors; their parents in the loop were set unknown\n",
         "6 is not a male!\n"
         "6 is its own ancestor: sire 6 and dam 6 set unknown\n",
         "10:WILD/WILD 6:UNKM/UNKF 7:10/6"},
        {"a loop through sire and dam at once: 20 x 21 -> 22, 22 the sire of 20 and the dam of 21",
         "20 22 WILD M - -\n"
         "21 WILD 22 F - -\n"
         "22 20 21 U - -\n",
         "",
         "Warning: 3 animals are their own ancestors; their parents in the loop were set unknown\n",
         "22 is not a male!\n"
         "22 is not a female!\n"
         "20 is its own ancestor: sire 22 set unknown\n"
         "21 is its own ancestor: dam 22 set unknown\n"
         "22 is its own ancestor: sire 20 and dam 21 set unknown\n",
         "20:UNKM/P22 21:P22/UNKF 22:UNKM/UNKF"},
        {"a death before the birth",
         "10 WILD WILD M 1990-01-01 -\n"
         "11 WILD WILD F 1990-01-01 -\n"
         "12 10 11 F 2000-05-01 -\n",
         "12",
         "Warning: 1 animals end before their birth\n",
         "12 ends before its birth\n",
         "10:WILD/WILD 11:WILD/WILD 12:10/11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(vek_test::homeDir() / "vek");
        loadAnimals(c.table);
        if (*c.endsEarly)
            Animals.findMaster(c.endsEarly)->death.date = day("2000-04-30");
        // A quiet run says the warnings as a verbose one does, on the error
        // stream.
        VerboseGuard quiet(false);
        bool ok = false;
        const Captured got = capture([&] { ok = Animals.validate(); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(got.err, c.warnings);
        EXPECT_EQ(linesFrom(got.out, "Warning"), "");
        EXPECT_EQ(vek_test::readFile(logPath()), c.log);
        std::string parents;
        for (const master_data& r : Animals.records)
            if (!isPseudoIndividual(r.id))
                parents += (parents.empty() ? "" : " ") + r.id + ":" + r.sire + "/" + r.dam;
        EXPECT_EQ(parents, c.parents);
    }
    std::filesystem::remove_all(vek_test::homeDir() / "vek");
}
