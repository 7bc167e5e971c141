// The life span: who takes part (a table of animals and views), the exact
// report, console listing and export of a small studbook with statistics
// worked out here, the refusal of a sample under three ages, the longevity
// written back (read from the biology file) and the largest age at a day.
#include "demography/veklifespan.h"

#include "lifehistory_test_support.h"

#include "base/vekfilter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using demography_test::iso;
using demography_test::jdn;
using lifehistory_test::animal;
using lifehistory_test::real;

using LifeSpanTest = lifehistory_test::LifeHistoryTest;

struct InCase {
    const char* row;             // the animal, as lifehistory_test::animal reads it
    std::function<void()> view;  // changes to the fixture's female view
    bool in;
};

// Each row is judged alone against the period 2000-01-01 to 2010-01-01. The paired rows mark the
// edges: a death on either end date counts and a death one day outside does not. An animal lost to
// follow-up or still alive stays out, as do males, pseudo parents and animals outside the chosen
// region.
TEST_F(LifeSpanTest, WhoTakesPart)
{
    // Leaves the view exactly as the loop has just reset it.
    const auto none = [] {};
    // Drops neonates. A death 30 days after birth (2005-01-01 to 2005-01-31) leaves the sample and
    // one 31 days after (2005-02-01) stays. A stillbirth on the day of birth leaves too.
    const auto noNeonates = [] { vek::View.useNeonates = false; };
    // Asks for day accuracy on both dates, so under this view bacc=1 passes while bacc=2 or dacc=2
    // is refused.
    const auto byDay = [] {
        vek::View.birthAccuracy = vek::ACCURACY_DAY;
        vek::View.deathAccuracy = vek::ACCURACY_DAY;
    };
    // Period 2000-01-01 to 2010-01-01, Europe chosen (Zoo C 2.1 outside).
    const InCase cases[] = {
        {"died_in_period  F 1990-01-01 1.1 2005-01-01 D - -", none, true},
        {"died_on_start   F 1990-01-01 1.1 2000-01-01 D - -", none, true},
        {"died_on_end     F 1990-01-01 1.1 2010-01-01 D - -", none, true},
        {"died_day_before F 1990-01-01 1.1 1999-12-31 D - -", none, false},
        {"died_day_after  F 1990-01-01 1.1 2010-01-02 D - -", none, false},
        {"lost_to_follow  F 1990-01-01 1.1 2005-01-01 L - -", none, false},
        {"still_alive     F 1990-01-01 1.1 -          - - -", none, false},
        {"male            M 1990-01-01 1.1 2005-01-01 D - -", none, false},
        {"P1234           F 1990-01-01 1.1 2005-01-01 D - -", none, false},
        {"UNKF            F 1990-01-01 1.1 2005-01-01 D - -", none, false},
        {"died_at_zoo_c   F 1990-01-01 2.1 2005-01-01 D - -", none, false},
        {"moved_to_zoo_a  F 1990-01-01 2.1 2005-01-01 D - - moves=2001-01-01:AS:1.1", none, true},
        {"neonate_in      F 2005-01-01 1.1 2005-01-31 D - -", none, true},
        {"neonate_out     F 2005-01-01 1.1 2005-01-31 D - -", noNeonates, false},
        {"day_after_neo   F 2005-01-01 1.1 2005-02-01 D - -", noNeonates, true},
        {"stillborn_in    F 2005-01-01 1.1 2005-01-01 D - -", none, true},
        {"stillborn_out   F 2005-01-01 1.1 2005-01-01 D - -", noNeonates, false},
        {"birth_by_day    F 1990-01-01 1.1 2005-01-01 D - - bacc=1", byDay, true},
        {"birth_by_week   F 1990-01-01 1.1 2005-01-01 D - - bacc=2", byDay, false},
        {"death_by_week   F 1990-01-01 1.1 2005-01-01 D - - dacc=2", byDay, false},
        {"birth_unknown   F -          1.1 2005-01-01 D - -", none, false},
        {"end_before_born F 2006-01-01 1.1 2005-01-01 D - -", none, false},
        {"hand_reared     F 1990-01-01 1.1 2005-01-01 D - - rear=H",
         [] { vek::View.rearing = vek::REARING_PARENT; }, false},
        {"reared_by_dam   F 1990-01-01 1.1 2005-01-01 D - -", [] { vek::View.rearing = vek::REARING_PARENT; }, true},
        {"of_any_sex      M 1990-01-01 1.1 2005-01-01 D - -", [] { vek::View.sex = vek::SEX_ALL; }, true},
    };
    // SCOPED_TRACE puts the row's text into any failure message, since all rows share one
    // assertion.
    for (const InCase& c : cases) {
        SCOPED_TRACE(c.row);
        // The view is global, so every field a row's lambda may change is put back first. Without
        // this a row would inherit, for example, neonate_out's useNeonates = false from the row
        // before.
        vek::View.sex = vek::SEX_FEMALE;
        vek::View.useNeonates = true;
        vek::View.birthAccuracy = vek::ACCURACY_ALL;
        vek::View.deathAccuracy = vek::ACCURACY_ALL;
        vek::View.rearing = vek::REARING_ALL;
        c.view();
        // A fresh LifeSpan for each row, so no row is judged by an object that has already judged
        // another.
        vek::LifeSpan lifespan;
        EXPECT_EQ(lifespan.inAnalysis(animal(c.row)), c.in);
    }
}

// D1 is the dam of A1 and A3; A2's dam is unknown. A1 died on the period's
// start, A2 on its end, A3 as a neonate; D1 outlives the period and M1 is
// male.
const char* const kStudbook = R"(
D1  F  1985-01-01  1.1  2011-01-01  D  -   -
M1  M  1980-01-01  1.1  2004-04-04  D  -   -
A1  F  1990-01-01  1.1  2000-01-01  D  M1  D1    g=1 f=0.125 rear=H
A2  F  1995-06-01  1.2  2010-01-01  D  -   UNKF  g=nan f=nan
A3  F  2003-01-01  1.1  2003-01-11  D  M1  D1
)";

// Of the five animals only A1, A2 and A3 enter the female sample. D1 dies after the period ends
// and M1 is male, so the count is 3.
TEST_F(LifeSpanTest, ReportConsoleAndExport)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::View.sex = vek::SEX_FEMALE;
    vek::LifeSpan lifespan;
    run(lifespan);

    // Ages are whole days between Julian day numbers. A1 lives 3652 days (ten years plus the leap
    // days of 1992 and 1996). A2 lives 5328 days, the largest of the three and the expected
    // maximum.
    const double a1 = jdn("2000-01-01") - jdn("1990-01-01");
    const double a2 = jdn("2010-01-01") - jdn("1995-06-01");
    // A3 lives from 2003-01-01 to 2003-01-11, 10 days; as a neonate it still counts, since the
    // count of 3 includes it.
    const double a3 = 10;
    // The expected statistics are worked out from the three ages outside the analysis and then
    // compared with both the XML report and the console summary.
    const lifehistory_test::expected_stat s = lifehistory_test::statisticsOf({a1, a2, a3});
    EXPECT_EQ(lifespan.lifespanStatistics.count, 3u);
    EXPECT_DOUBLE_EQ(lifespan.lifespanStatistics.maximum, a2);

    // The console output of report() is captured so it stays out of the test log; the XML it
    // writes is compared in full next.
    vek_test::capture([&] { lifespan.report(); });
    EXPECT_EQ(reportText("lifespan-female.xml"),
              lifehistory_test::statReport("basic_stat.xsl", "Lifespan", "female", "all dates", "all dates",
                                           "captive-born", 3, "",
                                           lifehistory_test::basicStatXml(s, "lifespan (days)")));
    // Unknown values are written as NA: A2's dam UNKF, and its g and f given as nan. A3, with no
    // g, f or rear, gets 0, 0.00000 and "parent", while A1's rear=H becomes "hand". Ages carry two
    // decimals.
    EXPECT_EQ(exportRows("lifespan-female.csv"),
              "\"animal\"\t\"DAM\"\t\"SEX\"\t\"YEAR\"\t\"G\"\t\"F\"\t\"REARING\"\t\"LOCATION\"\t\"AGE\"\n"
              "\"A1\"\t\"D1\"\t\"female\"\t1990\t1\t0.12500\t\"hand\"\t\"Zoo A\"\t" + real(a1, 2) + "\n"
              "\"A2\"\t\"NA\"\t\"female\"\t1995\tNA\tNA\t\"parent\"\t\"Zoo B\"\t" + real(a2, 2) + "\n"
              "\"A3\"\t\"D1\"\t\"female\"\t2003\t0\t0.00000\t\"parent\"\t\"Zoo A\"\t10.00\n");
    EXPECT_EQ(lifehistory_test::readText(dir.file("lifespan-female.csv")).substr(0, 4), "###\n");

    // The console block is headed by the view's sex and lists the same statistics with the shared
    // age labels.
    vek_test::expectConsole([&] { lifespan.reportConsole(); },
                            "\n\n[Summary statistics female]\n" +
                                lifehistory_test::summaryText(s, lifehistory_test::kAgeLabels, 1, 2) + "\n");
}

// No sex is set on the view here, so both files are named with "all" and the sample takes both
// sexes.
TEST_F(LifeSpanTest, FileNamesFollowTheViewsSex)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::LifeSpan lifespan;
    run(lifespan);
    vek_test::capture([&] { lifespan.report(); });
    EXPECT_TRUE(std::filesystem::exists(dir.file("lifespan-all.xml")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("lifespan-all.csv")));
    EXPECT_EQ(lifespan.lifespanStatistics.count, 4u);  // M1 died in the period too, D1 did not
}

// Under the male view only M1 died in the period. One age is fewer than the three the analysis
// needs, so analyse fails with an error, nothing is written back and the export folder stays
// empty.
TEST_F(LifeSpanTest, UnderThreeAgesIsNoData)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::View.sex = vek::SEX_MALE;
    vek::LifeSpan lifespan;
    lifespan.exportPath = dir.path().string();
    ASSERT_TRUE(lifespan.initialize());
    vek_test::VerboseGuard verbose(true);
    bool ok = true;
    const vek_test::Captured got = vek_test::capture([&] { ok = lifespan.analyse(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(got.err, "ERROR: No data to analyse\n");
    EXPECT_FALSE(lifespan.updateLifeHistory());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// With both folder settings empty, analyse still returns true but names the export it cannot
// write, and reportXml names the report. The two final checks make sure the empty setting was not
// taken as the file-system root.
TEST_F(LifeSpanTest, EmptyFoldersWriteNothing)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::View.sex = vek::SEX_FEMALE;
    vek::LifeSpan lifespan;
    lifespan.exportPath = "";
    lifespan.reportPath = "";
    ASSERT_TRUE(lifespan.initialize());
    vek_test::VerboseGuard verbose(true);
    bool ok = false;
    const vek_test::Captured analysed = vek_test::capture([&] { ok = lifespan.analyse(); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(analysed.err, "ERROR: cannot write \"lifespan-female.csv\": EXPORT_PATH is empty\n");
    const vek_test::Captured reported = vek_test::capture([&] { lifespan.reportXml(); });
    EXPECT_EQ(reported.err, "ERROR: cannot write \"lifespan-female.xml\": REPORT_PATH is empty\n");
    EXPECT_FALSE(std::filesystem::exists("/lifespan-female.xml"));
    EXPECT_FALSE(std::filesystem::exists("/lifespan-female.csv"));
}

// One write-back case: the view's sex and date accuracies, the oldest age put into each sex's
// sample, the two stored longevities expected afterwards, and whether updateLifeHistory reports a
// write.
struct WriteBackCase {
    const char* label;
    vek::SEX sex;
    vek::DATE_ACCURACY birth, death;
    double oldest;                // the oldest age of the sample of each sex (days)
    const char* female, *male;    // MAX_FEMALE_LONGEVITY and MAX_MALE_LONGEVITY after the run
    bool written;
};

// Across these cases a write happens only for a female or male view with day or accurate dates on
// both ends. SEX_ALL, an unknown sex and dates to the week write nothing. A stored 5000 is kept
// against an oldest age of 4000 and raised by 6000.
TEST_F(LifeSpanTest, LongevityWrittenBack)
{
    const WriteBackCase cases[] = {
        {"older stored value stays", vek::SEX_FEMALE, vek::ACCURACY_DAY, vek::ACCURACY_DAY, 4000, "5000.00",
         "5000.00", true},
        {"older animal raises it", vek::SEX_FEMALE, vek::ACCURACY_DAY, vek::ACCURACY_DAY, 6000, "6000.00",
         "5000.00", true},
        {"males, accurate dates", vek::SEX_MALE, vek::ACCURACY_ACCURATE, vek::ACCURACY_ACCURATE, 6000, "5000.00",
         "6000.00", true},
        {"every sex", vek::SEX_ALL, vek::ACCURACY_DAY, vek::ACCURACY_DAY, 6000, "5000.00", "5000.00", false},
        {"unknown sex", vek::SEX_UNKNOWN, vek::ACCURACY_DAY, vek::ACCURACY_DAY, 6000, "5000.00", "5000.00", false},
        {"births to the week", vek::SEX_FEMALE, vek::ACCURACY_WEEK, vek::ACCURACY_DAY, 6000, "5000.00", "5000.00",
         false},
        {"deaths to the week", vek::SEX_FEMALE, vek::ACCURACY_DAY, vek::ACCURACY_WEEK, 6000, "5000.00", "5000.00",
         false},
    };
    for (const WriteBackCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the studbook and the life history, so each case starts from the same stored 5000
        // days for both sexes.
        vek::Animals.clearStudbook();
        vek::LifeHistory.initialize();
        vek::LifeHistory.setLongevity(vek::SEX_FEMALE, 5000);
        vek::LifeHistory.setLongevity(vek::SEX_MALE, 5000);
        std::string table;
        // Builds three females and three males, all dying on 2005-01-01 and born that many days
        // before. For oldest 6000 the rows are F1000, F2000, F6000 and M1000, M2000, M6000, so
        // each sex has exactly three ages.
        for (const char* sex : {"F", "M"})
            for (const double age : {1000.0, 2000.0, c.oldest})
                table += std::string(sex) + std::to_string(static_cast<int>(age)) + " " + sex + " " +
                         iso(jdn("2005-01-01") - static_cast<unsigned>(age)) + " 1.1 2005-01-01 D - -\n";
        lifehistory_test::loadPedigree(table);
        vek::View.sex = c.sex;
        vek::View.birthAccuracy = c.birth;
        vek::View.deathAccuracy = c.death;
        vek::LifeSpan lifespan;
        // No export, so the cases leave no export file behind.
        lifespan.exportResults = false;
        ASSERT_TRUE(lifespan.initialize());
        bool ok = false;
        vek_test::capture([&] { ok = lifespan.analyse(); });
        // No animal here has an unknown sex, so that view's sample is empty and analyse fails.
        // Every other view has at least three ages.
        if (c.sex == vek::SEX_UNKNOWN) {
            EXPECT_FALSE(ok);
        } else {
            ASSERT_TRUE(ok);
        }
        vek_test::VerboseGuard verbose(true);
        bool written = false;
        // The confirmation line appears on standard output only when updateLifeHistory returns
        // true.
        const vek_test::Captured got = vek_test::capture([&] { written = lifespan.updateLifeHistory(); });
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(got.out, c.written ? "Updated life history data\n" : "");
        // Both keys are read back from the biology file, so the check covers what was saved, with
        // two decimals.
        const jx_lib::config_map keys = biologyFile();
        EXPECT_EQ(keys.at("MAX_FEMALE_LONGEVITY").value, c.female);
        EXPECT_EQ(keys.at("MAX_MALE_LONGEVITY").value, c.male);
    }
}

// A stored longevity that is not a number gives way to the sample's oldest age. F3, born
// 1997-01-01 and dead 2005-01-01, lived 2922 days (eight years and the leap days of 2000 and
// 2004).
TEST_F(LifeSpanTest, StoredLongevityThatIsNoNumberGivesWay)
{
    lifehistory_test::loadPedigree(R"(
F1 F 1999-01-01 1.1 2005-01-01 D - -
F2 F 1998-01-01 1.1 2005-01-01 D - -
F3 F 1997-01-01 1.1 2005-01-01 D - -
)");
    (void)vek::LifeHistory.set("MAX_FEMALE_LONGEVITY", "REAL", "unknown", "Largest observed longevity in females (days)");
    vek::View.sex = vek::SEX_FEMALE;
    // Accurate dates on both ends, a view that allows write-back.
    vek::View.birthAccuracy = vek::ACCURACY_ACCURATE;
    vek::View.deathAccuracy = vek::ACCURACY_ACCURATE;
    vek::LifeSpan lifespan;
    lifespan.exportResults = false;
    ASSERT_TRUE(lifespan.initialize());
    vek_test::capture([&] { ASSERT_TRUE(lifespan.analyse()); });
    EXPECT_TRUE(lifespan.updateLifeHistory());
    EXPECT_DOUBLE_EQ(vek::LifeHistory.getLongevity(vek::SEX_FEMALE), jdn("2005-01-01") - jdn("1997-01-01"));
}

// longevity(day) gives the largest age any animal has reached by that day. A living animal counts
// up to the day asked and a dead one only up to its death; animals born later add nothing.
TEST_F(LifeSpanTest, LargestAgeAtADay)
{
    // OLD lived from 1990 to 2000; LIVE, born 1995, still lives; LATE is born
    // after the days asked; NODATE and BACK have no age; the pseudo parents
    // are born on day 0 and have none either.
    lifehistory_test::loadPedigree(R"(
OLD    F 1990-01-01 1.1 2000-01-01 D - -
LIVE   F 1995-01-01 1.1 -          - - -
LATE   F 2006-01-01 1.1 -          - - -
NODATE F -          1.1 -          - - -
BACK   F 1999-01-01 1.1 1960-01-01 D - -
)");
    // LIVE is 3653 days old on 2005-01-01 (leap days 1996, 2000, 2004), one day more than OLD's
    // whole life of 3652, so LIVE gives the result.
    EXPECT_DOUBLE_EQ(vek::longevity(jdn("2005-01-01")), jdn("2005-01-01") - jdn("1995-01-01"));
    // Two days earlier LIVE is 3651 days old, so OLD's 3652 days are the largest.
    EXPECT_DOUBLE_EQ(vek::longevity(jdn("2004-12-30")), jdn("2000-01-01") - jdn("1990-01-01"));
    // OLD is still alive on 1999-01-01, so its age counts only up to that day. LIVE is then 1461
    // days old and BACK, born that day, 0.
    EXPECT_DOUBLE_EQ(vek::longevity(jdn("1999-01-01")), jdn("1999-01-01") - jdn("1990-01-01"));
    // Before any birth no animal has an age, and the result is 0 rather than a negative value.
    EXPECT_DOUBLE_EQ(vek::longevity(jdn("1989-01-01")), 0);

    // With the studbook emptied the result is also 0, now with an error line.
    vek::Animals.clearStudbook();
    vek_test::VerboseGuard verbose(true);
    double age = -1;
    const vek_test::Captured got = vek_test::capture([&] { age = vek::longevity(jdn("2005-01-01")); });
    EXPECT_EQ(age, 0);
    EXPECT_EQ(got.err, "ERROR: No animals in list\n");
}

} // namespace
