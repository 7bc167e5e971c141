// Saving genetic results into a real studbook database: a row per animal
// that is not a pseudo individual, NULL for values never computed, the same
// rows after a second run, and nothing written when the table or the
// database is missing.
#include "genetics_test_support.h"

#include "db/sqlite3.h"
#include "genetics/additive_matrix.h"
#include "genetics/generation.h"
#include "genetics/save_genetics.h"

#include <filesystem>

namespace {

using namespace genetics_test;

const char* const kStudbook = R"(
    1 WILD WILD M 1990-01-01
    2 WILD WILD F 1990-01-01
    3 1 2 M 1995-01-01
    4 1 2 F 1995-01-01
    5 3 4 F 2000-01-01
    6 WILD 4 M 2000-01-01)";

// A database "book" in the folder, with table genetic when asked.
void createDatabase(const vek_test::TempDir& dir, bool withTable)
{
    jx_lib::SQLite3 db;
    db.Host = dir.path().string();
    ASSERT_TRUE(db.createDatabase("book"));
    if (withTable) {
        VerboseGuard quiet(false);
        ASSERT_TRUE(db.importSqlFile(VEK_SOURCE_DIR "/resources/sql/sparks/sparks_genetic.sql"));
    }
}

// The rows of table genetic: "id sire dam cites genetic maternal avg f", a
// NULL shown as "NULL".
std::string rows(const vek_test::TempDir& dir)
{
    jx_lib::SQLite3 db;
    db.Host = dir.path().string();
    EXPECT_TRUE(db.useDatabase("book"));
    std::string out;
    EXPECT_TRUE(db.query("SELECT stud_id, sire_id, dam_id, ifnull(g_cites, 'NULL'), ifnull(g_genetic, 'NULL'),"
                         " ifnull(g_maternal, 'NULL'), ifnull(g_avg, 'NULL'), ifnull(f, 'NULL')"
                         " FROM genetic ORDER BY stud_id"));
    while (db.fetchRow()) {
        for (int c = 0; c < 8; ++c)
            out += db.QueryFields.getData(static_cast<unsigned long>(c)) + (c < 7 ? " " : "\n");
    }
    return out;
}

bool save(const vek_test::TempDir& dir)
{
    VerboseGuard quiet(false);
    return vek::saveGenetics(dir.path().string(), "book");
}

TEST_F(GeneticsTest, SavedRowsPerAnimalWithNullsForValuesNeverComputed)
{
    vek_test::TempDir dir;
    createDatabase(dir, true);
    loadAnimals(kStudbook);
    ASSERT_TRUE(save(dir));
    EXPECT_EQ(vek::Book.name, "book");
    EXPECT_EQ(rows(dir), "1 WILD WILD NULL NULL NULL NULL NULL\n"
                         "2 WILD WILD NULL NULL NULL NULL NULL\n"
                         "3 1 2 NULL NULL NULL NULL NULL\n"
                         "4 1 2 NULL NULL NULL NULL NULL\n"
                         "5 3 4 NULL NULL NULL NULL NULL\n"
                         "6 P4 4 NULL NULL NULL NULL NULL\n");  // no row for P4, WILD, UNK...

    {
        VerboseGuard quiet(false);
        (void)capture([] {
            ASSERT_TRUE(vek::computeGeneration());
            vek::InbreedingMatrix matrix;
            ASSERT_TRUE(matrix.initialize() && matrix.createList() && matrix.computeMatrix());
        });
    }
    ASSERT_TRUE(save(dir));
    ASSERT_TRUE(save(dir));  // a second run replaces the rows
    EXPECT_EQ(rows(dir), "1 WILD WILD 0.0 0.0 0.0 0.0 0.0\n"
                         "2 WILD WILD 0.0 0.0 0.0 0.0 0.0\n"
                         "3 1 2 1.0 1.0 1.0 1.0 0.0\n"
                         "4 1 2 1.0 1.0 1.0 1.0 0.0\n"
                         "5 3 4 2.0 2.0 2.0 2.0 0.25\n"
                         "6 P4 4 1.0 2.0 2.0 1.5 0.0\n");
}

TEST_F(GeneticsTest, SavingWithoutTableOrDatabaseWritesNothing)
{
    vek_test::TempDir dir;
    createDatabase(dir, false);
    loadAnimals(kStudbook);
    VerboseGuard verbose(true);
    Captured got = capture([&] { EXPECT_FALSE(vek::saveGenetics(dir.path().string(), "book")); });
    EXPECT_NE(got.err.find("no such table: genetic"), std::string::npos) << got.err;
    got = capture([&] { EXPECT_FALSE(vek::saveGenetics(dir.path().string(), "missing")); });
    EXPECT_NE(got.err.find("ERROR: "), std::string::npos) << got.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST_F(GeneticsTest, SavingAnEmptyListWritesNoRowAndSucceeds)
{
    vek_test::TempDir dir;
    createDatabase(dir, true);
    EXPECT_TRUE(save(dir));
    EXPECT_EQ(rows(dir), "");
}

} // namespace
