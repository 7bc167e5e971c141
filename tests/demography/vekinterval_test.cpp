// The birth interval: intervals under 0.8 gestations dropped (the later
// litter then the previous one), neonates in and out of the litters,
// parent-reared views, as a table of views read back from the export; the
// exact report, export and console listing; a sample of two; and the
// widening write-back, read from the biology file.
#include "demography/vekinterval.h"

#include "lifehistory_test_support.h"

#include "base/vekfilter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using demography_test::jdn;
using lifehistory_test::real;

// The days from `from` to `to`, as the difference of their jdn values: days("2002-01-01",
// "2003-01-01") is 365.
double days(const char* from, const char* to)
{
    return jdn(to) - jdn(from);
}

using IntervalTest = lifehistory_test::LitterTest;

// Dam A, all parent-reared at Zoo A: litters 2001-01-01/02, 2001-03-01 (59
// days on: dropped, and the previous litter from then on), 2002-01-01,
// 2003-01-01. Dam B: 2002-06-01 parent-reared at Zoo A, a neonatal death
// 2003-01-01, 2003-06-01 hand-reared at Zoo B, 2004-06-01 at Zoo B.
const char* const kStudbook = R"(
A   F  1990-01-01  1.1  -           -  -  -   g=1 f=0.125
B   F  1992-01-01  1.2  -           -  -  -
A1  M  2001-01-01  1.1  -           -  -  A
A2  F  2001-01-02  1.1  -           -  -  A
A3  M  2001-03-01  1.1  -           -  -  A
A4  M  2002-01-01  1.1  -           -  -  A
A5  M  2003-01-01  1.1  -           -  -  A
B1  M  2002-06-01  1.1  -           -  -  B
BN  M  2003-01-01  1.1  2003-01-05  D  -  B
B2  M  2003-06-01  1.2  -           -  -  B   rear=H
B3  M  2004-06-01  1.2  -           -  -  B
)";

// One view of the studbook and the export it should produce: whether neonates count, which rearing
// is kept, and each dam's intervals in the order the export lists them.
struct IntervalCase {
    const char* label;
    bool neonates;
    vek::REARING rearing;
    std::vector<std::pair<std::string, double>> intervals;  // dam and interval, in export order
};

// The expected export text: the quoted header, then one row per interval. Dam A's row carries
// 1990, G 1 and F 0.12500 (the studbook's g=1 f=0.125). Dam B's row carries 1992, 0 and 0.00000.
// Every row says "parent", and the interval is written by real with 2 decimals.
std::string intervalRows(const std::vector<std::pair<std::string, double>>& intervals)
{
    std::string rows = "\"animal\"\t\"YEAR\"\t\"G\"\t\"F\"\t\"REARING\"\t\"INTERVAL\"\n";
    for (const auto& [dam, days] : intervals)
        rows += "\"" + dam + "\"\t" + (dam == "A" ? "1990\t1\t0.12500" : "1992\t0\t0.00000") + "\t\"parent\"\t" +
                real(days, 2) + "\n";
    return rows;
}

TEST_F(IntervalTest, WhichIntervalsCount)
{
    // 2001-03-01 to 2002-01-01 is 306 days, the shortest interval once the 59-day one is dropped.
    // The next interval, to 2003-01-01, is 365 days.
    const double a23 = jdn("2002-01-01") - jdn("2001-03-01");
    const double a34 = jdn("2003-01-01") - jdn("2002-01-01");
    const IntervalCase cases[] = {
        {"neonates out", false, vek::REARING_ALL,
         {{"A", a23}, {"A", a34}, {"B", jdn("2003-06-01") - jdn("2002-06-01")}, {"B", 366}}},
        {"neonates in", true, vek::REARING_ALL,
         {{"A", a23},
          {"A", a34},
          {"B", jdn("2003-01-01") - jdn("2002-06-01")},
          {"B", jdn("2003-06-01") - jdn("2003-01-01")},
          {"B", 366}}},
        {"parent-reared", false, vek::REARING_PARENT, {{"A", a23}, {"A", a34}}},
    };
    // The pedigree is loaded once, and each case changes only the view before a fresh
    // BirthInterval runs.
    lifehistory_test::loadPedigree(kStudbook);
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.label);
        vek::View.useNeonates = c.neonates;
        vek::View.rearing = c.rearing;
        // Females only, so the export is named with "-female".
        vek::View.sex = vek::SEX_FEMALE;
        vek::BirthInterval interval;
        run(interval);
        EXPECT_EQ(exportRows("birth_interval-female.csv"), intervalRows(c.intervals));
        // parentRearedOnly follows the rearing chosen in the view.
        EXPECT_EQ(interval.parentRearedOnly, c.rearing == vek::REARING_PARENT);
        // In every case, including the parent-reared one, both dams are counted and both have more
        // than one litter.
        EXPECT_EQ(interval.femaleCount, 2u);
        EXPECT_EQ(interval.multipleLitterCount, 2u);
    }

    // Without a gestation every interval counts, the 59 days too.
    vek::LifeHistory.setGestation(0);
    // The loop left the view parent-reared, so it is reset here to let dam B's intervals back in.
    vek::View.useNeonates = false;
    vek::View.rearing = vek::REARING_ALL;
    vek::BirthInterval interval;
    run(interval);
    // A gives 58, 306 and 365, and B gives 365 and 366, so there are five intervals.
    EXPECT_EQ(interval.intervalStatistics.count, 5u);
    // The minimum is 58 days, counted from A2's birth on 2001-01-02, not from A1's birth on
    // 2001-01-01. The interval is measured from the later birth in a litter.
    EXPECT_DOUBLE_EQ(interval.intervalStatistics.minimum, jdn("2001-03-01") - jdn("2001-01-02"));
}

TEST_F(IntervalTest, ReportConsoleAndFileNames)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::View.useNeonates = false;
    vek::BirthInterval interval;
    run(interval);
    // The four intervals without neonates are 306, 365, 365 and 366 days.
    const lifehistory_test::expected_stat s = lifehistory_test::statisticsOf(
        {days("2001-03-01", "2002-01-01"), days("2002-01-01", "2003-01-01"), days("2002-06-01", "2003-06-01"),
         366});
    vek_test::capture([&] { interval.report(); });
    EXPECT_EQ(reportText("birth_interval.xml"),
              lifehistory_test::neonatesOff(lifehistory_test::statReport(
                  "basic_stat.xsl", "Birth interval", "all", "all dates", "all dates", "captive-born", 4, "",
                  "    <FEMALES describe=\"Number of females included\">2</FEMALES>\n"
                  "    <MULTIPLE_LITTERS describe=\"Females with multiple litters\">2</MULTIPLE_LITTERS>\n" +
                      lifehistory_test::basicStatXml(s, "interbirth interval (days)"))));
    // The sex was not set in this test, so the export name ends in "-all".
    EXPECT_TRUE(std::filesystem::exists(dir.file("birth_interval-all.csv")));
    vek_test::expectConsole(
        [&] { interval.reportConsole(); },
        "[Summary statistics]\n" +
            lifehistory_test::summaryText(s,
                                          {"Sample size      : ", "Shortest interval: ", "25-th percentile : ",
                                           "Median interval  : ", "75-th percentile : ", "Longest interval : ",
                                           "----------------------------", "Mean interval    : ",
                                           "Variance         : ", "Standard error   : "},
                                          3, 3) +
            "\n");
}

// One stored birth-interval range, the view it is tested under, and the lower and upper values
// expected in the biology file afterwards.
struct RangeCase {
    const char* label;
    double stored[2];
    vek::DATE_ACCURACY accuracy;
    vek::REARING rearing;  // parent-reared leaves a sample of two
    const char* lower;
    const char* upper;
};

TEST_F(IntervalTest, RangeOnlyWidens)
{
    // Observed: 306 to 366 days.
    const RangeCase cases[] = {
        {"wider stored range stays", {200, 400}, vek::ACCURACY_ACCURATE, vek::REARING_ALL, "200.00", "400.00"},
        {"narrower one widens", {320, 350}, vek::ACCURACY_ACCURATE, vek::REARING_ALL, "306.00", "366.00"},
        {"the defaults give the observed", {36500, 0}, vek::ACCURACY_ACCURATE, vek::REARING_ALL, "306.00", "366.00"},
        {"births by the day", {320, 350}, vek::ACCURACY_DAY, vek::REARING_ALL, "320.00", "350.00"},
        {"a sample of two", {320, 350}, vek::ACCURACY_ACCURATE, vek::REARING_PARENT, "320.00", "350.00"},
    };
    lifehistory_test::loadPedigree(kStudbook);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The stored range is written before each run, so every case starts from its own values.
        vek::LifeHistory.setBirthInterval({c.stored[0], c.stored[1]});
        vek::View.useNeonates = false;
        vek::View.birthAccuracy = c.accuracy;
        vek::View.rearing = c.rearing;
        vek::BirthInterval interval;
        // Only the biology file is read back here, so no export is written.
        interval.exportResults = false;
        run(interval);
        // Only the two cases that keep the stored range unchanged return false. "wider stored
        // range stays" returns true even though its values stay at 200 and 400.
        EXPECT_EQ(interval.updateLifeHistory(), std::string(c.label) != "births by the day" &&
                                                    std::string(c.label) != "a sample of two");
        // The keys are read back from the file written, not from memory.
        const jx_lib::config_map keys = biologyFile();
        EXPECT_EQ(keys.at("BIRTH_INTERVAL_LOWER").value, c.lower);
        EXPECT_EQ(keys.at("BIRTH_INTERVAL_UPPER").value, c.upper);
    }
}

TEST_F(IntervalTest, SampleOfTwoShowsNaN)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::View.useNeonates = false;
    vek::View.rearing = vek::REARING_PARENT;
    vek::BirthInterval interval;
    run(interval);
    lifehistory_test::expected_stat s;
    // Only n is set; the other statistics keep the defaults of expected_stat. This is compared
    // with the true form of basicStatXml.
    s.n = 2;
    vek_test::capture([&] { interval.reportXml(); });
    const std::string text = reportText("birth_interval.xml");
    EXPECT_NE(text.find(lifehistory_test::basicStatXml(s, "interbirth interval (days)", true)), std::string::npos)
        << text;
    // No value in the report is written with an exponent.
    EXPECT_EQ(text.find("e+"), std::string::npos);
}

} // namespace
