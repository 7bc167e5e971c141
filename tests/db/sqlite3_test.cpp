// The SQLite connection against real database files in a temporary folder:
// opening, error texts, statements and their release, result rows,
// parameters, transactions and the catalogue. Expected error texts are
// SQLite's own messages as the library prints them, with its result codes.
#include "db/sqlite3.h"

#include "db_test_support.h"
#include "support/test_home.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

using namespace jx_lib;
using db_test::rowsOf;
using db_test::VerboseGuard;
using vek_test::capture;
using vek_test::TempDir;

namespace {

// Runs one statement and always releases it, so the helper never leaves a statement holding the
// file. An ASSERT failure inside this void helper returns only from the helper, not from the
// calling test.
void run(SQLite3& db, const std::string& sql)
{
    ASSERT_TRUE(db.execute(sql)) << sql << ": " << db.ErrorText;
    db.finalize();
}

// Whether another connection can take the file for itself, which it cannot
// while any statement of ours still reads it.
bool exclusiveLockFree(const std::string& path)
{
    sqlite3* other = nullptr;
    sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
    // BEGIN EXCLUSIVE needs an exclusive lock, which SQLite refuses while another connection still
    // holds a shared lock from an unfinished read; the COMMIT that follows drops the lock again at
    // once.
    const bool free = sqlite3_exec(other, "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(other);
    return free;
}

// A connection that takes database names as full paths.
struct PathDb : SQLite3 {
    // With Host cleared, databasePath returns the name as given, as the empty-host case in
    // PathIsHostFolderAndName expects.
    PathDb() { Host.clear(); }
};

// A file database with table t(n) of `count` rows.
void makeNumbers(const std::string& path, int count)
{
    PathDb db;
    ASSERT_TRUE(db.createDatabase(path));
    run(db, "CREATE TABLE t (n INTEGER)");
    // One transaction around all the inserts writes the rows together instead of committing each
    // insert on its own.
    db.beginTransaction();
    for (int i = 1; i <= count; ++i)
        run(db, "INSERT INTO t VALUES (" + std::to_string(i) + ")");
    db.endTransaction();
}

TEST(SQLite3Open, UseFindsOnlyExistingFilesAndCreateKeepsThem)
{
    // With verbosity on, each error text is also printed to standard output, where capture
    // collects it.
    VerboseGuard verbose(true);
    TempDir dir;
    SQLite3 db;
    db.Host = dir.path().string();
    bool opened = true;
    // useDatabase never creates a file: on a missing one it fails with its own text, leaves the
    // connection disconnected and writes nothing to the folder.
    auto out = capture([&] { opened = db.useDatabase("book.db"); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(db.ErrorText, "Cannot find database");
    EXPECT_EQ(out.out, "Cannot find database\n");
    EXPECT_EQ(out.err, "");
    EXPECT_TRUE(db.isDisconnected());
    EXPECT_FALSE(std::filesystem::exists(dir.file("book.db")));

    // createDatabase joins Host and the name into DatabaseName and records the server type.
    ASSERT_TRUE(db.createDatabase("book.db"));
    EXPECT_EQ(db.DatabaseName, dir.file("book.db"));
    EXPECT_EQ(db.ServerType, "SQLITE3");
    run(db, "CREATE TABLE kept (v TEXT)");
    run(db, "INSERT INTO kept VALUES ('still here')");
    ASSERT_TRUE(db.disconnect());
    EXPECT_EQ(db.DatabaseName, "");

    // createDatabase on an existing file opens it without emptying it, so the row written before
    // is read back; useDatabase then opens the same file.
    ASSERT_TRUE(db.createDatabase("book.db"));
    EXPECT_EQ(rowsOf(db, "SELECT v FROM kept"), std::vector<std::string>{"still here"});
    ASSERT_TRUE(db.useDatabase("book.db"));
    EXPECT_EQ(rowsOf(db, "SELECT count(*) FROM kept"), std::vector<std::string>{"1"});
}

TEST(SQLite3Open, PathIsHostFolderAndName)
{
    TempDir dir;
    const std::string home = vek_test::homeDir().string();
    const std::string sub = dir.path().filename().string();
    const struct {
        const char* label;
        std::string host;
        std::string name;
        std::string path;
    } cases[] = {
        {"tilde folder without end slash", "~/" + sub, "a.db", home + "/" + sub + "/a.db"},
        {"leading blanks and end slash", "  ~/" + sub + "/", "b.db", home + "/" + sub + "/b.db"},
        {"empty host uses the name as given", "", dir.file("c.db"), dir.file("c.db")},
    };
    // The default host is taken as a folder as well: callers set Host to
    // the studbook folder, or clear it to give full paths.
    EXPECT_EQ(SQLite3().databasePath("a.db"), "localhost/a.db");
    for (const auto& c : cases) {
        SQLite3 db;
        db.Host = c.host;
        // A leading tilde is expanded to the home folder, leading blanks are dropped, and an end
        // slash is not doubled.
        EXPECT_EQ(db.databasePath(c.name), c.path) << c.label;
        ASSERT_TRUE(db.createDatabase(c.name)) << c.label << ": " << db.ErrorText;
        EXPECT_EQ(db.DatabaseName, c.path) << c.label;
        EXPECT_TRUE(std::filesystem::exists(c.path)) << c.label;
    }
}

TEST(SQLite3Open, MemoryDatabaseEvenThroughUse)
{
    SQLite3 db;
    db.Host = "/no/such/folder";
    // ":memory:" passes unchanged even through useDatabase, which otherwise needs an existing
    // file, and no Host is put in front of it.
    ASSERT_TRUE(db.useDatabase(":memory:"));
    EXPECT_EQ(db.DatabaseName, ":memory:");
    run(db, "CREATE TABLE t (a)");
    EXPECT_EQ(rowsOf(db, "SELECT count(*) FROM t"), std::vector<std::string>{"0"});
}

TEST(SQLite3Open, FailedOpenLeavesConnectionDisconnected)
{
    VerboseGuard verbose(false);
    TempDir dir;
    SQLite3 db;
    // Host names a folder that does not exist, so SQLite cannot create the file and reports its
    // code 14.
    db.Host = dir.file("missing-folder");
    EXPECT_FALSE(db.createDatabase("x.db"));
    EXPECT_EQ(db.ErrorText, "unable to open database file [#14]");
    EXPECT_TRUE(db.isDisconnected());
    EXPECT_EQ(db.DatabaseName, "");
    // A connection left closed refuses prepare without setting any error text.
    EXPECT_FALSE(db.prepare("SELECT 1"));
    EXPECT_EQ(db.ErrorText, "");
    // An empty name is refused as well.
    EXPECT_FALSE(db.openDatabase("", true, ""));
}

// An encoding SQLite refuses is reported but does not fail the open.
TEST(SQLite3Open, EncodingOfANewDatabase)
{
    const struct {
        const char* given;
        const char* stored;
        const char* error;
    } cases[] = {
        {"UTF-8", "UTF-8", ""},
        {"UTF-16le", "UTF-16le", ""},
        {"", "UTF-8", ""},
        {"bogus", "UTF-8", "unsupported encoding: bogus [#1]"},
    };
    VerboseGuard verbose(true);
    TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        SQLite3 db;
        db.Host = dir.path().string();
        bool opened = false;
        // Each case needs a new file, e0.db, e1.db and so on, because SQLite sets the encoding
        // only when a database is first created.
        auto out = capture([&] { opened = db.openDatabase("e" + std::to_string(n++) + ".db", true, c.given); });
        ASSERT_TRUE(opened) << c.given;
        EXPECT_EQ(db.ErrorText, c.error) << c.given;
        EXPECT_EQ(out.out, *c.error ? std::string(c.error) + "\n" : "") << c.given;
        EXPECT_TRUE(db.isConnected()) << c.given;
        EXPECT_EQ(db.Statement, nullptr);
        EXPECT_EQ(rowsOf(db, "PRAGMA encoding"), std::vector<std::string>{c.stored}) << c.given;
    }
}

TEST(SQLite3Open, OpeningAgainClosesTheFirstDatabase)
{
    TempDir dir;
    makeNumbers(dir.file("a.db"), 3);
    SQLite3 db;
    db.Host = dir.path().string();
    ASSERT_TRUE(db.useDatabase("a.db"));
    ASSERT_TRUE(db.query("SELECT n FROM t"));
    // A statement is left part-way through its rows on a.db; opening b.db must release it and
    // close a.db, which exclusiveLockFree then confirms.
    ASSERT_TRUE(db.fetchRow());
    ASSERT_TRUE(db.createDatabase("b.db"));
    EXPECT_EQ(db.DatabaseName, dir.file("b.db"));
    EXPECT_TRUE(exclusiveLockFree(dir.file("a.db")));
}

TEST(SQLite3Execute, ErrorTextsAreSQLiteMessageAndCode)
{
    // Each text is SQLite's message followed by " [#code]". "SELECT 1" fails because execute
    // expects a statement that finishes without a row, and 100 is SQLITE_ROW. Empty, ";" and
    // comment-only texts prepare to no statement and are reported as misuse, code 21.
    const struct {
        const char* sql;
        const char* error;
    } cases[] = {
        {"SELECT * FROM nope", "no such table: nope [#1]"},
        {"INSERT INTO t VALUES (", "incomplete input [#1]"},
        {"SELECT 1", "another row available [#100]"},
        {"", "bad parameter or other API misuse [#21]"},
        {";", "bad parameter or other API misuse [#21]"},
        {"  -- only a comment", "bad parameter or other API misuse [#21]"},
        {"INSERT INTO t VALUES (NULL)", "NOT NULL constraint failed: t.a [#19]"},
    };
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE t (a NOT NULL)");
    // Each case runs with verbosity off and on: the error text is the same, only the echo to
    // standard output differs, and nothing is ever written to standard error.
    for (bool verbose : {false, true}) {
        VerboseGuard guard(verbose);
        for (const auto& c : cases) {
            bool done = true;
            auto out = capture([&] { done = db.execute(c.sql); });
            EXPECT_FALSE(done) << c.sql;
            EXPECT_EQ(db.ErrorText, c.error) << c.sql;
            EXPECT_EQ(out.out, verbose ? std::string(c.error) + "\n" : "") << c.sql;
            EXPECT_EQ(out.err, "") << c.sql;
            // A failed execute never leaves a statement held.
            EXPECT_EQ(db.Statement, nullptr) << c.sql;
        }
    }
}

// A text of several statements is refused whole: running only the first
// would pass the others over as if they had run.
TEST(SQLite3Execute, RunsOneStatementOnlyAndCountsChanges)
{
    VerboseGuard verbose(false);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE t (a)");
    // Each text has a second statement after the first. The whole text is refused before anything
    // runs, and the error quotes it in full.
    const char* several[] = {
        "INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)",
        "INSERT INTO t VALUES (1);; -- one more\n INSERT INTO t VALUES (2);",
        "INSERT INTO t VALUES (1); garbage",
    };
    for (const char* sql : several) {
        EXPECT_FALSE(db.execute(sql)) << sql;
        EXPECT_EQ(db.ErrorText, "cannot prepare \"" + std::string(sql) + "\": the text holds more than one statement");
        EXPECT_EQ(db.Statement, nullptr) << sql;
    }
    // Blank statements, semicolons and comments after the first are not a second statement, so
    // this text is accepted.
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES (1); ; -- a comment\n/* and another */;"));
    // Results holds the number of rows changed: 1 for this insert, 0 for the update that matches
    // nothing.
    EXPECT_EQ(db.Results, 1u);
    // After a success, the statement stays held until it is finalized or another is prepared.
    EXPECT_NE(db.Statement, nullptr);
    EXPECT_EQ(rowsOf(db, "SELECT a FROM t"), std::vector<std::string>{"1"});
    ASSERT_TRUE(db.execute("UPDATE t SET a = 5 WHERE a > 9"));
    EXPECT_EQ(db.Results, 0u);
}

TEST(SQLite3Execute, FailureRollsBackTheOpenTransactionAndKeepsItsOwnError)
{
    VerboseGuard verbose(false);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE t (a)");
    db.beginTransaction();
    ASSERT_TRUE(db.InTransaction);
    run(db, "INSERT INTO t VALUES (1)");
    // A failing execute inside a transaction rolls it back, undoing the insert and clearing
    // InTransaction, yet ErrorText keeps the statement's own failure and Results and QueryFields
    // are emptied.
    EXPECT_FALSE(db.execute("SELECT a FROM t"));
    EXPECT_EQ(db.ErrorText, "another row available [#100]");
    EXPECT_FALSE(db.InTransaction);
    EXPECT_EQ(db.Results, 0u);
    EXPECT_TRUE(db.QueryFields.empty());
    EXPECT_EQ(rowsOf(db, "SELECT count(*) FROM t"), std::vector<std::string>{"0"});
}

TEST(SQLite3Execute, BackquotesQuoteIdentifiersButNotData)
{
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE `odd table` (`my col` TEXT, `order` INTEGER)");
    run(db, "INSERT INTO `odd table` (`my col`, `order`) VALUES ('a`b', 1)");
    // Backquotes inside a string literal are data and are stored as written, while the doubled
    // apostrophe is stored as one.
    run(db, "INSERT INTO `odd table` VALUES ('it''s `x` and \"y\"', 2)");
    EXPECT_EQ(rowsOf(db, "SELECT `my col` FROM `odd table` ORDER BY `order`"),
              (std::vector<std::string>{"a`b", "it's `x` and \"y\""}));
}

// A backquoted name is a name and nothing else, as SQLite reads it: one
// that matches no column is refused, never taken for the text between the
// quotes, and a table's definition keeps the text as written.
TEST(SQLite3Execute, BackquotedNamesAreNeverText)
{
    VerboseGuard verbose(false);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE `it's` (a)");
    // `x` matches no column, so SQLite refuses it instead of reading it as the text 'x'.
    EXPECT_FALSE(db.execute("INSERT INTO `it's` VALUES (`x`)"));
    EXPECT_EQ(db.ErrorText, "no such column: x [#1]");
    EXPECT_FALSE(db.execute("UPDATE `it's` SET a = 1 WHERE `b` = 'b'"));
    EXPECT_EQ(db.ErrorText, "no such column: b [#1]");
    EXPECT_EQ(rowsOf(db, "SELECT count(*) FROM `it's`"), std::vector<std::string>{"0"});
    // sqlite_master keeps the CREATE text exactly as written, backquotes included.
    EXPECT_EQ(rowsOf(db, "SELECT sql FROM sqlite_master"), std::vector<std::string>{"CREATE TABLE `it's` (a)"});
}

// Each backquoted name must reach SQLite as the same name, whatever quote
// or comment characters stand in or around it; the names expected are
// those SQLite itself gives the backquoted forms.
TEST(SQLite3Execute, BackquotedNamesKeepTheirSpelling)
{
    const struct {
        const char* label;
        const char* sql;
        const char* name;
    } cases[] = {
        {"a doubled backquote is one backquote", "CREATE TABLE `a``b` (x)", "a`b"},
        {"a double quote inside", "CREATE TABLE `say \"hi\"` (x)", "say \"hi\""},
        {"an apostrophe inside", "CREATE TABLE `it's` (x DEFAULT 'y`z')", "it's"},
        {"a line comment holding quote characters", "CREATE TABLE -- don't `x \"y\n`c1` (x)", "c1"},
        {"a block comment holding quote characters", "CREATE TABLE /* it's \"`\" */ `c2` (x)", "c2"},
        {"a double-quoted name keeps its backquotes", "CREATE TABLE \"q``\" (x)", "q``"},
        {"a bracketed name keeps its backquote and apostrophe", "CREATE TABLE [it's`] (x)", "it's`"},
    };
    // A fresh in-memory database per case leaves sqlite_master holding only that case's table.
    for (const auto& c : cases) {
        SQLite3 db;
        ASSERT_TRUE(db.createDatabase(":memory:"));
        EXPECT_TRUE(db.execute(c.sql)) << c.label << ": " << db.ErrorText;
        EXPECT_TRUE(db.finalize());
        EXPECT_EQ(rowsOf(db, "SELECT name FROM sqlite_master"), std::vector<std::string>{c.name}) << c.label;
    }
    VerboseGuard verbose(false);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    // An unclosed backquote reaches SQLite as one unrecognized token running to the end of the
    // text.
    EXPECT_FALSE(db.execute("CREATE TABLE `open (x)"));
    EXPECT_EQ(db.ErrorText, "unrecognized token: \"`open (x)\" [#1]");
}

TEST(SQLite3Fetch, NullsAreEmptyAndTheEndCountsTheRows)
{
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE t (a, b)");
    run(db, "INSERT INTO t VALUES (1, NULL), (NULL, 'x'), (3.5, '')");
    ASSERT_TRUE(db.query("SELECT a AS First, b FROM t ORDER BY rowid"));
    EXPECT_EQ(db.ColumnCount, 2);
    // Results already reads 1 right after query; once the rows run out, it counts every row read,
    // as RowCount does.
    EXPECT_EQ(db.Results, 1u);
    ASSERT_NE(db.QueryFields.get(0UL), nullptr);
    // Column names are stored lower-cased, so the alias First becomes "first", and getData still
    // finds it by "FIRST".
    EXPECT_EQ(db.QueryFields.get(0UL)->getName(), "first");
    // NULL reads as empty text, the same as the empty string in the third row, and 3.5 keeps its
    // decimal form.
    const std::vector<std::pair<std::string, std::string>> expected = {{"1", ""}, {"", "x"}, {"3.5", ""}};
    for (const auto& [a, b] : expected) {
        ASSERT_TRUE(db.fetchRow());
        EXPECT_EQ(db.QueryFields.getData("FIRST"), a);
        EXPECT_EQ(db.QueryFields.getData("b"), b);
    }
    // The end of the rows is a false fetchRow with no error text; the tests below rely on that to
    // tell an end from a failed step.
    EXPECT_FALSE(db.fetchRow());
    EXPECT_EQ(db.ErrorText, "");
    EXPECT_EQ(db.Results, 3u);
    EXPECT_EQ(db.RowCount, 3u);
}

// A row's values read as the text SQLite itself makes of them, whatever
// their storage class: integers at both ends of their range, reals, texts
// that look like numbers and blobs.
TEST(SQLite3Fetch, ValuesReadAsSQLitesOwnText)
{
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE t (v)");
    // -9223372036854775807 - 1 builds the smallest 64-bit integer, since its positive half written
    // as one literal would be read as a real.
    run(db, "INSERT INTO t VALUES (0), (-1), (7), (1234567890123), (9223372036854775807), "
            "(-9223372036854775807 - 1), (2.0), (-0.5), (1e300), (0.1), ('0012'), (' 5'), ('-'), "
            "(x'414243'), ('')");
    ASSERT_TRUE(db.query("SELECT v, CAST(v AS TEXT), typeof(v) FROM t ORDER BY rowid"));
    int rows = 0;
    while (db.fetchRow()) {
        ++rows;
        // Column 1 is SQLite's own text conversion of column 0, so each value fetchRow reads must
        // equal it; typeof names the storage class in the failure message.
        EXPECT_EQ(db.QueryFields.getData(0UL), db.QueryFields.getData(1UL)) << db.QueryFields.getData(2UL);
    }
    EXPECT_EQ(db.ErrorText, "");
    EXPECT_EQ(rows, 15);
    // Spelled out for the integer ends, which no text form can round off.
    ASSERT_TRUE(db.query("SELECT v FROM t WHERE typeof(v) = 'integer' ORDER BY v"));
    std::string seen;
    while (db.fetchRow())
        seen += db.QueryFields.getData(0UL) + " ";
    // The six integers come back in ascending order, both ends spelled out digit for digit.
    EXPECT_EQ(seen, "-9223372036854775808 -1 0 7 1234567890123 9223372036854775807 ");
}

TEST(SQLite3Fetch, ARowThatFailsIsNotTheEndOfTheRows)
{
    VerboseGuard verbose(false);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    // The smallest integer has no positive 64-bit counterpart, so abs fails the step with an
    // integer overflow error.
    ASSERT_TRUE(db.query("SELECT abs(-9223372036854775807 - 1)"));
    // fetchRow returns false just as at the end of the rows, but ErrorText tells the two apart.
    EXPECT_FALSE(db.fetchRow());
    EXPECT_EQ(db.ErrorText, "integer overflow [#1]");
    // The failed step is reported once more when the statement is released.
    EXPECT_FALSE(db.finalize());
    EXPECT_EQ(db.ErrorText, "integer overflow [#1]");
    EXPECT_TRUE(db.finalize());
}

// Rewinding a statement whose last row failed reports that failure; the
// rewound statement runs again and fails the same way.
TEST(SQLite3Fetch, RewindAfterAFailedRowReportsIt)
{
    VerboseGuard verbose(false);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    ASSERT_TRUE(db.query("SELECT abs(-9223372036854775807 - 1)"));
    EXPECT_FALSE(db.fetchRow());
    // Clearing ErrorText first shows that resetResults sets the error itself.
    db.ErrorText.clear();
    EXPECT_FALSE(db.resetResults());
    EXPECT_EQ(db.ErrorText, "integer overflow [#1]");
    db.ErrorText.clear();
    // The rewound statement steps again and meets the same overflow.
    EXPECT_FALSE(db.fetchRow());
    EXPECT_EQ(db.ErrorText, "integer overflow [#1]");
}

TEST(SQLite3Fetch, CorruptDatabaseIsNotTheEndOfTheRows)
{
    VerboseGuard verbose(false);
    TempDir dir;
    const std::string path = dir.file("broken.db");
    {
        PathDb db;
        ASSERT_TRUE(db.createDatabase(path));
        // With 1024-byte pages, the 200 rows of 200 bytes spread over many pages beyond the first.
        run(db, "PRAGMA page_size = 1024");
        run(db, "CREATE TABLE t (v TEXT)");
        db.beginTransaction();
        for (int i = 0; i < 200; ++i)
            run(db, "INSERT INTO t VALUES ('" + std::string(200, 'a' + i % 26) + "')");
        db.endTransaction();
    }
    {
        // Garbage over every page but the first, which holds the schema.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // At this page size, offset 1024 skips exactly the first page, and the 20 KiB of junk
        // covers pages 2 to 21.
        file.seekp(1024);
        const std::string junk(20 * 1024, '\xA5');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    PathDb db;
    // The open and query still succeed because the schema page is intact; the damage only shows as
    // rows are stepped.
    ASSERT_TRUE(db.useDatabase(path));
    ASSERT_TRUE(db.query("SELECT v FROM t"));
    std::uint64_t fetched = 0;
    while (db.fetchRow())
        ++fetched;
    // Fewer than the 200 rows come back, and the loop ends on SQLite's corruption error, code 11,
    // not on a quiet end.
    EXPECT_LT(fetched, 200u);
    EXPECT_EQ(db.ErrorText, "database disk image is malformed [#11]");
}

// A database another connection has locked: the step gives up after its
// retries, and the rows do not merely look finished.
TEST(SQLite3Fetch, ALockedDatabaseIsNotTheEndOfTheRows)
{
    VerboseGuard verbose(false);
    TempDir dir;
    const std::string path = dir.file("n.db");
    makeNumbers(path, 3);
    PathDb db;
    ASSERT_TRUE(db.useDatabase(path));
    EXPECT_EQ(db.getRecords("t"), 3);  // the schema is read before the lock
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The raw connection holds its exclusive lock until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(db.query("SELECT n FROM t"));
    // The step reports the lock, code 5, and no row is counted.
    EXPECT_FALSE(db.fetchRow());
    EXPECT_EQ(db.ErrorText, "database is locked [#5]");
    EXPECT_EQ(db.RowCount, 0u);
    (void)db.finalize();  // repeats the lock the fetch reported
    // A write is refused for the same lock.
    EXPECT_FALSE(db.execute("INSERT INTO t VALUES (4)"));
    EXPECT_EQ(db.ErrorText, "database is locked [#5]");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    // Once the other connection rolls back and closes, the table reads its 3 rows again.
    EXPECT_EQ(db.getRecords("t"), 3);
}

TEST(SQLite3Fetch, EndOfRowsEndsTheOpenTransaction)
{
    TempDir dir;
    makeNumbers(dir.file("n.db"), 2);
    PathDb db;
    ASSERT_TRUE(db.useDatabase(dir.file("n.db")));
    db.beginTransaction();
    run(db, "INSERT INTO t VALUES (3)");
    ASSERT_TRUE(db.query("SELECT n FROM t"));
    // Running out of rows commits the open transaction, so InTransaction goes false and a second
    // connection sees the third row.
    while (db.fetchRow()) {
    }
    EXPECT_FALSE(db.InTransaction);
    EXPECT_EQ(db.Results, 3u);
    PathDb other;
    ASSERT_TRUE(other.useDatabase(dir.file("n.db")));
    EXPECT_EQ(rowsOf(other, "SELECT count(*) FROM t"), std::vector<std::string>{"3"});
}

TEST(SQLite3Fetch, ResetResultsStartsTheRowsAgain)
{
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE t (a)");
    run(db, "INSERT INTO t VALUES (1), (2)");
    ASSERT_TRUE(db.query("SELECT a FROM t ORDER BY a"));
    ASSERT_TRUE(db.fetchRow());
    ASSERT_TRUE(db.fetchRow());
    EXPECT_EQ(db.QueryFields.getData(0UL), "2");
    ASSERT_TRUE(db.resetResults());
    // After resetResults the rows start again from the first.
    ASSERT_TRUE(db.fetchRow());
    EXPECT_EQ(db.QueryFields.getData(0UL), "1");
}

// The genetic results are written this way: one prepared INSERT OR REPLACE
// with named parameters, bound, run and reset per animal.
TEST(SQLite3Bind, NamedParametersThroughOnePreparedStatement)
{
    VerboseGuard verbose(false);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE genetic (stud_id TEXT PRIMARY KEY, f REAL, g INTEGER, note TEXT)");
    // Parameters can be bound by name or by 1-based position: :stud_id is position 1, and :f, :g
    // and :note are 2 to 4.
    ASSERT_TRUE(db.prepare("INSERT OR REPLACE INTO genetic VALUES (:stud_id, :f, :g, :note)"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* id;
        double f;
        int g;
        bool nullNote;
    } animals[] = {{"A'1", 0.125, 2, false}, {"B2", nan, 0, true}, {"A'1", 0.25, 3, true}};
    for (const auto& a : animals) {
        ASSERT_TRUE(db.bind(":stud_id", std::string(a.id))) << db.ErrorText;
        // A NaN bound as f is stored as NULL: the expected row "B2||0|1|1" has f empty and f IS
        // NULL as 1.
        ASSERT_TRUE(db.bind(2, a.f));
        ASSERT_TRUE(db.bind(3, a.g));
        ASSERT_TRUE(a.nullNote ? db.bindNULL(4) : db.bind(4, std::string("seen")));
        ASSERT_TRUE(db.execute()) << db.ErrorText;
        // resetResults readies the same statement for the next animal, and every parameter is
        // bound again on each pass.
        ASSERT_TRUE(db.resetResults());
    }
    // A name needs its ':' prefix; without it SQLite finds no such parameter and reports an index
    // out of range, code 25.
    EXPECT_FALSE(db.bind("stud_id", std::string("no prefix")));
    EXPECT_EQ(db.ErrorText, "column index out of range [#25]");
    // Position 9 lies past the four parameters, so every kind of bind fails.
    EXPECT_FALSE(db.bind(9, 1.5));
    EXPECT_FALSE(db.bind(9, 1));
    EXPECT_FALSE(db.bind(9, std::string("x")));
    // A NULL bind reports its failure like every other bind, a NaN too.
    for (const auto& bindNull : std::vector<std::function<bool()>>{[&] { return db.bindNULL(9); },
                                                                    [&] { return db.bind(9, nan); }}) {
        // Clearing first shows that each failing call sets the error itself.
        db.ErrorText.clear();
        EXPECT_FALSE(bindNull());
        EXPECT_EQ(db.ErrorText, "column index out of range [#25]");
    }
    EXPECT_TRUE(db.finalize());
    // rowsOf joins a row's columns with '|'.
    EXPECT_EQ(rowsOf(db, "SELECT stud_id, f, g, note IS NULL, f IS NULL FROM genetic ORDER BY stud_id"),
              (std::vector<std::string>{"A'1|0.25|3|1|0", "B2||0|1|1"}));
}

TEST(SQLite3Statement, FinalizeAndPrepareReleaseTheHeldStatement)
{
    TempDir dir;
    makeNumbers(dir.file("n.db"), 3);
    PathDb db;
    ASSERT_TRUE(db.useDatabase(dir.file("n.db")));
    // finalize with no statement held succeeds.
    EXPECT_TRUE(db.finalize());

    ASSERT_TRUE(db.query("SELECT n FROM t"));
    ASSERT_TRUE(db.fetchRow());
    // An unfinished read keeps a shared lock, so another connection cannot take an exclusive one.
    EXPECT_FALSE(exclusiveLockFree(dir.file("n.db")));
    // prepare releases the earlier statement first, which frees the file; "SELECT 1" reads no
    // table.
    ASSERT_TRUE(db.prepare("SELECT 1"));
    EXPECT_TRUE(exclusiveLockFree(dir.file("n.db")));

    ASSERT_TRUE(db.query("SELECT n FROM t"));
    ASSERT_TRUE(db.fetchRow());
    EXPECT_TRUE(db.finalize());
    EXPECT_EQ(db.Statement, nullptr);
    // finalize can be repeated and still succeeds.
    EXPECT_TRUE(db.finalize());
    EXPECT_TRUE(exclusiveLockFree(dir.file("n.db")));
}

TEST(SQLite3Lifecycle, DestructorAndDisconnectReleaseStatementAndFile)
{
    TempDir dir;
    const std::string path = dir.file("n.db");
    makeNumbers(path, 3);
    {
        PathDb db;
        ASSERT_TRUE(db.useDatabase(path));
        ASSERT_TRUE(db.query("SELECT n FROM t"));
        ASSERT_TRUE(db.fetchRow());
        EXPECT_FALSE(exclusiveLockFree(path));
    }
    // Leaving the scope destroys the connection, releasing its statement and file.
    EXPECT_TRUE(exclusiveLockFree(path));

    PathDb db;
    ASSERT_TRUE(db.useDatabase(path));
    ASSERT_TRUE(db.query("SELECT n FROM t"));
    ASSERT_TRUE(db.fetchRow());
    // disconnect releases the statement and clears the name and fields; a second disconnect on the
    // closed connection still returns true.
    EXPECT_TRUE(db.disconnect());
    EXPECT_TRUE(db.isDisconnected());
    EXPECT_EQ(db.Statement, nullptr);
    EXPECT_EQ(db.DatabaseName, "");
    EXPECT_TRUE(db.QueryFields.empty());
    EXPECT_TRUE(exclusiveLockFree(path));
    EXPECT_TRUE(db.disconnect());
}

TEST(SQLite3Transaction, EndCommitsAndRollbackUndoes)
{
    const struct {
        const char* label;
        bool commit;
        const char* rows;
    } cases[] = {{"end", true, "2"}, {"rollback", false, "0"}};
    for (const auto& c : cases) {
        SQLite3 db;
        ASSERT_TRUE(db.createDatabase(":memory:"));
        run(db, "CREATE TABLE t (a)");
        db.beginTransaction();
        // A second begin while one is open starts nothing new, so a single end or rollback closes
        // it.
        db.beginTransaction();  // a second begin is no new transaction
        ASSERT_TRUE(db.InTransaction) << c.label;
        run(db, "INSERT INTO t VALUES (1), (2)");
        c.commit ? db.endTransaction() : db.rollback();
        EXPECT_FALSE(db.InTransaction) << c.label;
        // Both end and rollback release their statement and leave no error.
        EXPECT_EQ(db.Statement, nullptr) << c.label;
        EXPECT_EQ(db.ErrorText, "") << c.label;
        EXPECT_EQ(rowsOf(db, "SELECT count(*) FROM t"), std::vector<std::string>{c.rows}) << c.label;
        // End and rollback with no transaction open do nothing and leave no error.
        db.endTransaction();
        db.rollback();
        EXPECT_EQ(db.ErrorText, "") << c.label;
    }
}

TEST(SQLite3Transaction, AFailedBeginOpensNoTransaction)
{
    VerboseGuard verbose(false);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "BEGIN");
    // BEGIN run directly leaves SQLite in a transaction the connection does not record, so
    // beginTransaction's own BEGIN fails and InTransaction stays false, carrying SQLite's error.
    db.beginTransaction();
    EXPECT_FALSE(db.InTransaction);
    EXPECT_EQ(db.ErrorText, "cannot start a transaction within a transaction [#1]");

    SQLite3 closed;
    // A closed connection opens no transaction.
    closed.beginTransaction();
    EXPECT_FALSE(closed.InTransaction);
}

// SQLite refusing the ROLLBACK itself (its transaction already ended)
// leaves the connection without a transaction, after one attempt.
TEST(SQLite3Transaction, ARefusedRollbackEndsTheTransactionOnce)
{
    VerboseGuard verbose(true);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    db.beginTransaction();
    run(db, "COMMIT");
    // COMMIT run directly ends SQLite's transaction while InTransaction still says one is open;
    // rollback is refused, clears the flag, and the error is printed once.
    auto out = capture([&] { db.rollback(); });
    EXPECT_FALSE(db.InTransaction);
    EXPECT_EQ(db.ErrorText, "cannot rollback - no transaction is active [#1]");
    EXPECT_EQ(out.out, "cannot rollback - no transaction is active [#1]\n");
    EXPECT_EQ(db.Statement, nullptr);
}

// A commit refused at the end (a deferred foreign key) is rolled back once,
// leaves no transaction behind and keeps the reason.
TEST(SQLite3Transaction, ARefusedCommitIsRolledBack)
{
    VerboseGuard verbose(false);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    // Foreign keys are off by default in SQLite, and the deferred one is checked only at COMMIT.
    run(db, "PRAGMA foreign_keys = ON");
    run(db, "CREATE TABLE parent (id INTEGER PRIMARY KEY)");
    run(db, "CREATE TABLE child (pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    db.beginTransaction();
    run(db, "INSERT INTO child VALUES (5)");
    // The refused commit is rolled back, so the child row is gone, and ErrorText keeps the
    // commit's reason.
    db.endTransaction();
    EXPECT_FALSE(db.InTransaction);
    EXPECT_EQ(db.ErrorText, "FOREIGN KEY constraint failed [#19]");
    EXPECT_EQ(rowsOf(db, "SELECT count(*) FROM child"), std::vector<std::string>{"0"});
    // A new begin then succeeds and clears ErrorText.
    db.beginTransaction();
    EXPECT_TRUE(db.InTransaction);
    EXPECT_EQ(db.ErrorText, "");
}

TEST(SQLite3Catalogue, TableListLinksEveryTableInOrder)
{
    TempDir dir;
    PathDb db;
    ASSERT_TRUE(db.createDatabase(dir.file("c.db")));
    // linkTable puts an entry for "old" in Tables; getTableList must replace it, as only the three
    // created tables remain.
    db.linkTable("old");
    for (const char* name : {"zebra", "apple", "mango"})
        run(db, std::string("CREATE TABLE ") + name + " (a)");
    // Tables keeps creation order, not alphabetical order.
    ASSERT_TRUE(db.getTableList());
    ASSERT_EQ(db.Tables.size(), 3u);
    const char* expected[] = {"zebra", "apple", "mango"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(db.Tables[i]->TableName, expected[i]);
        EXPECT_EQ(db.Tables[i]->DatabaseName, dir.file("c.db"));
    }
    EXPECT_EQ(db.Statement, nullptr);

    // getColumnList leaves Tables empty and holds no statement afterwards.
    ASSERT_TRUE(db.getColumnList("apple"));
    EXPECT_TRUE(db.Tables.empty());
    EXPECT_EQ(db.Statement, nullptr);
}

TEST(SQLite3Catalogue, AttachQuotesItsPathAndNamesMatchExactly)
{
    VerboseGuard verbose(true);
    TempDir dir;
    PathDb db;
    bool attached = true;
    // Attaching before any main database is open fails with its own text, and detach fails too.
    auto out = capture([&] { attached = db.attach(dir.file("ref.db"), "sparks"); });
    EXPECT_FALSE(attached);
    EXPECT_EQ(db.ErrorText, "No main database has been opened");
    EXPECT_EQ(out.out, "No main database has been opened\n");
    EXPECT_FALSE(db.detach("sparks"));

    std::filesystem::create_directory(dir.file("it's here"));
    // The apostrophe in the folder name would end an unquoted SQL string, so attach must quote the
    // path for the attach to succeed.
    const std::string reference = dir.file("it's here") + "/ref.db";
    makeNumbers(reference, 4);
    ASSERT_TRUE(db.createDatabase(dir.file("main.db")));
    ASSERT_TRUE(db.attach(reference, "sparks")) << db.ErrorText;
    EXPECT_EQ(db.Statement, nullptr);
    EXPECT_EQ(rowsOf(db, "SELECT count(*) FROM sparks.t"), std::vector<std::string>{"4"});

    const struct {
        const char* name;
        bool attachedName;
    } names[] = {{"sparks", true}, {"main", true}, {"domain", false}, {"spark", false}, {"SPARKS", false}};
    // isAttached matches whole names with case: "spark", "SPARKS" and "domain", which contains
    // "main", are all false.
    for (const auto& n : names)
        EXPECT_EQ(db.isAttached(n.name), n.attachedName) << n.name;
    // Databases lists main first, then the attached name.
    EXPECT_EQ(db.Databases, (std::vector<std::string>{"main", "sparks"}));

    ASSERT_TRUE(db.detach("sparks"));
    EXPECT_FALSE(db.isAttached("sparks"));
}

TEST(SQLite3Catalogue, RecordCountOfATable)
{
    VerboseGuard verbose(false);
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE t (a)");
    run(db, "INSERT INTO t VALUES (1), (2), (3)");
    // This class's getRecords releases its statement.
    EXPECT_EQ(db.getRecords("t"), 3);
    EXPECT_EQ(db.Statement, nullptr);
    // The shared version leaves its statement for the caller to release.
    EXPECT_EQ(db.SqlDatabase::getRecords("t"), 3);
    EXPECT_NE(db.Statement, nullptr);
    EXPECT_TRUE(db.finalize());
    // The argument is placed after FROM, so it can carry WHERE or GROUP BY; a grouping that yields
    // no row counts as 0.
    EXPECT_EQ(db.getRecords("t WHERE a > 9"), 0);
    EXPECT_EQ(db.getRecords("t GROUP BY a HAVING 0"), 0);
    // A missing table counts as 0 with SQLite's error, and a closed connection gives 0 too.
    EXPECT_EQ(db.getRecords("nope"), 0);
    EXPECT_EQ(db.ErrorText, "no such table: nope [#1]");
    SQLite3 closed;
    EXPECT_EQ(closed.getRecords("t"), 0);
}

TEST(SQLite3Catalogue, ColumnTypeCodes)
{
    const struct {
        int code;
        FIELD_TYPE type;
    } cases[] = {{SQLITE_INTEGER, FIELD_INTEGER}, {SQLITE_FLOAT, FIELD_FLOAT}, {SQLITE_TEXT, FIELD_TEXT},
                 {SQLITE_BLOB, FIELD_BLOB},       {SQLITE_NULL, FIELD_NULL},   {0, FIELD_UNKNOWN},
                 {6, FIELD_UNKNOWN}};
    SQLite3 db;
    // convertFieldType maps SQLite's five storage class codes; 0 and 6 lie outside them and give
    // FIELD_UNKNOWN.
    for (const auto& c : cases)
        EXPECT_EQ(db.convertFieldType(c.code), c.type) << c.code;
    EXPECT_EQ(static_cast<int>(FIELD_NULL), 15);
}

TEST(SQLite3Insert, PreparedInsertFromTheResultColumns)
{
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    run(db, "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT)");
    // prepareInsert needs the columns of a result, so it fails before any query.
    EXPECT_FALSE(db.prepareInsert("people"));
    ASSERT_TRUE(db.query("SELECT * FROM people"));
    ASSERT_TRUE(db.prepareInsert("PEOPLE")) << db.ErrorText;
    // Each column becomes a named parameter ":column", and the expected text fixes the statement's
    // layout exactly.
    EXPECT_EQ(std::string(sqlite3_sql(db.Statement)), "INSERT INTO people (\nid,name) \n\tVALUES (:id,:name);");

    TableFields record;
    // The record's names differ in case from the columns, yet they still bind; values bound as
    // text are stored as written, quotes and semicolons included.
    record.add("ID");
    record.add("Name");
    record.get(0UL)->setValue("1");
    record.get(1UL)->setValue("O'Neil; \"the\" `first`");
    ASSERT_TRUE(db.preparedRecord(record)) << db.ErrorText;
    record.get(0UL)->setValue("2");
    record.get(1UL)->setValue("");
    ASSERT_TRUE(db.preparedRecord(record)) << db.ErrorText;
    // preparedRecord leaves the record's fields as they were.
    EXPECT_EQ(record.size(), 2u);
    EXPECT_EQ(record.getData("id"), "2");

    VerboseGuard verbose(true);
    bool stored = true;
    // Id 2 again breaks the primary key; with verbosity on, the text goes to standard output and,
    // prefixed "ERROR: ", to standard error.
    auto out = capture([&] { stored = db.preparedRecord(record); });
    EXPECT_FALSE(stored);
    EXPECT_EQ(db.ErrorText, "UNIQUE constraint failed: people.id [#19]");
    EXPECT_EQ(out.out, "UNIQUE constraint failed: people.id [#19]\n");
    EXPECT_EQ(out.err, "ERROR: UNIQUE constraint failed: people.id [#19]\n");
    // An empty record is refused.
    EXPECT_FALSE(db.preparedRecord(TableFields()));

    EXPECT_EQ(rowsOf(db, "SELECT id, name FROM people ORDER BY id"),
              (std::vector<std::string>{"1|O'Neil; \"the\" `first`", "2|"}));
}

TEST(SQLite3Extensions, AreNotOffered)
{
    VerboseGuard verbose(true);
    SQLite3 db;
    // enableLoad fails and the flag stays false, so loadExtension refuses with its own text.
    EXPECT_FALSE(db.enableLoad());
    bool loaded = true;
    auto out = capture([&] { loaded = db.loadExtension("x.so"); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(out.out, "Enable SQLite3 to load extensions\n");
    EXPECT_FALSE(db.ExtensionsEnabled);
}

// A long statement on a connection that asks for it stops at an interrupt
// with SQLite's own text, instead of running to its end; run in a child, as
// the interrupt flag cannot be taken back. 0 when it stopped; one that does
// not ask still runs the statement to its end.
[[noreturn]] void longStatementAfterAnInterrupt(bool stopOnInterrupt)
{
    // The interrupt flag is set before any SQL runs and stays set for the rest of the process, so
    // EXPECT_EXIT runs this in a child.
    catchInterrupts();
    std::raise(SIGTERM);
    SQLite3 db;
    db.StopOnInterrupt = stopOnInterrupt;
    if (!db.openDatabase(":memory:", true, ""))
        std::_Exit(10);
    // Some seconds of work, were it not stopped.
    const std::string count = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                              std::string(stopOnInterrupt ? "10000000" : "1000") + ") SELECT count(*) FROM c;";
    bool counted = false;
    capture([&] { counted = db.query(count) && db.fetchRow(); });
    if (stopOnInterrupt)
        std::_Exit(!counted && db.ErrorText == "interrupted [#9]" ? 0 : 11);
    std::_Exit(counted && db.QueryFields.getData(0UL) == "1000" ? 0 : 12);
}

TEST(SQLite3Interrupt, AnInterruptStopsALongStatementOfAConnectionThatAsks)
{
    // Each child passes only if it exits with code 0.
    EXPECT_EXIT(longStatementAfterAnInterrupt(true), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(longStatementAfterAnInterrupt(false), testing::ExitedWithCode(0), "");
}

} // namespace
