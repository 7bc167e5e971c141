// The README's run steps, followed literally on an empty home with the
// script the demo runs (scripts/demo.vek): the studbook folder copied into
// the importer's folder, a first start that makes ~/vek, the script put into
// ~/vek/scripts and run with -s. The census and event reports it leaves must
// hold the counts worked out from the generator's truth file (the project's
// biology settings are the defaults, as in this process).
#include "engine/engine_support.h"

#include "base/vekbiology.h"
#include "support/leopard_studbook.h"
#include "support/leopard_truth.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Demo, TheReadmeStepsOnAnEmptyHomeGiveTheTruthFilesCounts)
{
    vek_test::TempDir home;
    // 1. The studbook folder into the importer's default folder.
    fs::create_directories(home.file("ISISdosbox/SPARKS"));
    fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", home.file("ISISdosbox/SPARKS/LEOPARD"),
             fs::copy_options::recursive);
    // 2. A first start makes the work folder.
    ASSERT_FALSE(fs::exists(home.file("vek")));
    EXPECT_EQ(vek_test::runProgram(home.path(), {"-h"}).status, 0);
    for (const char* folder : {"studbooks", "projects", "report", "scripts"})
        ASSERT_TRUE(fs::is_directory(home.file("vek/") + folder)) << folder;
    // 3. The script into ~/vek/scripts, run with -s.
    fs::copy_file(fs::path(VEK_SOURCE_DIR) / "scripts/demo.vek", home.file("vek/scripts/demo.vek"));
    const vek_test::ProgramRun run = vek_test::runProgram(home.path(), {"-s", "demo.vek"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");

    const std::string reports = home.file("vek/projects/demo/reports/");

    const auto animals = vek_test::leopardTruth();
    const vek_test::TruthView view {"after a load", 'A', vek_test::kLeopardPeriodStart, vek_test::kLeopardPeriodEnd, 1,
                                    'C'};
    const struct {
        const char* report;
        vek_test::TruthCounts expected;
    } cases[] = {
        {"census-all.xml", vek_test::truthCensus(animals, view)},
        {"birth-all.xml", vek_test::truthBirths(animals, view)},
        {"death-all.xml", vek_test::truthDeaths(animals, view)},
        {"neonatal-all.xml", vek_test::truthNeonatalDeaths(animals, view, vek::LifeHistory.getNeonatalAge())},
        {"immigration-wild-born-all.xml", vek_test::truthWildImmigrants(animals, view)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vek_test::reportCounts(vek_test::readFile(reports + c.report)), c.expected) << c.report;
    for (const char* report : {"immigration-all-all.xml", "emigration-all.xml"})
        EXPECT_TRUE(fs::exists(reports + report)) << report;
    for (const char* file : {"census-all.csv", "animal_data.csv", "pedigree.csv"})
        EXPECT_TRUE(fs::exists(home.file("vek/projects/demo/export/") + file)) << file;
}

} // namespace
