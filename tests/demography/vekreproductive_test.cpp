// The reproductive life span: which births count for which view (one
// studbook, a table of views, the ages read back from the export), the exact
// report and console listing, a sample of two (NaN everywhere, nothing
// written back) and the widening of the stored range, read from the
// biology file.
#include "demography/vekreproductive.h"

#include "lifehistory_test_support.h"

#include "base/vekfilter.h"
#include "base/veknames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using demography_test::jdn;
using lifehistory_test::real;

using ReproductiveTest = lifehistory_test::LifeHistoryTest;

// Period 2000-01-01 to 2010-01-01, Europe chosen (Zoo C 2.1 outside).
//   O1  on the period's start: counted       O2  counted
//   O3  on the period's end: not counted     O4  born at Zoo C: not counted
//   O5  born to the week                     O6  unknown dam (UNKF)
//   O7  wild sire, dam D2 born to the week   O8  dam D3 without birth date
//   O9  born before its dam D4               O10 before the period
const char* const kStudbook = R"(
D1   F  1990-01-01  1.1  -  -  -   -
D2   F  1995-01-01  1.1  -  -  -   -     bacc=2
D3   F  -           1.1  -  -  -   -
D4   F  2008-01-01  1.1  -  -  -   -
S1   M  1985-01-01  1.1  -  -  -   -
O1   F  2000-01-01  1.1  -  -  S1  D1
O2   M  2005-06-01  1.2  -  -  S1  D1
O3   F  2010-01-01  1.1  -  -  S1  D1
O4   M  2003-03-03  2.1  -  -  S1  D1
O5   F  2004-04-04  1.1  -  -  S1  D1    bacc=2
O6   F  2006-06-06  1.1  -  -  S1  UNKF
O7   F  2007-07-07  1.1  -  -  -   D2
O8   F  2004-01-01  1.1  -  -  S1  D3
O9   F  2004-01-01  1.1  -  -  S1  D4
O10  F  1999-12-31  1.1  -  -  S1  D1
)";

// Checks which parent and offspring births the reproductive life span analysis counts for each
// view of sex and birth-date accuracy, using a small studbook whose comment lists why each
// offspring is in or out. The expected parent ages are built as day differences and compared with
// the sorted export, the count and the write-back result. Exact report and console texts are
// checked for a four-birth sample and for a two-birth sample, whose statistics are NaN and which
// writes nothing back. Last, each case loads a fresh pedigree, resets both stored ranges to 700 to
// 5000 days, then checks in the biology file that only an accurate single-sex view widens its own
// range.
double age(const char* parent, const char* offspring)
{
    // Parent age in days at the offspring's birth. For example, from D1's birth to O1's is ten
    // years with two leap days, 3652 days.
    return jdn(offspring) - jdn(parent);
}

struct ViewCase {
    const char* label;
    vek::SEX sex;
    vek::DATE_ACCURACY accuracy;
    // Expected ages in any order, since they are sorted before they are compared with the export.
    std::vector<double> ages;
};

TEST_F(ReproductiveTest, WhichBirthsCount)
{
    const char* d1 = "1990-01-01";
    const char* s1 = "1985-01-01";
    const ViewCase cases[] = {
        {"dams, any accuracy", vek::SEX_FEMALE, vek::ACCURACY_ALL,
         {age(d1, "2000-01-01"), age(d1, "2005-06-01"), age(d1, "2004-04-04"), age("1995-01-01", "2007-07-07")}},
        {"dams, accurate births", vek::SEX_FEMALE, vek::ACCURACY_ACCURATE,
         {age(d1, "2000-01-01"), age(d1, "2005-06-01")}},
        {"sires, any accuracy", vek::SEX_MALE, vek::ACCURACY_ALL,
         {age(s1, "2000-01-01"), age(s1, "2005-06-01"), age(s1, "2004-04-04"), age(s1, "2006-06-06"),
          age(s1, "2004-01-01"), age(s1, "2004-01-01")}},
        {"sires, accurate births", vek::SEX_MALE, vek::ACCURACY_ACCURATE,
         {age(s1, "2000-01-01"), age(s1, "2005-06-01"), age(s1, "2006-06-06"), age(s1, "2004-01-01"),
          age(s1, "2004-01-01")}},
        {"every sex", vek::SEX_ALL, vek::ACCURACY_ALL, {}},
        {"unknown sex", vek::SEX_UNKNOWN, vek::ACCURACY_ALL, {}},
        {"hermaphrodites", vek::SEX_HERMAPHRODITE, vek::ACCURACY_ALL, {}},
    };
    lifehistory_test::loadPedigree(kStudbook);
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.label);
        vek::View.sex = c.sex;
        vek::View.birthAccuracy = c.accuracy;
        vek::ReproductiveLifespan reproductive;
        run(reproductive);
        std::vector<double> ages = c.ages;
        std::sort(ages.begin(), ages.end());
        // The export is a quoted DATA header followed by one sorted age per line, printed to 12
        // digits.
        std::string rows = "\"DATA\"\n";
        for (double a : ages)
            rows += real(a, 12) + "\n";
        EXPECT_EQ(exportRows("reproductive-" + vek::getEnumName(c.sex) + ".csv"), rows);
        EXPECT_EQ(reproductive.reproductiveStatistics.count, ages.size());
        // Writing back succeeds only with at least three ages in an accurate view. Here that is
        // only the accurate sires, with five ages.
        EXPECT_EQ(reproductive.updateLifeHistory(), ages.size() >= 3 && c.accuracy == vek::ACCURACY_ACCURATE);
    }
}

TEST_F(ReproductiveTest, ReportAndConsole)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::View.sex = vek::SEX_FEMALE;
    vek::ReproductiveLifespan reproductive;
    run(reproductive);
    // The expected statistics come from the same four dam ages as the any-accuracy dam case above.
    const lifehistory_test::expected_stat s = lifehistory_test::statisticsOf(
        {age("1990-01-01", "2000-01-01"), age("1990-01-01", "2005-06-01"), age("1990-01-01", "2004-04-04"),
         age("1995-01-01", "2007-07-07")});
    vek_test::capture([&] { reproductive.report(); });
    EXPECT_EQ(reportText("reproductive-female.xml"),
              lifehistory_test::statReport("basic_stat.xsl", "Reproductive lifespan", "female", "all dates",
                                           "all dates", "captive-born", 4, "",
                                           lifehistory_test::basicStatXml(s, "reproductive age (days)")));
    vek_test::expectConsole([&] { reproductive.reportConsole(); },
                            "\n\n[Summary statistics female]\n" +
                                lifehistory_test::summaryText(s, lifehistory_test::kAgeLabels, 1, 2) + "\n");
}

TEST_F(ReproductiveTest, SampleOfTwoShowsNaNAndWritesNothingBack)
{
    lifehistory_test::loadPedigree(kStudbook);
    vek::View.sex = vek::SEX_FEMALE;
    vek::View.birthAccuracy = vek::ACCURACY_ACCURATE;
    vek::ReproductiveLifespan reproductive;
    run(reproductive);
    // Apart from n, the expected statistics keep their default values. The trailing true passed
    // below selects the NaN form of the report and summary.
    lifehistory_test::expected_stat s;
    s.n = 2;
    EXPECT_FALSE(reproductive.updateLifeHistory());
    vek_test::capture([&] { reproductive.report(); });
    EXPECT_EQ(reportText("reproductive-female.xml"),
              lifehistory_test::statReport("basic_stat.xsl", "Reproductive lifespan", "female", "accurate",
                                           "all dates", "captive-born", 2, "",
                                           lifehistory_test::basicStatXml(s, "reproductive age (days)", true)));
    vek_test::expectConsole([&] { reproductive.reportConsole(); },
                            "\n\n[Summary statistics female]\n" +
                                lifehistory_test::summaryText(s, lifehistory_test::kAgeLabels, 1, 2, true) + "\n");
    const jx_lib::config_map keys = biologyFile();
    // The stored female range is still lower 36500.00 and upper 0.00, so the two-birth sample
    // wrote nothing back.
    EXPECT_EQ(keys.at("FEMALE_REPRODUCTIVE_LOWER").value, "36500.00");
    EXPECT_EQ(keys.at("FEMALE_REPRODUCTIVE_UPPER").value, "0.00");
}

struct RangeCase {
    const char* label;
    vek::SEX sex;
    vek::DATE_ACCURACY accuracy;
    // Expected texts with two decimals, as the biology file stores them.
    const char* female[2];  // FEMALE_REPRODUCTIVE_LOWER, _UPPER after the run
    const char* male[2];    // MALE_REPRODUCTIVE_LOWER, _UPPER after the run
};

TEST_F(ReproductiveTest, RangeOnlyWidens)
{
    // Dams and sires aged 650, 2000 and 4800 days at their offspring's
    // births; both stored ranges 700 to 5000.
    std::string table;
    int n = 0;
    for (const char* sex : {"F", "M"})
        for (const int a : {650, 2000, 4800}) {
            const std::string parent = std::string("P") + sex + std::to_string(a);
            // Each parent is born `a` days before the shared offspring birth date, so its age at
            // that birth is exactly 650, 2000 or 4800 days.
            table += "X" + parent + " " + sex + " " + demography_test::iso(jdn("2005-01-01") - a) + " 1.1 - - - -\n";
            // The offspring takes a male parent as sire and a female parent as dam, leaving the
            // other parent unknown.
            table += "O" + std::to_string(++n) + " F 2005-01-01 1.1 - - " + (sex[0] == 'M' ? "X" + parent : "-") +
                     " " + (sex[0] == 'F' ? "X" + parent : "-") + "\n";
        }
    const RangeCase cases[] = {
        {"dams, accurate", vek::SEX_FEMALE, vek::ACCURACY_ACCURATE, {"650.00", "5000.00"}, {"700.00", "5000.00"}},
        {"sires, accurate", vek::SEX_MALE, vek::ACCURACY_ACCURATE, {"700.00", "5000.00"}, {"650.00", "5000.00"}},
        {"dams, by day", vek::SEX_FEMALE, vek::ACCURACY_DAY, {"700.00", "5000.00"}, {"700.00", "5000.00"}},
        {"every sex", vek::SEX_ALL, vek::ACCURACY_ACCURATE, {"700.00", "5000.00"}, {"700.00", "5000.00"}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The studbook is cleared and the ranges reset in every pass, because an earlier case may
        // already have widened a range in the biology file.
        vek::Animals.clearStudbook();
        lifehistory_test::loadPedigree(table);
        vek::LifeHistory.setReproductiveAge(vek::SEX_FEMALE, {700, 5000});
        vek::LifeHistory.setReproductiveAge(vek::SEX_MALE, {700, 5000});
        vek::View.sex = c.sex;
        vek::View.birthAccuracy = c.accuracy;
        vek::ReproductiveLifespan reproductive;
        reproductive.exportResults = false;
        run(reproductive);
        (void)reproductive.updateLifeHistory();
        const jx_lib::config_map keys = biologyFile();
        EXPECT_EQ(keys.at("FEMALE_REPRODUCTIVE_LOWER").value, c.female[0]);
        EXPECT_EQ(keys.at("FEMALE_REPRODUCTIVE_UPPER").value, c.female[1]);
        EXPECT_EQ(keys.at("MALE_REPRODUCTIVE_LOWER").value, c.male[0]);
        EXPECT_EQ(keys.at("MALE_REPRODUCTIVE_UPPER").value, c.male[1]);
    }
}

} // namespace
