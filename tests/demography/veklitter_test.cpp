// Litters formed from small studbooks, as a table of cases worked out by
// hand: the birth-date window, den emergence, dams that died, two dams in a
// row, undated offspring; then the litter counts, the look-ups and the
// printed forms.
#include "demography/veklitter.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "demography_test_support.h"
#include "support/console_checks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using demography_test::iso;
using demography_test::jdn;

// The mixin on its own, as the analyses inherit it.
struct Litters : vek::Litter {};

// One record from a row: id, sex (M, F, U), sire, dam, birth date, end date
// ("-" for none), rearing (P parent, H hand); born at Zoo A, captive-born.
vek::master_data record(const std::string& row)
{
    // Fields are split on whitespace, so a row with fewer than seven words leaves the last strings
    // empty; a date written as "-" is passed to jdn as it stands.
    std::istringstream fields(row);
    std::string id, sex, sire, dam, birth, end, rearing;
    fields >> id >> sex >> sire >> dam >> birth >> end >> rearing;
    // The record is value-initialized and then given initializeMaster's defaults, so each field
    // not set below keeps the value initializeMaster gives it.
    vek::master_data r{};
    vek::initializeMaster(r);
    r.id = id;
    // Any sex letter but M or F gives unknown, and any rearing letter but H gives parent rearing.
    r.sex = sex == "M" ? vek::SEX_MALE : sex == "F" ? vek::SEX_FEMALE : vek::SEX_UNKNOWN;
    r.sire = sire;
    r.dam = dam;
    r.origin = vek::ORIGIN_CAPTIVE;
    r.rearing = rearing == "H" ? vek::REARING_HAND : vek::REARING_PARENT;
    r.birth.date = jdn(birth);
    r.birth.location = view_test::deme("1.1");
    // The end date is always recorded as a death. In the cases an end on the birth day counts both
    // as a stillbirth and as a death, as C in the second case shows.
    r.death.date = jdn(end);
    r.death.type = vek::MOVE_DEATH;
    return r;
}

// Each call starts from an empty studbook and adds the records in row order, so the cases of one
// test never see each other's animals.
void load(const std::vector<std::string>& rows)
{
    vek::Animals.clearStudbook();
    (void)vek::Animals.initialize(rows.size());
    for (const std::string& row : rows)
        vek::Animals.addMaster(record(row));
    vek::Animals.flagBreedersPending = true;
}

// "#id dam x sire first..last m.f.u deaths m.f.u still n [offspring] reared damAge"
std::string describe(const vek::litter& l)
{
    // The dam's age is in days at the first birth. D1, born 1990-01-01, is 3652 days old on
    // 2000-01-01 and so 3661 on 2000-01-10; D2, a year younger, is 3296 then, and D1 is 4507 on
    // 2002-05-05.
    std::string out = "#" + std::to_string(l.id) + " " + l.dam + " x " + l.sire + " " + iso(l.firstBirth) + ".." +
                      iso(l.lastBirth) + " " + std::to_string(l.males) + "." + std::to_string(l.females) + "." +
                      std::to_string(l.unknown) + " deaths " + std::to_string(l.maleDeaths) + "." +
                      std::to_string(l.femaleDeaths) + "." + std::to_string(l.unknownDeaths) + " still " +
                      std::to_string(l.stillbirths) + " [";
    // Offspring ids are joined by single spaces with none before the first, so an empty list
    // prints as "[]".
    for (std::size_t i = 0; i < l.offspring.size(); ++i)
        out += (i ? " " : "") + l.offspring[i];
    // A false parentReared prints "hand". In the cases it follows the litter's first offspring: A
    // is parent-reared in the first case and hand-reared in the second.
    return out + "] " + (l.parentReared ? "parent" : "hand") + " " + std::to_string(l.damAge);
}

// Litters come in their stored order, then one "dam=count" entry per dam in damLitters' own order,
// each followed by a space that the expected strings keep.
std::string describeAll(const vek::Litter& litters)
{
    std::string out;
    for (const vek::litter& l : litters.litters)
        out += describe(l) + "\n";
    for (const auto& [dam, count] : litters.damLitters)
        out += dam + "=" + std::to_string(count) + " ";
    return out;
}

class LitterTest : public demography_test::DemographyTest {
protected:
    // A neonatal age of 30 days and a window of 2 days are where every test starts; FormingLitters
    // then sets the window per case.
    void SetUp() override
    {
        DemographyTest::SetUp();
        vek::LifeHistory.initialize();
        vek::LifeHistory.setNeonatalAge(30);
        vek::LifeHistory.setBirthDateRange(2);
    }
    // LifeHistory is reset before the base teardown, so the neonatal age, window and den emergence
    // set here do not carry over into later tests.
    void TearDown() override
    {
        vek::LifeHistory.initialize();
        DemographyTest::TearDown();
    }
};

// One hand-worked case: window is the birth-date range in days, rows are the studbook records, and
// litters is the exact describeAll output expected.
struct litter_case {
    const char* what;
    double window;      // BIRTHDATE_RANGE
    bool useEmerge;     // with DEN_EMERGE 30
    std::vector<std::string> rows;
    std::string litters;
};

// Dams: D1 born 1990-01-01 (3652 days before 2000-01-01), D2 born 1991-01-01.
TEST_F(LitterTest, FormingLitters)
{
    const std::string d1 = "D1 F WILD WILD 1990-01-01 - P";
    const std::string d2 = "D2 F WILD WILD 1991-01-01 - P";
    // With window 2, E, born three days after the first birth, opens litter #1 although it comes
    // only a day after C. In the emerge case first + 30 is 2000-02-09: B, a joiner dead that day,
    // is left out of the list and the counts. A, the first birth, still counts though it died the
    // next day, and C, dead on 2000-02-10, counts as a male death.
    const std::vector<litter_case> cases = {
        {"window 0: a day later is a new litter", 0, false,
         {d1, "A F S1 D1 2000-01-10 - P", "B M S1 D1 2000-01-10 - H", "C M S2 D1 2000-01-11 - H"},
         "#0 D1 x S1 2000-01-10..2000-01-10 1.1.0 deaths 0.0.0 still 0 [A B] parent 3661\n"
         "#1 D1 x S2 2000-01-11..2000-01-11 1.0.0 deaths 0.0.0 still 0 [C] hand 3662\n"
         "D1=2 "},
        {"window 2 counts from the first birth", 2, false,
         {d1, "A F S1 D1 2000-01-10 - H", "B M S1 D1 2000-01-11 - P", "C U S1 D1 2000-01-12 2000-01-12 P",
          "E M S1 D1 2000-01-13 - P"},
         "#0 D1 x S1 2000-01-10..2000-01-12 1.1.1 deaths 0.0.1 still 1 [A B C] hand 3661\n"
         "#1 D1 x S1 2000-01-13..2000-01-13 1.0.0 deaths 0.0.0 still 0 [E] parent 3664\n"
         "D1=2 "},
        {"use emerge: a joiner dead by first + 30 days sets the last date only", 2, true,
         {d1, "A F S1 D1 2000-01-10 2000-01-11 P", "B M S1 D1 2000-01-11 2000-02-09 P",
          "C M S1 D1 2000-01-12 2000-02-10 P"},
         "#0 D1 x S1 2000-01-10..2000-01-12 1.1.0 deaths 1.1.0 still 0 [A C] parent 3661\n"
         "D1=1 "},
        {"a dam that died: her open litter is dropped, her litters end", 2, false,
         {"D1 F WILD WILD 1990-01-01 2001-01-01 P", "A F S1 D1 2000-01-10 - P", "B F S1 D1 2001-03-01 - P",
          "C F S1 D1 2001-06-01 - P"},
         "D1=0 "},
        {"two dams in a row", 2, false,
         {d1, d2, "A F S1 D1 2000-01-10 - P", "B F S2 D2 2000-01-10 - P", "C M S1 D1 2002-05-05 - P"},
         "#0 D1 x S1 2000-01-10..2000-01-10 0.1.0 deaths 0.0.0 still 0 [A] parent 3661\n"
         "#1 D1 x S1 2002-05-05..2002-05-05 1.0.0 deaths 0.0.0 still 0 [C] parent 4507\n"
         "#2 D2 x S2 2000-01-10..2000-01-10 0.1.0 deaths 0.0.0 still 0 [B] parent 3296\n"
         "D1=2 D2=1 "},
        {"a dead dam after another: the other dam's open litter is kept", 2, false,
         {d1, "D2 F WILD WILD 1991-01-01 1999-01-01 P", "A F S1 D1 2000-01-10 - P", "B F S2 D2 2000-06-01 - P"},
         "#0 D1 x S1 2000-01-10..2000-01-10 0.1.0 deaths 0.0.0 still 0 [A] parent 3661\n"
         "D1=1 D2=0 "},
        {"an undated offspring of a dead dam ends nothing", 2, false,
         {"D1 F WILD WILD 1990-01-01 2001-01-01 P", "U F S1 D1 - - P", "A F S1 D1 2000-01-10 - P"},
         "#0 D1 x S1 2000-01-10..2000-01-10 0.1.0 deaths 0.0.0 still 0 [A] parent 3661\n"
         "D1=1 "},
        {"offspring outside the view's period: a dam without litters", 2, false,
         {d1, "A F S1 D1 1980-01-10 - P"}, "D1=0 "},
    };
    // In the dead-dam cases, births after the dam's end date form no litter and the litter she had
    // open is dropped too, which leaves D1=0. A dead second dam or an undated offspring leaves the
    // other litters as they are.
    for (const litter_case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.rows);
        // The view starts 1999-01-01, so the 1980 offspring of the last case falls outside it, and
        // D1 still appears with a count of 0.
        vek::View.startDate = jdn("1999-01-01");
        vek::View.useEmerge = c.useEmerge;
        vek::LifeHistory.setDenEmerge(30);
        vek::LifeHistory.setBirthDateRange(c.window);
        // The mixin is made after setBirthDateRange, so its litterWindow holds this case's window.
        Litters litters;
        EXPECT_EQ(litters.litterWindow, c.window);
        // An ASSERT inside the lambda returns only from the lambda; capture keeps the console
        // output of extraction out of the test log.
        vek_test::capture([&] { ASSERT_TRUE(litters.extractLitters()); });
        EXPECT_EQ(describeAll(litters), c.litters);
    }
}

// D1 has litters #0 (A and B, a day apart), #1 and #2, and D2 has #3. G, born 1980, falls before
// the view's start, so D3 counts as a dam with 0 litters.
TEST_F(LitterTest, CountsAndLookUps)
{
    load({"D1 F WILD WILD 1990-01-01 - P", "D2 F WILD WILD 1991-01-01 - P", "D3 F WILD WILD 1992-01-01 - P",
          "A F S1 D1 2000-01-10 - P", "B M S1 D1 2000-01-11 - P", "C M S1 D1 2001-01-10 - H",
          "E M S1 D1 2002-01-10 - P", "F M S1 D2 2003-01-10 - P", "G M S1 D3 1980-01-10 - P"});
    vek::View.startDate = jdn("1999-01-01");
    Litters litters;
    // countFemales fails while no litters have been extracted.
    EXPECT_FALSE(litters.countFemales());
    vek_test::capture([&] { ASSERT_TRUE(litters.extractLitters()); });
    ASSERT_TRUE(litters.countFemales());
    EXPECT_EQ(litters.femaleCount, 2u);          // D1 and D2; D3 has none in the period
    EXPECT_EQ(litters.multipleLitterCount, 1u);  // D1 with three
    EXPECT_EQ(litters.damLitters["D1"], 3);
    EXPECT_EQ(litters.damLitters["D3"], 0);

    // A look-up matches a date from a litter's first to its last birth: 2000-01-11 falls inside
    // litter #0, while 2000-06-01 lies between #0 and #1 and gives noLitter.
    EXPECT_EQ(litters.getLitterID("D1", jdn("2000-01-10")), 0u);
    EXPECT_EQ(litters.getLitterID("D1", jdn("2000-01-11")), 0u);
    EXPECT_EQ(litters.getLitterID("D1", jdn("2000-06-01")), vek::noLitter);  // between two litters
    EXPECT_EQ(litters.getLitterID("D2", jdn("2000-01-10")), vek::noLitter);
    EXPECT_EQ(litters.getLitterID("D2", jdn("2003-01-10")), 3u);
    EXPECT_EQ(litters.getLitterSize(0), 2u);
    // An id past the end, here 9, or a negative one gives a size of 0 rather than failing.
    EXPECT_EQ(litters.getLitterSize(9), 0u);
    EXPECT_EQ(litters.getLitterSize(-1), 0u);
    ASSERT_NE(litters.getLitter(2), litters.litters.end());
    EXPECT_EQ(litters.getLitter(2)->firstBirth, jdn("2002-01-10"));
    // getLitter returns an iterator into litters, and end for an id that has no litter.
    EXPECT_EQ(litters.getLitter(4), litters.litters.end());

    vek_test::VerboseGuard quiet(false);  // printed whatever the verbose flag
    // Each listing row ends with yes for parent-reared or no for hand-reared and the birth place
    // of deme 1.1; the per-dam counts follow, tab-separated.
    EXPECT_EQ(vek_test::capture([&] { EXPECT_TRUE(litters.listLitters()); }).out,
              "#0 D1 x S1 2000-01-10 2000-01-11 1.1.0 yes Zoo A\n"
              "#1 D1 x S1 2001-01-10 2001-01-10 1.0.0 no  Zoo A\n"
              "#2 D1 x S1 2002-01-10 2002-01-10 1.0.0 yes Zoo A\n"
              "#3 D2 x S1 2003-01-10 2003-01-10 1.0.0 yes Zoo A\n"
              "D1\t3\nD2\t1\nD3\t0\n");
    // With no litters extracted the listing fails, while the R export still succeeds.
    Litters none;
    EXPECT_FALSE(none.listLitters());
    EXPECT_TRUE(none.exportToR());
}

TEST_F(LitterTest, RecordHelpers)
{
    vek::litter l;
    // Hermaphrodite is counted with unknown, so one male, two females, one unknown and one
    // hermaphrodite give 1.2.2 for births and deaths alike.
    for (const vek::SEX sex : {vek::SEX_MALE, vek::SEX_FEMALE, vek::SEX_FEMALE, vek::SEX_UNKNOWN,
                               vek::SEX_HERMAPHRODITE}) {
        vek::increaseLitter(l, sex);
        vek::increaseDeath(l, sex);
    }
    EXPECT_EQ(std::to_string(l.males) + std::to_string(l.females) + std::to_string(l.unknown), "122");
    EXPECT_EQ(std::to_string(l.maleDeaths) + std::to_string(l.femaleDeaths) + std::to_string(l.unknownDeaths),
              "122");
    l.dam = "D";
    l.offspring = {"x"};
    l.parentReared = true;
    // resetLitter brings the dam, sire, offspring, counts, dates and rearing back to empty, zero
    // and hand, with id 0.
    vek::resetLitter(l);
    EXPECT_EQ(describe(l), "#0  x  " + iso(0) + ".." + iso(0) + " 0.0.0 deaths 0.0.0 still 0 [] hand 0");
}

} // namespace
