// Loading the open project's studbook: the imported LEOPARD studbook read
// and prepared for the analyses, a second load reading it again, the loads
// refused before or during reading (which leave no studbook behind), and
// an SQL studbook opened without reading animals. Creating an empty
// studbook, importing a SPARKS studbook and setting a site's coordinates
// through the engine.
#include "app/vek_studbook.h"

#include "app/leopard_engine.h"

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

// The tests check what a load leaves in the process-wide vek::Animals, vek::MetaPop, vek::Book and
// vek::View.
class LoadStudbook : public vek_test::LeopardEngine {
protected:
    static std::size_t realAnimals()
    {
        // Pseudo individuals are not counted, so only the studbook's own animals are compared with
        // kLeopardAnimals.
        return static_cast<std::size_t>(std::count_if(vek::Animals.records.begin(), vek::Animals.records.end(),
                                                      [](const vek::master_data& r) { return !vek::isPseudoIndividual(r.id); }));
    }
};

std::uint32_t day(const std::string& iso)
{
    // The Julian value is divided by MS_PER_DAY and cut to a whole day number, the unit that
    // View.startDate and endDate are compared in.
    return static_cast<std::uint32_t>(jx_lib::dateToJulian(iso) / jx_lib::MS_PER_DAY);
}

TEST_F(LoadStudbook, ReadsTheStudbookAndPreparesTheList)
{
    vek_test::Captured output;
    ASSERT_TRUE(load(output)) << output.err;
    EXPECT_EQ(output.err, "");
    // rfind at position 0 is a starts-with test: it returns 0 only when the output begins with the
    // header.
    EXPECT_EQ(output.out.rfind("Loading and sorting studbook data..\n\n", 0), 0u) << output.out;
    EXPECT_NE(output.out.find("Total time used: "), std::string::npos) << output.out;
    EXPECT_NE(output.out.find(" sec\n\n=> done\n\n"), std::string::npos) << output.out;
    EXPECT_NE(output.out.find("Memory usage of studbook data"), std::string::npos) << output.out;

    EXPECT_EQ(realAnimals(), vek_test::kLeopardAnimals);
    EXPECT_EQ(vek::Animals.pedigreeOrder, vek::SORT_BIRTH);
    EXPECT_FALSE(vek::Animals.flagBreedersPending);
    EXPECT_EQ(vek::Animals.pedigree.size(), vek::Animals.index.size());
    // Every record, pseudo parents included, must have a key of 0 or more after the load.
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
    // The fixture's project is named, so the second load clears the first studbook and reads the
    // file again. The output must therefore begin with the clearing line.
    ASSERT_TRUE(load(output)) << output.err;
    EXPECT_EQ(output.out.rfind("Clear currently loaded studbook\nLoading and sorting studbook data..\n\n", 0), 0u)
        << output.out;
    EXPECT_EQ(realAnimals(), vek_test::kLeopardAnimals);
}

TEST_F(LoadStudbook, AnUnnamedProjectKeepsTheLoadedStudbook)
{
    vek_test::Captured output;
    ASSERT_TRUE(load(output)) << output.err;
    // With the project name cleared, the next load keeps what is in memory and does not read the
    // file.
    engine_->project.projectName.clear();
    ASSERT_TRUE(load(output));
    EXPECT_EQ(output.out, "Studbook already loaded..\n\n");
    EXPECT_EQ(realAnimals(), vek_test::kLeopardAnimals);
}

TEST_F(LoadStudbook, AFailedLoadLeavesNoStudbook)
{
    // Each case breaks one of the three project settings of the working SQLITE3 / SPARKS /
    // leopard.studbook combination. Where err is empty, find returns 0 and the check always
    // passes, so those cases test only the closing error message.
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
        {"SQLITE3", "SPARKS", "missing.studbook", "ERROR: cannot open studbook \"missing.studbook\" in folder \""},
    };
    for (const auto& c : cases) {
        // A good studbook is loaded at the start of every round, so each case shows that a failed
        // load also clears the studbook loaded before it.
        useProject("SQLITE3", "SPARKS", "leopard.studbook");
        vek_test::Captured output;
        ASSERT_TRUE(load(output)) << output.err;
        useProject(c.dbSystem, c.format, c.studbook);
        EXPECT_FALSE(load(output)) << c.dbSystem << " " << c.format << " " << c.studbook;
        EXPECT_TRUE(output.err.ends_with("ERROR: Error loading data\n\n")) << output.err;
        EXPECT_NE(output.err.find(c.err), std::string::npos) << output.err;
        // A missing "=> done" means the load stopped before its closing summary.
        EXPECT_EQ(output.out.find("=> done"), std::string::npos) << output.out;
        EXPECT_TRUE(vek::Animals.records.empty()) << c.dbSystem << " " << c.format << " " << c.studbook;
        EXPECT_TRUE(vek::MetaPop.levels.empty()) << c.dbSystem << " " << c.format << " " << c.studbook;
    }
}

TEST_F(LoadStudbook, AnSqlStudbookOpensWithoutAnimals)
{
    vek_test::Captured output;
    ASSERT_TRUE(load(output)) << output.err;
    // Verbose output is on, so any message the reader prints is captured and the empty err check
    // covers it.
    vek_test::VerboseGuard verbose(true);
    bool ok = false;
    output = vek_test::capture([&] {
        // The reader is called directly, outside the engine. The checks below show that the
        // animals loaded just before are gone afterwards.
        ok = vek::readSQLBook<jx_lib::SQLite3>("leopard.studbook", home_->file("vek/studbooks"), true, "");
    });
    EXPECT_TRUE(ok) << output.err;
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(vek::Book.name, "leopard.studbook");
    // 4294967295 is the largest uint32 value. Together with lastDate 0 it means no date range has
    // been seen yet.
    EXPECT_EQ(vek::Book.initDate, 4294967295U) << "no data days yet";
    EXPECT_EQ(vek::Book.lastDate, 0U);
    EXPECT_TRUE(vek::Animals.records.empty());
    EXPECT_TRUE(vek::MetaPop.levels.empty());

    output = vek_test::capture(
        [&] { ok = vek::readSQLBook<jx_lib::SQLite3>("none.studbook", home_->file("vek/studbooks"), true, ""); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(output.err, "ERROR: Cannot find database\n");
    // A missing database file must not be created empty by the attempt to open it.
    EXPECT_FALSE(std::filesystem::exists(home_->file("vek/studbooks/none.studbook"))) << "opening creates nothing";
}

// Lists a SQLite file's own tables, comma-joined in name order, from sqlite_master; the internal
// sqlite_ tables are left out. If any step fails it returns "cannot read: " plus the driver's
// error text, so a failing comparison shows the reason.
std::string tablesOf(const std::string& file)
{
    jx_lib::SQLite3 db;
    // The connection takes the folder as Host and the file name in useDatabase, so the path is
    // split here.
    db.Host = std::filesystem::path(file).parent_path().string();
    if (!db.useDatabase(std::filesystem::path(file).filename().string()) ||
        !db.query("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                  "AND name NOT LIKE 'sqlite_%' ORDER BY name);") ||
        !db.fetchRow())
        return "cannot read: " + db.ErrorText;
    const std::string tables = db.QueryFields.getData(0UL);
    (void)db.finalize();
    return tables;
}

TEST_F(LoadStudbook, CreatingAStudbookMakesItsTablesAndNamesItInTheProject)
{
    // A studbook is loaded first, so the test shows that creating a new one clears it from memory.
    loadQuietly();
    const std::string folder = home_->file("vek") + "/studbooks/";
    const std::string file = folder + "Tiger.sqlite";
    vek_test::VerboseGuard verbose(true);
    bool ok = false;
    vek_test::Captured output = vek_test::capture([&] { ok = engine_->doCreateStudbook("Tiger"); });
    EXPECT_TRUE(ok) << output.err;
    EXPECT_EQ(output.out, "Creating studbook Tiger in " + folder + "\nExecuting SQL file " + std::string(VEK_APP_DIR) +
                              "Resources/sql/studbook.sql\n");
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(tablesOf(file), "genetic,management,master,mastmult,metafile,moves,specials,studbook_site,transfer,udf");
    EXPECT_EQ(engine_->project.get("STUDBOOK").value, "Tiger.sqlite");
    EXPECT_EQ(engine_->project.get("STUDBOOK_PATH").value, folder);
    EXPECT_EQ(engine_->project.get("DB_SYSTEM").value, "SQLITE3");
    EXPECT_EQ(vek::Book.name, "Tiger.sqlite");
    // -1 is the id Book holds before any studbook data is read.
    EXPECT_EQ(vek::Book.id, -1);
    EXPECT_TRUE(vek::Animals.records.empty()) << "the loaded studbook is not the new one";
    EXPECT_TRUE(vek::MetaPop.levels.empty());

    // A second creation finds the tables and changes nothing.
    useProject("SQLITE3", "SPARKS", "leopard.studbook");
    // The project is pointed back at leopard.studbook first. The STUDBOOK check below then shows
    // the failed creation did not rename it to Tiger.sqlite.
    output = vek_test::capture([&] { ok = engine_->doCreateStudbook("Tiger"); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(output.err.ends_with("ERROR: cannot create studbook \"" + file + "\": table master already exists [#1]\n"))
        << output.err;
    EXPECT_TRUE(std::filesystem::exists(file)) << "a database that was there is kept";
    EXPECT_EQ(engine_->project.get("STUDBOOK").value, "leopard.studbook");
    // The created file is removed so it does not stay in the studbooks folder.
    std::filesystem::remove(file);
}

TEST_F(LoadStudbook, AStudbookThatCannotBeCreatedIsNotNamed)
{
    // The first three cases fail on the DB_SYSTEM setting and the last on a script folder without
    // studbook.sql. Every case must leave STUDBOOK unchanged and no Lion.sqlite on disk.
    const struct {
        const char* dbSystem;  // DB_SYSTEM of the program settings
        bool noScript;         // VEK_SQL_DIR names a folder without studbook.sql
        const char* err;
    } cases[] = {
        {"MYSQL", false, "ERROR: MySQL not supported\n"},
        {"POSTGRESQL", false, "ERROR: PostgreSQL not supported\n"},
        {"ORACLE", false, "ERROR: Database system not recognized\n"},
        {"SQLITE3", true, "studbook.sql\": No such file or directory\n"},
    };
    TempDir noScripts;
    for (const auto& c : cases) {
        (void)engine_->config.set("DB_SYSTEM", c.dbSystem);
        if (c.noScript)
            setenv("VEK_SQL_DIR", noScripts.path().c_str(), 1);
        vek_test::VerboseGuard verbose(true);
        bool ok = true;
        const vek_test::Captured output = vek_test::capture([&] { ok = engine_->doCreateStudbook("Lion"); });
        // VEK_SQL_DIR is unset right after the call, so later cases and tests find the scripts in
        // their usual place.
        unsetenv("VEK_SQL_DIR");
        EXPECT_FALSE(ok) << c.dbSystem;
        EXPECT_NE(output.err.find(c.err), std::string::npos) << output.err;
        EXPECT_EQ(engine_->project.get("STUDBOOK").value, "leopard.studbook") << c.dbSystem;
        EXPECT_FALSE(std::filesystem::exists(home_->file("vek/studbooks/Lion.sqlite"))) << c.dbSystem;
    }
    // Setting DB_SYSTEM marks the program settings modified; the flag is cleared to match the
    // state the fixture set up.
    engine_->config.modified = false;
}

TEST_F(LoadStudbook, ImportingWritesTheLowerCasedDatabaseAndNeverReplacesOne)
{
    TempDir sparks;
    // The SPARKS data is copied under the name Tiger, so the import must write the lower-cased
    // tiger.studbook.
    std::filesystem::copy(std::filesystem::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", sparks.file("Tiger"),
                          std::filesystem::copy_options::recursive);
    const std::string tiger = home_->file("vek/studbooks/tiger.studbook");
    vek_test::VerboseGuard quiet(false);
    bool ok = false;
    vek_test::Captured output = vek_test::capture([&] { ok = engine_->doImportSPARKS("Tiger", sparks.path(), false); });
    EXPECT_TRUE(ok) << output.err;
    EXPECT_TRUE(std::filesystem::exists(tiger));
    EXPECT_EQ(tablesOf(tiger).find("transfer") != std::string::npos, true) << tablesOf(tiger);

    // Without overwrite a second import is refused; with overwrite it replaces the database.
    output = vek_test::capture([&] { ok = engine_->doImportSPARKS("Tiger", sparks.path(), false); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(output.err, "ERROR: Database " + tiger + " already exists.\n");
    output = vek_test::capture([&] { ok = engine_->doImportSPARKS("Tiger", sparks.path(), true); });
    EXPECT_TRUE(ok) << "overwrite replaces it: " << output.err;
    std::filesystem::remove(tiger);

    // Each name reaches outside the folder, holds a separator or a control character, or is empty.
    // The expected text branches on *name, so only the empty name gets "no studbook name".
    for (const char* name : {"../Tiger", "a/b", "..", "a\\b", "Ti\x01ger", ""}) {
        output = vek_test::capture([&] { ok = engine_->doImportSPARKS(name, sparks.path(), false); });
        EXPECT_FALSE(ok) << name;
        EXPECT_EQ(output.err, std::string("ERROR: cannot import SPARKS studbook \"") + name + "\": " +
                                  (*name ? "a studbook name is one folder name (no \"/\" or \"\\\", not \".\" or "
                                           "\"..\", no control character)\n"
                                         : "no studbook name\n"));
    }
    // Nothing may appear one folder up, as "../Tiger" would give, or as a nameless ".studbook", as
    // the empty name would give.
    EXPECT_FALSE(std::filesystem::exists(home_->file("vek/Tiger.studbook")));
    EXPECT_FALSE(std::filesystem::exists(home_->file("vek/studbooks/.studbook")));
}

TEST_F(LoadStudbook, SettingASiteLeavesTheLoadedStudbookAndTheNextLoadShowsIt)
{
    // The work is done on a copy so the site update does not change the shared leopard.studbook.
    TempDir copy;
    std::filesystem::copy(home_->file("vek/studbooks/leopard.studbook"), copy.file("leopard.studbook"));
    (void)engine_->project.set("STUDBOOK_PATH", copy.path().string());
    loadQuietly();
    // Returns the first deme member with that name at any level, or (-999, -999) when none
    // matches.
    const auto site = [](const std::string& name) {
        for (const vek::deme_level& level : vek::MetaPop.levels)
            for (const vek::deme_member& member : level.members)
                if (member.name == name)
                    return member.point;
        return vek::gis_point {-999.0, -999.0};
    };
    const vek::gis_point before = site("PRIVCOLL");
    ASSERT_NE(before.latitude, -999.0) << "PRIVCOLL is a site of the studbook";
    const std::size_t animals = vek::Animals.records.size();

    vek_test::VerboseGuard verbose(true);
    bool ok = false;
    // 4.5 and 50.25 are exact in both float and double, so the later exact comparisons with
    // doubles hold. The first value ends up as longitude and the second as latitude.
    vek_test::Captured output = vek_test::capture([&] { ok = engine_->doUpdateSpatial("PRIVCOLL", 4.5F, 50.25F); });
    EXPECT_TRUE(ok) << output.err;
    EXPECT_EQ(output.out, "[Update spatial data of studbook location]\n");
    EXPECT_EQ(output.err, "");
    // The update leaves the loaded records as they were; the new coordinates are seen only after
    // the reload below.
    EXPECT_EQ(vek::Animals.records.size(), animals) << "the loaded studbook stays";
    EXPECT_EQ(vek::Book.name, "leopard.studbook");
    EXPECT_FALSE(vek::MetaPop.levels.empty());

    loadQuietly();
    EXPECT_EQ(site("PRIVCOLL").longitude, 4.5);
    EXPECT_EQ(site("PRIVCOLL").latitude, 50.25);

    output = vek_test::capture([&] { ok = engine_->doUpdateSpatial("", 1.5F, 1.5F); });
    EXPECT_FALSE(ok);
    // An empty site name fails without printing anything.
    EXPECT_EQ(output.out + output.err, "") << "an empty site changes nothing";
    output = vek_test::capture([&] { ok = engine_->doUpdateSpatial("NOWHERE", 1.5F, 1.5F); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(output.err, "ERROR: no site NOWHERE\n");
}

} // namespace
