// The Leslie projection over life tables from hand-written reports: the
// exact report of a worked projection, a table of projections worked by
// hand (no steps, births cut to whole animals, one class, a longer and a
// shorter starting list), the projections it refuses, and the age
// distributions it joins to the rates only when their classes are alike.
#include "demography/vekleslie.h"

#include "lifetable_test_support.h"
#include "support/console_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using lifetable_test::ratesReport;
using lifetable_test::rows;

// Each test gets a described studbook, a female view and a monitor date of 2001-01-01. That date
// matches the name age-20010101-female.xml of the age report the helpers write.
class Leslie : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        // The report head of ExactReport carries this date.
        demography_test::describeBook("2001-06-01");
        vek::View.sex = vek::SEX_FEMALE;
        vek::View.monitorDate = demography_test::jdn("2001-01-01");
    }

    // The three reports in the test folder, read as the engine reads them.
    void read(vek::LeslieMatrix& leslie, const std::vector<double>& mx, const std::vector<double>& qx,
              const std::vector<std::string>& counts)
    {
        // Both rate reports and the age report use classes of 365.25 days.
        readReports(leslie, ratesReport("MX", "365.25", rows(mx)), ratesReport("QX", "365.25", rows(qx)),
                    lifetable_test::ageReport("365.25", counts));
    }

    // The same with the texts of the three reports.
    void readReports(vek::LeslieMatrix& leslie, const std::string& fecundity, const std::string& mortality,
                     const std::string& ages)
    {
        // The reports are written under the names that readBackName and ageReadBackName build from
        // the test folder, so the engine finds them as it would find its own output.
        const std::string folder = dir.path().string();
        vek_test::writeFile(dir.file("fecundity-female.xml"), fecundity);
        vek_test::writeFile(dir.file("mortality-female.xml"), mortality);
        vek_test::writeFile(dir.file("age-20010101-female.xml"), ages);
        leslie.reportPath = folder;
        leslie.exportPath = folder;
        // The report names this style sheet path, so the expected report text does not depend on
        // where the style sheets lie.
        leslie.reportWriter.styleSheetPath = "/xsl";
        // The fecundity file is read first, then mortality, then ages, following the engine's own
        // read order.
        ASSERT_TRUE(leslie.readFecundityFile(vek::readBackName(folder, "fecundity")));
        ASSERT_TRUE(leslie.readMortalityFile(vek::readBackName(folder, "mortality")));
        ASSERT_TRUE(leslie.readAgeFile(vek::ageReadBackName(folder)));
    }

    // The RESULTS block of the report written.
    std::string results()
    {
        // The report is read from disk, so the test sees exactly what report or reportXml wrote.
        const std::string report = vek_test::readFile(dir.file("leslie-female.xml"));
        const std::size_t from = report.find("  <RESULTS");
        const std::size_t to = report.find("  </RESULTS>\n");
        // If either tag is missing, the whole report is returned, so a failing comparison shows
        // what was written.
        return from == std::string::npos || to == std::string::npos ? report : report.substr(from, to - from);
    }
};

// One GROUP: AGE_CLASS per count, then TOTAL.
std::string group(const std::vector<std::string>& counts, const std::string& total)
{
    // AGE_CLASS describe attributes count from 0 in the order of the counts.
    std::string text = "    <GROUP>\n";
    for (std::size_t i = 0; i < counts.size(); ++i)
        text += "      <AGE_CLASS describe=\"" + std::to_string(i) + "\">" + counts[i] + "</AGE_CLASS>\n";
    return text + "      <TOTAL>" + total + "</TOTAL>\n    </GROUP>\n";
}

// mx 0, 1, 0 and px 0.5 from 10, 10, 10 over the first two classes:
// step 1 births 0 x 10 + 1 x 10 = 10, survivors 10 x 0.5 = 5; step 2
// births 1 x 5 = 5, survivors 5. Totals 20, 15, 10.
TEST_F(Leslie, ExactReport)
{
    // Two steps give three groups in RESULTS: the starting counts and one group per step.
    vek::LeslieMatrix leslie;
    leslie.steps = 2;
    read(leslie, {0, 1, 0}, {0.5, 0.5, 0.5}, {"10.0", "10.0", "10.0"});
    ASSERT_TRUE(leslie.analyse());
    // reportConsole prints nothing for this projection.
    vek_test::expectConsole([&] { leslie.reportConsole(); }, "");
    leslie.report();
    const std::string folder = dir.path().string();
    EXPECT_EQ(frame_test::maskTime(vek_test::readFile(dir.file("leslie-female.xml"))),
              demography_test::reportHead("leslie.xsl", "Leslie matrix", "2001-06-01") +
                  lifetable_test::modelBlock(folder, "365.25", "MX", "QX") +
                  "  <AGE_DATA>\n"
                  "    <AGE_FILE describe=\"Age distribution file\">" + folder + "/age-20010101-female.xml</AGE_FILE>\n"
                  "    <Sex describe=\"Sex group\">female</Sex>\n"
                  "  </AGE_DATA>\n"
                  "  <FECUNDITY_DATA>\n"
                  "    <FECUNDITY_FILE describe=\"Fecundity data file\">" + folder + "/fecundity-female.xml</FECUNDITY_FILE>\n"
                  "    <FECUNDITY_VALUE>MX</FECUNDITY_VALUE>\n"
                  "  </FECUNDITY_DATA>\n"
                  "  <MORTALITY_DATA>\n"
                  "    <MORTALITY_FILE describe=\"Mortality data file\">" + folder + "/mortality-female.xml</MORTALITY_FILE>\n"
                  "    <MORTALITY_VALUE>QX</MORTALITY_VALUE>\n"
                  "  </MORTALITY_DATA>\n"
                  "  <CLASS_WIDTH describe=\"Class width (days)\">365.25</CLASS_WIDTH>\n"
                  "  <TIMESPAN describe=\"Timespan\">2</TIMESPAN>\n"
                  "  <RESULTS group_name=\"Future date\">\n" +
                  group({"10", "10"}, "20") + group({"10", "5"}, "15") + group({"5", "5"}, "10") +
                  "  </RESULTS>\n" + demography_test::reportFoot());
}

// One projection worked by hand: its rates, the starting COUNT texts, the number of steps and the
// RESULTS groups expected.
struct projection {
    const char* label;
    std::vector<double> mx, qx;
    std::vector<std::string> start;  // COUNT texts of the age distribution report
    std::uint64_t steps;
    std::string results;             // the groups of RESULTS
};

// Worked by hand.
std::vector<projection> projections()
{
    // Three rates project two classes, and one rate projects none. For the padded case with mx 0,
    // 1, 1, 0, the classes start at 5, 0, 0. Step 1 gives births 0 and survivors 5 in class 1.
    // Step 2 gives births 1 x 5 = 5, 0 in class 1 and 5 in class 2.
    return {
        {"no steps: the starting counts only", {0, 1, 0}, {0.5, 0.5, 0.5}, {"4.0", "6.0", "2.0"}, 0,
         group({"4", "6"}, "10")},
        {"births cut to whole animals: 0.79 x 10 = 7.9 gives 7", {0.79, 0, 0}, {0, 0, 0}, {"10.0", "0.0"}, 1,
         group({"10", "0"}, "10") + group({"7", "10"}, "17")},
        {"one class: no class projected, every step the single count 0", {0.5}, {0.1}, {"4.0"}, 2,
         group({}, "0") + group({}, "0") + group({}, "0")},
        {"a longer starting list: the extra counts take no part", {0, 1, 0}, {0.5, 0.5, 0.5},
         {"4.0", "6.0", "2.0", "9.0"}, 1, group({"4", "6"}, "10") + group({"6", "2"}, "8")},
        {"a shorter starting list is padded with zeros", {0, 1, 1, 0}, {0, 0, 0, 0}, {"5.0"}, 2,
         group({"5", "0", "0"}, "5") + group({"0", "5", "0"}, "5") + group({"5", "0", "5"}, "10")},
        {"no starting counts at all", {0, 1, 0}, {0, 0, 0}, {}, 1, group({"0", "0"}, "0") + group({"0", "0"}, "0")},
        {"survivors stay unrounded: 3 x 0.5", {0, 0, 0}, {0.5, 0.5, 0.5}, {"3.0", "0.0"}, 1,
         group({"3", "0"}, "3") + group({"0", "2"}, "2")},
    };
}

TEST_F(Leslie, ProjectionsWorkedByHand)
{
    for (const projection& p : projections()) {
        vek::LeslieMatrix leslie;
        leslie.steps = p.steps;
        read(leslie, p.mx, p.qx, p.start);
        ASSERT_TRUE(leslie.analyse()) << p.label;
        // population holds the starting counts plus one vector per step.
        EXPECT_EQ(leslie.population.size(), p.steps + 1) << p.label;
        leslie.reportXml();
        EXPECT_EQ(results(), "  <RESULTS group_name=\"Future date\">\n" + p.results) << p.label;
    }
    // 3 x 0.5 is kept as 1.5 (the report rounds it).
    vek::LeslieMatrix leslie;
    leslie.steps = 1;
    read(leslie, {0, 0, 0}, {0.5, 0.5, 0.5}, {"3.0", "0.0"});
    ASSERT_TRUE(leslie.analyse());
    // The projection keeps 3 x 0.5 as 1.5. The report rounds it to 2.
    EXPECT_EQ(leslie.population[1], (std::vector<double>{0, 1.5}));
}

// Births that are no number or beyond 64 bits, and a life table without
// classes, stop the projection with one line; the engine then writes no
// report.
TEST_F(Leslie, ProjectionsRefused)
{
    // 100 animals at lambda 1.2: the first step whose births pass 2^64.
    std::uint64_t overflow = 0;
    // This loop repeats the projection the engine runs for one class with mx 1.2 and qx 0: births
    // of 1.2 times the count, cut to whole animals. It stops at the first step whose births reach
    // 2^64.
    double count = 100;
    for (std::uint64_t t = 1; overflow == 0; ++t) {
        const double births = count * 1.2;
        if (births >= 18446744073709551616.0)
            overflow = t;
        count = std::floor(births);
    }
    // The bounds make sure the 300 steps below do reach the overflow step.
    ASSERT_GT(overflow, 200u);
    ASSERT_LT(overflow, 300u);
    struct refusal {
        const char* label;
        std::vector<double> mx;
        std::string error;
    };
    // Each refusal starts from 100 animals in one class. mx -2 gives births of -200 at step 1.
    const refusal refusals[] = {
        {"lambda 1.2 over 300 steps", {1.2, 0}, "its births ("},
        {"mx not a number", {std::nan(""), 0}, "its births are not a number"},
        {"negative births", {-2, 0}, "its births (-200) lie outside the unsigned 64-bit range"},
    };
    for (const refusal& r : refusals) {
        vek::LeslieMatrix leslie;
        leslie.steps = 300;
        read(leslie, r.mx, {0, 0}, {"100.0"});
        // The lambda case fails at the step found above, and the other two fail at step 1.
        const std::string step = std::string("step ") + (r.mx[0] == 1.2 ? std::to_string(overflow) : "1");
        vek_test::VerboseGuard verbose(true);
        bool ok = true;
        const vek_test::Captured got = vek_test::capture([&] {
            ok = leslie.analyse();
            if (ok)
                leslie.report();
        });
        EXPECT_FALSE(ok) << r.label;
        // rfind at position 0 checks that the error output starts with this text. The exact
        // figures of the lambda case are left unchecked.
        EXPECT_EQ(got.err.rfind("ERROR: cannot project \"" + step + "\": " + r.error, 0), 0u) << r.label << ": " << got.err;
        // A refused projection writes exactly one line.
        EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << r.label;
        // analyse failed, so report was never called and no report file exists.
        EXPECT_FALSE(std::filesystem::exists(dir.file("leslie-female.xml"))) << r.label;
    }

    // Empty rates give a life table with no classes, whatever the age counts.
    vek::LeslieMatrix empty;
    read(empty, {}, {}, {"1.0"});
    const std::string folder = dir.path().string();
    vek_test::expectRefusal([&] { return empty.analyse(); },
                            "ERROR: cannot project \"Leslie matrix\": the life table from \"" + folder +
                                "/fecundity-female.xml\" and \"" + folder + "/mortality-female.xml\" has no classes\n");
}

// The counts and the rates are joined class by class, so their classes
// must be alike: of one width by ages, of one stage file by stages. Any
// other pair stops the projection with one line naming the age
// distribution and the report of rates that differs from it.
TEST_F(Leslie, TheAgeDistributionHasTheClassesOfTheRates)
{
    using lifetable_test::ageReport;
    using lifetable_test::byStages;
    // These three counts with these rates give the same projection as ExactReport whenever the
    // join succeeds.
    const std::vector<std::string> counts = {"10.0", "10.0", "10.0"};
    const auto fecundity = [](const std::string& width) { return ratesReport("MX", width, rows({0, 1, 0})); };
    const auto mortality = [](const std::string& width) { return ratesReport("QX", width, rows({0.5, 0.5, 0.5})); };
    const std::string folder = dir.path().string();
    const std::string ages = folder + "/age-20010101-female.xml";
    const std::string f = folder + "/fecundity-female.xml";
    const std::string m = folder + "/mortality-female.xml";
    // An error names the age report first, then the rates report that differs from it. The
    // fecundity report is named unless only the mortality report differs.
    const struct {
        const char* label;
        std::string fecundity, mortality, ages;
        std::string error;  // "" when projected
    } cases[] = {
        {"one width", fecundity("365.25"), mortality("365.25"), ageReport("365.25", counts), ""},
        {"one width written otherwise", fecundity("30.6"), mortality("30.6"), ageReport("30.60", counts), ""},
        {"one stage file", byStages(fecundity(""), "/p/a.stages"), byStages(mortality(""), "/p/a.stages"),
         byStages(ageReport("", counts), "/p/a.stages"), ""},
        {"counts of two years, rates of one", fecundity("365.25"), mortality("365.25"), ageReport("730.50", counts),
         "\"" + ages + "\" and \"" + f + "\": their class widths differ (730.50 and 365.25 days)"},
        {"counts by stages, rates by ages", fecundity("365.25"), mortality("365.25"),
         byStages(ageReport("", counts), "/p/a.stages"),
         "\"" + ages + "\" and \"" + f + "\": their models differ (the stage model and the age model)"},
        {"counts by ages, rates by stages", byStages(fecundity(""), "/p/a.stages"),
         byStages(mortality(""), "/p/a.stages"), ageReport("365.25", counts),
         "\"" + ages + "\" and \"" + f + "\": their models differ (the age model and the stage model)"},
        {"another stage file", byStages(fecundity(""), "/p/a.stages"), byStages(mortality(""), "/p/a.stages"),
         byStages(ageReport("", counts), "/q/a.stages"),
         "\"" + ages + "\" and \"" + f + "\": their stage files differ (\"/q/a.stages\" and \"/p/a.stages\")"},
        {"the mortality of another stage file", byStages(fecundity(""), "/p/a.stages"),
         byStages(mortality(""), "/q/a.stages"), byStages(ageReport("", counts), "/p/a.stages"),
         "\"" + ages + "\" and \"" + m + "\": their stage files differ (\"/p/a.stages\" and \"/q/a.stages\")"},
    };
    for (const auto& c : cases) {
        vek::LeslieMatrix leslie;
        leslie.steps = 2;
        readReports(leslie, c.fecundity, c.mortality, c.ages);
        // The joins that succeed include widths written as 30.6 and 30.60, which are taken as one
        // width.
        if (c.error.empty()) {
            ASSERT_TRUE(leslie.analyse()) << c.label;
            leslie.reportXml();
            EXPECT_EQ(results(), "  <RESULTS group_name=\"Future date\">\n" + group({"10", "10"}, "20") +
                                     group({"10", "5"}, "15") + group({"5", "5"}, "10"))
                << c.label;
            continue;
        }
        SCOPED_TRACE(c.label);
        vek_test::expectRefusal([&] { return leslie.analyse(); }, "ERROR: cannot join " + c.error + "\n");
        // After a refused join, population holds a single entry.
        EXPECT_EQ(leslie.population.size(), 1u);
    }
}

} // namespace
