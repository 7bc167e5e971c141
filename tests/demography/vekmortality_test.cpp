// The mortality table and the exposure it shares with the fecundity table:
// a table of one-animal cases worked out by hand for both tables, the
// observed table of the fixture, the trimming of empty top classes, the
// exact report, console form and export with the bootstrap off and on, the
// bootstrap against a direct walk that calls animalAtRisk for every drawn
// animal, and the outputs an empty folder setting refuses.
#include "demography/vekfecundity.h"
#include "demography/vekmortality.h"

#include "agetable_test_support.h"
#include "base/vekfilter.h"
#include "support/console_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include <unistd.h>

namespace {

using agetable_test::day0;

struct exposure_case {
    const char* label;
    int start, end;                // the period, offsets from day 0
    const char* row;               // the animal (agetable_test::animal)
    bool prorating;
    bool stages;                   // the stage file below instead of 5 classes of 100 days
    bool counted;                  // animalAtRisk's answer
    std::vector<double> fecundity; // atRisk of the fecundity table
    std::vector<double> atRisk;    // atRisk of the mortality table
    std::vector<double> died;      // died of the mortality table
};

// Worked out by hand with classes of 100 days (stages in whole widths).
const exposure_case kCases[] = {
    {"enters 2.5 widths old, alive at 4.25", 0, 175, "A F -250 - - WILD WILD", true, false, true,
     {0, 0, 0.5, 1, 0.25}, {0, 0, 0.5, 1, 0.25}, {0, 0, 0, 0, 0}},
    {"the same without prorating", 0, 175, "A F -250 - - WILD WILD", false, false, true,
     {0, 0, 1, 1, 1}, {0, 0, 1, 1, 1}, {0, 0, 0, 0, 0}},
    {"born in the period, dies at 0.3 widths", 0, 500, "A F 10 40 D WILD WILD", true, false, true,
     {0.3, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
    {"the same without prorating", 0, 500, "A F 10 40 D WILD WILD", false, false, true,
     {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
    {"one class, entered at 0.2, alive at 0.7", 0, 50, "A F -20 - - WILD WILD", true, false, true,
     {0.5, 0, 0, 0, 0}, {0.5, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"past the last class at both ends, exit fraction 0.3", 0, 80, "A F -1050 - - WILD WILD", true, false, true,
     {0, 0, 0, 0, 0.3}, {0, 0, 0, 0, 0.3}, {0, 0, 0, 0, 0}},
    {"lost to follow-up leaves without dying", 0, 500, "A F 10 140 L WILD WILD", true, false, true,
     {1, 0.3, 0, 0, 0}, {1, 0.3, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"a death counts whole in a prorated exit class", 0, 500, "A F -50 130 D WILD WILD", true, false, true,
     {0.5, 0.8, 0, 0, 0}, {0.5, 1, 0, 0, 0}, {0, 1, 0, 0, 0}},
    {"unknown birth date", 0, 500, "A F ? - - WILD WILD", true, false, false,
     {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"end before birth", 0, 500, "A F 100 50 D WILD WILD", false, false, false,
     {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"stages with prorating: whole stages", 0, 200, "A F -150 - - WILD WILD", true, true, true,
     {0, 1, 1}, {0, 1, 1}, {0, 0, 0}},
    {"stages, death in the last stage", 0, 500, "A F -150 320 D WILD WILD", true, true, true,
     {0, 1, 1}, {0, 1, 1}, {0, 0, 1}},
};

const char* const kStages = "<STAGES>\n"
                            "  <CLASS><NAME>juvenile</NAME><LOWER_AGE>0</LOWER_AGE><UPPER_AGE>1</UPPER_AGE></CLASS>\n"
                            "  <CLASS><NAME>subadult</NAME><LOWER_AGE>1</LOWER_AGE><UPPER_AGE>3</UPPER_AGE></CLASS>\n"
                            "  <CLASS><NAME>adult</NAME><LOWER_AGE>3</LOWER_AGE><UPPER_AGE>100</UPPER_AGE></CLASS>\n"
                            "</STAGES>\n";

class AgeTable : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        agetable_test::useFixture(vek::SEX_FEMALE);
    }

    // The table's model: stages from a file in the test folder, or the view's classes.
    template <typename Table>
    void useModel(Table& table, bool stages)
    {
        table.classWidth = vek::View.classWidth;
        table.classCount = vek::View.classCount;
        if (stages) {
            vek_test::writeFile(dir.file("stages.xml"), kStages);
            table.ageBased = false;
            table.setStageModelFile(dir.file("stages.xml"));
        }
    }

    // Folders as the engine sets them, initialize, createCohort, analyse.
    void runMortality(vek::MortalityTable& table)
    {
        table.reportPath = dir.path().string();
        table.exportPath = dir.path().string();
        table.reportWriter.styleSheetPath = "/xsl";
        ASSERT_TRUE(table.initialize());
        ASSERT_TRUE(table.createCohort());
        vek_test::capture([&] { ASSERT_TRUE(table.analyse()); });
    }
};

void expectRows(const std::vector<double>& got, const std::vector<double>& expected, const char* label)
{
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], expected[k], 1e-12) << label << ", class " << k;
}

TEST_F(AgeTable, ExposureOfOneAnimal)
{
    for (const exposure_case& c : kCases) {
        vek::View.startDate = day0() + c.start;
        vek::View.endDate = day0() + c.end;
        const vek::master_data animal = agetable_test::animal(c.row);

        vek::FecundityTable fecundity;
        useModel(fecundity, c.stages);
        fecundity.prorating = c.prorating;
        vek_test::capture([&] { ASSERT_TRUE(fecundity.initialize()) << c.label; });
        EXPECT_EQ(fecundity.animalAtRisk(animal), c.counted) << c.label;
        std::vector<double> fec;
        for (const vek::fecundity& record : fecundity.fecundity)
            fec.push_back(record.atRisk);
        expectRows(fec, c.fecundity, c.label);

        vek::MortalityTable mortality;
        useModel(mortality, c.stages);
        mortality.prorating = c.prorating;
        vek_test::capture([&] { ASSERT_TRUE(mortality.initialize()) << c.label; });
        EXPECT_EQ(mortality.animalAtRisk(animal), c.counted) << c.label;
        std::vector<double> risk, died;
        for (const vek::mortality& row : mortality.mortality) {
            risk.push_back(row.atRisk);
            died.push_back(row.died);
        }
        expectRows(risk, c.atRisk, c.label);
        expectRows(died, c.died, c.label);
    }
}

// An animal of unknown sex weighs one half unless the view is of all sexes.
TEST_F(AgeTable, UnknownSexWeighsHalf)
{
    const vek::master_data animal = agetable_test::animal("A U 10 40 D WILD WILD");
    for (vek::SEX sex : {vek::SEX_FEMALE, vek::SEX_MALE, vek::SEX_UNKNOWN, vek::SEX_ALL}) {
        vek::View.sex = sex;
        vek::MortalityTable table;
        ASSERT_TRUE(table.initialize());
        EXPECT_TRUE(table.animalAtRisk(animal));
        const double w = sex == vek::SEX_ALL ? 1 : 0.5;
        EXPECT_EQ(table.mortality[0].atRisk, w) << sex;
        EXPECT_EQ(table.mortality[0].died, w) << sex;
    }
}

// Trailing rows without anybody at risk go, never the first; an empty row
// between others stays.
TEST_F(AgeTable, RemoveUpperZero)
{
    struct trim_case {
        std::vector<double> atRisk;
        std::size_t rows;
    };
    const trim_case cases[] = {{{1, 0, 2, 0, 0, 0}, 3}, {{0, 0, 0}, 1}, {{0, 0, 3}, 3}, {{2, NAN}, 1}};
    for (const trim_case& c : cases) {
        vek::MortalityTable mortality;
        vek::FecundityTable fecundity;
        for (double x : c.atRisk) {
            mortality.mortality.push_back(vek::mortality{"", x});
            fecundity.fecundity.push_back(vek::fecundity{"", x});
        }
        EXPECT_TRUE(mortality.removeUpperZero());
        EXPECT_TRUE(fecundity.removeUpperZero());
        EXPECT_EQ(mortality.mortality.size(), c.rows);
        EXPECT_EQ(fecundity.fecundity.size(), c.rows);
    }
}

// The fixture in a view of all sexes: every animal weighs 1. S1 sits in the
// last class only, S2 dies past it, D2 dies in class 2, K5 is lost.
TEST_F(AgeTable, ObservedMortalityOfTheFixture)
{
    vek::View.sex = vek::SEX_ALL;
    vek::MortalityTable table;
    table.bootstrap = false;
    runMortality(table);
    EXPECT_EQ(table.cohortSize, 14u);
    const double atRisk[] = {11, 12, 11, 7, 5};
    const double died[] = {0, 0, 1, 0, 1};
    ASSERT_EQ(table.observedMortality.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        const vek::mortality& row = table.observedMortality[k];
        EXPECT_EQ(row.id, std::to_string(k));
        EXPECT_EQ(row.atRisk, atRisk[k]) << k;
        EXPECT_EQ(row.died, died[k]) << k;
        const double qx = died[k] / atRisk[k];
        EXPECT_DOUBLE_EQ(row.qx, qx) << k;
        EXPECT_DOUBLE_EQ(row.variance, (1 - qx) * qx / atRisk[k]) << k;
        EXPECT_TRUE(std::isnan(row.mean) && std::isnan(row.lower) && std::isnan(row.upper)) << k;
    }
}

// Eight classes in the female view: D1, the oldest female, reaches class 6
// alive, so class 7 is trimmed.
TEST_F(AgeTable, EmptyTopClassesAreTrimmed)
{
    vek::View.classCount = 8;
    vek::MortalityTable table;
    table.bootstrap = false;
    runMortality(table);
    EXPECT_EQ(table.observedMortality.size(), 7u);
    EXPECT_EQ(table.observedMortality.back().atRisk, 1);
}

} // namespace

namespace {

// The summaries a direct walk gives: every resample restarts from the
// observed rows, draws as many pool entries as the pool holds and calls
// animalAtRisk for each, then the rates of the rows left; each class is
// summarised as the table does it.
std::vector<jx_lib::resampling_result> directWalk(vek::MortalityTable& table, unsigned resamples)
{
    jx_lib::Resampling<int> sampler;
    EXPECT_TRUE(sampler.fileOpen());
    const auto& pool = table.resampling.pool;
    for (unsigned r = 0; r < resamples; ++r) {
        table.mortality = table.observedMortality;
        for (vek::mortality& row : table.mortality)
            row.atRisk = row.died = row.qx = 0;
        for (std::size_t d = 0; d < pool.size(); ++d)
            (void)table.animalAtRisk(*pool[jx_lib::Random.getInteger(static_cast<unsigned>(pool.size() - 1))]);
        table.computeRates();
        for (std::size_t k = 0; k < table.mortality.size(); ++k)
            EXPECT_TRUE(sampler.writeRecord(static_cast<std::uint16_t>(k), table.mortality[k].qx));
    }
    EXPECT_TRUE(sampler.fileClose());
    sampler.setSignificance(0.05);
    std::vector<jx_lib::resampling_result> results;
    for (std::size_t k = 0; k < table.observedMortality.size(); ++k) {
        sampler.reset();
        sampler.classId = static_cast<std::uint16_t>(k);
        EXPECT_TRUE(sampler.readResamplingFile());
        (void)sampler.analyse();
        results.push_back(sampler.results);
    }
    return results;
}

// The female view with and without prorating (fractions added class by
// class, or whole weights added in one step each): K3 and K4 weigh one
// half, and the top classes are thin, so some resamples trim them.
TEST_F(AgeTable, MortalityBootstrapEqualsTheDirectWalk)
{
    for (bool prorating : {true, false}) {
        SCOPED_TRACE(prorating ? "prorating" : "whole classes");
        vek::View.prorating = prorating;
        jx_lib::Random.initialize();
        vek::MortalityTable table;
        table.prorating = prorating;
        table.resamples = 200;
        runMortality(table);

        jx_lib::Random.initialize();
        vek::MortalityTable walk;
        walk.prorating = prorating;
        ASSERT_TRUE(walk.initialize());
        ASSERT_TRUE(walk.createCohort());
        ASSERT_TRUE(walk.observed());
        const std::vector<jx_lib::resampling_result> expected = directWalk(walk, 200);

        ASSERT_EQ(table.observedMortality.size(), expected.size());
        std::size_t previous = 200;
        const std::map<int, std::vector<double>> values =
            agetable_test::bootstrapValues(dir.file("bootstrap-Qx-female.csv"));
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const vek::mortality& row = table.observedMortality[k];
            EXPECT_EQ(row.mean, expected[k].mean) << k;
            EXPECT_EQ(row.median, expected[k].median) << k;
            EXPECT_EQ(row.variance, expected[k].variance) << k;
            EXPECT_EQ(row.cv, expected[k].cv) << k;
            EXPECT_EQ(row.lower, expected[k].lower) << k;
            EXPECT_EQ(row.upper, expected[k].upper) << k;
            EXPECT_LE(row.lower, row.median) << k;
            EXPECT_LE(row.median, row.upper) << k;
            // A resample that trimmed its top classes recorded nothing for
            // them, so the counts never rise from class to class.
            const std::size_t recorded = values.count(static_cast<int>(k)) ? values.at(static_cast<int>(k)).size() : 0;
            EXPECT_LE(recorded, previous) << k;
            previous = recorded;
        }
        EXPECT_EQ(values.at(0).size(), 200u);
        EXPECT_LT(previous, 200u);
        EXPECT_EQ(table.resamples, 200u);
    }
}

TEST_F(AgeTable, MortalityResamplesZeroMeans999)
{
    vek::MortalityTable table;
    table.resamples = 0;
    runMortality(table);
    EXPECT_EQ(table.resamples, 999u);
    const std::map<int, std::vector<double>> values =
        agetable_test::bootstrapValues(dir.file("bootstrap-Qx-female.csv"));
    EXPECT_EQ(values.at(0).size(), 999u);
}

// ~/tmp cannot hold the sample file: the line, no bootstrap export, and the
// summaries stay NaN while the variance stays binomial.
TEST_F(AgeTable, MortalitySampleFileThatCannotBeMade)
{
    const std::filesystem::path tmp = vek_test::homeDir() / "tmp";
    std::filesystem::remove_all(tmp);
    vek_test::writeFile(tmp.string(), "");
    vek::MortalityTable table;
    table.reportPath = table.exportPath = dir.path().string();
    ASSERT_TRUE(table.initialize());
    ASSERT_TRUE(table.createCohort());
    const vek_test::Captured got = vek_test::capture([&] { ASSERT_TRUE(table.analyse()); });
    std::filesystem::remove(tmp);
    EXPECT_NE(got.err.find("ERROR: Could not create temporary file \"" + tmp.string() +
                           "/vekengine-results-" + std::to_string(getpid()) +
                               "-XXXXXX.resample\": Not a directory\n"),
              std::string::npos)
        << got.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("bootstrap-Qx-female.csv.gz")));
    for (const vek::mortality& row : table.observedMortality) {
        EXPECT_TRUE(std::isnan(row.mean) && std::isnan(row.median) && std::isnan(row.lower) &&
                    std::isnan(row.upper) && std::isnan(row.cv));
        if (row.atRisk > 0) {
            EXPECT_DOUBLE_EQ(row.variance, (1 - row.qx) * row.qx / row.atRisk);
        }
    }
}

// An empty folder setting writes nothing anywhere and says which key.
TEST_F(AgeTable, EmptyFolderSettingsWriteNothing)
{
    vek::MortalityTable table;
    runMortality(table);
    table.reportPath.clear();
    table.exportPath.clear();
    vek_test::expectRefusal([&] { return table.exportToR(); },
                            "ERROR: cannot write \"mortality-female.csv\": EXPORT_PATH is empty\n");
    vek_test::VerboseGuard verbose(true);
    const vek_test::Captured got = vek_test::capture([&] { table.reportXml(); });
    EXPECT_EQ(got.err, "ERROR: cannot write \"mortality-female.xml\": REPORT_PATH is empty\n");
    EXPECT_FALSE(std::filesystem::exists("/mortality-female.xml"));
    EXPECT_FALSE(std::filesystem::exists("/mortality-female.csv"));
}

} // namespace

namespace {

// The part of a report from its model block to the end of its results.
std::string modelAndResults(const std::string& report)
{
    const std::size_t from = report.find("  <LIFE_TABLE_MODEL>");
    const std::size_t to = report.find("  </RESULTS>\n");
    if (from == std::string::npos || to == std::string::npos)
        return "no model or results in:\n" + report;
    return report.substr(from, to + 13 - from);
}

// The data lines of an export, from its header line on.
std::string exportRows(const std::string& text)
{
    const std::size_t from = text.find("\"CLASS\"");
    return from == std::string::npos ? text : text.substr(from);
}

std::string group(const std::string& id, const std::string& atRisk, const std::string& died, const std::string& qx,
                  const std::string& var)
{
    return "    <GROUP>\n"
           "      <ID describe=\"Age class\">" + id + "</ID>\n"
           "      <AT_RISK describe=\"At risk for mortality\">" + atRisk + "</AT_RISK>\n"
           "      <DIED describe=\"Died in age class\">" + died + "</DIED>\n"
           "      <QX describe=\"Mortality rate\">" + qx + "</QX>\n"
           "      <MEAN/>\n      <MEDIAN/>\n"
           "      <VAR describe=\"Sampling variance (binomial)\">" + var + "</VAR>\n"
           "      <CV/>\n      <LOWER_PERCENTILE/>\n      <UPPER_PERCENTILE/>\n"
           "    </GROUP>\n";
}

// The fixture in a view of all sexes without bootstrap: the variance is
// binomial, (1 - qx) qx / N, and the summaries NaN.
TEST_F(AgeTable, ExactMortalityReportConsoleAndExport)
{
    vek::View.sex = vek::SEX_ALL;
    vek::MortalityTable table;
    table.bootstrap = false;
    runMortality(table);
    ASSERT_TRUE(table.exportToR());
    vek_test::expectConsole([&] { table.reportConsole(); },
                            "[Mortality table all]\n"
                            "Age class | N       | D       | qx     | mean   | CV(%)  | 2.5%   | 97.5%\n"
                            "----------+--------+--------+-------+-------+-------+-------+------\n"
                            "0         |   11.0 |    0.0 | 0.000 |   nan |   nan |   nan |   nan\n"
                            "1         |   12.0 |    0.0 | 0.000 |   nan |   nan |   nan |   nan\n"
                            "2         |   11.0 |    1.0 | 0.091 |   nan |   nan |   nan |   nan\n"
                            "3         |    7.0 |    0.0 | 0.000 |   nan |   nan |   nan |   nan\n"
                            "4         |    5.0 |    1.0 | 0.200 |   nan |   nan |   nan |   nan\n"
                            "\n");
    table.reportXml();
    const std::string report = vek_test::readFile(dir.file("mortality-all.xml"));
    EXPECT_NE(report.find("href=\"/xsl/mortality.xsl\""), std::string::npos);
    EXPECT_NE(report.find("<TITLE describe=\"Report title\">Age-specific mortality rates</TITLE>"), std::string::npos);
    EXPECT_LT(report.find("  </VIEW>\n  <LIFE_TABLE_MODEL>"), report.size());
    EXPECT_EQ(modelAndResults(report),
              "  <LIFE_TABLE_MODEL>\n"
              "    <AGE_MODEL describe=\"Model used\">AGE-BASED MODEL</AGE_MODEL>\n"
              "    <CLASS_WIDTH describe=\"Width of age class\">100.00</CLASS_WIDTH>\n"
              "    <POOL describe=\"Total number at risk\">14</POOL>\n"
              "    <LEFT_TRUNCATED describe=\"Left truncated\">true</LEFT_TRUNCATED>\n"
              "    <RIGHT_CENSORED describe=\"Right censored\">true</RIGHT_CENSORED>\n"
              "    <PRORATING describe=\"Prorating\">false</PRORATING>\n"
              "    <UNKNOWN_SEX describe=\"Handle unknown sex\">equal</UNKNOWN_SEX>\n"
              "  </LIFE_TABLE_MODEL>\n"
              "  <RESULTS group_name=\"result\">\n" +
                  group("0", "11", "0", "0.000", "0.0000") + group("1", "12", "0", "0.000", "0.0000") +
                  group("2", "11", "1", "0.091", "0.0075") + group("3", "7", "0", "0.000", "0.0000") +
                  group("4", "5", "1", "0.200", "0.0320") + "  </RESULTS>\n");
    const std::string text = vek_test::readFile(dir.file("mortality-all.csv"));
    EXPECT_NE(text.find("# Class width (days)            : 100.000000\n"), std::string::npos);
    EXPECT_EQ(exportRows(text), "\"CLASS\"\t\"N\"\t\"D\"\t\"OBSERVED\"\t\"MEAN\"\t\"VAR\"\t\"MEDIAN\"\t\"LOWER\"\t\"UPPER\"\n"
                                "\"0\"\t11.0\t0.0\t0.0000\tNaN\t0.00000\tNaN\tNaN\tNaN\n"
                                "\"1\"\t12.0\t0.0\t0.0000\tNaN\t0.00000\tNaN\tNaN\tNaN\n"
                                "\"2\"\t11.0\t1.0\t0.0909\tNaN\t0.00751\tNaN\tNaN\tNaN\n"
                                "\"3\"\t7.0\t0.0\t0.0000\tNaN\t0.00000\tNaN\tNaN\tNaN\n"
                                "\"4\"\t5.0\t1.0\t0.2000\tNaN\t0.03200\tNaN\tNaN\tNaN\n");
}

// With the bootstrap on, the model names the resamples and each GROUP the
// summaries; in the stage model the report names the stage file, the
// results are grouped by "Stage" and prorating is reported off.
TEST_F(AgeTable, MortalityReportWithBootstrapAndStages)
{
    vek::View.prorating = true;
    vek_test::writeFile(dir.file("stages.xml"), kStages);
    vek::MortalityTable table;
    useModel(table, true);
    table.prorating = true;
    table.resamples = 20;
    runMortality(table);
    table.reportXml();
    const std::string report = modelAndResults(vek_test::readFile(dir.file("mortality-female.xml")));
    EXPECT_NE(report.find("<AGE_MODEL describe=\"Model used\">STAGE-BASED MODEL</AGE_MODEL>\n"
                          "    <STAGE_FILE describe=\"File with definitions\">" + table.stageFile + "</STAGE_FILE>\n"),
              std::string::npos) << report;
    EXPECT_NE(report.find("<PRORATING describe=\"Prorating\">false</PRORATING>"), std::string::npos);
    EXPECT_NE(report.find("<RESAMPLES describe=\"Number of bootstrap samples\">20</RESAMPLES>"), std::string::npos);
    EXPECT_NE(report.find("<RESULTS group_name=\"Stage\">"), std::string::npos);
    const vek::mortality& row = table.observedMortality[1];
    EXPECT_NE(report.find("      <MEAN describe=\"Mean qx\">" + jx_lib::realToString(row.mean, 3) +
                          "</MEAN>\n      <MEDIAN describe=\"Median qx\">" + jx_lib::realToString(row.median, 3) +
                          "</MEDIAN>\n      <VAR describe=\"Sampling variance\">" +
                          jx_lib::realToString(row.variance, 4) + "</VAR>\n"),
              std::string::npos) << report;
    EXPECT_NE(report.find("<LOWER_PERCENTILE describe=\"2.5 percentile of qx\">"), std::string::npos);
    EXPECT_NE(report.find("<UPPER_PERCENTILE describe=\"97.5 percentile of qx\">"), std::string::npos);
    vek_test::VerboseGuard verbose(true);
    EXPECT_EQ(vek_test::capture([&] { table.reportConsole(); }).out.substr(0, 40),
              "[Mortality table female]\nStage class | N");
}

} // namespace
