// Building the animal list and finding records: the pseudo parents, pseudo
// founders for wild and missing parents, findParent's substitutions, the
// index and lookup map, clearing, the memory report, and
// handles that survive appends.
#include "base/vekanimals.h"
#include "base/veknames.h"

#include "base_test_support.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vek;
using namespace base_test;
using vek_test::expectRefusal;

namespace {

class AnimalListTest : public ModelTest {};

master_data animal(const std::string& id, const std::string& sire, const std::string& dam, SEX sex)
{
    master_data r{};
    initializeMaster(r);
    r.id = id;
    r.sire = sire;
    r.dam = dam;
    r.sex = sex;
    return r;
}

} // namespace

TEST_F(AnimalListTest, InitializeAppendsTheFivePseudoParentsOnce)
{
    EXPECT_TRUE(Animals.initialize(0));
    EXPECT_TRUE(Animals.initialize(0));
    EXPECT_EQ(idsWhere([](const master_data&) { return true; }), "WILD UNK UNKM UNKF MULT");
    EXPECT_EQ(Animals.maxGeneration, -1);

    struct {
        SEX sex;
        const char* sire;
        const char* dam;
        bool wildGeneration;
    } expected[] = {
        {SEX_UNKNOWN, "WILD", "WILD", true}, {SEX_UNKNOWN, "WILD", "WILD", false},
        {SEX_MALE, "WILD", "WILD", false},   {SEX_FEMALE, "WILD", "WILD", false},
        {SEX_UNKNOWN, "UNKM", "UNKF", false},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const master_data& r = Animals.records[i];
        EXPECT_EQ(r.sex, expected[i].sex) << r.id;
        EXPECT_EQ(r.sire, expected[i].sire) << r.id;
        EXPECT_EQ(r.dam, expected[i].dam) << r.id;
        EXPECT_EQ(r.birth.date, 0u) << r.id;
        EXPECT_EQ(r.death.date, 0u) << r.id;
        EXPECT_EQ(r.origin, ORIGIN_UNKNOWN) << r.id;
        EXPECT_EQ(r.rearing, REARING_UNKNOWN) << r.id;
        EXPECT_EQ(r.inbreeding, 0.0) << r.id;
        EXPECT_EQ(r.key, -1) << r.id;
        if (expected[i].wildGeneration)
            EXPECT_EQ(r.generation[0], -1.0f) << r.id;
        else
            EXPECT_TRUE(std::isnan(r.generation[0])) << r.id;
    }
}

// findParent only finds: validation says each substitution once, and the
// pedigree and the analyses that look parents up again stay silent.
TEST_F(AnimalListTest, FindParentAddsOnePseudoFounderAndNamesItSilently)
{
    (void)Animals.initialize(0);
    master_data* first = nullptr;
    std::string assumed;
    {
        VerboseGuard verbose(true);
        const Captured got = capture([&] { first = Animals.findParent("1234", SEX_MALE, &assumed); });
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, "");
    }
    EXPECT_EQ(assumed, "P1234");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, "P1234");
    EXPECT_EQ(first->sex, SEX_MALE);
    EXPECT_EQ(first->origin, ORIGIN_WILD);
    EXPECT_EQ(first->rearing, REARING_PARENT);
    EXPECT_EQ(first->sire, "WILD");
    EXPECT_EQ(first->dam, "WILD");
    EXPECT_EQ(first->birth.date, 0u);
    EXPECT_EQ(first->generation[3], -1.0f);
    EXPECT_EQ(first->inbreeding, 0.0);

    VerboseGuard verbose(true);
    master_data* second = nullptr;
    const Captured again = capture([&] { second = Animals.findParent("1234", SEX_MALE); });
    EXPECT_EQ(again.out + again.err, "");
    EXPECT_EQ(second, first);
    EXPECT_EQ(Animals.records.size(), 6u);

    // Unknown ids map to the pseudo parent of the asked sex, nothing added.
    struct {
        const char* id;
        SEX sex;
        const char* assumed;
    } cases[] = {{"UNKNOWN", SEX_FEMALE, "UNKF"}, {"UNK7", SEX_MALE, "UNKM"}, {"UNKX", SEX_UNKNOWN, "UNK"}};
    for (const auto& c : cases) {
        master_data* found = nullptr;
        std::string named;
        const Captured got = capture([&] { found = Animals.findParent(c.id, c.sex, &named); });
        ASSERT_NE(found, nullptr) << c.id;
        EXPECT_EQ(found->id, c.assumed);
        EXPECT_EQ(named, c.assumed);
        EXPECT_EQ(got.out + got.err, "") << c.id;
    }
    EXPECT_EQ(Animals.records.size(), 6u);

    // A parent that exists is found silently and names no substitute.
    std::string none = "unchanged";
    EXPECT_EQ(capture([&] { EXPECT_EQ(Animals.findParent("UNKM", SEX_MALE, &none)->id, "UNKM"); }).out, "");
    EXPECT_EQ(none, "unchanged");
}

TEST_F(AnimalListTest, FindMasterFallsBackToUnkOrNothing)
{
    Animals.addMaster(animal("7", "UNKM", "UNKF", SEX_MALE));
    EXPECT_EQ(Animals.findMaster("8"), nullptr);
    (void)Animals.initialize(0);
    EXPECT_EQ(Animals.findMaster("7")->id, "7");
    EXPECT_EQ(Animals.findMaster("8")->id, "UNK");
    EXPECT_TRUE(Animals.animalExists("7"));
    EXPECT_FALSE(Animals.animalExists("8"));
    EXPECT_FALSE(Animals.animalExists("7 "));  // ids compare byte for byte

    // The first of two equal ids wins.
    Animals.addMaster(animal("7", "UNKM", "UNKF", SEX_FEMALE));
    EXPECT_EQ(Animals.findMaster("7"), &Animals.records[0]);
}

TEST_F(AnimalListTest, CheckPseudoFounderNamesAWildParentAfterTheOther)
{
    (void)Animals.initialize(0);
    master_data r = animal("60", "WILD", " 57 ", SEX_FEMALE);
    EXPECT_TRUE(Animals.checkPseudoFounder(r));
    EXPECT_EQ(r.sire, "P57");
    ASSERT_TRUE(Animals.animalExists("P57"));
    EXPECT_EQ(Animals.findMaster("P57")->sex, SEX_MALE);

    master_data s = animal("61", "58", "WILD", SEX_MALE);
    EXPECT_TRUE(Animals.checkPseudoFounder(s));
    EXPECT_EQ(s.dam, "P58");
    EXPECT_EQ(Animals.findMaster("P58")->sex, SEX_FEMALE);

    for (const auto& [sire, dam] : {std::pair{"WILD", "WILD"}, std::pair{"1", "2"}}) {
        master_data t = animal("62", sire, dam, SEX_MALE);
        EXPECT_FALSE(Animals.checkPseudoFounder(t));
        EXPECT_EQ(t.sire, sire);
        EXPECT_EQ(t.dam, dam);
    }
    EXPECT_EQ(Animals.records.size(), 7u);
}

TEST_F(AnimalListTest, IndexAndLookupNeedAnimals)
{
    expectRefusal([] { return Animals.createIndex(SORT_ID); }, "ERROR: No animals in list\n");
    expectRefusal([] { return Animals.createLookup(); }, "ERROR: No animals in list\n");

    Animals.addMaster(animal("2", "UNKM", "UNKF", SEX_MALE));
    Animals.addMaster(animal("1", "UNKM", "UNKF", SEX_MALE));
    Animals.addMaster(animal("2", "UNKM", "UNKF", SEX_FEMALE));
    EXPECT_EQ(Animals.sortOrder, SORT_NONE);
    ASSERT_TRUE(Animals.createLookup());
    EXPECT_EQ(Animals.lookup.size(), 2u);
    EXPECT_EQ(Animals.lookup["2"], &Animals.records[2]);  // the map's own rule: the later record wins

    ASSERT_TRUE(Animals.createIndex(SORT_ID));
    EXPECT_EQ(idsOf(Animals.index), "1 2 2");
    EXPECT_EQ(Animals.sortOrder, SORT_ID);

    // A pseudo founder leaves the order flag alone; rebuilding the index in
    // the order it had before must still sort the new list.
    ASSERT_TRUE(Animals.addPseudoFounder("0", SEX_MALE));
    EXPECT_EQ(Animals.sortOrder, SORT_ID);
    ASSERT_TRUE(Animals.createIndex(SORT_ID));
    EXPECT_EQ(idsOf(Animals.index), "0 1 2 2");
}

TEST_F(AnimalListTest, HandlesSurviveAppendsBeyondTheReservedRoom)
{
    (void)Animals.initialize(2);
    master_data* wild = Animals.findMaster("WILD");
    ASSERT_TRUE(Animals.createIndex(SORT_ID));
    for (int i = 0; i < 5000; ++i)
        Animals.addMaster(animal(std::to_string(i), "UNKM", "UNKF", SEX_MALE));
    EXPECT_EQ(wild->id, "WILD");
    EXPECT_EQ(Animals.findMaster("WILD"), wild);
    for (const master_data* r : Animals.index)
        EXPECT_TRUE(isPseudoIndividual(r->id));
    EXPECT_EQ(Animals.findMaster("4999")->id, "4999");
}

TEST_F(AnimalListTest, ClearingEmptiesEverythingButTwoFields)
{
    (void)Animals.initialize(0);
    ASSERT_TRUE(Animals.createLookup());
    ASSERT_TRUE(Animals.sortPedigree(SORT_BIRTH));
    Animals.project = "lions";
    Animals.maxGeneration = 4;
    ASSERT_TRUE(Animals.flagBreeders());
    EXPECT_FALSE(Animals.flagBreedersPending);

    EXPECT_TRUE(Animals.clearStudbook());
    EXPECT_TRUE(Animals.records.empty());
    EXPECT_TRUE(Animals.index.empty());
    EXPECT_TRUE(Animals.pedigree.empty());
    EXPECT_TRUE(Animals.lookup.empty());
    EXPECT_EQ(Animals.project, "");
    EXPECT_EQ(Animals.sortOrder, SORT_ID);
    EXPECT_TRUE(Animals.flagBreedersPending);
    EXPECT_EQ(Animals.pedigreeOrder, SORT_BIRTH);
    EXPECT_EQ(Animals.maxGeneration, 4);
    EXPECT_FALSE(Animals.animalExists("WILD"));

    // clearList takes every handle with the records.
    (void)Animals.initialize(0);
    ASSERT_TRUE(Animals.createIndex(SORT_ID));
    Animals.clearList();
    EXPECT_TRUE(Animals.index.empty());
    EXPECT_TRUE(Animals.records.empty());
}

TEST_F(AnimalListTest, SelectionAndPrintFlagsForTheWholeList)
{
    (void)Animals.initialize(0);
    EXPECT_TRUE(Animals.selection(false));
    EXPECT_TRUE(Animals.print(false));
    EXPECT_EQ(idsWhere([](const master_data& r) { return r.selected || r.print; }), "");
    EXPECT_TRUE(Animals.selection(true));
    EXPECT_EQ(idsWhere([](const master_data& r) { return r.selected && !r.print; }), "WILD UNK UNKM UNKF MULT");
}

TEST_F(AnimalListTest, InfoReportsRoomAndUse)
{
    (void)Animals.initialize(15);
    const std::string rule(70, '=');
    const std::string expected = rule + "\nMemory usage of studbook data\n" + rule + "\n\n" +
                                 "Allocated records       : 20\n" + "Used records            : 5 (25.0%)\n" +
                                 "Maximum records         : " + std::to_string(Animals.records.max_size()) + "\n" +
                                 std::string(70, '-') + "\n\n";
    VerboseGuard quiet(false);  // the report ignores the verbose flag
    EXPECT_EQ(capture([] { Animals.info(); }).out, expected);

    Animals.clearStudbook();
    EXPECT_NE(capture([] { Animals.info(); }).out.find("Used records            : 0 ("), std::string::npos);
}

// Every search must give what a walk of the list gives: the first record of
// the id in list order. Checked for every id of a list large enough to grow
// the id table several times, with repeated ids, ids that differ only in a
// blank, a case or a byte past the eighth, long ids, records appended to the
// list directly, and pseudo founders that the searches themselves append.
TEST_F(AnimalListTest, IdSearchesFindTheFirstRecordInListOrder)
{
    const auto firstInList = [](const std::string& id) -> master_data* {
        for (master_data& record : Animals.records)
            if (record.id == id)
                return &record;
        return nullptr;
    };
    std::vector<std::string> ids;
    for (int i = 0; i < 3000; ++i)
        ids.push_back(std::to_string(i * 7919 % 10007));
    for (const char* id : {"", "12", "12 ", " 12", "a", "A", "ABCDEFGH1", "ABCDEFGH2", "ABCDEFGH",
                           "a studbook id far longer than a short string", "\xC3\xA9t\xC3\xA9"})
        ids.push_back(id);
    (void)Animals.initialize(0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Animals.addMaster(animal(ids[i], "UNKM", "UNKF", i % 2 ? SEX_MALE : SEX_FEMALE));
        if (i % 5 == 0)  // every fifth id once more, later in the list
            Animals.addMaster(animal(ids[i / 2], "UNKM", "UNKF", SEX_UNKNOWN));
    }
    // Appended behind the class's back: the searches catch up.
    Animals.records.push_back(animal("direct", "UNKM", "UNKF", SEX_MALE));
    Animals.records.push_back(animal("12", "UNKM", "UNKF", SEX_MALE));

    ids.push_back("direct");
    for (const std::string& id : ids) {
        ASSERT_EQ(Animals.findMaster(id), firstInList(id)) << "id \"" << id << "\"";
        ASSERT_TRUE(Animals.animalExists(id));
    }
    for (const char* missing : {"10007", "12  ", "ABCDEFGH3", "ABCDEFG", "direct ", "b"}) {
        EXPECT_FALSE(Animals.animalExists(missing)) << missing;
        EXPECT_EQ(Animals.findMaster(missing), firstInList("UNK")) << missing;
    }

    // A missing parent's pseudo founder is appended and found from then on.
    const std::size_t before = Animals.records.size();
    (void)capture([] { (void)Animals.findParent("ABCDEFG", SEX_MALE); });
    master_data* founder = Animals.findMaster("PABCDEFG");
    ASSERT_EQ(founder, &Animals.records[before]);
    EXPECT_EQ(Animals.findParent("PABCDEFG", SEX_MALE), founder);

    // Cleared and filled again directly: nothing of the old list is found.
    Animals.records.clear();
    Animals.records.push_back(animal("direct", "UNKM", "UNKF", SEX_FEMALE));
    EXPECT_EQ(Animals.findMaster("direct"), &Animals.records[0]);
    EXPECT_FALSE(Animals.animalExists("12"));
    EXPECT_EQ(Animals.findMaster("12"), nullptr);
}

// The search from a position gives what findMaster gives, whether the id
// names the next record, one further back or none, and also when a later
// record repeats an id (the first still wins over the record next in line).
TEST_F(AnimalListTest, SearchFromAPositionFindsWhatFindMasterFinds)
{
    (void)Animals.initialize(0);
    for (const char* id : {"10", "11", "12", "13"})
        Animals.addMaster(animal(id, "UNKM", "UNKF", SEX_MALE));
    struct step {
        const char* id;
        const char* found;       // id of the record expected
        std::size_t nearAfter;  // the position left behind
    };
    const std::size_t first = 5;  // after the five pseudo parents
    const std::vector<step> ids = {
        {"10", "10", first},     {"11", "11", first + 1}, {"13", "13", first + 3},
        {"11", "11", first + 1}, {"99", "UNK", first + 1}, {"12", "12", first + 2},
        {"WILD", "WILD", 0},     {"UNK", "UNK", 1},
    };
    std::size_t near = 0;
    for (const step& s : ids) {
        master_data* found = Animals.findMaster(s.id, near);
        EXPECT_EQ(found, Animals.findMaster(s.id)) << s.id;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, s.found) << s.id;
        EXPECT_EQ(near, s.nearAfter) << s.id;
    }

    // "12" once more, appended directly: from "11" the next record in line is
    // still the first "12", and from the last "13" the search goes back to it.
    Animals.records.push_back(animal("12", "UNKM", "UNKF", SEX_FEMALE));
    near = first + 3;
    EXPECT_EQ(Animals.findMaster("12", near), &Animals.records[first + 2]);
    near = first + 1;
    EXPECT_EQ(Animals.findMaster("12", near), &Animals.records[first + 2]);
    Animals.records.push_back(animal("14", "UNKM", "UNKF", SEX_FEMALE));
    Animals.records.push_back(animal("14", "UNKM", "UNKF", SEX_MALE));
    near = first + 4;
    EXPECT_EQ(Animals.findMaster("14", near), &Animals.records[first + 5]);
    EXPECT_EQ(near, first + 5);
    near = first + 5;
    EXPECT_EQ(Animals.findMaster("14", near), &Animals.records[first + 5]);
}
