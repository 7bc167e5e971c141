// The studbook summary as exact console text on the tools fixture, and the
// counts of small studbooks that show the reference day, ages that cannot
// be known, death accuracies of the dead alone, wild origin and founders,
// and the refusal of an empty list.
#include "base/vekdatasummary.h"

#include "tools_test_support.h"

#include <cmath>
#include <functional>

using namespace vek;
using namespace tools_test;
using vek_test::expectConsole;
using vek_test::expectRefusal;

namespace {

// Both steps must succeed, with initialize before analyse; the counters of the returned summary
// are then compared.
DataSummary summarise()
{
    DataSummary summary;
    EXPECT_TRUE(summary.initialize());
    EXPECT_TRUE(summary.analyse());
    return summary;
}

using Summary = ToolsTest;

} // namespace

// Percentages are taken of the 16 records, e.g. 12/16 gives 75.0%. The death-date shares are taken
// of the 3 dead instead, e.g. 1/3 gives 33.3%. Living, dead and lost add to 15, not 16, because
// animal 40 falls in none of them.
TEST_F(Summary, ReportsTheFixtureAtTheReferenceDay)
{
    loadToolsFixture();
    // 40 is born after the reference day and counts as neither living, dead
    // nor lost; 12's end lies before its birth, so it has no age.
    const DataSummary summary = summarise();
    // expectConsole compares the whole text, so the 30-column labels, the 6-wide counts and the
    // trailing spaces must match exactly.
    expectConsole([&] { summary.reportConsole(); },
                  "----------------------------------------------------------------------\n"
                  "Summary of studbook data\n"
                  "----------------------------------------------------------------------\n"
                  "1. GENERAL\n"
                  "Date                          : 2019-03-05\n"
                  "Studbook records              : 16    \n"
                  "Living animals                : 12     (75.0%)\n"
                  "Animals died                  : 3      (18.8%)\n"
                  "Animals dissappeared          : 0      (0.0%)\n"
                  "\n"
                  "2. Sex GROUPS\n"
                  "female                        : 8      (50.0%)\n"
                  "male                          : 8      (50.0%)\n"
                  "hermaphrodite                 : 0      (0.0%)\n"
                  "abnormal                      : 0      (0.0%)\n"
                  "unknown                       : 0      (0.0%)\n"
                  "\n"
                  "3. UNKNOWN PARENTAGES\n"
                  "Animals with unknown parents  : 0      (0.0%)\n"
                  "Animals with only unknown sire: 0      (0.0%)\n"
                  "Animals with only unknown dam : 2      (12.5%)\n"
                  "Animals with multiple sires   : 0      (0.0%)\n"
                  "Animals with multiple dams    : 0      (0.0%)\n"
                  "\n"
                  "4. BIRTHDATE ACCURACY [n=16]\n"
                  "accurate                      : 12     (75.0%)\n"
                  "by day                        : 1      (6.2%)\n"
                  "by week                       : 0      (0.0%)\n"
                  "by month                      : 1      (6.2%)\n"
                  "by year                       : 0      (0.0%)\n"
                  "date range                    : 1      (6.2%)\n"
                  "unknown                       : 1      (6.2%)\n"
                  "\n"
                  "5. DEATHDATE ACCURACY [n=3]\n"
                  "accurate                      : 1      (33.3%)\n"
                  "by day                        : 1      (33.3%)\n"
                  "by week                       : 0      (0.0%)\n"
                  "by month                      : 1      (33.3%)\n"
                  "by year                       : 0      (0.0%)\n"
                  "date range                    : 0      (0.0%)\n"
                  "unknown                       : 0      (0.0%)\n"
                  "\n"
                  "6. AGE AND REPRODUCTION\n"
                  "Oldest observed age           : 14.8 years (ID:10)\n"
                  "Number of breeders            : 9     \n"
                  "Living breeders               : 8     \n"
                  "\n"
                  "7. GENETICS\n"
                  "Wild (source) origin          : 3     \n"
                  "Living of wild origin         : 2     \n"
                  "Founders                      : 3     \n"
                  "Potential founders            : 0     \n"
                  "----------------------------------------------------------------------\n"
                  "\n");
}

// Ages are counted in days from birth to the end date, or to the reference day for the living. The
// reference day is updateDate, or monitorDate when no update day is set: from 2000-01-01 to
// 2000-01-11 gives 10. A death on 2000-01-06 stops the age at 5, even though the reference day
// lies a year later.
TEST_F(Summary, CountsAtTheReferenceDayAndOnlyKnowableAges)
{
    struct Case {
        const char* label;
        const char* studbook;                  // rows as base_test::loadAnimals reads them
        std::function<void()> dress;           // ends, ranges, reference day
        std::int64_t living, dead, lost;
        double maxAge;
        const char* oldest;
    };
    // end returns a deferred setEnd with accurate accuracy, so each case can apply it inside dress
    // after its studbook has been loaded.
    const auto end = [](const char* id, const char* iso, MOVE_TYPE type) {
        return [=] { setEnd(id, iso, type, ACCURACY_ACCURATE); };
    };
    // With no animal in any group, maxAge stays 0 and oldestId stays empty. An animal with no age
    // cannot be the oldest: the 2 days of animal 2 win. A birth range of 30 adds to the 7 days
    // elapsed, giving 37. Between equal ages the earlier animal stays, so only a strictly greater
    // age replaces the oldest.
    const Case cases[] = {
        {"living up to the reference day", "1 WILD WILD M 2000-01-01 -",
         [] { View.updateDate = day("2000-01-11"); }, 1, 0, 0, 10, "1"},
        {"without update day the monitor day", "1 WILD WILD M 2000-01-01 -",
         [] { View.monitorDate = day("2000-01-21"); }, 1, 0, 0, 20, "1"},
        {"dead at the end date", "1 WILD WILD M 2000-01-01 -",
         [&] { end("1", "2000-01-06", MOVE_DEATH)(); View.updateDate = day("2001-01-01"); }, 0, 1, 0, 5, "1"},
        {"lost at the end date", "1 WILD WILD M 2000-01-01 -",
         [&] { end("1", "2000-01-04", MOVE_LOST)(); View.updateDate = day("2001-01-01"); }, 0, 0, 1, 3, "1"},
        {"born after the reference day: none of the three", "1 WILD WILD M 2000-01-01 -",
         [&] { end("1", "2000-02-01", MOVE_DEATH)(); View.updateDate = day("1999-12-31"); }, 0, 0, 0, 0, ""},
        {"an end before the birth has no age", "1 WILD WILD M 2000-01-01 -\n2 WILD WILD F 2000-01-01 -",
         [&] {
             end("1", "1999-01-01", MOVE_DEATH)();
             end("2", "2000-01-03", MOVE_DEATH)();
             View.updateDate = day("2001-01-01");
         },
         0, 2, 0, 2, "2"},
        {"an unknown birth date has no age", "1 WILD WILD M - -\n2 WILD WILD F 2000-01-01 -",
         [] { View.updateDate = day("2000-01-08"); }, 2, 0, 0, 7, "2"},
        {"the birth range adds to the age", "1 WILD WILD M 2000-01-01 -\n2 WILD WILD F 2000-01-01 -",
         [] {
             animal("2").birth.accuracy = ACCURACY_RANGE;
             animal("2").birth.range = 30;
             View.updateDate = day("2000-01-08");
         },
         2, 0, 0, 37, "2"},
        {"of equal ages the first stays", "1 WILD WILD M 2000-01-01 -\n2 WILD WILD F 2000-01-01 -",
         [] { View.updateDate = day("2000-01-08"); }, 2, 0, 0, 7, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case resets the fixture, so the studbook and View dates of the previous case cannot
        // leak into the next.
        ToolsTest::reset();
        base_test::loadAnimals(c.studbook);
        c.dress();
        const DataSummary summary = summarise();
        EXPECT_EQ(summary.livingCount, c.living);
        EXPECT_EQ(summary.deadCount, c.dead);
        EXPECT_EQ(summary.lostCount, c.lost);
        EXPECT_EQ(summary.maxAge, c.maxAge);
        EXPECT_EQ(summary.oldestId, c.oldest);
    }
}

// Columns are id, sire, dam, sex, birth date. Animal 4 has parents 1 and 2, and animal 6 has dam
// 4, so the breeders are 1, 2 and 4. Animal 2 died before the reference day, which leaves 1 and 4
// as living breeders and 2 of the 3 wild animals living.
TEST_F(Summary, WildOriginFoundersAndUnknownParents)
{
    base_test::loadAnimals(R"(
        1 WILD WILD M 1990-01-01 -
        2 WILD WILD F 1990-01-01 -
        3 WILD WILD F 1990-01-01 -
        4 1    2    F 1995-01-01 -
        5 UNKM UNKF M 1996-01-01 -
        6 GROUP3 4  F 1997-01-01 -
        7 1    MULT2 M 1997-01-01 -
        8 UNK  2    U 1998-01-01 -
    )");
    setEnd("2", "1999-01-01", MOVE_DEATH, ACCURACY_ACCURATE);
    View.updateDate = day("2000-01-01");
    const DataSummary summary = summarise();
    // 1 bred and lives, 2 bred and died: founders; 3 lives without breeding.
    EXPECT_EQ(summary.wildOriginCount, 3);
    EXPECT_EQ(summary.livingWildOriginCount, 2);
    EXPECT_EQ(summary.founderCount, 2);
    EXPECT_EQ(summary.potentialFounderCount, 1);
    EXPECT_EQ(summary.breederCount, 3);
    EXPECT_EQ(summary.livingBreederCount, 2);
    // Animal 5 (UNKM and UNKF) has both parents unknown, and animal 8 (sire UNK) only its sire.
    // GROUP3 as a sire gives the single multiple-sire animal, and MULT2 as a dam the single
    // multiple-dam animal.
    EXPECT_EQ(summary.bothParentsCount, 1);
    EXPECT_EQ(summary.sireOnlyCount, 1);
    EXPECT_EQ(summary.damOnlyCount, 0);
    EXPECT_EQ(summary.multiSireCount, 1);
    EXPECT_EQ(summary.multiDamCount, 1);
    EXPECT_EQ(summary.sexCount.at(SEX_UNKNOWN), 1);
    EXPECT_EQ(summary.animalCount, 8);
}

// The death-date accuracies are of the dead alone, so they add up to n:
// 3 and 4 were lost to follow-up, 5 dies after the reference day and 6 is
// born after it.
TEST_F(Summary, DeathAccuraciesCountOnlyTheDead)
{
    base_test::loadAnimals(R"(
        1 WILD WILD M 2000-01-01 -
        2 WILD WILD F 2000-01-01 -
        3 WILD WILD M 2000-01-01 -
        4 WILD WILD F 2000-01-01 -
        5 WILD WILD M 2000-01-01 -
        6 WILD WILD F 2006-01-01 -
    )");
    setEnd("1", "2001-01-01", MOVE_DEATH, ACCURACY_ACCURATE);
    setEnd("2", "2002-01-01", MOVE_DEATH, ACCURACY_MONTH);
    setEnd("3", "2003-01-01", MOVE_LOST, ACCURACY_ACCURATE);
    setEnd("4", "2003-01-01", MOVE_LOST, ACCURACY_YEAR);
    setEnd("5", "2007-01-01", MOVE_DEATH, ACCURACY_DAY);
    setEnd("6", "2007-01-01", MOVE_DEATH, ACCURACY_WEEK);
    // With the reference day in 2005, only 1 and 2 count as dead, so n is 2 and each of their
    // accuracies is 1/2, shown as 50.0%.
    View.updateDate = day("2005-01-01");
    const DataSummary summary = summarise();
    EXPECT_EQ(summary.deadCount, 2);
    EXPECT_EQ(summary.lostCount, 2);
    vek_test::VerboseGuard verbose(true);
    const std::string text = vek_test::capture([&] { summary.reportConsole(); }).out;
    EXPECT_NE(text.find("5. DEATHDATE ACCURACY [n=2]\n"
                        "accurate                      : 1      (50.0%)\n"
                        "by day                        : 0      (0.0%)\n"
                        "by week                       : 0      (0.0%)\n"
                        "by month                      : 1      (50.0%)\n"
                        "by year                       : 0      (0.0%)\n"
                        "date range                    : 0      (0.0%)\n"
                        "unknown                       : 0      (0.0%)\n\n"),
              std::string::npos)
        << text;
}

// With no dead animals the share is 0/0, which the report prints as "nan%" instead of refusing.
TEST_F(Summary, NoDeadAnimalGivesNoShareOfTheirAccuracies)
{
    base_test::loadAnimals("1 WILD WILD M 2000-01-01 -");
    View.updateDate = day("2001-01-01");
    const DataSummary summary = summarise();
    vek_test::VerboseGuard verbose(true);
    const std::string text = vek_test::capture([&] { summary.reportConsole(); }).out;
    EXPECT_NE(text.find("5. DEATHDATE ACCURACY [n=0]\naccurate                      : 0      (nan%)\n"),
              std::string::npos)
        << text;
}

TEST_F(Summary, RefusesAnEmptyList)
{
    DataSummary summary;
    // initialize is called with no animals loaded, so it must refuse with this message.
    expectRefusal([&] { return summary.initialize(); }, "ERROR: No animals in list\n");
}
