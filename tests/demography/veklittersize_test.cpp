// The litter size: litters of 2, 2 and 4 in the exact report, export and
// console listing (neonatal deaths counted), and MAX_LITTER_SIZE that only
// rises, read from the biology file, with nothing written from two litters.
#include "demography/veklittersize.h"

#include "lifehistory_test_support.h"

#include "base/vekfilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using demography_test::jdn;
using lifehistory_test::real;

using LitterSizeTest = lifehistory_test::LitterTest;

// Dam X: litters of 2 (2001), 2 with a neonatal death (2002) and 4 (2003).
const char* const kLitters = R"(
X   F  1990-01-01  1.1  -           -  -  -
X1  M  2001-01-01  1.1  -           -  -  X
X2  F  2001-01-02  1.1  -           -  -  X
X3  M  2002-01-01  1.1  -           -  -  X
X4  F  2002-01-01  1.1  2002-01-03  D  -  X
X5  M  2003-01-01  1.1  -           -  -  X
X6  M  2003-01-01  1.1  -           -  -  X
X7  F  2003-01-02  1.1  -           -  -  X
X8  F  2003-01-03  1.1  -           -  -  X
)";

// Dam X's litters are X1 and X2, X3 and X4, and X5 to X8, of sizes 2, 2 and 4. X4 dies two days
// after birth yet still counts in the second litter.
TEST_F(LitterSizeTest, ReportConsoleAndExport)
{
    lifehistory_test::loadPedigree(kLitters);
    vek::View.sex = vek::SEX_FEMALE;
    vek::View.useNeonates = false;  // the litter size counts neonatal deaths all the same
    vek::LitterSize size;
    run(size);
    const lifehistory_test::expected_stat s = lifehistory_test::statisticsOf({2, 2, 4});
    // There are three entries, for sizes 2, 3 and 4, with the empty size 3 included.
    ASSERT_EQ(size.sizeFrequency.size(), 3u);
    vek_test::capture([&] { size.report(); });
    // Group ids run from 1 in size order: id 1 is size 2 with 2 of 3 litters, rate 0.667, and id 3
    // is size 4 with rate 0.333.
    const auto group = [](int id, int observed, const std::string& rate) {
        return "    <GROUP>\n"
               "      <ID describe=\"Group ID\">" + std::to_string(id) + "</ID>\n"
               "      <OBSERVED describe=\"Observed number\">" + std::to_string(observed) + "</OBSERVED>\n"
               "      <RATE describe=\"Frequency rate\">" + rate + "</RATE>\n"
               "    </GROUP>\n";
    };
    std::string report = lifehistory_test::statReport(
        "littersize.xsl", "Litter size", "female", "all dates", "all dates", "captive-born", 3,
        "  <RESULTS group_name=\"Litter\">\n" + group(1, 2, real(2.0 / 3, 3)) + group(2, 0, "0.000") +
            group(3, 1, real(1.0 / 3, 3)) + "  </RESULTS>\n",
        lifehistory_test::basicStatXml(s, "litter size"));
    EXPECT_EQ(reportText("littersize.xml"), lifehistory_test::neonatesOff(report));
    // The export lists one litter size per line in litter order, each with twelve decimals, under
    // a single quoted header.
    EXPECT_EQ(exportRows("littersize.csv"), "\"DATA\"\n2.000000000000\n2.000000000000\n4.000000000000\n");
    // The female view writes no per-sex report file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("littersize-female.xml")));
    // The console rates round to two decimals, so 2/3 shows as 0.67.
    vek_test::expectConsole([&] { size.reportConsole(); },
                            "[Distribution]\nsize | count | rate\n-----+-------+-----\n"
                            "2    |     2 | 0.67\n3    |     0 | 0.00\n4    |     1 | 0.33\n"
                            "\n\n[Summary statistics]\n" +
                                lifehistory_test::summaryText(
                                    s,
                                    {"Sample size     : ", "Smallest litter : ", "25-th percentile: ",
                                     "Median litter   : ", "75-th percentile: ", "Largest litter  : ",
                                     "-----------------------", "Mean litter     : ", "Variance        : ",
                                     "Standard error  : "},
                                    3, 3) +
                                "\n");
}

// stored is MAX_LITTER_SIZE before the run, after is the value expected in the biology file, and
// written is what updateLifeHistory should return.
struct SizeCase {
    const char* label;
    int stored;
    vek::DATE_ACCURACY accuracy;
    const char* after;
    bool written;
};

TEST_F(LitterSizeTest, LargestLitterOnlyRises)
{
    // The largest observed litter is 4. A smaller stored value or the default 0 is raised to it; a
    // larger 5 is kept though the call still reports a write; with births to the week nothing is
    // written and 3 stays.
    const SizeCase cases[] = {
        {"smaller stored size rises", 3, vek::ACCURACY_DAY, "4", true},
        {"the default rises", 0, vek::ACCURACY_ACCURATE, "4", true},
        {"larger stored size stays", 5, vek::ACCURACY_DAY, "5", true},
        {"births to the week", 3, vek::ACCURACY_WEEK, "3", false},
    };
    // The pedigree is loaded once; each case sets the stored size and the accuracy and builds a
    // fresh LitterSize.
    lifehistory_test::loadPedigree(kLitters);
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.label);
        vek::LifeHistory.setMaxLitterSize(c.stored);
        vek::View.birthAccuracy = c.accuracy;
        vek::LitterSize size;
        // Export is off, so only the write-back is exercised.
        size.exportResults = false;
        run(size);
        EXPECT_EQ(size.updateLifeHistory(), c.written);
        EXPECT_EQ(biologyFile().at("MAX_LITTER_SIZE").value, c.after);
    }

    // Two litters only: NaN statistics and nothing written back.
    vek::View.endDate = jdn("2002-12-31");
    // The stored size starts at 1, below both remaining litters of 2, so a value still at 1
    // afterwards shows nothing was written.
    vek::LifeHistory.setMaxLitterSize(1);
    vek::View.birthAccuracy = vek::ACCURACY_ALL;
    vek::LitterSize size;
    run(size);
    // With the view ending 2002-12-31 only the 2001 and 2002 litters remain. Two litters give a
    // count of 2 but a NaN maximum, and updateLifeHistory then declines to write.
    EXPECT_EQ(size.sizeStatistics.count, 2u);
    EXPECT_TRUE(std::isnan(size.sizeStatistics.maximum));
    EXPECT_FALSE(size.updateLifeHistory());
    EXPECT_EQ(biologyFile().at("MAX_LITTER_SIZE").value, "1");
}

} // namespace
