// The exact XML report, console listing and R export of a small census
// (dates pinned, times masked), and an export that cannot be written.
#include "demography/vekcensus.h"

#include "base/vekfilter.h"
#include "base/vekstudbook.h"
#include "demography_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using demography_test::jdn;

// Three animals present on 2000-01-01, two on 2001-01-01 (C1 died that
// day), none on 2002-01-01 (C2 left for Zoo C, outside the chosen region,
// and C3 died).
const char* const kStudbook = R"(
C1  M  C  1995-05-05  1.1  2001-01-01  D  -
C2  F  C  1996-06-06  1.2  -           -  2001-06-01:AS:2.1
C3  F  W  1997-07-07  1.1  2001-12-31  D  -
)";

// "# ", the label padded to 30, ": ", the value.
std::string comment(const std::string& label, const std::string& value)
{
    // Mirrors the export's header lines: "Studbook" has 8 characters and gets 22 spaces, so every
    // colon falls in the same column whatever the label.
    return "# " + label + std::string(30 - label.size(), ' ') + ": " + value + "\n";
}

// Each test starts from the three-animal studbook, a book described as of 2003-01-01, the view
// 2000-01-01 to 2003-01-01 and region 1 selected. The census calendar stays as the base fixture
// leaves it, which the export below reports as annual on day 1 of month 1.
class CensusReport : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        demography_test::loadStudbook(kStudbook);
        demography_test::describeBook("2003-01-01");
        vek::View.startDate = jdn("2000-01-01");
        vek::View.endDate = jdn("2003-01-01");
        // Only region 1 counts, and the export names it Europe. C2 moves to 2.1 in June 2001, so
        // together with C3's death nobody is present on 2002-01-01.
        ASSERT_TRUE(vek::View.addDeme(std::string("1")));
    }
};

TEST_F(CensusReport, ExactReportConsoleAndExport)
{
    vek::Census census;
    // The census must have run before its console listing, report and export can be compared.
    run(census);
    // The listing is a header, a rule and one row per census point. The count column starts after
    // the date, which is padded to the width of the "Census date" heading.
    vek_test::expectConsole([&] { census.reportConsole(); }, "[all census]\n"
                                                            "Census date | count \n"
                                                            "------------+-------\n"
                                                            "2000-01-01  | 3\n"
                                                            "2001-01-01  | 2\n"
                                                            "2002-01-01  | 0\n"
                                                            "\n");
    // report writes the XML into the test directory as census-all.xml; the "all" follows the
    // view's sex (compare census-female.xml below).
    census.report();
    // Times are masked before comparing. Each census point becomes one GROUP holding its date and
    // its count, with an empty ID because no group numbers were set.
    EXPECT_EQ(frame_test::maskTime(vek_test::readFile(dir.file("census-all.xml"))),
              demography_test::censusTypeReport("census.xsl", "Population census", "2003-01-01", "2003-01-01", 3,
                                                "    <GROUP>\n"
                                                "      <ID describe=\"Group\"/>\n"
                                                "      <CENSUS_DATE describe=\"Census Date\">2000-01-01</CENSUS_DATE>\n"
                                                "      <COUNT describe=\"Number of individuals\">3</COUNT>\n"
                                                "    </GROUP>\n"
                                                "    <GROUP>\n"
                                                "      <ID describe=\"Group\"/>\n"
                                                "      <CENSUS_DATE describe=\"Census Date\">2001-01-01</CENSUS_DATE>\n"
                                                "      <COUNT describe=\"Number of individuals\">2</COUNT>\n"
                                                "    </GROUP>\n"
                                                "    <GROUP>\n"
                                                "      <ID describe=\"Group\"/>\n"
                                                "      <CENSUS_DATE describe=\"Census Date\">2002-01-01</CENSUS_DATE>\n"
                                                "      <COUNT describe=\"Number of individuals\">0</COUNT>\n"
                                                "    </GROUP>\n"));
    // The export comes from the run, not from report. It is a block framed by "###" lines that
    // echoes the view's settings, then tab-separated rows headed by the interval's name and COUNT,
    // with quoted dates and bare counts; the analysis date is pinned so the text can be compared
    // exactly.
    EXPECT_EQ(vek_test::readFile(dir.file("census-all.csv")),
              "###\n" + comment("Studbook", "lions") + comment("Analysis date", "2019-03-05 14:07:09") +
                  comment("Subspecies", "all") + comment("Sex", "all") + comment("Events", "all") +
                  comment("Start date", "2000-01-01") + comment("End date", "2003-01-01") +
                  comment("Census interval", "annual") + comment("Census day", "1") +
                  comment("Census month", "1") + comment("Birth date accuracy", "all dates") +
                  comment("Death date accuracy", "all dates") + comment("Event date accuracy", "all dates") +
                  comment("Origin", "captive-born") + comment("Rearing", "all") +
                  comment("Include neonates", "true") + comment("Include stillbirths", "true") +
                  comment("Population view", "Europe;") + "###\n" +
                  "\"annual\"\t\"COUNT\"\n"
                  "\"2000-01-01\"\t3\n"
                  "\"2001-01-01\"\t2\n"
                  "\"2002-01-01\"\t0\n");
}

// The counts are overwritten after the run to show the console alignment. The column takes the
// width of the largest count: 1234 has four digits, so 56 gets two leading spaces and 0 gets
// three.
TEST_F(CensusReport, CountColumnAsWideAsTheLargestCount)
{
    vek::Census census;
    run(census);
    census.censusPoints[0].count = 1234;
    census.censusPoints[1].count = 56;
    vek_test::expectConsole([&] { census.reportConsole(); }, "[all census]\n"
                                                            "Census date | count \n"
                                                            "------------+-------\n"
                                                            "2000-01-01  | 1234\n"
                                                            "2001-01-01  |   56\n"
                                                            "2002-01-01  |    0\n"
                                                            "\n");
}

// With the female view only C2 and C3 take part and the files are named "census-female". With
// exportResults off the run writes no CSV, while report still writes the XML.
TEST_F(CensusReport, FileNamesFollowTheSexAndTheExportSwitch)
{
    vek::View.sex = vek::SEX_FEMALE;
    vek::Census census;
    census.exportResults = false;
    run(census);
    EXPECT_EQ(census.records, 2);
    census.report();
    EXPECT_TRUE(std::filesystem::exists(dir.file("census-female.xml")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("census-female.csv")));
}

// The export path points into a subdirectory that does not exist. The analysis still succeeds but
// names the unwritable file with the system's error text, a later exportToR fails and prints an
// error too, and the XML still goes to reportPath.
TEST_F(CensusReport, ExportThatCannotBeOpenedIsSkipped)
{
    vek::Census census;
    census.reportPath = dir.path().string();
    census.exportPath = dir.file("missing");
    ASSERT_TRUE(census.initialize());
    vek_test::VerboseGuard verbose(true);
    const vek_test::Captured got = vek_test::capture([&] { EXPECT_TRUE(census.analyse()); });
    // The lost export counts against the run (failedWrites), and is named.
    EXPECT_EQ(got.err, "ERROR: cannot write \"" + dir.file("missing/census-all.csv") + "\": No such file or directory\n");
    EXPECT_FALSE(vek_test::capture([&] { EXPECT_FALSE(census.exportToR()); }).err.empty());
    census.report();
    EXPECT_TRUE(std::filesystem::exists(dir.file("census-all.xml")));
}

} // namespace
