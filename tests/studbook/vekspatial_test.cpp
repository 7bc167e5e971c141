// The studbook database holder and the site coordinate update on a real
// studbook database: exact doubles, a mnemonic that names no site, one that
// holds a quote, and a loaded studbook that neither of them disturbs.
#include "studbook/vekspatial.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "sparks_fixture.h"
#include "support/console_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace sparks_test;

class SpatialTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The doubled quote in SQL stores the mnemonic O'HARE, with one quote, as a third site.
        ASSERT_TRUE(makeStudbook(dir.path().string(), file, kZoo + R"(
INSERT INTO studbook_site VALUES ('100101002', 'O''HARE', 1, 2);
)"));
    }

    // The stored coordinates of a site, as SQLite holds them.
    void coordinates(const std::string& mnemonic, double& longitude, double& latitude, std::string& type)
    {
        // Opens its own connection to read back what updateSpatial wrote, without going through
        // the loader.
        jx_lib::SQLite3 db;
        db.Host = dir.path().string();
        ASSERT_TRUE(db.useDatabase(file));
        // The mnemonic is bound as a parameter, so a quote in it is matched as a plain character.
        // typeof reports SQLite's storage class for the longitude.
        ASSERT_TRUE(db.prepare("SELECT longitude, latitude, typeof(longitude) FROM studbook_site WHERE mnemonic = ?1"));
        ASSERT_TRUE(db.bind(1, mnemonic));
        ASSERT_TRUE(db.query());
        ASSERT_TRUE(db.fetchRow()) << mnemonic;
        // The fields come back as text and are parsed with stod. A failed row fetch stops the
        // helper through ASSERT before this point.
        longitude = std::stod(db.QueryFields.getData(0UL));
        latitude = std::stod(db.QueryFields.getData(1UL));
        type = db.QueryFields.getData(2UL);
        EXPECT_TRUE(db.finalize());
    }

    vek_test::TempDir dir;
    const std::string file = "zoo.studbook";
};

TEST_F(SpatialTest, WritesExactDoubles)
{
    // Verbose mode must be on for the progress line to be printed.
    vek_test::VerboseGuard verbose(true);
    bool ok = false;
    const vek_test::Captured got = vek_test::capture(
        [&] { ok = vek::updateSpatial(dir.path().string(), file, "LONDON", 123.456789012345, -45.000001); });
    ASSERT_TRUE(ok) << got.err;
    EXPECT_EQ(got.out, "[Update spatial data of studbook location]\n");
    EXPECT_EQ(got.err, "");
    double longitude = 0, latitude = 0;
    std::string type;
    coordinates("LONDON", longitude, latitude, type);
    // The value must be stored with the REAL class, not as text, and it must compare equal to the
    // double passed in, down to the last digit given.
    EXPECT_EQ(type, "real");
    EXPECT_EQ(longitude, 123.456789012345);
    EXPECT_EQ(latitude, -45.000001);
    // The other site is untouched.
    coordinates("BRONX", longitude, latitude, type);
    EXPECT_EQ(longitude, -73.876);
}

TEST_F(SpatialTest, QuoteInMnemonicIsJustAName)
{
    // The quote is part of the name, so the O'HARE row is the one updated and LONDON keeps its
    // coordinates.
    ASSERT_TRUE(vek::updateSpatial(dir.path().string(), file, "O'HARE", 4.5, 52));
    double longitude = 0, latitude = 0;
    std::string type;
    coordinates("O'HARE", longitude, latitude, type);
    EXPECT_EQ(longitude, 4.5);
    EXPECT_EQ(latitude, 52);
    coordinates("LONDON", longitude, latitude, type);
    EXPECT_EQ(longitude, -0.1275);
}

TEST_F(SpatialTest, Refusals)
{
    const std::string folder = dir.path().string();
    // This database holds only a master table, so the update fails inside SQLite, and that error
    // text is passed on.
    ASSERT_TRUE(makeStudbook(folder, "bare.studbook", "CREATE TABLE master (stud_id TEXT);"));
    const struct {
        std::string label, file, mnemonic, error;
    } cases[] = {
        {"unknown site", file, "PARIS", "ERROR: no site PARIS\n"},
        {"blanks are part of the name", file, " LONDON", "ERROR: no site  LONDON\n"},
        {"missing file", "absent.studbook", "LONDON", "ERROR: Cannot find database\n"},
        {"no site table", "bare.studbook", "LONDON", "ERROR: no such table: studbook_site [#1]\n"},
    };
    for (const auto& c : cases) {
        vek_test::VerboseGuard verbose(true);
        bool ok = true;
        const vek_test::Captured got =
            vek_test::capture([&] { ok = vek::updateSpatial(folder, c.file, c.mnemonic, 1, 2); });
        EXPECT_FALSE(ok) << c.label;
        EXPECT_EQ(got.err, c.error) << c.label;
    }
    // Trying to open a missing studbook does not create the file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "absent.studbook"));
    // An empty mnemonic is refused before anything is said or opened.
    vek_test::expectRefusal([&] { return vek::updateSpatial(folder, "absent.studbook", "", 1, 2); }, "");

    double longitude = 0, latitude = 0;
    std::string type;
    // None of the refused updates changed LONDON.
    coordinates("LONDON", longitude, latitude, type);
    EXPECT_EQ(longitude, -0.1275);
}

TEST_F(SpatialTest, LoadedStudbookStaysIntact)
{
    ASSERT_TRUE(load(dir.path().string(), file));
    // A copy of the Book, taken before the update, for comparison afterwards.
    const vek::Studbook book = vek::Book;
    const std::size_t demes = vek::MetaPop.getNumberOfMembers("SUBREGION");
    const std::size_t animals = vek::Animals.records.size();
    const std::int64_t london = vek::MetaPop.getMemberID("SUBREGION", "LONDON");

    ASSERT_TRUE(vek::updateSpatial(dir.path().string(), file, "LONDON", 10, 20));
    {
        // A default holder is made and dropped in its own scope. Its defaults, a master load that
        // finds 0 records and a metapopulation build must not disturb the loaded studbook.
        vek::SQLBook<jx_lib::SQLite3> holder;
        EXPECT_EQ(holder.database.User, "vek");
        EXPECT_EQ(holder.sqlPath, "/usr/local/share/vek/sql/");
        EXPECT_EQ(holder.loadMasterData(), 0U);
        EXPECT_TRUE(holder.createMetaPopulation());
    }
    EXPECT_EQ(vek::Book.name, book.name);
    EXPECT_EQ(vek::Book.initDate, book.initDate);
    EXPECT_EQ(vek::Book.lastDate, book.lastDate);
    EXPECT_EQ(vek::Book.dbSystem, book.dbSystem);
    EXPECT_EQ(vek::MetaPop.getNumberOfMembers("SUBREGION"), demes);
    EXPECT_EQ(vek::Animals.records.size(), animals);
    // The new coordinates take effect at the next load.
    EXPECT_EQ(vek::MetaPop.getMemberGIS(london).longitude, -0.1275);
    ASSERT_TRUE(load(dir.path().string(), file));
    EXPECT_EQ(vek::MetaPop.getMemberGIS(london).longitude, 10);
    EXPECT_EQ(vek::MetaPop.getMemberGIS(london).latitude, 20);
}

TEST(ResetStudbook, EmptiesWhatALoadFills)
{
    vek::Animals.project = "lions";
    ASSERT_TRUE(vek::Animals.initialize(10));
    vek::MetaPop.addLevel("REGION");
    vek::Subspecies.taxa.insert("leo");
    vek::user_field_list.push_back({"colour", jx_lib::FIELD_TEXT});
    vek::View.taxa = {"leo"};
    vek::Book.name = "lions.studbook";
    vek::Book.initDate = 5;
    vek::Book.lastDate = 6;

    // The reset empties everything a load fills and sets the data days to the empty range, with
    // the first day above the last. The project and the studbook name are kept, and the database
    // system is set from the argument.
    vek::resetStudbook("SQLITE3");
    EXPECT_TRUE(vek::Animals.records.empty());
    EXPECT_EQ(vek::Animals.project, "lions");
    EXPECT_TRUE(vek::MetaPop.levels.empty());
    EXPECT_EQ(vek::Subspecies.taxa, (std::set<std::string>{"generic"}));
    EXPECT_TRUE(vek::user_field_list.empty());
    EXPECT_TRUE(vek::View.taxa.empty());
    EXPECT_EQ(vek::Book.initDate, 4294967295U);
    EXPECT_EQ(vek::Book.lastDate, 0U);
    EXPECT_EQ(vek::Book.dbSystem, "SQLITE3");
    EXPECT_EQ(vek::Book.name, "lions.studbook");
    // Clears the project so that it does not leak into later tests.
    vek::Animals.project.clear();
}

} // namespace
