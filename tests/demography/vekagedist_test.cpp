// The age distribution at the monitor date: who counts and with what weight,
// the exact report, console table and R export in the age model and in the
// stage model, and the file names.
#include "demography/vekagedist.h"

#include "base/vekfilter.h"
#include "demography_test_support.h"
#include "support/console_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using demography_test::jdn;

// At the monitor date 2010-01-01, with five classes of a year:
//   A1 F 214 days -> 0;  A6 F born that day -> 0;  A3 U 731 days -> 2 (one half);
//   A2 M 1826 days (4.999 years) -> 4;  A4 F 30 years -> past the last, 4;
//   A5 died that day, A7 has no birth date, A8 lives at Zoo C, outside the
//   chosen region, A9 was born later: none of them counts.
const char* const kStudbook = R"(
A1  F  C  2009-06-01  1.1  -           -  -
A2  M  C  2005-01-01  1.2  -           -  -
A3  U  C  2008-01-01  1.1  -           -  -
A4  F  W  1980-01-01  1.1  -           -  -
A5  F  C  2009-01-01  1.1  2010-01-01  D  -
A6  F  C  2010-01-01  1.1  -           -  -
A7  F  C  -           1.1  -           -  -
A8  F  C  2007-01-01  2.1  -           -  -
A9  M  C  2010-01-02  1.1  -           -  -
)";

using demography_test::comment;

// Builds the "###"-framed comment block expected at the head of each CSV export, with one comment
// per setting of the view; only the sex differs between the tests, and the population view lists
// the deme followed by ";".
std::string exportHead(const std::string& sex)
{
    return "###\n" + comment("Studbook", "lions") + comment("Analysis date", "2019-03-05 14:07:09") +
           comment("Subspecies", "all") + comment("Sex", sex) + comment("Events", "all") +
           comment("Monitor date", "2010-01-01") + comment("Birth date accuracy", "all dates") +
           comment("Death date accuracy", "all dates") + comment("Event date accuracy", "all dates") +
           comment("Origin", "captive-born") + comment("Rearing", "all") + comment("Include neonates", "true") +
           comment("Include stillbirths", "true") + comment("Population view", "Europe;") + "###\n";
}

// Builds the whole XML report expected from report(): head and foot from the test support, the
// filters of the view, the record count, then the model lines and the GROUP elements the caller
// passes in; the describe date is the one SetUp gives describeBook.
std::string report(const std::string& sex, int records, const std::string& groupName, const std::string& model,
                   const std::string& groups)
{
    // In the XML the population view ends in a blank where the export's comment ends in ";", so
    // the two heads cannot share one string.
    return demography_test::reportHead("age.xsl", "Age-class distribution", "2010-06-30") +
           "  <VIEW system=\"system\">\n"
           "    <FILTER set=\"Filter ID\">0</FILTER>\n"
           "    <FILTER set=\"Subspecies\">all</FILTER>\n"
           "    <FILTER set=\"Sex\">" + sex + "</FILTER>\n"
           "    <FILTER set=\"Events\">all</FILTER>\n"
           "    <FILTER set=\"Monitor date\">2010-01-01</FILTER>\n"
           "    <FILTER set=\"Birth date accuracy\">all dates</FILTER>\n"
           "    <FILTER set=\"Death date accuracy\">all dates</FILTER>\n"
           "    <FILTER set=\"Event date accuracy\">all dates</FILTER>\n"
           "    <FILTER set=\"Origin\">captive-born</FILTER>\n"
           "    <FILTER set=\"Rearing\">all</FILTER>\n"
           "    <FILTER set=\"Include neonates\">true</FILTER>\n"
           "    <FILTER set=\"Include stillbirths\">true</FILTER>\n"
           "    <FILTER set=\"Population view\">Europe </FILTER>\n"
           "  </VIEW>\n"
           "  <VIEW user-fields=\"system\">\n"
           "  </VIEW>\n"
           "  <RECORDS>" + std::to_string(records) + "</RECORDS>\n" + model +
           "  <RESULTS group_name=\"" + groupName + "\">\n" + groups +
           "  </RESULTS>\n" + demography_test::reportFoot();
}

// One GROUP element: the class id (index or stage name) and its count as text, so counts are
// passed already formatted, for example "0.5".
std::string group(const std::string& describe, const std::string& id, const std::string& count)
{
    return "    <GROUP>\n"
           "      <ID describe=\"" + describe + "\">" + id + "</ID>\n"
           "      <COUNT describe=\"Number of individuals\">" + count + "</COUNT>\n"
           "    </GROUP>\n";
}

// Each test starts from the nine-animal studbook above, judged at 2010-01-01 in five classes for
// deme "1"; tests change the global View before they build their AgeDistribution.
class AgeDistributionTest : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        demography_test::loadStudbook(kStudbook);
        demography_test::describeBook("2010-06-30");
        vek::View.monitorDate = jdn("2010-01-01");
        vek::View.classCount = 5;
        // Asserted in SetUp so that no test runs on a view without the chosen region.
        ASSERT_TRUE(vek::View.addDeme(std::string("1")));
    }

    // Joins the class counts with one decimal each, space-separated, so a whole distribution is
    // one string to compare, for example "2.0 0.0 0.5 0.0 2.0".
    std::string counts(const vek::AgeDistribution& age)
    {
        std::string out;
        for (const vek::age_group& g : age.ageClasses)
            out += (out.empty() ? "" : " ") + jx_lib::realToString(g.count, 1);
        return out;
    }
};

TEST_F(AgeDistributionTest, AgeModelReportConsoleAndExport)
{
    vek::AgeDistribution age;
    run(age);
    // Class 0 holds A1 and A6, class 2 holds A3 at half weight, and class 4 holds A2 and the
    // 30-year-old A4, capped into the last class; the four records leave out A3, which counts only
    // half.
    EXPECT_EQ(counts(age), "2.0 0.0 0.5 0.0 2.0");
    EXPECT_EQ(age.records, 4);
    // The console drops a trailing ".0", so whole counts print as "2" and the half as "0.5".
    vek_test::expectConsole([&] { age.reportConsole(); }, "[Age distribution in all]\n"
                                                         "Age class | count\n"
                                                         "----------+----\n"
                                                         "0         |   2\n"
                                                         "1         |   0\n"
                                                         "2         | 0.5\n"
                                                         "3         |   0\n"
                                                         "4         |   2\n"
                                                         "\n");
    // Writes both the XML report and the CSV export, named after the monitor date as yyyymmdd and
    // the sex.
    age.report();
    // The time in the report is masked before comparing, since it changes from run to run.
    EXPECT_EQ(frame_test::maskTime(vek_test::readFile(dir.file("age-20100101-all.xml"))),
              report("all", 4, "Class",
                     "  <AGE_MODEL describe=\"Model used\">AGE-BASED MODEL</AGE_MODEL>\n"
                     "  <CLASS_WIDTH describe=\"Width of age class\">365.25</CLASS_WIDTH>\n",
                     group("Age-based", "0", "2.0") + group("Age-based", "1", "0.0") +
                         group("Age-based", "2", "0.5") + group("Age-based", "3", "0.0") +
                         group("Age-based", "4", "2.0")));
    // The export is tab-separated, with the class index and its count each given to six decimals.
    EXPECT_EQ(vek_test::readFile(dir.file("age-20100101-all.csv")),
              exportHead("all") + "\"CLASS\"\t\"COUNT\"\n0.000000\t2.000000\n1.000000\t0.000000\n2.000000\t0.500000\n"
                                  "3.000000\t0.000000\n4.000000\t2.000000\n");
    // Names without the date must not appear beside the dated ones.
    EXPECT_FALSE(std::filesystem::exists(dir.file("age_distribution-all.xml")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("age-all.xml")));
}

TEST_F(AgeDistributionTest, StageModelReportAndConsole)
{
    // Stages [0,1) juvenile, [1,3) subadult and [3,20) adult, in years, written to a file in the
    // test folder.
    const std::string stages = dir.file("lions.stages");
    vek_test::writeFile(stages, "<STAGES>"
                                "<CLASS><NAME>juvenile</NAME><LOWER_AGE>0</LOWER_AGE><UPPER_AGE>1</UPPER_AGE></CLASS>"
                                "<CLASS><NAME>subadult</NAME><LOWER_AGE>1</LOWER_AGE><UPPER_AGE>3</UPPER_AGE></CLASS>"
                                "<CLASS><NAME>adult</NAME><LOWER_AGE>3</LOWER_AGE><UPPER_AGE>20</UPPER_AGE></CLASS>"
                                "</STAGES>");
    // Females only: A2 drops out, A3 of unknown sex still counts half, and A1, A6 and A4 are the
    // three records.
    vek::View.sex = vek::SEX_FEMALE;
    vek::AgeDistribution age;
    age.ageBased = false;
    // The stage file is set before run so that the classes are built from it and not from the
    // view's five classes.
    age.setStageModelFile(stages);
    run(age);
    // A4, 30 years old, is in no stage and counts in the last.
    EXPECT_EQ(counts(age), "2.0 0.5 1.0");
    EXPECT_EQ(age.records, 3);
    vek_test::expectConsole([&] { age.reportConsole(); }, "[Age distribution in female]\n"
                                                         "Stage class | count \n"
                                                         "------------+-------\n"
                                                         "juvenile    |      2\n"
                                                         "subadult    |    0.5\n"
                                                         "adult       |      1\n"
                                                         "\n");
    age.report();
    EXPECT_EQ(frame_test::maskTime(vek_test::readFile(dir.file("age-20100101-female.xml"))),
              report("female", 3, "Stage",
                     "  <AGE_MODEL describe=\"Model used\">STAGE-BASED MODEL</AGE_MODEL>\n"
                     "  <STAGE_FILE describe=\"File with definitions\">" + stages + "</STAGE_FILE>\n",
                     group("Stage-based", "juvenile", "2.0") + group("Stage-based", "subadult", "0.5") +
                         group("Stage-based", "adult", "1.0")));
    // In the stage model the export's class column is the stage's position (0, 1, 2), not its
    // name.
    EXPECT_EQ(vek_test::readFile(dir.file("age-20100101-female.csv")),
              exportHead("female") + "\"CLASS\"\t\"COUNT\"\n0.000000\t2.000000\n1.000000\t0.500000\n2.000000\t1.000000\n");
}

// Each case sets the view's sex and unknown-sex handling on a fresh AgeDistribution; only A3 has
// unknown sex, so its weight in class 2 shows each handling.
TEST_F(AgeDistributionTest, UnknownSexHandling)
{
    struct sex_case {
        vek::SEX sex;
        vek::HANDLE_UNKNOWN handling;
        const char* counts;
        int records;
    };
    // With HANDLE_EQUAL A3 adds 0.5 to either sex; HANDLE_IGNORE counts it whole (weight 1) with
    // all sexes and not at all with one sex; under observed ratio with unknown sex A3 counts 1.0
    // and is the only record.
    const sex_case cases[] = {
        {vek::SEX_FEMALE, vek::HANDLE_EQUAL, "2.0 0.0 0.5 0.0 1.0", 3},
        {vek::SEX_MALE, vek::HANDLE_EQUAL, "0.0 0.0 0.5 0.0 1.0", 1},
        {vek::SEX_ALL, vek::HANDLE_IGNORE, "2.0 0.0 1.0 0.0 2.0", 5},
        {vek::SEX_FEMALE, vek::HANDLE_IGNORE, "2.0 0.0 0.0 0.0 1.0", 3},
        {vek::SEX_UNKNOWN, vek::HANDLE_OBSERVED_RATIO, "0.0 0.0 1.0 0.0 0.0", 1},
    };
    for (const sex_case& c : cases) {
        // Names the failing case by the numbers of its two enum values.
        SCOPED_TRACE(std::to_string(c.sex) + "/" + std::to_string(c.handling));
        vek::View.sex = c.sex;
        vek::View.handleUnknownSex = c.handling;
        vek::AgeDistribution age;
        run(age);
        EXPECT_EQ(counts(age), c.counts);
        EXPECT_EQ(age.records, c.records);
    }
}

TEST_F(AgeDistributionTest, FileNamesAndEmptyFolders)
{
    // A date of 0 leaves the date out of the file names, giving "age--all", and nobody counts, yet
    // both files are still written.
    vek::View.monitorDate = 0;  // nobody is alive on no date
    {
        vek::AgeDistribution age;
        run(age);
        age.report();
        EXPECT_TRUE(std::filesystem::exists(dir.file("age--all.xml")));
        EXPECT_TRUE(std::filesystem::exists(dir.file("age--all.csv")));
    }
    vek::AgeDistribution age;
    // With reportPath cleared, writing fails with a message naming the file and the empty path
    // setting, while analyse still returns true.
    age.reportPath.clear();
    ASSERT_TRUE(age.initialize());
    // Verbose output stays on while the guard lives, for the calls captured below.
    vek_test::VerboseGuard verbose(true);
    const vek_test::Captured got = vek_test::capture([&] {
        EXPECT_TRUE(age.analyse());
        age.reportXml();
    });
    // The export's message comes before the report's, each on its own line of the error stream.
    EXPECT_EQ(got.err, "ERROR: cannot write \"age--all.csv\": EXPORT_PATH is empty\n"
                       "ERROR: cannot write \"age--all.xml\": REPORT_PATH is empty\n");
}

} // namespace
