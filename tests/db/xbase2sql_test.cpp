// dBase-to-SQL conversion: the exact bytes of table scripts, awkward values
// as the studbook import converts them (untrimmed, reserved names quoted, a
// key column), failures, and a run of the script through SQLite itself to
// show that every statement parses and every value arrives.
#include "db/xbase2sql.h"

#include "db/sqlkeyword.h"
#include "db_test_support.h"
#include "support/console_checks.h"
#include "support/dbf_writer.h"
#include "support/test_home.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace jx_lib;
using db_test::convertLikeTheImport;
using db_test::VerboseGuard;
using vek_test::capture;
using vek_test::readFile;

namespace {

// NAME C20, BORN D8; Ann born 17 May 2001.
dbf_test::Table people()
{
    // The single row gives the expected INSERT one value per field, with the date 20010517 written
    // back as '2001-05-17'.
    dbf_test::Table t;
    t.columns = {{"NAME", 'C', 20}, {"BORN", 'D', 8}};
    t.rows = {{{"Ann", "20010517"}}};
    return t;
}

// Every value of the awkward kinds, and a deleted record between them.
dbf_test::Table master()
{
    dbf_test::Table t;
    // ORDER is an SQL reserved word, so the expected script quotes it. WEIGHT has two decimals yet
    // comes out as an integer column, and RATE (F) comes out as float.
    t.columns = {{"STUD_ID", 'C', 6}, {"NAME", 'C', 12}, {"ORDER", 'N', 3}, {"BDATE", 'D', 8},
                 {"ALIVE", 'L', 1},   {"WEIGHT", 'N', 7, 2}, {"RATE", 'F', 8, 3}, {"NOTES", 'M', 10}};
    // The second record carries the deletion flag, so no INSERT appears for stud_id 2. The third
    // holds empty values, which come out as NULL. In the expected script '?' and 'F' both give 0
    // and 'T' gives 1. The fourth keeps its two leading blanks because the import does not trim.
    t.rows = {
        {{"1", "O'Neil", "1", "20010517", "T", "12.50", "-1.5", "3"}},
        {{"2", "Gone", "2", "20000101", "T", "1.00", "1", ""}, true},
        {{"3", "", "", "", "?", "*****", "", ""}},
        {{"4", std::string("  Ren\xE9") + "e", "999", "19991231", "F", "-0.75", "1.5E+3", ""}},
    };
    return t;
}

// Runs the script in a fresh in-memory database and lists the query's rows,
// columns joined by '|' and NULL shown as "NULL".
std::vector<std::string> runScript(const std::string& script, const std::string& query)
{
    // Every check is an EXPECT, so a failing step is reported and the function carries on,
    // returning whatever rows it could read.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs the whole script, statement after statement, in one call. Its message, if
    // any, is added to the failure and then freed.
    EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    // A length of -1 makes SQLite read the query up to its terminating NUL; on failure st stays
    // null.
    EXPECT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // The null check ends the loop at once when preparing failed.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // SQLite returns a null pointer for a NULL column and its own text for numbers, so a
            // stored 12.50 reads back as 12.5 and 1.5E+3 as 1500.0.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // Only the columns after the first get a '|' in front, giving rows such as 1|O'Neil|1.
            row += (i ? "|" : "") + std::string(text ? text : "NULL");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

} // namespace

TEST(xBase2Sql, ScriptOfASmallTable)
{
    vek_test::TempDir dir;
    people().write(dir.file("people.dbf"));
    // The constructor takes the table name, which also names the file people.dbf looked up in
    // DatabaseName and the script people.sql written beside it.
    xBase2Sql converter("people");
    converter.DatabaseName = dir.path().string();
    converter.WriteRecords = true;
    // A PrimaryKey adds an INTEGER AUTOINCREMENT column in front of the fields and is left out of
    // the INSERT column list, so SQLite numbers the rows itself.
    converter.PrimaryKey = "id";
    std::string path;
    auto out = capture([&] { path = converter.convert(); });
    EXPECT_EQ(path, dir.file("people.sql"));
    // Field names come out lower case, C20 as char(20) and D8 as date. The last column line has no
    // comma, and each INSERT names its columns.
    EXPECT_EQ(readFile(path), "DROP TABLE IF EXISTS people;\n"
                              "CREATE TABLE IF NOT EXISTS people (\n"
                              "id INTEGER  PRIMARY KEY AUTOINCREMENT,\n"
                              "name char(20),\n"
                              "born date\n"
                              ");\n"
                              "INSERT INTO people(name,born) \n"
                              " VALUES ('Ann','2001-05-17');\n");
    // Only the line naming the opened table goes to standard output.
    EXPECT_EQ(out.out, "Table: " + dir.file("people.dbf") + "\n");
    // convert closes the table when it is done.
    EXPECT_FALSE(converter.is_open());
    EXPECT_EQ(converter.Fields.size(), 2u);  // the field list survives
}

TEST(xBase2Sql, AwkwardValuesAsTheImportConvertsThem)
{
    vek_test::TempDir dir;
    master().write(dir.file("MASTER.DBF"));
    // The file name is upper case, but the table in the SQL is lower case, while the script keeps
    // the file's spelling, MASTER.sql.
    const std::string path = convertLikeTheImport(dir, "MASTER");
    EXPECT_EQ(path, dir.file("MASTER.sql"));
    const std::string script = readFile(path);
    // Quotes in text are doubled (O''Neil) and empty values become NULL. Numbers and the logical 1
    // or 0 stand unquoted, and the memo value keeps the blanks that pad it to ten characters.
    EXPECT_EQ(script, "DROP TABLE IF EXISTS master;\n"
                      "CREATE TABLE IF NOT EXISTS master (\n"
                      "pk_id INTEGER  PRIMARY KEY AUTOINCREMENT,\n"
                      "stud_id char(6),\n"
                      "name char(12),\n"
                      "\"order\" integer,\n"
                      "bdate date,\n"
                      "alive boolean,\n"
                      "weight integer,\n"
                      "rate float,\n"
                      "notes memo\n"
                      ");\n"
                      "INSERT INTO master(stud_id,name,\"order\",bdate,alive,weight,rate,notes) \n"
                      " VALUES ('1','O''Neil',1,'2001-05-17',1,12.50,-1.5,         3);\n"
                      "INSERT INTO master(stud_id,name,\"order\",bdate,alive,weight,rate,notes) \n"
                      " VALUES ('3',NULL,NULL,NULL,0,NULL,NULL,NULL);\n"
                      "INSERT INTO master(stud_id,name,\"order\",bdate,alive,weight,rate,notes) \n"
                      " VALUES ('4','  Ren\u0398e',999,'1999-12-31',0,-0.75,1.5E+3,NULL);\n");

    // SQLite runs every statement and stores the values unchanged.
    EXPECT_EQ(runScript(script, "SELECT pk_id,stud_id,name,\"order\",bdate,alive,weight,rate,notes FROM master"),
              (std::vector<std::string>{
                  "1|1|O'Neil|1|2001-05-17|1|12.5|-1.5|3",
                  "2|3|NULL|NULL|NULL|0|NULL|NULL|NULL",
                  "3|4|  Ren\u0398e|999|1999-12-31|0|-0.75|1500.0|NULL",
              }));
}

TEST(xBase2Sql, ScriptsWithoutRecords)
{
    // The first case turns records off on a table with a row, and the other two write records from
    // a table with none. All three scripts end after CREATE, and the key case shows the key column
    // is still declared.
    struct { const char* label; bool writeRecords; bool rows; std::string key; std::string expected; } cases[] = {
        {"records off", false, true, "",
         "DROP TABLE IF EXISTS t;\nCREATE TABLE IF NOT EXISTS t (\na char(3),\nb integer\n);\n"},
        {"empty table", true, false, "",
         "DROP TABLE IF EXISTS t;\nCREATE TABLE IF NOT EXISTS t (\na char(3),\nb integer\n);\n"},
        {"empty table with key", true, false, "k",
         "DROP TABLE IF EXISTS t;\nCREATE TABLE IF NOT EXISTS t (\nk INTEGER  PRIMARY KEY AUTOINCREMENT,\n"
         "a char(3),\nb integer\n);\n"},
    };
    for (const auto& c : cases) {
        vek_test::TempDir dir;
        dbf_test::Table t;
        t.columns = {{"A", 'C', 3}, {"B", 'N', 2}};
        // Only the first case gets a row; the others write a header with no records.
        if (c.rows)
            t.rows = {{{"x", "1"}}};
        t.write(dir.file("t.dbf"));
        xBase2Sql converter("t");
        converter.DatabaseName = dir.path().string();
        converter.WriteRecords = c.writeRecords;
        // An empty PrimaryKey declares no key column, as the first two expected scripts show.
        converter.PrimaryKey = c.key;
        std::string path;
        capture([&] { path = converter.convert(); });
        EXPECT_EQ(readFile(path), c.expected) << c.label;
    }
}

TEST(xBase2Sql, OneFieldAndDeletedRecords)
{
    vek_test::TempDir dir;
    dbf_test::Table t;
    t.columns = {{"ID", 'N', 4}};
    // The middle record is flagged deleted.
    t.rows = {{{"1"}}, {{"2"}, true}, {{"3"}}};
    t.write(dir.file("ids.dbf"));
    xBase2Sql converter("ids");
    converter.DatabaseName = dir.path().string();
    converter.WriteRecords = true;
    std::string path;
    capture([&] { path = converter.convert(); });
    // One field gives a column list without commas. The deleted record 2 has no INSERT, and the N4
    // values stand unquoted.
    EXPECT_EQ(readFile(path), "DROP TABLE IF EXISTS ids;\n"
                              "CREATE TABLE IF NOT EXISTS ids (\n"
                              "id integer\n"
                              ");\n"
                              "INSERT INTO ids(id) \n VALUES (1);\n"
                              "INSERT INTO ids(id) \n VALUES (3);\n");
}

TEST(xBase2Sql, ASecondConvertRewritesTheScript)
{
    vek_test::TempDir dir;
    people().write(dir.file("people.dbf"));
    xBase2Sql converter("people");
    converter.DatabaseName = dir.path().string();
    converter.WriteRecords = true;
    std::string first, second;
    capture([&] { first = converter.convert(); });
    const std::string script = readFile(first);
    // The script is overwritten, so the checks below show that the second convert rewrites it
    // rather than keeping what is there.
    vek_test::writeFile(first, "stale");
    // The same converter is used again after the first convert has closed its table.
    capture([&] { second = converter.convert(); });
    EXPECT_EQ(second, first);
    // The rewritten script is byte for byte the first one, so nothing of the stale file remains.
    EXPECT_EQ(readFile(second), script);
}

TEST(xBase2Sql, StatementPieces)
{
    vek_test::TempDir dir;
    dbf_test::Table t;
    t.columns = {{"A", 'C', 3}, {"B", 'N', 2}};
    t.rows = {{{"it's", "5"}}};
    // The mixed-case file name Pairs becomes the table pairs in every statement below.
    t.write(dir.file("Pairs.dbf"));
    xBase2Sql converter("Pairs");
    converter.DatabaseName = dir.path().string();
    // createTable opens the table itself, as the next check shows, and returns the CREATE
    // statement alone, without the DROP line.
    capture([&] { EXPECT_EQ(converter.createTable(false), "CREATE TABLE IF NOT EXISTS pairs (\na char(3),\nb integer\n);\n"); });
    EXPECT_TRUE(converter.is_open());
    // A record must be fetched before insert(), which builds its VALUES from the fields' current
    // contents.
    ASSERT_TRUE(converter.firstRecord());
    ASSERT_TRUE(converter.fetchRecord());
    // A C3 field keeps three of the four characters of it's, so the value is it' and its quote is
    // doubled.
    EXPECT_EQ(converter.insert(), "INSERT INTO pairs(a,b) \n VALUES ('it''',5);\n");

    // SQLite gets named parameters after the fields, PostgreSQL numbered ones, and MySQL and
    // Oracle plain question marks. Unlike insert(), these put a blank before the column list.
    struct { const char* dialect; const char* sql; } dialects[] = {
        {"sqlite", "INSERT INTO pairs (a,b)\n VALUES (:a,:b);\n"},
        {"postgresql", "INSERT INTO pairs (a,b)\n VALUES ($1,$2);\n"},
        {"mysql", "INSERT INTO pairs (a,b)\n VALUES (?,?);\n"},
        {"oracle", "INSERT INTO pairs (a,b)\n VALUES (?,?);\n"},
    };
    for (const auto& d : dialects)
        EXPECT_EQ(converter.prepareInsert(d.dialect), d.sql) << d.dialect;

    // A quoted name cannot follow the colon of a named parameter, so that field falls back to ?2,
    // its position counted from 1, while a keeps :a.
    converter.Fields[1]->setName("\"order\"");
    EXPECT_EQ(converter.prepareInsert("sqlite"), "INSERT INTO pairs (a,\"order\")\n VALUES (:a,?2);\n");
}

TEST(xBase2Sql, NamesThatAreNoPlainIdentifiersAreQuoted)
{
    vek_test::TempDir dir;
    dbf_test::Table t;
    // The blank in STUD ID and the leading digit in 2ND make neither name a plain identifier, and
    // the table name my table has a blank too. All three are quoted in every statement.
    t.columns = {{"STUD ID", 'C', 3}, {"2ND", 'L', 1}};
    t.rows = {{{"a", "T"}}};
    t.write(dir.file("my table.dbf"));
    xBase2Sql converter("my table");
    converter.DatabaseName = dir.path().string();
    converter.WriteRecords = true;
    std::string path;
    capture([&] { path = converter.convert(); });
    const std::string script = readFile(path);
    EXPECT_EQ(script, "DROP TABLE IF EXISTS \"my table\";\n"
                      "CREATE TABLE IF NOT EXISTS \"my table\" (\n"
                      "\"stud id\" char(3),\n"
                      "\"2nd\" boolean\n"
                      ");\n"
                      "INSERT INTO \"my table\"(\"stud id\",\"2nd\") \n"
                      " VALUES ('a',1);\n");
    // SQLite accepts the quoted names, and the logical T is stored as 1.
    EXPECT_EQ(runScript(script, "SELECT * FROM \"my table\""), std::vector<std::string>{"a|1"});
}

TEST(xBase2Sql, Failures)
{
    VerboseGuard verbose(true);
    {
        vek_test::TempDir dir;
        xBase2Sql converter("missing");
        converter.DatabaseName = dir.path().string();
        // The path starts as x so that the empty result shows convert really returned an empty
        // path.
        std::string path = "x";
        auto out = capture([&] { path = converter.convert(); });
        EXPECT_EQ(path, "");
        EXPECT_EQ(out.out, "Table: " + dir.file("missing.dbf") + "\n");
        // The missing file gives two lines: the open fails, then the conversion finds no open
        // table.
        EXPECT_EQ(out.err, "ERROR: File \"" + dir.file("missing.dbf") + "\" does not exist\nERROR: Table is not open\n");
        // No script file is made when the table cannot be opened.
        EXPECT_FALSE(std::filesystem::exists(dir.file("missing.sql")));

        std::string text;
        // createTable gives an error text instead of a statement after trying the open again,
        // which repeats the same two lines.
        out = capture([&] { text = converter.createTable(true); });
        EXPECT_EQ(text, "Error: table is not open");
        EXPECT_EQ(out.err, "ERROR: File \"" + dir.file("missing.dbf") + "\" does not exist\nERROR: Table is not open\n");
    }
    {
        // The script's place is taken by a folder: no script, and the line
        // that says where and why.
        vek_test::TempDir dir;
        people().write(dir.file("people.dbf"));
        // A folder at the script's path makes creating the file fail with the system's reason.
        std::filesystem::create_directory(dir.file("people.sql"));
        xBase2Sql converter("people");
        converter.DatabaseName = dir.path().string();
        std::string path = "x";
        auto out = capture([&] { path = converter.convert(); });
        EXPECT_EQ(path, "");
        EXPECT_EQ(out.err, "ERROR: Could not create script database file \"" + dir.file("people.sql") +
                               "\": Is a directory\n");
        // The table stays open after this failure, unlike after a finished convert.
        EXPECT_TRUE(converter.is_open());
    }
    {
        // A record cut short by the end of the file: a script without the
        // records from there on would load an incomplete table as whole.
        vek_test::TempDir dir;
        dbf_test::Table t = people();
        // Each record is 1 flag byte plus 20 and 8, so 29 bytes. Without an end marker, cutting 5
        // bytes leaves the second record 24 of them, the numbers in the error line.
        t.rows.push_back({{"Bob", "19991231"}});
        t.endMarker = false;
        std::string bytes = t.bytes();
        bytes.resize(bytes.size() - 5);
        vek_test::writeFile(dir.file("people.dbf"), bytes);
        // An older script is already there; the failed conversion must remove it rather than leave
        // it standing as if it were this table's.
        vek_test::writeFile(dir.file("people.sql"), "older script");
        xBase2Sql converter("people");
        converter.DatabaseName = dir.path().string();
        converter.WriteRecords = true;
        std::string path = "x";
        auto out = capture([&] { path = converter.convert(); });
        EXPECT_EQ(path, "");
        EXPECT_EQ(out.err, "ERROR: cannot read table \"people\": a record is cut short by the end of the file (24 of 29 bytes)\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("people.sql")));
        // The read failure closes the table.
        EXPECT_FALSE(converter.is_open());

        // Without records the damage is never read: the table's statements stand.
        converter.WriteRecords = false;
        // With WriteRecords off only DROP and CREATE are written, and those need the header alone.
        out = capture([&] { path = converter.convert(); });
        EXPECT_EQ(path, dir.file("people.sql"));
        EXPECT_EQ(out.err, "");
    }
    {
        // A file that holds fewer records than its header counts.
        vek_test::TempDir dir;
        dbf_test::Table t = people();
        // The header counts two records while the file holds one.
        t.recordCount = 2;
        t.write(dir.file("people.dbf"));
        xBase2Sql converter("people");
        converter.DatabaseName = dir.path().string();
        converter.WriteRecords = true;
        std::string path = "x";
        auto out = capture([&] { path = converter.convert(); });
        EXPECT_EQ(path, "");
        EXPECT_EQ(out.err, "ERROR: cannot read table \"people\": it ends after 1 of the 2 records its header counts\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("people.sql")));
    }
    {
        // A damaged header gives no script with an empty CREATE statement.
        vek_test::TempDir dir;
        // Twenty zero bytes are shorter than the 32-byte header.
        vek_test::writeFile(dir.file("bad.dbf"), std::string(20, '\0'));
        xBase2Sql converter("bad");
        converter.DatabaseName = dir.path().string();
        std::string path = "x";
        auto out = capture([&] { path = converter.convert(); });
        EXPECT_EQ(path, "");
        EXPECT_EQ(out.err, "ERROR: cannot read the header of table \"bad\": the file is shorter than 32 bytes\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("bad.sql")));
    }
}

// Two fields that would make one column: the conversion names the table and
// the field in one line and writes no script, so SQLite never sees a
// CREATE statement it would refuse half-way through an import.
TEST(xBase2Sql, AColumnNameTwiceGivesNoScript)
{
    // Each case gives the table's fields, the PrimaryKey, and the name the error line must show.
    const struct {
        const char* label;
        std::vector<dbf_test::Column> columns;
        const char* key;
        const char* field;
    } cases[] = {
        {"the same name twice", {{"NAME", 'C', 4}, {"BORN", 'D', 8}, {"NAME", 'C', 6}}, "pk_id", "name"},
        {"names that differ in case only", {{"Sex", 'C', 1}, {"SEX", 'C', 1}}, "", "sex"},
        {"a reserved name twice, quoted", {{"ORDER", 'N', 3}, {"ORDER", 'N', 3}}, "pk_id", "order"},
        {"a field named like the key column", {{"ID", 'C', 3}, {"PK_ID", 'N', 5}}, "pk_id", "pk_id"},
        {"two fields without a name", {{"ID", 'C', 1}, {"", 'C', 2}, {"", 'C', 2}}, "", ""},
    };
    for (const auto& c : cases) {
        vek_test::TempDir dir;
        dbf_test::Table t;
        t.columns = c.columns;
        t.rows = {{{"1", "2", "3"}}};
        t.write(dir.file("TWINS.DBF"));
        // The converter is built without a name; openIn opens TWINS in dir, and extension is set
        // to DBF to match the upper-case file name.
        xBase2Sql converter;
        converter.DatabaseName = dir.path().string();
        converter.extension = "DBF";
        converter.WriteRecords = true;
        converter.PrimaryKey = c.key;
        db_test::openIn(converter, dir, "TWINS");
        // The header is read and the reserved names are quoted before convert, the order in which
        // the import does it.
        ASSERT_TRUE(converter.readHeader()) << c.label;
        SqlKeyword().checkReserved(converter.Fields);
        // Refusal is a convert that returns an empty path. The line names the table as the file
        // spells it and the field in lower case and unquoted: order, not "order".
        vek_test::expectRefusal([&] { return !converter.convert().empty(); },
                                std::string("ERROR: cannot convert table \"TWINS\": the field \"") + c.field +
                                    "\" appears twice\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("TWINS.sql"))) << c.label;
        // The refused conversion also closes the table.
        EXPECT_FALSE(converter.is_open()) << c.label;
    }
}

// The script goes into ScriptFolder when one is set, and nothing is written
// beside the dBase file, whose folder may be read-only or read by others.
TEST(xBase2Sql, TheScriptGoesIntoTheScriptFolder)
{
    vek_test::TempDir tables;
    // Tables and scripts lie in separate temporary folders, so a file written beside the table
    // would be seen.
    vek_test::TempDir scripts;
    people().write(tables.file("people.dbf"));
    xBase2Sql converter("people");
    converter.DatabaseName = tables.path().string();
    converter.ScriptFolder = scripts.path().string();
    converter.WriteRecords = true;
    std::string path;
    capture([&] { path = converter.convert(); });
    // The returned path lies in ScriptFolder and takes the table's name.
    EXPECT_EQ(path, scripts.file("people.sql"));
    EXPECT_NE(readFile(path).find("VALUES ('Ann','2001-05-17')"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tables.file("people.sql")));
}

// A script that cannot be made: no script, and one line with its path and
// the system's reason, whatever the verbose flag.
TEST(xBase2Sql, AScriptThatCannotBeMadeIsSaidWithPathAndReason)
{
    const struct {
        const char* label;
        const char* folder;  // ScriptFolder below the test's folder
        // Makes the obstacle in the test's folder before the converter runs; the first case makes
        // none, so the folder is missing.
        std::function<void(const vek_test::TempDir&)> block;
        // The system's text for the failing call, which ends the error line.
        const char* reason;
    } cases[] = {
        {"no such folder", "missing", [](const vek_test::TempDir&) {}, "No such file or directory"},
        {"a file as the folder", "plain", [](const vek_test::TempDir& d) { vek_test::writeFile(d.file("plain"), ""); },
         "Not a directory"},
        {"a folder at the script's place", "scripts",
         [](const vek_test::TempDir& d) { std::filesystem::create_directories(d.file("scripts/people.sql")); },
         "Is a directory"},
    };
    for (const auto& c : cases) {
        // Each case runs verbose and quiet, and the line must be the same in both.
        for (const bool verbose : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (verbose ? ", verbose" : ", quiet"));
            vek_test::TempDir dir;
            people().write(dir.file("people.dbf"));
            c.block(dir);
            VerboseGuard guard(verbose);
            xBase2Sql converter("people");
            converter.DatabaseName = dir.path().string();
            converter.ScriptFolder = dir.file(c.folder);
            std::string path = "x";
            const auto got = capture([&] { path = converter.convert(); });
            EXPECT_EQ(path, "");
            // The line names the full script path: the folder followed by /people.sql.
            EXPECT_EQ(got.err, "ERROR: Could not create script database file \"" + dir.file(c.folder) +
                                   "/people.sql\": " + c.reason + "\n");
            // Nothing falls back to the table's own folder.
            EXPECT_FALSE(std::filesystem::exists(dir.file("people.sql")));
        }
    }
}

// An interrupt while the records are written stops the conversion within a
// few thousand records: no script, and no line, since nothing failed.
TEST(xBase2Sql, AnInterruptStopsTheRecordsAndLeavesNoScript)
{
    vek_test::TempDir dir;
    dbf_test::Table t;
    t.columns = {{"ID", 'N', 6}};
    // Twenty thousand records are many more than the few thousand within which the interrupt must
    // stop the writing.
    for (int i = 0; i < 20000; ++i)
        t.rows.push_back({{std::to_string(i)}});
    // The table is written in the parent. The child made by EXPECT_EXIT reads it, takes the
    // signal, and exits with 0 only when there is no path, no error line and no script.
    t.write(dir.file("many.dbf"));
    // The interrupt flag cannot be taken back, so the signal goes to a child.
    EXPECT_EXIT(
        {
            catchInterrupts();
            std::raise(SIGTERM);
            xBase2Sql converter("many");
            converter.DatabaseName = dir.path().string();
            converter.WriteRecords = true;
            std::string path = "x";
            const auto got = capture([&] { path = converter.convert(); });
            const bool stopped = path.empty() && got.err.empty() && !std::filesystem::exists(dir.file("many.sql"));
            std::exit(stopped ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
