// First breeding: which parents count and with which offspring (one
// studbook, a table of views, the ages read back from the export), the
// exact report, export and console listing, and a breeder flag cleared by
// hand that initialize does not bring back unless the list asks for it.
#include "demography/vekfirstbreeding.h"

#include "lifehistory_test_support.h"

#include "base/vekfilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using demography_test::jdn;
using lifehistory_test::real;

using FirstBreedingTest = lifehistory_test::LifeHistoryTest;

// Period 2000-01-01 to 2010-01-01.
//   D1  first offspring O1 in the period; O2 later is ignored
//   D2  first offspring O3 before the period: not counted, O4 never replaces it
//   D3  first offspring O5 on the period's end: not counted
//   D4  O6 recorded as born before her: no first offspring; O7 is the first
//   D5  no offspring, no breeder
//   D6  first offspring O8, generation and F set; D2's daughter
//   S1  sire of O2 to O8: first offspring O6 before the period
//   S2  sire of O1 only
const char* const kStudbook = R"(
D1   F  1990-01-01  1.1  -  -  -   -
D2   F  1992-01-01  1.1  -  -  -   -
D3   F  1994-01-01  1.1  -  -  -   -
D4   F  1996-01-01  1.2  -  -  -   -
D5   F  1993-01-01  1.1  -  -  -   -
D6   F  1997-01-01  1.1  -  -  -   D2    g=2 f=0.25
S1   M  1980-01-01  1.1  -  -  -   -
S2   M  1985-01-01  1.2  -  -  -   -
O1   F  2001-01-01  1.1  -  -  S2  D1
O2   M  2002-02-02  1.1  -  -  S1  D1
O3   F  1999-06-01  1.1  -  -  S1  D2
O4   F  2003-03-03  1.1  -  -  S1  D2
O5   F  2010-01-01  1.1  -  -  S1  D3
O6   F  1995-05-05  1.1  -  -  S1  D4
O7   F  2004-04-04  1.1  -  -  S1  D4
O8   F  2005-05-05  1.1  -  -  S1  D6
)";

struct ViewCase {
    const char* label;
    vek::SEX sex;
    std::vector<std::pair<std::string, double>> ages;  // parent id and age, in id order
};

TEST_F(FirstBreedingTest, WhoCountsWithWhichOffspring)
{
    const auto age = [](const char* parent, const char* offspring) { return jdn(offspring) - jdn(parent); };
    const ViewCase cases[] = {
        {"dams", vek::SEX_FEMALE,
         {{"D1", age("1990-01-01", "2001-01-01")},
          {"D4", age("1996-01-01", "2004-04-04")},
          {"D6", age("1997-01-01", "2005-05-05")}}},
        {"sires", vek::SEX_MALE, {{"S2", age("1985-01-01", "2001-01-01")}}},
        {"either", vek::SEX_ALL,
         {{"D1", age("1990-01-01", "2001-01-01")},
          {"D4", age("1996-01-01", "2004-04-04")},
          {"D6", age("1997-01-01", "2005-05-05")},
          {"S2", age("1985-01-01", "2001-01-01")}}},
    };
    lifehistory_test::loadPedigree(kStudbook);
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.label);
        vek::View.sex = c.sex;
        vek::FirstBreeding first;
        run(first);
        std::vector<std::pair<std::string, double>> got(first.animalValues.begin(), first.animalValues.end());
        EXPECT_EQ(got, c.ages);
        EXPECT_EQ(first.reproductiveStatistics.count, c.ages.size());
    }
}

TEST_F(FirstBreedingTest, ReportExportAndConsole)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::View.sex = vek::SEX_FEMALE;
    vek::FirstBreeding first;
    run(first);
    const double d1 = jdn("2001-01-01") - jdn("1990-01-01");
    const double d4 = jdn("2004-04-04") - jdn("1996-01-01");
    const double d6 = jdn("2005-05-05") - jdn("1997-01-01");
    const lifehistory_test::expected_stat s = lifehistory_test::statisticsOf({d1, d4, d6});
    vek_test::capture([&] { first.report(); });
    EXPECT_EQ(reportText("firstbreeding-female.xml"),
              lifehistory_test::statReport("basic_stat.xsl", "Age at first reproduction", "female", "all dates",
                                           "all dates", "captive-born", 3, "",
                                           lifehistory_test::basicStatXml(s, "age at first reproduction (days)")));
    EXPECT_EQ(exportRows("firstbreeding-female.csv"),
              "\"animal\"\t\"DAM\"\t\"SEX\"\t\"YEAR\"\t\"G\"\t\"F\"\t\"REARING\"\t\"LOCATION\"\t\"AGE\"\n"
              "\"D1\"\t\"NA\"\t\"female\"\t1990\t0\t0.00000\t\"parent\"\t\"Zoo A\"\t" + real(d1, 2) + "\n"
              "\"D4\"\t\"NA\"\t\"female\"\t1996\t0\t0.00000\t\"parent\"\t\"Zoo B\"\t" + real(d4, 2) + "\n"
              "\"D6\"\t\"D2\"\t\"female\"\t1997\t2\t0.25000\t\"parent\"\t\"Zoo A\"\t" + real(d6, 2) + "\n");
    std::vector<std::string> labels = lifehistory_test::kAgeLabels;
    labels[6] = "---------------------------";
    vek_test::expectConsole([&] { first.reportConsole(); },
                            "[Summary statistics female]\n" + lifehistory_test::summaryText(s, labels, 1, 2) + "\n");
}

TEST_F(FirstBreedingTest, OnlyFlaggedBreedersCount)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::View.sex = vek::SEX_FEMALE;
    vek::Animals.findMaster("D1")->breeder = false;
    {
        vek::FirstBreeding first;
        run(first);
        EXPECT_EQ(first.animalValues.count("D1"), 0u);
    }
    // Once the list says its flags are stale, initialize brings them back.
    vek::Animals.flagBreedersPending = true;
    vek::FirstBreeding first;
    run(first);
    EXPECT_EQ(first.animalValues.count("D1"), 1u);
}

TEST_F(FirstBreedingTest, SampleOfTwoShowsNaN)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::View.sex = vek::SEX_FEMALE;
    vek::View.birthAccuracy = vek::ACCURACY_ACCURATE;
    vek::Animals.findMaster("D6")->birth.accuracy = vek::ACCURACY_WEEK;
    vek::FirstBreeding first;
    run(first);
    lifehistory_test::expected_stat s;
    s.n = 2;
    vek_test::capture([&] { first.report(); });
    EXPECT_EQ(reportText("firstbreeding-female.xml"),
              lifehistory_test::statReport("basic_stat.xsl", "Age at first reproduction", "female", "accurate",
                                           "all dates", "captive-born", 2, "",
                                           lifehistory_test::basicStatXml(s, "age at first reproduction (days)",
                                                                          true)));
    EXPECT_FALSE(first.updateLifeHistory());
}

} // namespace
