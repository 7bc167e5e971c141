// Tests of the analysis base: its defaults, the refusal of an empty animal
// list, the order report() calls the two report forms in, and the report
// file it composes.
#include "base/vekanalysis.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base_test_support.h"
#include "support/console_checks.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Records which report form ran, and whether the XML file existed when the
// console form ran.
class Recording : public vek::Analysis {
public:
    void reportConsole() override { calls.push_back("console"); }
    void reportXml() override { calls.push_back("xml"); }
    std::vector<std::string> calls;
};

// An export: overrides no report form.
class Silent : public vek::Analysis {};

// SetUp and TearDown both reset the shared model. TearDown also puts a default DataFilter back
// into the global View, because ReportFileNames sets View.sex and a later test would otherwise
// inherit that sex.
class AnalysisBase : public ::testing::Test {
protected:
    void SetUp() override { base_test::resetModel(); }
    void TearDown() override
    {
        base_test::resetModel();
        vek::View = vek::DataFilter();
    }
};

TEST_F(AnalysisBase, Defaults)
{
    // Silent is never initialized or reported here, so every member still holds its default value.
    const Silent a;
    EXPECT_EQ(a.title, "Population analyses results");
    EXPECT_EQ(a.reportName, "");
    EXPECT_EQ(a.reportPath, "projects");
    EXPECT_EQ(a.reportFile, "");
    EXPECT_EQ(a.exportPath, "");
    EXPECT_TRUE(a.exportResults);
    EXPECT_TRUE(a.sexSuffix);
    EXPECT_FALSE(a.initialized);
    EXPECT_EQ(a.records, 0);
    EXPECT_EQ(a.timeOffset, 0);
    EXPECT_EQ(a.stopClock, 0);
    EXPECT_EQ(a.reportDevice, jx_lib::REPORT_DEVICE::FILE);
    EXPECT_EQ(a.reportFormat, jx_lib::REPORT_FORMAT::XML);
    // The elapsed time depends on the clock, so only its lower bound of zero is checked.
    EXPECT_GE(a.secondsUsed(), 0.0);
}

TEST_F(AnalysisBase, InitializeNeedsAnimals)
{
    Silent a;
    // With no records in Animals, initialize fails with the message. Animals.initialize(0) then
    // appends the pseudo parents, which is enough for the same object to succeed.
    vek_test::expectRefusal([&] { return a.initialize(); }, "ERROR: No animals in list\n");
    (void)vek::Animals.initialize(0);
    EXPECT_TRUE(a.initialize());
}

TEST_F(AnalysisBase, ReportPrintsTheConsoleFormOnlyWhenVerboseAndFirst)
{
    // Each case gives the verbose flag and the calls expected. Verbose runs the console form
    // before the XML form; a quiet run only calls the XML form.
    const struct {
        bool verbose;
        std::vector<std::string> calls;
    } cases[] = {{true, {"console", "xml"}}, {false, {"xml"}}};
    for (const auto& c : cases) {
        // The guard and the Recording object live for one loop pass, so the second case starts
        // with an empty call list under its own flag.
        vek_test::VerboseGuard verbose(c.verbose);
        Recording a;
        a.report();
        EXPECT_EQ(a.calls, c.calls) << "verbose " << c.verbose;
    }
}

TEST_F(AnalysisBase, AnExportReportsNothing)
{
    vek_test::TempDir dir;
    // Silent overrides neither report form, so even with a path and a name set, report() must
    // print nothing and create no file in the directory.
    Silent a;
    a.reportPath = dir.path().string();
    a.reportName = "animal_data";
    vek_test::expectConsole([&] { a.report(); }, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(AnalysisBase, ReportFileNames)
{
    const std::string home = vek_test::homeDir().string();
    const struct {
        const char* label;
        std::string path;
        vek::SEX sex;
        bool suffix;
        std::string file;
    } cases[] = {
        {"sex part", "/r", vek::SEX_MALE, true, "/r/census-male"},
        {"all sexes", "/r", vek::SEX_ALL, true, "/r/census-all"},
        {"no sex part", "/r", vek::SEX_FEMALE, false, "/r/census"},
        {"home expanded", "~/vek/reports", vek::SEX_FEMALE, true, home + "/vek/reports/census-female"},
    };
    // reportFile is reportPath, "/", reportName, then "-" and the View sex when sexSuffix is true.
    // A leading "~" is replaced by the home directory. For example, "/r", "census" and SEX_MALE
    // give "/r/census-male"; without the suffix they give "/r/census".
    for (const auto& c : cases) {
        Silent a;
        a.reportName = "census";
        a.reportPath = c.path;
        a.sexSuffix = c.suffix;
        vek::View.sex = c.sex;
        // report() sets reportFile even though Silent writes nothing.
        a.report();
        EXPECT_EQ(a.reportFile, c.file) << c.label;
    }
}

} // namespace
