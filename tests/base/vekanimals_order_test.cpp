// Orders of the index, the pedigree and each animal's events on small
// lists: byte order of ids, sorting once per order, parent orders, keys,
// lineage resets and the refusals of an empty list or index.
#include "base/vekanimals.h"

#include "base_test_support.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vek;
using namespace base_test;
using vek_test::expectRefusal;

namespace {

class ListOrderTest : public ModelTest {};

// initializeMaster first gives the record its reset defaults. The id, parents and the birth day
// parsed from the date text are then set over them.
master_data animal(const std::string& id, const std::string& sire, const std::string& dam, const std::string& birth)
{
    master_data r{};
    initializeMaster(r);
    r.id = id;
    r.sire = sire;
    r.dam = dam;
    r.birth.date = day(birth);
    return r;
}

// Joins the animal ids in pedigree order with single spaces, so a whole order can be compared as
// one string.
std::string pedigreeIds()
{
    std::string out;
    for (const pedigree_record& e : Animals.pedigree)
        out += (out.empty() ? "" : " ") + e.animal->id;
    return out;
}

} // namespace

TEST_F(ListOrderTest, RefusalsOfAnEmptyListOrIndex)
{
    // sortList checks for an index before anything else, so an empty model reports the missing
    // index rather than the missing animals.
    expectRefusal([] { return Animals.sortList(SORT_BIRTH); }, "ERROR: No index created\n");
    expectRefusal([] { return Animals.validate(); }, "ERROR: No animals in list\n");
    expectRefusal([] { return Animals.flagBreeders(); }, "ERROR: No animals in list\n");
    expectRefusal([] { return Animals.individualPedigree("1"); }, "ERROR: No animals in list\n");
    expectRefusal([] { return Animals.assignIdKeys(); }, "ERROR: No animals in list\n");
    expectRefusal([] { return Animals.initializeLineages(3); }, "ERROR: No animals in list\n");
    // Lineage counts of 0 and 256 are refused without any message, while a count of 3 on an empty
    // list gives the no-animals error.
    for (const unsigned long n : {0ul, 256ul})
        expectRefusal([n] { return Animals.initializeLineages(n); }, "");

    // An empty pedigree is built from nothing: both index errors, then true.
    VerboseGuard verbose(true);
    bool ok = false;
    // On an empty model, populationPedigree prints both errors and still returns true, leaving the
    // pedigree empty.
    const Captured got = capture([&] { ok = Animals.populationPedigree(); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(got.err, "ERROR: No animals in list\nERROR: No index created\n");
    EXPECT_TRUE(Animals.pedigree.empty());

    (void)Animals.initialize(0);
    // The list now holds only the pseudo parents, so the error names the missing animal instead of
    // the empty list.
    expectRefusal([] { return Animals.individualPedigree("1"); }, "ERROR: Animal does not exist\n");
}

TEST_F(ListOrderTest, IdsSortAsBytesAndEachOrderSortsOnce)
{
    for (const char* id : {"9", "WILD", "10", "UNK"})
        Animals.addMaster(animal(id, "UNKM", "UNKF", "2000-01-01"));
    ASSERT_TRUE(Animals.createIndex(SORT_ID));
    // Ids compare as bytes: "10" comes before "9" because '1' < '9', and digits come before
    // capital letters.
    EXPECT_EQ(idsOf(Animals.index), "10 9 UNK WILD");

    ASSERT_TRUE(Animals.sortList(SORT_DEATH));
    // Asking again for the order already held in sortOrder skips the sort, so the new death date
    // is not seen. Setting SORT_NONE forces a full sort, which moves "9" (now the only nonzero
    // death date) to the end.
    Animals.records[0].death.date = 1;  // "9" dies; a repeated order does not look again
    ASSERT_TRUE(Animals.sortList(SORT_DEATH));
    EXPECT_EQ(Animals.index.back()->id, "WILD");
    Animals.sortOrder = SORT_NONE;
    ASSERT_TRUE(Animals.sortList(SORT_DEATH));
    EXPECT_EQ(Animals.index.back()->id, "9");

    // An unknown field value is refused and leaves sortOrder unchanged. sortPedigree accepts
    // neither death nor moves as an order.
    EXPECT_FALSE(Animals.sortList(static_cast<SORT_FIELD>(9)));
    EXPECT_EQ(Animals.sortOrder, SORT_DEATH);
    EXPECT_FALSE(Animals.sortPedigree(SORT_DEATH));
    EXPECT_FALSE(Animals.sortPedigree(SORT_MOVES));
}

TEST_F(ListOrderTest, EventsSortInsideEachRecordAndLeaveTheIndexOrder)
{
    master_data r = animal("1", "UNKM", "UNKF", "2000-01-01");
    // The move_data fields run date, accuracy, range, location, type, id. The dates 300, 100 and
    // 200 are added out of order.
    r.moves.push_back(move_data{300, ACCURACY_ACCURATE, 0, 3, MOVE_ARRIVAL, "1", 0});
    r.moves.push_back(move_data{100, ACCURACY_ACCURATE, 0, 1, MOVE_ARRIVAL, "1", 0});
    r.moves.push_back(move_data{200, ACCURACY_ACCURATE, 0, 2, MOVE_ARRIVAL, "1", 0});
    r.managed.push_back(managed_data{20, ACCURACY_ACCURATE, 0, 1, MOVE_MANAGEMENT_OUT});
    r.managed.push_back(managed_data{10, ACCURACY_ACCURATE, 0, 1, MOVE_MANAGEMENT_IN});
    Animals.addMaster(r);
    ASSERT_TRUE(Animals.createIndex(SORT_ID));
    // Both event sorts run twice and must leave the same result, with sortOrder still SORT_ID.
    for (int repeat = 0; repeat < 2; ++repeat) {
        ASSERT_TRUE(Animals.sortList(SORT_MOVES));
        ASSERT_TRUE(Animals.sortList(SORT_MANAGED));
    }
    EXPECT_EQ(Animals.sortOrder, SORT_ID);
    const master_data& sorted = Animals.records[0];
    EXPECT_EQ(sorted.moves[0].date, 100u);
    EXPECT_EQ(sorted.moves[1].date, 200u);
    EXPECT_EQ(sorted.moves[2].date, 300u);
    EXPECT_EQ(sorted.managed[0].type, MOVE_MANAGEMENT_IN);
}

TEST_F(ListOrderTest, ParentOrdersGoByParentIdThenBirthDate)
{
    (void)Animals.initialize(0);
    Animals.addMaster(animal("A", "UNKM", "UNKF", "1990-01-01"));
    Animals.addMaster(animal("B", "UNKM", "UNKF", "1990-01-01"));
    Animals.addMaster(animal("c1", "B", "A", "2001-01-01"));
    Animals.addMaster(animal("c2", "A", "B", "2000-01-01"));
    Animals.addMaster(animal("c3", "B", "A", "1999-01-01"));
    ASSERT_TRUE(Animals.populationPedigree());
    ASSERT_TRUE(Animals.sortPedigree(SORT_SIRE));
    // Keys "A2000-01-01", "B1999-01-01", "B2001-01-01", then "UNKM" for MULT
    // (born on day 0: no date text) before "UNKM1990-01-01", then "WILD".
    EXPECT_EQ(pedigreeIds(), "c2 c3 c1 MULT A B UNK UNKF UNKM WILD");
    ASSERT_TRUE(Animals.sortPedigree(SORT_DAM));
    // The dam keys are "A1999-01-01" (c3), "A2001-01-01" (c1) and "B2000-01-01" (c2), giving c3 c1
    // c2.
    EXPECT_EQ(pedigreeIds(), "c3 c1 c2 MULT A B UNK UNKF UNKM WILD");
    // The index goes by the sire id alone, from the id order the pedigree left.
    ASSERT_TRUE(Animals.sortList(SORT_SIRE));
    // The sire ids are "A" for c2, "B" for c1 and c3, "UNKM" for A, B and MULT, and "WILD" for the
    // rest. Ties keep the id order, so c1 comes before c3 and A before MULT.
    EXPECT_EQ(idsOf(Animals.index), "c2 c1 c3 A B MULT UNK UNKF UNKM WILD");
}

TEST_F(ListOrderTest, KeysFollowTheBirthOrder)
{
    (void)Animals.initialize(0);
    Animals.addMaster(animal("b", "UNKM", "UNKF", "2001-01-01"));
    Animals.addMaster(animal("a", "UNKM", "UNKF", "2000-01-01"));
    // assignIdKeys sorts the index by birth and numbers it from 0. The pseudo parents, born on day
    // 0, come first in list order; then "a" (2000) comes before "b" (2001).
    ASSERT_TRUE(Animals.assignIdKeys());
    EXPECT_EQ(Animals.sortOrder, SORT_BIRTH);
    EXPECT_EQ(idsOf(Animals.index), "WILD UNK UNKM UNKF MULT a b");
    for (std::size_t i = 0; i < Animals.index.size(); ++i)
        EXPECT_EQ(Animals.index[i]->key, static_cast<std::int64_t>(i));
    ASSERT_TRUE(Animals.sortList(SORT_ID));
    // After a move to id order, sorting by key gives the birth order back, and the pedigree sorted
    // by key matches it.
    ASSERT_TRUE(Animals.sortList(SORT_KEY));
    EXPECT_EQ(idsOf(Animals.index), "WILD UNK UNKM UNKF MULT a b");
    ASSERT_TRUE(Animals.sortPedigree(SORT_KEY));
    EXPECT_EQ(pedigreeIds(), "WILD UNK UNKM UNKF MULT a b");
}

TEST_F(ListOrderTest, LineagesAndGenomesAreCleared)
{
    (void)Animals.initialize(0);
    for (master_data& r : Animals.records) {
        (void)setFounderLineage(r, 7);
        r.genome.push_back({1});
    }
    // Clearing to 5 lineages also removes bit 7, which lies beyond the new count.
    EXPECT_TRUE(Animals.initializeLineages(5));
    EXPECT_EQ(idsWhere([](const master_data& r) { return r.lineage.any(); }), "");
    Animals.clearGenome();
    EXPECT_EQ(idsWhere([](const master_data& r) { return !r.genome.empty(); }), "");
}

// The id order is the byte order of whole ids, unsigned bytes and all, even
// where ids share their first eight bytes or one is the other's start, and
// records of one id keep their list order.
TEST_F(ListOrderTest, IdOrderComparesWholeIdsAndKeepsRepeatsInListOrder)
{
    // "ABCDEFGH" repeats at records 1 and 13, and "ABCDEFGH1" at records 3 and 9. The ids with an
    // embedded NUL are built with explicit lengths so that the bytes after "AB" are kept.
    const std::vector<std::string> ids = {
        "ABCDEFGH2", "ABCDEFGH", "ABCDEFGH10", "ABCDEFGH1", "ABCDEFG", "ABCDEFGH\xC3\xA9", "\xC3\xA9", "z",
        "", "ABCDEFGH1", std::string("AB\0C", 4), "AB", std::string("AB\0", 3), "ABCDEFGH", "0000000000000001"};
    for (const std::string& id : ids)
        Animals.addMaster(animal(id, "UNKM", "UNKF", "2000-01-01"));
    ASSERT_TRUE(Animals.createIndex(SORT_ID));

    std::vector<master_data*> expected;
    for (master_data& record : Animals.records)
        expected.push_back(&record);
    // stable_sort over list order keeps records of one id in list order, as the index must.
    std::stable_sort(expected.begin(), expected.end(), compare_stud_id);
    EXPECT_EQ(Animals.index, expected);
    EXPECT_EQ(Animals.index.front()->id, "");
    // Bytes compare unsigned, so the leading 0xC3 sorts after 'z', and the empty id sorts first.
    EXPECT_EQ(Animals.index.back()->id, "\xC3\xA9");
    // The repeated ids in list order.
    EXPECT_EQ(Animals.index[6], &Animals.records[1]);
    // Positions 0 to 5 hold "", the 16-digit id, "AB", "AB\0", "AB\0C" and "ABCDEFG". That puts
    // "ABCDEFGH" at 6 and 7 and "ABCDEFGH1" at 8 and 9.
    EXPECT_EQ(Animals.index[7], &Animals.records[13]);
    EXPECT_EQ(Animals.index[8], &Animals.records[3]);
    EXPECT_EQ(Animals.index[9], &Animals.records[9]);
}
