// Loading the open project's studbook: the imported LEOPARD studbook read
// and prepared for the analyses, a second load reading it again, the loads
// refused before or during reading (which leave no studbook behind), and
// an SQL studbook opened without reading animals.
#include "app/vek_engine.h"
#include "app/vek_studbook.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"
#include "db/sqlite3.h"
#include "support/leopard_studbook.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"
#include "udf/jx_datetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using vek_test::TempDir;

// A home holding the imported LEOPARD studbook, and an engine whose open
// project names it (a named project that is never saved).
class LoadStudbook : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home_ = new TempDir;
        std::string why;
        ASSERT_TRUE(vek_test::importLeopard(home_->path().string(), why)) << why;
    }
    static void TearDownTestSuite()
    {
        delete home_;
        home_ = nullptr;
    }

    void SetUp() override
    {
        saved_ = std::getenv("HOME");
        setenv("HOME", home_->path().c_str(), 1);
        engine_ = std::make_unique<vek::VekEngine>();
        useProject("SQLITE3", "SPARKS", "leopard.studbook");
    }
    void TearDown() override
    {
        engine_->project.modified = false;
        engine_->project.projectName.clear();
        engine_.reset();
        setenv("HOME", saved_.c_str(), 1);
    }

    void useProject(const std::string& dbSystem, const std::string& format, const std::string& studbook)
    {
        vek::Project& project = engine_->project;
        project.setName("leopard");
        (void)project.set("DB_SYSTEM", dbSystem);
        (void)project.set("STUDBOOK_FORMAT", format);
        (void)project.set("STUDBOOK", studbook);
        (void)project.set("STUDBOOK_PATH", home_->file("vek/studbooks"));
        (void)project.set("LOAD_LOCATION", "TRUE");
    }

    // Loads with verbose output, capturing it.
    bool load(vek_test::Captured& output)
    {
        vek_test::VerboseGuard verbose(true);
        bool ok = false;
        output = vek_test::capture([&] { ok = engine_->loadStudbook(); });
        return ok;
    }

    static std::size_t realAnimals()
    {
        return static_cast<std::size_t>(std::count_if(vek::Animals.records.begin(), vek::Animals.records.end(),
                                                      [](const vek::master_data& r) { return !vek::isPseudoIndividual(r.id); }));
    }

    static inline TempDir* home_ = nullptr;
    std::unique_ptr<vek::VekEngine> engine_;
    std::string saved_;
};

std::uint32_t day(const std::string& iso)
{
    return static_cast<std::uint32_t>(jx_lib::dateToJulian(iso) / jx_lib::MS_PER_DAY);
}

TEST_F(LoadStudbook, ReadsTheStudbookAndPreparesTheList)
{
    vek_test::Captured output;
    ASSERT_TRUE(load(output)) << output.err;
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(output.out.rfind("Loading and sorting studbook data..\n\n", 0), 0u) << output.out;
    EXPECT_NE(output.out.find("Total time used: "), std::string::npos) << output.out;
    EXPECT_NE(output.out.find(" sec\n\n=> done\n\n"), std::string::npos) << output.out;
    EXPECT_NE(output.out.find("Memory usage of studbook data"), std::string::npos) << output.out;

    EXPECT_EQ(realAnimals(), vek_test::kLeopardAnimals);
    EXPECT_EQ(vek::Animals.pedigreeOrder, vek::SORT_BIRTH);
    EXPECT_FALSE(vek::Animals.flagBreedersPending);
    EXPECT_EQ(vek::Animals.pedigree.size(), vek::Animals.index.size());
    for (const vek::master_data& record : vek::Animals.records)
        EXPECT_GE(record.key, 0) << record.id << " has a key";
    EXPECT_FALSE(vek::MetaPop.levels.empty());
    EXPECT_EQ(vek::Book.name, "leopard.studbook");
    EXPECT_EQ(vek::View.startDate, day(vek_test::kLeopardPeriodStart));
    EXPECT_EQ(vek::View.endDate, day(vek_test::kLeopardPeriodEnd));
}

TEST_F(LoadStudbook, ANamedProjectReadsItsStudbookAgain)
{
    vek_test::Captured output;
    ASSERT_TRUE(load(output)) << output.err;
    ASSERT_TRUE(load(output)) << output.err;
    EXPECT_EQ(output.out.rfind("Clear currently loaded studbook\nLoading and sorting studbook data..\n\n", 0), 0u)
        << output.out;
    EXPECT_EQ(realAnimals(), vek_test::kLeopardAnimals);
}

TEST_F(LoadStudbook, AnUnnamedProjectKeepsTheLoadedStudbook)
{
    vek_test::Captured output;
    ASSERT_TRUE(load(output)) << output.err;
    engine_->project.projectName.clear();
    ASSERT_TRUE(load(output));
    EXPECT_EQ(output.out, "Studbook already loaded..\n\n");
    EXPECT_EQ(realAnimals(), vek_test::kLeopardAnimals);
}

TEST_F(LoadStudbook, AFailedLoadLeavesNoStudbook)
{
    const struct {
        const char* dbSystem;
        const char* format;
        const char* studbook;
        const char* err;  // before the load's own "Error loading data"
    } cases[] = {
        {"MYSQL", "SPARKS", "leopard.studbook", ""},
        {"POSTGRESQL", "SPARKS", "leopard.studbook", ""},
        {"", "SPARKS", "leopard.studbook", ""},
        {"SQLITE3", "VEK", "leopard.studbook", ""},
        {"SQLITE3", "", "leopard.studbook", ""},
        {"SQLITE3", "SPARKS", "missing.studbook", "ERROR: Cannot load SPARKS location data\n"},
    };
    for (const auto& c : cases) {
        useProject("SQLITE3", "SPARKS", "leopard.studbook");
        vek_test::Captured output;
        ASSERT_TRUE(load(output)) << output.err;
        useProject(c.dbSystem, c.format, c.studbook);
        EXPECT_FALSE(load(output)) << c.dbSystem << " " << c.format << " " << c.studbook;
        EXPECT_TRUE(output.err.ends_with("ERROR: Error loading data\n\n")) << output.err;
        EXPECT_NE(output.err.find(c.err), std::string::npos) << output.err;
        EXPECT_EQ(output.out.find("=> done"), std::string::npos) << output.out;
        EXPECT_TRUE(vek::Animals.records.empty()) << c.dbSystem << " " << c.format << " " << c.studbook;
        EXPECT_TRUE(vek::MetaPop.levels.empty()) << c.dbSystem << " " << c.format << " " << c.studbook;
    }
}

TEST_F(LoadStudbook, AnSqlStudbookOpensWithoutAnimals)
{
    vek_test::Captured output;
    ASSERT_TRUE(load(output)) << output.err;
    vek_test::VerboseGuard verbose(true);
    bool ok = false;
    output = vek_test::capture([&] {
        ok = vek::readSQLBook<jx_lib::SQLite3>("leopard.studbook", home_->file("vek/studbooks"), true, "");
    });
    EXPECT_TRUE(ok) << output.err;
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(vek::Book.name, "leopard.studbook");
    EXPECT_EQ(vek::Book.initDate, 4294967295U) << "no data days yet";
    EXPECT_EQ(vek::Book.lastDate, 0U);
    EXPECT_TRUE(vek::Animals.records.empty());
    EXPECT_TRUE(vek::MetaPop.levels.empty());

    output = vek_test::capture(
        [&] { ok = vek::readSQLBook<jx_lib::SQLite3>("none.studbook", home_->file("vek/studbooks"), true, ""); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(output.err, "ERROR: Cannot find database\n");
    EXPECT_FALSE(std::filesystem::exists(home_->file("vek/studbooks/none.studbook"))) << "opening creates nothing";
}

} // namespace
