// The fecundity table on the fixture pedigree: the observed table worked
// out by hand, the offspring that count by the view's unknown-sex handling,
// the shares of births of unknown parent, the refusals, the exact report,
// console form and export, and both bootstraps against a direct walk that
// calls animalAtRisk and countOffspring for every drawn animal.
#include "demography/vekfecundity.h"

#include "agetable_test_support.h"
#include "base/vekfilter.h"
#include "stat/basic_statistics.h"
#include "support/console_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include <unistd.h>

namespace {

using agetable_test::day0;

class Fecundity : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        agetable_test::useFixture(vek::SEX_FEMALE);
        agetable_test::alternationStartsMale();
        jx_lib::Random.initialize();
    }

    void prepare(vek::FecundityTable& table)
    {
        table.prorating = vek::View.prorating;
        table.reportPath = dir.path().string();
        table.exportPath = dir.path().string();
        table.reportWriter.styleSheetPath = "/xsl";
        ASSERT_TRUE(table.initialize());
    }

    void runTable(vek::FecundityTable& table)
    {
        prepare(table);
        vek_test::capture([&] { ASSERT_TRUE(table.analyse()); });
    }
};

// By hand, classes of 100 days, period [0, 500], prorating off:
//   at risk  D2 0-2, D1 1-4, K1 0-4, K5 0-3 (lost), K8 0-3, K6 0-2, K7 0-2
//   births   D1: K1 (class 1), K3 drawn male, K4 drawn female (class 3);
//            D2: K5 (class 1), K6 (class 2, the first animal born after her death)
//   unknown parent: K8 and K9, 2 shares over 4 births in proportion.
TEST_F(Fecundity, ObservedTableOfTheFixture)
{
    vek::FecundityTable table;
    table.bootstrap = false;
    runTable(table);
    EXPECT_EQ(table.cohortSize, 7u);
    EXPECT_EQ(table.birthCount, 4u);
    EXPECT_EQ(table.unknownParentCount, 2u);
    EXPECT_EQ(table.unknownSexCount, 1u);
    const double atRisk[] = {6, 7, 7, 4, 2};
    const double births[] = {0, 2, 1, 1, 0};
    const double bred[] = {0, 2, 1, 1, 0};
    const double unknown[] = {0, 1, 0.5, 0.5, 0};
    ASSERT_EQ(table.observedFecundity.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        const vek::fecundity& r = table.observedFecundity[k];
        EXPECT_EQ(r.atRisk, atRisk[k]) << k;
        EXPECT_EQ(r.births, births[k]) << k;
        EXPECT_EQ(r.bred, bred[k]) << k;
        EXPECT_EQ(r.unknownParent, unknown[k]) << k;
        EXPECT_DOUBLE_EQ(r.mx, (births[k] + unknown[k]) / atRisk[k]) << k;
        EXPECT_TRUE(std::isnan(r.mean) && std::isnan(r.lower) && std::isnan(r.upper)) << k;
    }
}

// Which of D1's offspring K1 (F), K2 (M), K3 (U), K4 (U) count: the
// alternation gives K3 male and K4 female; ignored unknowns never count;
// without same-sex offspring every one counts and none draws a sex. In the
// male view S2's K11 and S1's K2, K9 and K3 (drawn male) count; every
// offspring of S1 and S2 in the period counts without same-sex offspring.
TEST_F(Fecundity, OffspringCountedByTheUnknownSexHandling)
{
    struct sex_case {
        const char* label;
        vek::SEX sex;
        bool sameSex;
        vek::HANDLE_UNKNOWN handle;
        std::uint64_t births, unknownSex;
    };
    const sex_case cases[] = {
        {"female, equal", vek::SEX_FEMALE, true, vek::HANDLE_EQUAL, 4, 1},
        {"female, observed ratio", vek::SEX_FEMALE, true, vek::HANDLE_OBSERVED_RATIO, 4, 1},
        {"female, ignore", vek::SEX_FEMALE, true, vek::HANDLE_IGNORE, 3, 0},
        {"female, every offspring", vek::SEX_FEMALE, false, vek::HANDLE_EQUAL, 7, 0},
        {"male, equal: K11, K2, K9 and K3 drawn male", vek::SEX_MALE, true, vek::HANDLE_EQUAL, 4, 1},
        {"male, every offspring", vek::SEX_MALE, false, vek::HANDLE_EQUAL, 10, 0},
    };
    for (const sex_case& c : cases) {
        vek::View.sex = c.sex;
        vek::View.sameSex = c.sameSex;
        vek::View.handleUnknownSex = c.handle;
        agetable_test::alternationStartsMale();
        vek::FecundityTable table;
        table.bootstrap = false;
        runTable(table);
        EXPECT_EQ(table.birthCount, c.births) << c.label;
        EXPECT_EQ(table.unknownSexCount, c.unknownSex) << c.label;
        EXPECT_EQ(table.offspringSex, c.sameSex ? c.sex : vek::SEX_ALL) << c.label;
    }
}

// S1 and D1, both born at -100, with three offspring of unknown sex in
// their classes 1, 2 and 3. An analysis draws male, female, male for them,
// so the female view counts U2 and the male view U1 and U3, however often
// and in whatever order the two views run.
const char* const kUnknownSexOffspring = R"(
S1  M  -100  -    -  WILD  WILD
D1  F  -100  -    -  WILD  WILD
U1  U  50    -    -  S1    D1
U2  U  150   -    -  S1    D1
U3  U  250   -    -  S1    D1
)";

TEST_F(Fecundity, EveryRunOfAViewGivesItsTable)
{
    vek::Animals.clearStudbook();
    agetable_test::loadPedigree(kUnknownSexOffspring);
    struct run_case {
        const char* label;
        vek::SEX sex;
        std::vector<double> births;
    };
    const run_case runs[] = {
        {"female", vek::SEX_FEMALE, {0, 0, 1, 0, 0}},
        {"female again", vek::SEX_FEMALE, {0, 0, 1, 0, 0}},
        {"male", vek::SEX_MALE, {0, 1, 0, 1, 0}},
        {"female after male", vek::SEX_FEMALE, {0, 0, 1, 0, 0}},
        {"male again", vek::SEX_MALE, {0, 1, 0, 1, 0}},
        {"male once more", vek::SEX_MALE, {0, 1, 0, 1, 0}},
    };
    for (const run_case& c : runs) {
        agetable_test::fixtureView(c.sex);
        vek::FecundityTable table;
        table.bootstrap = false;
        runTable(table);
        ASSERT_EQ(table.observedFecundity.size(), c.births.size()) << c.label;
        for (std::size_t k = 0; k < c.births.size(); ++k)
            EXPECT_EQ(table.observedFecundity[k].births, c.births[k]) << c.label << ", class " << k;
        EXPECT_EQ(table.unknownSexCount, c.sex == vek::SEX_FEMALE ? 1u : 2u) << c.label;
    }
}

TEST_F(Fecundity, SharesOfBirthsOfUnknownParent)
{
    struct share_case {
        const char* label;
        vek::HANDLE_UNKNOWN handle;
        std::uint64_t unknown, counted;
        std::vector<double> births, expected;
    };
    const share_case cases[] = {
        {"equal: 5 over 3 classes, the remainder dropped", vek::HANDLE_EQUAL, 5, 3, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}},
        {"observed ratio: 4 over 20 births, 5 in class 3", vek::HANDLE_OBSERVED_RATIO, 4, 20, {5, 10, 0, 5, 0},
         {1, 2, 0, 1, 0}},
        {"ignore", vek::HANDLE_IGNORE, 4, 20, {5, 10, 0, 5, 0}, {0, 0, 0, 0, 0}},
    };
    for (const share_case& c : cases) {
        vek::View.handleUnknownParent = c.handle;
        vek::FecundityTable table;
        prepare(table);
        table.unknownParentCount = c.unknown;
        table.birthCount = c.counted;
        for (std::size_t k = 0; k < c.births.size(); ++k)
            table.fecundity[k].births = c.births[k];
        table.distributeUnknParent();
        for (std::size_t k = 0; k < c.births.size(); ++k)
            EXPECT_EQ(table.fecundity[k].unknownParent, c.expected[k]) << c.label << ", class " << k;
    }
}

TEST_F(Fecundity, Refusals)
{
    for (vek::SEX sex : {vek::SEX_ALL, vek::SEX_UNKNOWN, vek::SEX_HERMAPHRODITE, vek::SEX_ABNORMAL}) {
        vek::View.sex = sex;
        vek::FecundityTable table;
        vek_test::expectRefusal([&] { return table.initialize(); }, "ERROR: Please select male or female group\n");
    }
    vek::View.sex = vek::SEX_FEMALE;
    vek::FecundityTable none;
    none.classCount = 0;
    vek_test::expectRefusal([&] { return none.initialize(); }, "ERROR: No maximum class defined\n");
    vek::FecundityTable empty;
    ASSERT_TRUE(empty.initialize());
    empty.fecundity.clear();
    vek_test::expectRefusal([&] { return empty.setClassName(); }, "ERROR: No age classes defined\n");
}

// The bootstrap's values from a direct walk over the same draws.
std::vector<std::vector<double>> directWalk(vek::FecundityTable& table, unsigned resamples, bool births)
{
    std::vector<std::vector<double>> values(table.fecundity.size());
    const std::vector<std::uint64_t> pool = table.birthClasses;
    for (unsigned r = 0; r < resamples; ++r) {
        if (births) {
            for (std::uint64_t& cls : table.birthClasses)
                cls = pool[jx_lib::Random.getInteger(static_cast<unsigned>(pool.size() - 1))];
        } else {
            table.birthClasses.clear();
            for (vek::fecundity& record : table.fecundity)
                record.atRisk = record.births = record.unknownParent = record.bred = record.mx = 0;
            for (std::size_t d = 0; d < table.cohort.size(); ++d) {
                const vek::master_data& animal = *table.cohort[jx_lib::Random.getInteger(
                    static_cast<unsigned>(table.cohort.size() - 1))]->animal;
                if (table.animalAtRisk(animal) && animal.breeder)
                    (void)table.countOffspring(animal);
            }
        }
        (void)table.addBirths();
        table.computeRates();
        for (std::size_t k = 0; k < table.fecundity.size(); ++k)
            values[k].push_back(table.fecundity[k].mx);
    }
    return values;
}

// Both bootstraps equal the direct walk value by value (the export's 4
// decimals) and in their summaries; each class gets every resample; the
// limits bracket the median; with and without prorating (fractions added
// class by class, or whole classes added in one step). Over the birth pool without unknown-parent
// shares, every value is a whole number of births over the class's
// observed animals at risk.
TEST_F(Fecundity, BootstrapsEqualTheDirectWalk)
{
    vek::View.handleUnknownParent = vek::HANDLE_IGNORE;
    for (std::uint32_t mode : {1u, 0u, 2u}) {
        // Mode 2 stands for the risk bootstrap with whole classes.
        vek::View.prorating = mode != 2;
        if (mode == 2)
            mode = 1;
        const std::string kind = mode == 1 ? "risk" : "birth";
        agetable_test::alternationStartsMale();
        jx_lib::Random.initialize();
        vek::FecundityTable table;
        table.bootstrapMode = mode;
        table.resamples = 300;
        runTable(table);

        agetable_test::alternationStartsMale();
        jx_lib::Random.initialize();
        vek::FecundityTable walk;
        prepare(walk);
        ASSERT_TRUE(walk.createCohort());
        walk.countUnknParent();
        ASSERT_TRUE(walk.observed());
        const std::vector<std::vector<double>> expected = directWalk(walk, 300, mode == 0);

        const std::map<int, std::vector<double>> values =
            agetable_test::bootstrapValues(dir.file("bootstrap-Mx-" + kind + "-female.csv"));
        ASSERT_EQ(values.size(), 5u) << kind;
        for (std::size_t k = 0; k < 5; ++k) {
            const std::vector<double>& got = values.at(static_cast<int>(k));
            ASSERT_EQ(got.size(), 300u) << kind << k;
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(jx_lib::realToString(got[i], 4), jx_lib::realToString(expected[k][i], 4)) << kind << k;
                if (mode == 0) {
                    const double n = got[i] * table.observedFecundity[k].atRisk;
                    EXPECT_NEAR(n, std::round(n), 1e-3) << k;
                }
            }
            jx_lib::BasicStatistics sample;
            sample.copyFrom(expected[k]);
            const vek::fecundity& r = table.observedFecundity[k];
            if (sample.analyse()) {
                EXPECT_DOUBLE_EQ(r.mean, sample.result.mean) << kind << k;
                EXPECT_DOUBLE_EQ(r.variance, sample.result.sampleVariance) << kind << k;
                EXPECT_EQ(r.lower, sample.quantile(2.5, 100)) << kind << k;
                EXPECT_EQ(r.upper, sample.quantile(97.5, 100)) << kind << k;
            }
            EXPECT_LE(r.lower, r.median) << kind << k;
            EXPECT_LE(r.median, r.upper) << kind << k;
        }
        EXPECT_EQ(table.birthCount, 4u);
        EXPECT_EQ(table.unknownSexCount, 1u);
    }
}

// Two fresh runs write the same export once the analysis date is masked.
TEST_F(Fecundity, BootstrapExportsAreReproducible)
{
    std::string texts[2];
    for (std::string& text : texts) {
        agetable_test::alternationStartsMale();
        jx_lib::Random.initialize();
        vek::FecundityTable table;
        table.resamples = 50;
        runTable(table);
        (void)agetable_test::bootstrapValues(dir.file("bootstrap-Mx-risk-female.csv"), &text);
        std::filesystem::remove(dir.file("bootstrap-Mx-risk-female.csv.gz"));
        text = agetable_test::maskAnalysisDate(text);
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_NE(texts[0].find("\"ID\"\t\"VALUE\"\n0\t"), std::string::npos);
}

// An empty pool is said once and leaves the bootstrap fields NaN, as a
// sample file that cannot be made does (after its own line).
TEST_F(Fecundity, BootstrapWithoutPoolOrSampleFile)
{
    vek::View.startDate = day0() - 2000;
    vek::View.endDate = day0() - 1000;
    vek::FecundityTable empty;
    prepare(empty);
    vek_test::VerboseGuard verbose(true);
    vek_test::Captured got = vek_test::capture([&] { ASSERT_TRUE(empty.analyse()); });
    EXPECT_EQ(got.err, "ERROR: No pool data for bootstrap\n");
    agetable_test::fixtureView(vek::SEX_FEMALE);

    const std::filesystem::path tmp = vek_test::homeDir() / "tmp";
    std::filesystem::remove_all(tmp);
    vek_test::writeFile(tmp.string(), "");
    vek::FecundityTable table;
    table.resamples = 10;
    prepare(table);
    got = vek_test::capture([&] { ASSERT_TRUE(table.analyse()); });
    std::filesystem::remove(tmp);
    EXPECT_NE(got.err.find("ERROR: Could not create temporary file \"" + tmp.string() +
                           "/vekengine-results-" + std::to_string(getpid()) +
                               "-XXXXXX.resample\": Not a directory\n"),
              std::string::npos)
        << got.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("bootstrap-Mx-risk-female.csv.gz")));
    for (const vek::fecundity& r : table.observedFecundity)
        EXPECT_TRUE(std::isnan(r.mean) && std::isnan(r.median) && std::isnan(r.variance) && std::isnan(r.lower) &&
                    std::isnan(r.upper));
}

} // namespace

namespace {

std::string group(const std::string& id, const std::string& atRisk, const std::string& bred, const std::string& b,
                  const std::string& unknown, const std::string& mx)
{
    return "    <GROUP>\n"
           "      <ID describe=\"Age class\">" + id + "</ID>\n"
           "      <AT_RISK describe=\"At risk for fecundity\">" + atRisk + "</AT_RISK>\n"
           "      <BRED describe=\"Breeders\">" + bred + "</BRED>\n"
           "      <BIRTHS describe=\"Number of births of same parental sex\">" + b + "</BIRTHS>\n"
           "      <UNKN_PARENT describe=\"Number of births of unknown parent added\">" + unknown + "</UNKN_PARENT>\n"
           "      <MX describe=\"Fecundity rate mx\">" + mx + "</MX>\n"
           "      <MEAN/>\n      <MEDIAN/>\n      <CV/>\n      <LOWER/>\n      <UPPER/>\n      <PERCENTILE/>\n"
           "    </GROUP>\n";
}

std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t a = text.find(from);
    const std::size_t b = text.find(to, a == std::string::npos ? 0 : a);
    if (a == std::string::npos || b == std::string::npos)
        return "missing " + from + " or " + to + " in:\n" + text;
    return text.substr(a, b + to.size() - a);
}

// The fixture without bootstrap: the model block before the view, empty
// summary elements, NaN summaries in the console form and the export.
TEST_F(Fecundity, ExactReportConsoleAndExport)
{
    vek::FecundityTable table;
    table.bootstrap = false;
    runTable(table);
    ASSERT_TRUE(table.exportToR());
    vek_test::expectConsole([&] { table.reportConsole(); },
                            "[Fecundity table female]\n"
                            "Age class | N      | Nb     | B      | mx    | mean  | CV(%) | 2.5%  | 97.5%\n"
                            "----------+--------+--------+--------+-------+-------+-------+-------+------\n"
                            "0         |    6.0 |    0.0 |    0.0 | 0.000 |   nan |   nan |   nan |   nan\n"
                            "1         |    7.0 |    2.0 |    2.0 | 0.429 |   nan |   nan |   nan |   nan\n"
                            "2         |    7.0 |    1.0 |    1.0 | 0.214 |   nan |   nan |   nan |   nan\n"
                            "3         |    4.0 |    1.0 |    1.0 | 0.375 |   nan |   nan |   nan |   nan\n"
                            "4         |    2.0 |    0.0 |    0.0 | 0.000 |   nan |   nan |   nan |   nan\n"
                            "\n");
    table.reportXml();
    const std::string report = vek_test::readFile(dir.file("fecundity-female.xml"));
    EXPECT_NE(report.find("href=\"/xsl/fecundity.xsl\""), std::string::npos);
    EXPECT_NE(report.find("  </PROJECT>\n  <LIFE_TABLE_MODEL>\n"), std::string::npos);
    EXPECT_NE(report.find("  </LIFE_TABLE_MODEL>\n  <VIEW system=\"system\">\n"), std::string::npos);
    EXPECT_EQ(between(report, "  <LIFE_TABLE_MODEL>", "</LIFE_TABLE_MODEL>\n"),
              "  <LIFE_TABLE_MODEL>\n"
              "    <AGE_MODEL describe=\"Model used\">AGE-BASED MODEL</AGE_MODEL>\n"
              "    <CLASS_WIDTH describe=\"Width of age class\">100.00</CLASS_WIDTH>\n"
              "    <RISK_POOL describe=\"Total number at risk\">7</RISK_POOL>\n"
              "    <BIRTH_POOL describe=\"Total number of births\">4</BIRTH_POOL>\n"
              "    <OFFSPRING_SEX describe=\"Sex of offspring included\">female</OFFSPRING_SEX>\n"
              "    <HANDLE_SEX describe=\"Handle unknown sex\">equal</HANDLE_SEX>\n"
              "    <UNKNOWN_SEX describe=\"Number of unknown sex included\">1</UNKNOWN_SEX>\n"
              "    <HANDLE_PARENT describe=\"Handle births with unknown parent\">observed ratio</HANDLE_PARENT>\n"
              "    <UNKNOWN_PARENT describe=\"Number of births with unknown parent\">2</UNKNOWN_PARENT>\n"
              "    <LEFT_TRUNCATED describe=\"Left truncated\">true</LEFT_TRUNCATED>\n"
              "    <RIGHT_CENSORED describe=\"Right censored\">true</RIGHT_CENSORED>\n"
              "    <PRORATING describe=\"Prorating\">false</PRORATING>\n"
              "  </LIFE_TABLE_MODEL>\n");
    EXPECT_EQ(between(report, "  <RESULTS", "</RESULTS>\n"),
              "  <RESULTS group_name=\"result\">\n" + group("0", "6", "0", "0", "0.0", "0.000") +
                  group("1", "7", "2", "2", "1.0", "0.429") + group("2", "7", "1", "1", "0.5", "0.214") +
                  group("3", "4", "1", "1", "0.5", "0.375") + group("4", "2", "0", "0", "0.0", "0.000") +
                  "  </RESULTS>\n");
    const std::string text = vek_test::readFile(dir.file("fecundity-female.csv"));
    EXPECT_NE(text.find("# Class width (days)            : 100.000000\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.find("\"CLASS\"")),
              "\"CLASS\"\t\"N\"\t\"BRED\"\t\"B\"\t\"OBSERVED\"\t\"MEAN\"\t\"VAR\"\t\"MEDIAN\"\t\"LOWER\"\t\"UPPER\"\n"
              "\"0\"\t6.0\t0.0\t0.0\t0.0000\tNaN\tNaN\tNaN\tNaN\tNaN\n"
              "\"1\"\t7.0\t2.0\t2.0\t0.4286\tNaN\tNaN\tNaN\tNaN\tNaN\n"
              "\"2\"\t7.0\t1.0\t1.0\t0.2143\tNaN\tNaN\tNaN\tNaN\tNaN\n"
              "\"3\"\t4.0\t1.0\t1.0\t0.3750\tNaN\tNaN\tNaN\tNaN\tNaN\n"
              "\"4\"\t2.0\t0.0\t0.0\t0.0000\tNaN\tNaN\tNaN\tNaN\tNaN\n");
}

// With the bootstrap on the model names its group (BIRTHS for the birth
// pool, ANIMALS AT RISK for the animals) and resamples, and each GROUP its
// summaries; a class without animals at risk shows nan; the stage model
// names its file, groups by "Stage" and reports prorating off.
TEST_F(Fecundity, ReportWithBootstrapAndStages)
{
    struct model_case {
        std::uint32_t mode;
        const char* group;
    };
    for (const model_case c : {model_case{1, "ANIMALS AT RISK"}, model_case{0, "BIRTHS"}}) {
        vek::FecundityTable table;
        table.bootstrapMode = c.mode;
        table.resamples = 20;
        runTable(table);
        table.observedFecundity[4].atRisk = 0;
        table.reportXml();
        const std::string report = vek_test::readFile(dir.file("fecundity-female.xml"));
        EXPECT_NE(report.find("    <BOOTSTRAP_GROUP describe=\"Bootstrap group\">" + std::string(c.group) +
                              "</BOOTSTRAP_GROUP>\n"
                              "    <RESAMPLES describe=\"Number of bootstrap samples\">20</RESAMPLES>\n"
                              "  </LIFE_TABLE_MODEL>\n"),
                  std::string::npos) << report;
        const vek::fecundity& r = table.observedFecundity[1];
        EXPECT_NE(report.find("      <MEAN describe=\"Mean mx\">" + jx_lib::realToString(r.mean, 3) + "</MEAN>\n"
                              "      <MEDIAN describe=\"Median mx\">" + jx_lib::realToString(r.median, 3) +
                              "</MEDIAN>\n      <VAR describe=\"Sampling variance\">" +
                              jx_lib::realToString(r.variance, 4) + "</VAR>\n      <CV describe=\"Coefficient of "
                              "Variation\">" + jx_lib::realToString(r.cv, 4) + "</CV>\n"
                              "      <LOWER_PERCENTILE describe=\"2.5-th percentile of mx\">" +
                              jx_lib::realToString(r.lower, 3) + "</LOWER_PERCENTILE>\n"
                              "      <UPPER_PERCENTILE describe=\"97.5-th percentile of mx\">" +
                              jx_lib::realToString(r.upper, 3) + "</UPPER_PERCENTILE>\n"),
                  std::string::npos) << report;
        EXPECT_NE(report.find("<MEAN describe=\"Mean mx\">nan</MEAN>"), std::string::npos);
        EXPECT_TRUE(std::isnan(table.observedFecundity[4].variance));
    }

    vek::View.prorating = true;
    vek_test::writeFile(dir.file("stages.xml"),
                        "<S><CLASS><NAME>young</NAME><LOWER_AGE>0</LOWER_AGE><UPPER_AGE>2</UPPER_AGE></CLASS>"
                        "<CLASS><NAME>adult</NAME><LOWER_AGE>2</LOWER_AGE><UPPER_AGE>99</UPPER_AGE></CLASS></S>");
    vek::FecundityTable table;
    table.ageBased = false;
    table.setStageModelFile(dir.file("stages.xml"));
    table.bootstrap = false;
    runTable(table);
    table.reportXml();
    const std::string report = vek_test::readFile(dir.file("fecundity-female.xml"));
    EXPECT_NE(report.find("    <AGE_MODEL describe=\"Model used\">STAGE-BASED MODEL</AGE_MODEL>\n"
                          "    <STAGE_FILE describe=\"File with definitions\">" + table.stageFile + "</STAGE_FILE>\n"
                          "    <RISK_POOL"),
              std::string::npos) << report;
    EXPECT_NE(report.find("<PRORATING describe=\"Prorating\">false</PRORATING>"), std::string::npos);
    EXPECT_NE(report.find("<RESULTS group_name=\"Stage\">"), std::string::npos);
    // Whole stages: every cohort animal is young at its entry and adult at
    // its exit (K6 and K7 at exactly two widths).
    ASSERT_EQ(table.observedFecundity.size(), 2u);
    EXPECT_EQ(table.observedFecundity[0].atRisk, 7);
    EXPECT_EQ(table.observedFecundity[1].atRisk, 7);
    vek_test::VerboseGuard verbose(true);
    EXPECT_EQ(vek_test::capture([&] { table.reportConsole(); }).out.substr(0, 46),
              "[Fecundity table female]\nStage class | N      ");
}

// An empty folder setting writes nothing anywhere and says which key.
TEST_F(Fecundity, EmptyFolderSettingsWriteNothing)
{
    vek::FecundityTable table;
    prepare(table);
    table.exportPath.clear();
    vek_test::VerboseGuard verbose(true);
    vek_test::Captured got = vek_test::capture([&] { ASSERT_TRUE(table.analyse()); });
    EXPECT_NE(got.err.find("ERROR: cannot write \"bootstrap-Mx-risk-female.csv.gz\": EXPORT_PATH is empty\n"),
              std::string::npos);
    vek_test::expectRefusal([&] { return table.exportToR(); },
                            "ERROR: cannot write \"fecundity-female.csv\": EXPORT_PATH is empty\n");
    table.reportPath.clear();
    got = vek_test::capture([&] { table.reportXml(); });
    EXPECT_EQ(got.err, "ERROR: cannot write \"fecundity-female.xml\": REPORT_PATH is empty\n");
    EXPECT_FALSE(std::filesystem::exists("/fecundity-female.xml"));
    EXPECT_FALSE(std::filesystem::exists("/bootstrap-Mx-risk-female.csv.gz"));
}

} // namespace
