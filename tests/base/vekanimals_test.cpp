// Single animal records: the reset every new record goes through, the
// generation and lineage setters, where an animal was on a day, and the sex
// helpers.
#include "base/vekanimals.h"

#include "base_test_support.h"

#include <cmath>

using namespace vek;
using namespace base_test;

namespace {

class RecordTest : public ModelTest {};

} // namespace

TEST_F(RecordTest, InitializeMasterClearsStateButKeepsIdentity)
{
    // Every field is set away from its default, so the checks can tell what initializeMaster
    // resets and what it keeps.
    master_data r{};
    r.id = "57";
    r.origin = ORIGIN_CAPTIVE;
    r.rearing = REARING_HAND;
    r.sire = "1";
    r.sex = SEX_MALE;
    r.key = 9;
    r.birth = move_data{100, ACCURACY_RANGE, 30, 5, MOVE_BIRTH, "57", 0};
    r.death = move_data{200, ACCURACY_YEAR, 0, 6, MOVE_DEATH, "57", 0};
    r.moves.push_back(move_data{});
    r.managed.push_back(managed_data{});
    r.contraception.push_back(BirthControl{});
    r.user_data.push_back("x");
    r.lineage.set(3);
    r.genome.push_back({1, 2});
    r.breeder = true;

    initializeMaster(r);

    EXPECT_EQ(r.key, -1);
    EXPECT_EQ(r.sire, "UNKM");
    EXPECT_EQ(r.dam, "UNKF");
    EXPECT_EQ(r.sex, SEX_UNKNOWN);
    // The taxon resets to the generic subspecies, whatever it was before.
    EXPECT_EQ(r.taxon, Subspecies.getGeneric());
    EXPECT_TRUE(r.moves.empty());
    EXPECT_TRUE(r.contraception.empty());
    EXPECT_TRUE(r.user_data.empty());
    EXPECT_TRUE(r.lineage.none());
    // Every generation slot and the inbreeding value become NaN rather than zero.
    for (const float g : r.generation)
        EXPECT_TRUE(std::isnan(g));
    EXPECT_TRUE(std::isnan(r.inbreeding));
    EXPECT_FALSE(r.breeder);
    EXPECT_TRUE(r.selected);
    EXPECT_TRUE(r.print);
    // The events lose their dates and places but keep what they are.
    EXPECT_EQ(r.birth.date, 0u);
    EXPECT_EQ(r.birth.accuracy, ACCURACY_ACCURATE);
    EXPECT_EQ(r.birth.range, 0u);
    EXPECT_EQ(r.birth.location, 0);
    EXPECT_EQ(r.death.type, MOVE_DEATH);
    EXPECT_EQ(r.death.id, "57");
    // Identity, memberships and genome stay.
    EXPECT_EQ(r.id, "57");
    EXPECT_EQ(r.origin, ORIGIN_CAPTIVE);
    EXPECT_EQ(r.rearing, REARING_HAND);
    EXPECT_EQ(r.managed.size(), 1u);
    EXPECT_EQ(r.genome.size(), 1u);
}

TEST_F(RecordTest, GenerationAndLineageSetters)
{
    master_data r{};
    initializeMaster(r);
    // setAnimalGeneration writes the same value into every slot of the generation array.
    setAnimalGeneration(r, 2.5);
    for (const float g : r.generation)
        EXPECT_EQ(g, 2.5f);

    // Lineage bits run from 0 to 255. Bit 255 is set, while 256 is refused with false and sets
    // nothing, so the count stays at 1.
    EXPECT_TRUE(setFounderLineage(r, 255));
    EXPECT_TRUE(r.lineage.test(255));
    EXPECT_FALSE(setFounderLineage(r, 256));
    EXPECT_EQ(r.lineage.count(), 1u);

    master_data sire{};
    master_data dam{};
    // The fields are the animal, sire, dam and a flag. flagParents marks the sire and dam as
    // breeders but not the animal itself.
    pedigree_record entry{&r, &sire, &dam, false};
    flagParents(entry);
    EXPECT_TRUE(sire.breeder);
    EXPECT_TRUE(dam.breeder);
    EXPECT_FALSE(r.breeder);
}

TEST_F(RecordTest, CurrentDemeFollowsEventsUpToTheDay)
{
    master_data r{};
    initializeMaster(r);
    r.birth.location = 1;
    r.moves.push_back(move_data{100, ACCURACY_ACCURATE, 0, 2, MOVE_ARRIVAL, "", 0});
    r.moves.push_back(move_data{200, ACCURACY_ACCURATE, 0, 3, MOVE_ARRIVAL, "", 0});
    struct {
        unsigned day;
        long long deme;
    } cases[] = {{50, 1}, {99, 1}, {100, 2}, {199, 2}, {200, 3}, {5000, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(currentDeme(r, c.day), c.deme) << c.day;
}

TEST_F(RecordTest, SexHelpers)
{
    struct {
        SEX sex;
        SEX opposite;
    } cases[] = {{SEX_MALE, SEX_FEMALE},    {SEX_FEMALE, SEX_MALE}, {SEX_UNKNOWN, SEX_ALL},
                 {SEX_HERMAPHRODITE, SEX_ALL}, {SEX_ALL, SEX_ALL}};
    for (const auto& c : cases)
        EXPECT_EQ(oppositeSex(c.sex), c.opposite) << c.sex;

    // A restart gives male next wherever the alternation stood.
    for (int before = 0; before < 3; ++before) {
        for (int i = 0; i < before; ++i)
            (void)getEqualSex();
        restartEqualSex();
        EXPECT_EQ(getEqualSex(), SEX_MALE) << before;
        EXPECT_EQ(getEqualSex(), SEX_FEMALE) << before;
        EXPECT_EQ(getEqualSex(), SEX_MALE) << before;
    }

    // At the extremes 1.0 and 0.0 the draw is fixed: male and female respectively, checked over 20
    // calls each.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(getRandomSex(1.0), SEX_MALE);
        EXPECT_EQ(getRandomSex(0.0), SEX_FEMALE);
    }
}
