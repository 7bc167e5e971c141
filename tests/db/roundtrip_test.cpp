// The whole road of a studbook table: a dBase file with awkward values is
// converted into a table script as the studbook import does it, run into a
// new SQLite database through the script runner inside one transaction, and
// read back through a built query and the result row. Every value must
// arrive as the dBase file held it (text right-trimmed, dates as
// YYYY-MM-DD, logicals as 1 or 0, blanks as NULL, bytes from 128 up as
// blanks), and deleted records must not arrive at all.
#include "db/sql_query.h"
#include "db/sqlite3.h"

#include "db_test_support.h"
#include "support/dbf_writer.h"
#include "support/test_home.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>

using namespace jx_lib;
using db_test::VerboseGuard;
using vek_test::capture;
using vek_test::TempDir;

namespace {

struct Animal {
    const char* label;
    std::vector<std::string> dbase;  // raw field bytes, in column order
    bool deleted;
    const char* stored;              // the row read back, columns joined by '|', NULL as empty
};

// Columns: ID C6, NAME C24, ORDER N4 (a reserved word), BORN D8, WILD L1,
// WEIGHT N8.2, RATE F10.3, NOTE C30.
const std::vector<dbf_test::Column> columns = {
    {"ID", 'C', 6},  {"NAME", 'C', 24},        {"ORDER", 'N', 4},      {"BORN", 'D', 8},
    {"WILD", 'L', 1}, {"WEIGHT", 'N', 8, 2},   {"RATE", 'F', 10, 3},   {"NOTE", 'C', 30},
};

const Animal animals[] = {
    {"apostrophes", {"A1", "O'Neil's 'pet'", "1", "20010517", "T", "12.50", "-1.5", "it's"}, false,
     "A1|O'Neil's 'pet'|1|2001-05-17|1|12.5|-1.5|it's"},
    {"script syntax inside text", {"A2", "x; # y -- z /* w", "2", "19991231", "F", "0.75", "3", "end;"}, false,
     "A2|x; # y -- z /* w|2|1999-12-31|0|0.75|3.0|end;"},
    {"deleted record", {"A3", "Gone", "3", "20000101", "T", "1.00", "1", ""}, true, nullptr},
    {"blanks everywhere (a logical is never NULL)", {"A4", "", "", "", " ", "", "", ""}, false,
     "A4||||0|||"},
    {"leading blanks kept, trailing dropped", {"A5", "  two  ", "5", "19700101", "?", "-0.05", "1.5E+3", "   "},
     false, "A5|  two|5|1970-01-01|0|-0.05|1500.0|"},
    {"quote characters", {"A6", "say \"hi\" `now`", "6", "20200229", "Y", "100.00", "0.001", "``"}, false,
     "A6|say \"hi\" `now`|6|2020-02-29|1|100|0.001|``"},
    {"text bytes from 128 up decoded by DOS code page 437, control bytes read as blanks",
     {"A7", std::string("Ren\xE9") + "e\tx", "7", "20111111", "t", "7.25", "-0", std::string("\x01z")}, false,
     "A7|Ren\u0398e x|7|2011-11-11|1|7.25|0.0| z"},
    {"numeric overflow marks", {"A8", "Big", "****", "20010101", "F", "********", "**********", "x"}, false,
     "A8|Big||2001-01-01|0|||x"},
};

// Writes ANIMALS.DBF, converts it as the studbook import does (untrimmed,
// reserved names quoted, every record, key column pk_id) and returns the
// script path.
std::string convertTable(const TempDir& dir)
{
    dbf_test::Table table;
    table.columns = columns;
    for (const auto& a : animals)
        table.rows.push_back({a.dbase, a.deleted});
    table.write(dir.file("ANIMALS.DBF"));
    const std::string path = db_test::convertLikeTheImport(dir, "ANIMALS");
    EXPECT_EQ(path, dir.file("ANIMALS.sql"));
    return path;
}

// Every row of the table through the query layer, in key order.
std::vector<std::string> readBack(SQLite3& db)
{
    SqlQuery query;
    for (const char* column : {"id", "name", "`order`", "born", "wild", "weight", "rate", "note"})
        query.setFields(column);
    query.setTables("animals");
    query.setOrder("pk_id");
    return db_test::rowsOf(db, query.selectQuery());
}

std::vector<std::string> expectedRows()
{
    std::vector<std::string> rows;
    for (const auto& a : animals)
        if (!a.deleted)
            rows.push_back(a.stored);
    return rows;
}

TEST(RoundTrip, AwkwardValuesSurviveDBaseToSQLiteAndBack)
{
    VerboseGuard verbose(false);
    TempDir dir;
    const std::string script = convertTable(dir);
    SQLite3 db;
    db.Host = dir.path().string();
    ASSERT_TRUE(db.openDatabase("book.db", true, "UTF-8"));
    db.beginTransaction();
    bool imported = false;
    auto out = capture([&] { imported = db.importSqlFile(script); });
    db.endTransaction();
    ASSERT_TRUE(imported) << db.ErrorText;
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(db.getRecords("animals"), 7);

    const std::vector<std::string> rows = readBack(db);
    const std::vector<std::string> expected = expectedRows();
    ASSERT_EQ(rows.size(), expected.size());
    std::size_t row = 0;
    for (const auto& a : animals) {
        if (a.deleted)
            continue;
        EXPECT_EQ(rows[row], expected[row]) << a.label;
        ++row;
    }
}

// Running the script again replaces the table instead of adding to it, and
// the key numbers the kept records from 1 without gaps.
TEST(RoundTrip, ASecondImportReplacesTheTable)
{
    VerboseGuard verbose(false);
    TempDir dir;
    const std::string script = convertTable(dir);
    SQLite3 db;
    db.Host = dir.path().string();
    ASSERT_TRUE(db.createDatabase("book.db"));
    for (int run = 0; run < 2; ++run) {
        db.beginTransaction();
        ASSERT_TRUE(db.importSqlFile(script)) << db.ErrorText;
        db.endTransaction();
    }
    EXPECT_EQ(readBack(db), expectedRows());
    ASSERT_TRUE(db.query("SELECT min(pk_id) AS low, max(pk_id) AS high FROM animals"));
    ASSERT_TRUE(db.fetchRow());
    EXPECT_EQ(db.QueryFields.getData("low"), "1");
    EXPECT_EQ(db.QueryFields.getData("high"), "7");
}

// Field names that hold the script's own syntax, or a keyword SQLite
// refuses bare: every row of the table arrives, whatever the name.
TEST(RoundTrip, AwkwardFieldNamesKeepEveryRow)
{
    const char* names[] = {"alozeo'pa", "A#ED", "A;B", "NOTHING", "B\"C", "`X`", "[Y]", "--Z", "/*W", "A#'B;"};
    const std::vector<std::string> expected = {"1|1|a", "2|2|b;'#", "3|3|"};
    VerboseGuard verbose(false);
    for (const char* name : names) {
        TempDir dir;
        dbf_test::Table table;
        table.columns = {{"ID", 'C', 4}, {name, 'C', 6}};
        table.rows = {{{"1", "a"}}, {{"2", "b;'#"}}, {{"3", ""}}};
        table.write(dir.file("ODD.DBF"));
        const std::string script = db_test::convertLikeTheImport(dir, "ODD");
        ASSERT_FALSE(script.empty()) << name;
        SQLite3 db;
        db.Host = dir.path().string();
        ASSERT_TRUE(db.createDatabase("book.db"));
        db.beginTransaction();
        bool imported = false;
        auto out = capture([&] { imported = db.importSqlFile(script); });
        db.endTransaction();
        EXPECT_TRUE(imported) << name << ": " << db.ErrorText;
        EXPECT_EQ(out.err, "") << name;
        EXPECT_EQ(db.getRecords("odd"), 3) << name;
        EXPECT_EQ(db_test::rowsOf(db, "SELECT * FROM odd ORDER BY pk_id"), expected) << name;
    }
}

} // namespace
