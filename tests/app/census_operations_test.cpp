// The census and the event counts run by the engine on the generated
// studbook LEOPARD: for a table of views, every report lists the counts
// worked out from the generator's truth file; an operation without a
// studbook or without its folders writes nothing.
#include "app/leopard_engine.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "support/leopard_truth.h"
#include "udf/jx_datetime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::Captured;
using vek_test::TruthAnimal;
using vek_test::TruthCounts;
using vek_test::TruthView;

class CensusOperations : public vek_test::LeopardEngine {};

// Whole days: the value dateToJulian gives for the ISO date is divided by MS_PER_DAY and the
// remainder is dropped, so any time within a day maps to the same number.
std::uint32_t day(const std::string& iso)
{
    return static_cast<std::uint32_t>(jx_lib::dateToJulian(iso) / jx_lib::MS_PER_DAY);
}

// Sets the global View that every engine operation reads, so each view stays in force for all
// later runs until the next call. Sex 'A' is all, 'F' is female and any other letter is male; a
// step of 1 year is annual and any other step is five-year; origin 'A' is all, 'C' is captive and
// any other letter is wild.
void setView(const TruthView& view)
{
    vek::View.sex = view.sex == 'A' ? vek::SEX_ALL : view.sex == 'F' ? vek::SEX_FEMALE : vek::SEX_MALE;
    vek::View.startDate = day(view.start);
    vek::View.endDate = day(view.end);
    vek::View.censusInterval = view.stepYears == 1 ? jx_lib::INTERVAL_ANNUAL : jx_lib::INTERVAL_FIVE_YEAR;
    vek::View.origin = view.origin == 'A' ? vek::ORIGIN_ALL : view.origin == 'C' ? vek::ORIGIN_CAPTIVE : vek::ORIGIN_WILD;
}

// Counts every entry below the folder, subfolders included, so a single file or folder anywhere
// makes the count nonzero.
std::size_t filesIn(const std::string& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(folder))
        ++n;
    return n;
}

// One row ties an engine run to the oracle that works out, from the truth animals and the same
// view, the count lines its report must hold.
struct Operation {
    const char* title;   // the title the operation shows
    const char* report;  // its report name before "-<sex>.xml"
    std::function<bool(vek::VekEngine&)> run;
    std::function<TruthCounts(const std::vector<TruthAnimal>&, const TruthView&)> truth;
};

const std::vector<Operation>& operations()
{
    static const std::vector<Operation> all = {
        {"Census", "census", [](vek::VekEngine& e) { return e.doCensus(); }, vek_test::truthCensus},
        {"Births", "birth", [](vek::VekEngine& e) { return e.doBirthCounts(); }, vek_test::truthBirths},
        {"Deaths", "death", [](vek::VekEngine& e) { return e.doDeathCounts(); }, vek_test::truthDeaths},
        {"Neonatal deaths", "neonatal", [](vek::VekEngine& e) { return e.doNeonatalMortality(); },
         [](const std::vector<TruthAnimal>& a, const TruthView& v) {
             // The neonatal age is read from LifeHistory each time the oracle runs, so it uses the
             // value the loaded studbook set rather than a fixed one.
             return vek_test::truthNeonatalDeaths(a, v, vek::LifeHistory.getNeonatalAge());
         }},
        {"Immigration", "immigration-wild-born", [](vek::VekEngine& e) { return e.doImmigration(vek::ORIGIN_WILD); },
         vek_test::truthWildImmigrants},
    };
    return all;
}

TEST_F(CensusOperations, ReportsMatchTheTruthFileForEveryView)
{
    loadQuietly();
    const std::vector<TruthAnimal> animals = vek_test::leopardTruth();
    ASSERT_EQ(animals.size(), vek_test::kLeopardAnimals);
    const TruthView views[] = {
        {"whole period, annual", 'A', vek_test::kLeopardPeriodStart, vek_test::kLeopardPeriodEnd, 1, 'C'},
        {"females, annual", 'F', vek_test::kLeopardPeriodStart, vek_test::kLeopardPeriodEnd, 1, 'C'},
        {"males, five years, every origin", 'M', vek_test::kLeopardPeriodStart, vek_test::kLeopardPeriodEnd, 5, 'A'},
        {"1980-2000, five years, wild-born", 'A', "1980-01-01", "2000-01-01", 5, 'W'},
        {"females 1990-2010, annual, every origin", 'F', "1990-01-01", "2010-01-01", 1, 'A'},
    };
    for (const TruthView& view : views) {
        setView(view);
        // The report and export names are built from op.report, a dash and this enum name of the
        // sex.
        const std::string sex = vek::getEnumName(vek::View.sex);
        for (const Operation& op : operations()) {
            vek_test::VerboseGuard quiet(false);
            // The expectation sits inside the capture, so a failed run is reported with its view
            // and title while its output is still caught.
            const Captured output = vek_test::capture([&] { EXPECT_TRUE(op.run(*engine_)) << view.name << " " << op.title; });
            EXPECT_EQ(output.err, "") << view.name << " " << op.title;
            const std::string base = std::string(op.report) + "-" + sex;
            // The expected lines come from the truth file for the same view that setView put into
            // the engine.
            const TruthCounts expected = op.truth(animals, view);
            EXPECT_EQ(vek_test::reportCounts(vek_test::readFile(reports() + "/" + base + ".xml")), expected)
                << view.name << ": " << op.title;
            EXPECT_TRUE(fs::exists(exports() + "/" + base + ".csv")) << view.name << ": " << op.title;
        }
    }
}

// Runs without the fixture: only the truth oracles are checked, never the engine.
TEST(CensusTruth, EveryAnalysisOfTheTableCountsSomething)
{
    // Guards the table above against a view or an oracle that would match
    // the program with zeros only.
    const std::vector<TruthAnimal> animals = vek_test::leopardTruth();
    const TruthView whole {"whole", 'A', vek_test::kLeopardPeriodStart, vek_test::kLeopardPeriodEnd, 5, 'A'};
    for (const Operation& op : operations()) {
        std::size_t nonzero = 0;
        // A line ending in " 0" counts as a zero; each operation must have at least two lines that
        // do not.
        for (const std::string& line : op.truth(animals, whole))
            nonzero += !line.ends_with(" 0");
        EXPECT_GE(nonzero, 2u) << op.title;
    }
}

// No loadQuietly here, so the engine has no animals: each operation prints only its bracketed
// title and refuses.
TEST_F(CensusOperations, WithoutAStudbookNothingIsWritten)
{
    for (const Operation& op : operations()) {
        vek_test::VerboseGuard verbose(true);
        bool ok = true;
        const Captured output = vek_test::capture([&] { ok = op.run(*engine_); });
        EXPECT_FALSE(ok) << op.title;
        EXPECT_EQ(output.out, "[" + std::string(op.title) + "]\n") << op.title;
        EXPECT_EQ(output.err, "ERROR: No animals in list\n") << op.title;
    }
    // A zero total proves that no operation left a file or folder in either output folder.
    EXPECT_EQ(filesIn(reports()) + filesIn(exports()), 0u);
}

TEST_F(CensusOperations, AnEmptyFolderKeyIsRefusedBeforeAnythingIsWritten)
{
    loadQuietly();
    // An empty value and a missing key must both be refused, with the same message.
    const struct {
        const char* key;
        bool remove;  // the key is missing rather than empty
    } cases[] = {{"REPORT_PATH", false}, {"EXPORT_PATH", false}, {"REPORT_PATH", true}, {"EXPORT_PATH", true}};
    for (const auto& c : cases) {
        for (const Operation& op : operations()) {
            (void)engine_->project.set("REPORT_PATH", reports());
            (void)engine_->project.set("EXPORT_PATH", exports());
            // Both folder keys were reset just above, so exactly one key is broken in each run and
            // the message must name that key.
            if (c.remove)
                engine_->project.elements.erase(c.key);
            else
                (void)engine_->project.set(c.key, "");
            vek_test::VerboseGuard verbose(true);
            bool ok = true;
            const Captured output = vek_test::capture([&] { ok = op.run(*engine_); });
            EXPECT_FALSE(ok) << c.key << " " << op.title;
            EXPECT_EQ(output.out, "[" + std::string(op.title) + "]\n") << c.key << " " << op.title;
            EXPECT_EQ(output.err, "ERROR: cannot run \"" + std::string(op.title) + "\": " + c.key +
                                      " of the project is empty\n")
                << c.key << " " << op.title;
            // An empty folder joined with the file name would point at the root; no report or
            // export of this name may appear there.
            EXPECT_FALSE(fs::exists("/" + std::string(op.report) + "-all.xml")) << op.title;
            EXPECT_FALSE(fs::exists("/" + std::string(op.report) + "-all.csv")) << op.title;
        }
    }
    EXPECT_EQ(filesIn(reports()) + filesIn(exports()), 0u);
}

} // namespace
