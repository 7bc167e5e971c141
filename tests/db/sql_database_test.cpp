// The layer shared by every connection, run over a real SQLite database:
// the script runner's quote and comment rules, its failure lines and
// rollback, the console listing with its page prompt, the SQL type names,
// and the parameters and linked tables of the connection base.
#include "db/sql_database.h"

#include "db/sqlite3.h"
#include "db_test_support.h"
#include "support/test_home.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

using namespace jx_lib;
using db_test::VerboseGuard;
using vek_test::capture;
using vek_test::TempDir;
using vek_test::writeFile;

namespace {

// Standard input read from another file for the life of the object, so no
// test waits on the terminal it happens to be started from.
struct StdinFrom {
    // Member initializers run before the constructor body, so the original standard input is
    // duplicated here before dup2 replaces descriptor 0; the destructor puts this copy back.
    int saved = dup(STDIN_FILENO);
    explicit StdinFrom(const char* path)
    {
        // The descriptor opened here is only needed until dup2 has copied it onto standard input,
        // so it is closed right afterwards and standard input alone keeps the file open.
        const int fd = open(path, O_RDONLY);
        dup2(fd, STDIN_FILENO);
        close(fd);
    }
    // Restores the saved standard input and closes the duplicate, so each test leaves descriptor 0
    // as it found it.
    ~StdinFrom()
    {
        dup2(saved, STDIN_FILENO);
        close(saved);
    }
};

// A fresh database with the one-column table t(v) that the scripts fill.
struct ScriptDb {
    // Members are built in declaration order, so the folder exists before the database is placed
    // in it, and they are destroyed in reverse, so db goes before dir.
    TempDir dir;
    SQLite3 db;
    ScriptDb()
    {
        db.Host = dir.path().string();
        // EXPECT rather than ASSERT: in a constructor a failure is recorded while construction
        // still finishes, and the test goes on to report what it finds.
        EXPECT_TRUE(db.createDatabase("s.db"));
        EXPECT_TRUE(db.execute("CREATE TABLE t (v TEXT)"));
        EXPECT_TRUE(db.finalize());
    }
    // With no deletes on t, rowid order is insertion order, so the rows come back in the order the
    // script inserted them.
    std::vector<std::string> values() { return db_test::rowsOf(db, "SELECT v FROM t ORDER BY rowid"); }
    // Every call overwrites the same script.sql, so a test that needs several scripts at once must
    // write them under other names.
    std::string script(const std::string& text)
    {
        const std::string path = dir.file("script.sql");
        writeFile(path, text);
        return path;
    }
};

using Rows = std::vector<std::string>;

// Each case runs on a fresh ScriptDb, so rows left by one case never show up in the next.
TEST(SqlScript, QuoteAndCommentRules)
{
    const struct {
        const char* label;
        const char* text;
        bool result;
        // rows is what t holds afterwards; no transaction is begun, so statements run before a
        // failure stay: the case with '#' after a name keeps "1" and returns false.
        Rows rows;
    } cases[] = {
        {"';' and '#' inside quotes are text, a comment may hold both",
         "INSERT INTO t VALUES ('a;b'); # a comment; with 'one quote\nINSERT INTO t VALUES ('#c');\n", true, {"a;b", "#c"}},
        {"a doubled apostrophe stays quoted", "INSERT INTO t VALUES ('O''Neil # no comment; here');\n", true,
         {"O'Neil # no comment; here"}},
        {"text after the last ';' is not run", "INSERT INTO t VALUES ('1');\nINSERT INTO t VALUES ('2')", true, {"1"}},
        {"only comments and blank lines", "# one\n\n   \n# two ';\n", true, {}},
        {"a comment between the lines of one statement", "INSERT INTO t\n# between; 'x\nVALUES ('x');", true, {"x"}},
        {"a comment at the end without a line end", "INSERT INTO t VALUES ('y'); # tail", true, {"y"}},
        {"CR LF line ends", "INSERT INTO t VALUES ('1');\r\n# c\r\nINSERT INTO t VALUES ('2');\r\n", true, {"1", "2"}},
        {"backquotes in data stay", "INSERT INTO `t` (`v`) VALUES ('a`b');", true, {"a`b"}},
        {"an empty statement is skipped", "INSERT INTO t VALUES ('1');;INSERT INTO t VALUES ('2');", true, {"1", "2"}},
        {"statements of nothing but ';' and comments are skipped",
         ";\n;;\n# c\n;\n-- c\n;\n/* c */;\nINSERT INTO t VALUES ('1');", true, {"1"}},
        {"';' and an apostrophe in a double-quoted name",
         "CREATE TABLE \"it's;\" (v);\nINSERT INTO \"it's;\" VALUES ('1');\nINSERT INTO t SELECT v FROM \"it's;\";", true,
         {"1"}},
        {"'#' in a quoted name is no comment",
         "CREATE TABLE \"A#ED\" (v);\nINSERT INTO `A#ED` VALUES ('1');\nINSERT INTO t SELECT v FROM [A#ED];", true,
         {"1"}},
        {"';' and an apostrophe in backquoted and bracketed names",
         "CREATE TABLE `x;'y` (v);\nINSERT INTO [x;'y] VALUES ('1');\nINSERT INTO t SELECT v FROM `x;'y`;", true, {"1"}},
        {"';' and an apostrophe in -- and /* */ comments",
         "INSERT INTO t VALUES ('1'); -- it's; here\nINSERT INTO t /* it's; */ VALUES ('2');", true, {"1", "2"}},
        {"'#' after a name is no comment", "INSERT INTO t VALUES ('1');\nINSERT INTO t#x VALUES ('2');", false,
         {"1"}},
        {"statements that give rows without SELECT",
         "VALUES ('x');\nPRAGMA user_version;\nWITH a AS (VALUES ('1')) INSERT INTO t SELECT * FROM a;\n"
         "INSERT INTO t VALUES ('2') RETURNING v;",
         true, {"1", "2"}},
    };
    VerboseGuard verbose(false);
    for (const auto& c : cases) {
        ScriptDb s;
        // Starting from the opposite of the expected result means a run that never assigns result
        // cannot pass by accident.
        bool result = !c.result;
        auto out = capture([&] { result = s.db.importSqlFile(s.script(c.text)); });
        EXPECT_EQ(result, c.result) << c.label;
        EXPECT_EQ(out.out, "") << c.label;
        EXPECT_EQ(out.err, "") << c.label << ": a failed statement is the caller's to say";
        EXPECT_EQ(s.values(), c.rows) << c.label;
    }
}

TEST(SqlScript, MessagesOfFileAndFailure)
{
    ScriptDb s;
    // The runner expands a leading "~/" to the home folder, as the expected messages show with the
    // full path in place of the tilde.
    writeFile((vek_test::homeDir() / "home-script.sql").string(), "INSERT INTO t VALUES ('h');\n");
    const std::string expanded = (vek_test::homeDir() / "home-script.sql").string();
    // Both modes are run: the unreadable-file line goes to standard error in each, while the
    // "Executing SQL file" echo and the failing statement's text appear on standard output only
    // when verbose.
    for (bool verbose : {false, true}) {
        VerboseGuard guard(verbose);
        bool result = true;
        auto missing = capture([&] { result = s.db.importSqlFile("~/nope.sql"); });
        EXPECT_FALSE(result);
        EXPECT_EQ(missing.out, "");
        EXPECT_EQ(missing.err, "ERROR: cannot read SQL file \"" + vek_test::homeDir().string() +
                                   "/nope.sql\": No such file or directory\n");

        auto found = capture([&] { result = s.db.importSqlFile("~/home-script.sql"); });
        EXPECT_TRUE(result);
        EXPECT_EQ(found.out, verbose ? "Executing SQL file " + expanded + "\n" : "");
        EXPECT_EQ(found.err, "");

        // The failing statement's message ends with the " [#1]" suffix, is printed only in verbose
        // mode and never to standard error, and is also left in ErrorText.
        const std::string bad = s.script("INSERT INTO nope VALUES (1);\n");
        auto failed = capture([&] { result = s.db.importSqlFile(bad); });
        EXPECT_FALSE(result);
        EXPECT_EQ(failed.out, verbose ? "Executing SQL file " + bad + "\nno such table: nope [#1]\n" : "");
        EXPECT_EQ(failed.err, "");
        EXPECT_EQ(s.db.ErrorText, "no such table: nope [#1]");
    }
    // The home script succeeded once in each of the two passes, giving two "h" rows; the missing
    // and failing scripts added nothing.
    EXPECT_EQ(s.values(), (Rows{"h", "h"}));
}

// Whatever stands at a script's name instead of a file is named with its
// reason, in one line, and nothing is run; a pipe is not opened, so the
// runner cannot wait for a writer. The build's sql_script says no more than
// that line.
TEST(SqlScript, AScriptThatCannotBeReadIsNamedWithItsReason)
{
    TempDir dir;
    // A folder given a script's name, to check that the runner refuses it by its kind rather than
    // trying to read it.
    std::filesystem::create_directory(dir.file("folder.sql"));
    // A link that points at itself, so resolving it fails with the system's too-many-links error.
    std::filesystem::create_symlink(dir.file("loop.sql"), dir.file("loop.sql"));
    // A named pipe: opening it for reading would block until a writer appeared, so the test would
    // hang if the runner opened it instead of refusing it.
    ASSERT_EQ(mkfifo(dir.file("pipe.sql").c_str(), 0600), 0);
    const struct {
        const char* label;
        std::string path;
        std::string reason;
    } cases[] = {
        {"missing", dir.file("nope.sql"), "No such file or directory"},
        {"a folder", dir.file("folder.sql"), "it is a folder"},
        {"a pipe", dir.file("pipe.sql"), "it is not a regular file"},
        {"a device", "/dev/null", "it is not a regular file"},
        {"a link to itself", dir.file("loop.sql"), "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The same one line is expected from the in-process call and from the sql_script program,
        // so both report unreadable scripts identically.
        const std::string line = "cannot read SQL file \"" + c.path + "\": " + c.reason + "\n";
        for (bool verbose : {false, true}) {
            VerboseGuard guard(verbose);
            ScriptDb s;
            bool result = true;
            const auto out = capture([&] { result = s.db.importSqlFile(c.path); });
            EXPECT_FALSE(result);
            EXPECT_EQ(out.out, "");
            EXPECT_EQ(out.err, "ERROR: " + line);
            // ErrorText stays empty for a script that cannot be read, unlike a failing statement,
            // whose message is stored there.
            EXPECT_EQ(s.db.ErrorText, "");
        }
        const std::string database = dir.file("built.db");
        const std::string err = dir.file("err.txt");
        // Runs the built sql_script program with the database and script paths quoted, its
        // standard error sent to a file, and standard input from /dev/null so it cannot wait on
        // the terminal.
        const std::string command = std::string(VEK_BINARY_DIR) + "/bin/sql_script '" + database + "' '" + c.path +
                                    "' 2>'" + err + "' </dev/null";
        const int status = std::system(command.c_str());
        // std::system returns a wait status; WIFEXITED and WEXITSTATUS decode it, and exit code 1
        // is required for each unreadable script.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(vek_test::readFile(err), "ERROR: " + line);
        // The database file must not exist afterwards, so the program creates nothing when the
        // script cannot be read; this also lets every case reuse the same built.db path.
        EXPECT_FALSE(std::filesystem::exists(database));
    }
}

// No database is created or opened, so both a read and a write statement fail at once, and still
// nothing is printed to standard error.
TEST(SqlScript, WithoutAnOpenDatabaseTheFirstStatementFails)
{
    VerboseGuard verbose(false);
    TempDir dir;
    for (const char* text : {"SELECT 1;", "CREATE TABLE x (a);"}) {
        SQLite3 db;
        writeFile(dir.file("a.sql"), text);
        bool result = true;
        auto out = capture([&] { result = db.importSqlFile(dir.file("a.sql")); });
        EXPECT_FALSE(result) << text;
        EXPECT_EQ(out.err, "") << text;
    }
}

TEST(SqlScript, AQueryIsListedWhateverItsCaseAndLeadingBlanks)
{
    // Standard input is /dev/null, so a page prompt during the listing could not wait on a
    // terminal.
    StdinFrom devNull("/dev/null");
    ScriptDb s;
    // The first query is lower case after a blank line and two blanks, and yields the literal it's
    // from the doubled apostrophe; the second query matches no row.
    const std::string path = s.script("INSERT INTO t VALUES ('1'), (NULL);\n\n  select v, 'it''s' AS Q FROM t;\n"
                                      "SELECT v FROM t WHERE v = 'none';");
    for (bool verbose : {false, true}) {
        VerboseGuard guard(verbose);
        bool result = false;
        auto out = capture([&] { result = s.db.importSqlFile(path); });
        EXPECT_TRUE(result);
        // The quiet pass already inserted '1' and NULL, so the verbose pass lists four rows:
        // header "v q" with lower-cased names, then "1 it's" and " it's" twice (NULL as empty),
        // then only the header "v" for the empty query.
        EXPECT_EQ(out.out, verbose ? "Executing SQL file " + path + "\nv q\n1 it's\n it's\n1 it's\n it's\nv\n" : "");
        EXPECT_EQ(out.err, "");
    }
}

TEST(SqlScript, AQueryFailingOnARowStopsTheScript)
{
    VerboseGuard verbose(false);
    ScriptDb s;
    bool result = true;
    auto out = capture([&] {
        // abs of the smallest 64-bit integer fails while the row is produced, not when the
        // statement is prepared, and the INSERT after it must never run.
        result = s.db.importSqlFile(s.script("SELECT abs(-9223372036854775807 - 1);\nINSERT INTO t VALUES ('after');"));
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(s.db.ErrorText, "integer overflow [#1]");
    EXPECT_EQ(s.values(), Rows{});
}

// The statement's own error stays in ErrorText after the rollback, whether
// the statement failed to run, to prepare, or on a row of its listing.
TEST(SqlScript, AFailureRollsBackTheCallersTransaction)
{
    // In every case the 'third' insert must be skipped; only whether 'first' survives depends on
    // the caller's transaction.
    VerboseGuard verbose(false);
    const struct {
        bool transaction;
        const char* failing;
        const char* error;
        Rows rows;
    } cases[] = {
        {true, "INSERT INTO nope VALUES ('second');", "no such table: nope [#1]", {}},
        {false, "INSERT INTO nope VALUES ('second');", "no such table: nope [#1]", {"first"}},
        {true, "SELECT * FROM nope;", "no such table: nope [#1]", {}},
        {false, "SELECT * FROM nope;", "no such table: nope [#1]", {"first"}},
        {true, "SELECT abs(-9223372036854775807 - 1);", "integer overflow [#1]", {}},
    };
    for (const auto& c : cases) {
        ScriptDb s;
        const std::string path = s.script(std::string("INSERT INTO t VALUES ('first');\n") + c.failing +
                                          "\nINSERT INTO t VALUES ('third');\n");
        // When the caller has begun a transaction, the failure rolls it back, taking the 'first'
        // row with it; without one, 'first' was already kept.
        if (c.transaction)
            s.db.beginTransaction();
        bool result = true;
        auto out = capture([&] { result = s.db.importSqlFile(path); });
        EXPECT_FALSE(result) << c.failing;
        EXPECT_EQ(out.err, "") << c.failing;
        // Whether or not a transaction was begun, InTransaction is false after the failure.
        EXPECT_FALSE(s.db.InTransaction) << c.failing;
        EXPECT_EQ(s.db.ErrorText, c.error) << c.failing << ", transaction " << c.transaction;
        EXPECT_EQ(s.values(), c.rows) << c.failing << ", transaction " << c.transaction;
    }
}

// Statements that straddle the blocks the file is read in keep every byte.
TEST(SqlScript, ALongScriptKeepsEveryStatementWhole)
{
    VerboseGuard verbose(false);
    ScriptDb s;
    std::string text = "# generated\n";
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        // Each value holds a ';', a doubled apostrophe and a '#', plus 0 to 36 dots; for i = 40 it
        // is "v40; it''s #..." with 40 % 37 = 3 dots, stored as "v40; it's #...".
        const std::string value = "v" + std::to_string(i) + "; it''s #" + std::string(i % 37, '.');
        // The trailing comment carries an apostrophe and a ';' as well, so a comment misread as
        // text would swallow the statements after it.
        text += "INSERT INTO t VALUES ('" + value + "'); # row " + std::to_string(i) + " ';\n";
    }
    // All 5000 inserts run inside one transaction and are committed together by endTransaction.
    s.db.beginTransaction();
    ASSERT_TRUE(s.db.importSqlFile(s.script(text)));
    s.db.endTransaction();
    const Rows rows = s.values();
    ASSERT_EQ(rows.size(), 5000u);
    // The first, second, a middle and the last row are sampled; the size check above already
    // proves none were lost.
    for (int i : {0, 1, 1234, 4999})
        EXPECT_EQ(rows[i], "v" + std::to_string(i) + "; it's #" + std::string(i % 37, '.'));
}

TEST(SqlScript, AFolderIsNoScript)
{
    VerboseGuard verbose(false);
    ScriptDb s;
    // The path of the test's own folder is given as the script, which the runner must refuse.
    EXPECT_FALSE(s.db.importSqlFile(s.dir.path().string()));
}

// A script of many short statements run after an interrupt, in a child
// (the interrupt flag cannot be taken back): 0 when the connection that
// asks for it stops before the first statement, quietly and with nothing
// kept, and when one that does not runs every statement.
[[noreturn]] void scriptAfterAnInterrupt(bool stopOnInterrupt)
{
    // The handler is installed and then SIGTERM is raised, so the interrupt flag is set before the
    // connection or the script exist.
    catchInterrupts();
    std::raise(SIGTERM);
    TempDir dir;
    SQLite3 db;
    db.Host = dir.path().string();
    db.StopOnInterrupt = stopOnInterrupt;
    // Exit code 10 marks a failed setup, distinct from the codes 11 and 12 for a wrong script
    // result.
    if (!db.createDatabase("s.db") || !db.execute("CREATE TABLE t (v TEXT)") || !db.finalize())
        std::_Exit(10);
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "INSERT INTO t VALUES ('" + std::to_string(i) + "');\n";
    writeFile(dir.file("script.sql"), text);
    db.beginTransaction();
    bool ran = true;
    const auto got = capture([&] { ran = db.importSqlFile(dir.file("script.sql")); });
    // ErrorText is copied before endTransaction, so the value checked is the one the script run
    // left.
    const std::string error = db.ErrorText;
    db.endTransaction();
    const std::size_t rows = db_test::rowsOf(db, "SELECT v FROM t").size();
    if (stopOnInterrupt)
        std::_Exit(!ran && error == "interrupted" && got.err.empty() && rows == 0 ? 0 : 11);
    std::_Exit(ran && got.err.empty() && rows == 100 ? 0 : 12);
}

TEST(SqlScript, AnInterruptStopsTheScriptOfAConnectionThatAsks)
{
    // EXPECT_EXIT runs each call in a child process, so the interrupt flag raised there never
    // reaches the other tests.
    EXPECT_EXIT(scriptAfterAnInterrupt(true), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(scriptAfterAnInterrupt(false), testing::ExitedWithCode(0), "");
}

TEST(SqlTypes, TypeNamesToFieldTypes)
{
    const struct {
        const char* name;
        FIELD_TYPE type;
    } cases[] = {
        {"SMALLINT", FIELD_SMALLINT},   {"INT", FIELD_INTEGER},         {"INTEGER", FIELD_INTEGER},
        {"DECIMAL(8,2)", FIELD_DECIMAL}, {"NUMERIC(10,2)", FIELD_DECIMAL}, {"FLOAT", FIELD_FLOAT},
        {"CHARACTER(8)", FIELD_CHAR},    {"CHARACTER VARYING", FIELD_VARCHAR}, {"BLOB", FIELD_BLOB},
        {"DATE", FIELD_DATE},            {"TIME", FIELD_TIME},           {"TIMESTAMP", FIELD_TIMESTAMP},
        {"BOOLEAN", FIELD_BOOLEAN},      {"integer", FIELD_UNKNOWN},     {"BIGINT", FIELD_UNKNOWN},
        {"VARCHAR(20)", FIELD_UNKNOWN},  {"", FIELD_UNKNOWN},            {"SMALLINTEGER", FIELD_UNKNOWN},
    };
    // Only the name is mapped, so the connection need not be open: upper-case names with optional
    // sizes match, while lower case, BIGINT, VARCHAR(20) and SMALLINTEGER give FIELD_UNKNOWN.
    SQLite3 db;
    for (const auto& c : cases)
        EXPECT_EQ(db.convertSql2FieldType(c.name), c.type) << c.name;
}

// A result row laid out by hand: one column with a known width, one without.
void layoutRow(SqlDatabase& db, const std::string& id, const std::string& name)
{
    // clearList first, so no column from an earlier layout stays in the row.
    db.QueryFields.clearList();
    db.QueryFields.add("ID");
    db.QueryFields.add("name");
    // Only the ID column gets a length (4); name has none, so the listing pads the first column
    // and not the second.
    db.QueryFields.get(0UL)->setLength(4);
    db.QueryFields.get(0UL)->setValue(id);
    db.QueryFields.get(1UL)->setValue(name);
}

TEST(SqlListing, HeaderAndRowLines)
{
    SQLite3 db;
    layoutRow(db, "7", "Ann");
    // rows is static and shared by every connection, so it is reset here before counting.
    SqlDatabase::rows = 0;
    for (bool verbose : {false, true}) {
        VerboseGuard guard(verbose);
        auto out = capture([&] {
            db.printHeader();
            db.processRow();
        });
        // ID is padded to its length 4 plus a separating blank, giving "id   " and "7    ", while
        // name is written as it stands; column names are printed lower case.
        EXPECT_EQ(out.out, verbose ? "id   name\n-----\n7    Ann\n" : "");
    }
    // Two passes leave the counter at 2, so it advances in quiet mode too.
    EXPECT_EQ(SqlDatabase::rows, 2u);
    VerboseGuard verbose(true);
    // The listing shows index, name, type name and further numbers for each column; the 4 for id
    // is the length set in layoutRow.
    EXPECT_EQ(capture([&] { db.showQueryColumns(); }).out,
              "Fields:\n0\tid\tunknown\t0\t4\t0\t0\n1\tname\tunknown\t0\t0\t0\t0\n");
    // With Results at 0, queryResults returns false and prints nothing.
    db.Results = 0;
    auto none = capture([&] { EXPECT_FALSE(db.queryResults()); });
    EXPECT_EQ(none.out, "");
}

// 30 rows of table t(n) on a connection held by the caller.
void numbers(SQLite3& db, int count)
{
    // An in-memory database; an ASSERT failing in this void helper returns from the helper only,
    // not from the calling test.
    ASSERT_TRUE(db.createDatabase(":memory:"));
    ASSERT_TRUE(db.execute("CREATE TABLE t (n INTEGER)"));
    for (int i = 1; i <= count; ++i)
        ASSERT_TRUE(db.execute("INSERT INTO t VALUES (" + std::to_string(i) + ")"));
    // The query is left pending, so the caller's queryResults lists its rows 1 to count.
    ASSERT_TRUE(db.query("SELECT n FROM t ORDER BY n"));
}

std::size_t lines(const std::string& text)
{
    // Counts newline characters, which is how the listing tests count header and row lines.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Input that is no terminal holds a q answer: were the prompt shown, it
// would read it and stop the listing.
TEST(SqlListing, NoPromptWhenQuietOrNotATerminal)
{
    TempDir dir;
    // Three q answers are ready; were any prompt shown, it would read one and stop the listing
    // early.
    writeFile(dir.file("answers"), "q\nq\nq\n");
    StdinFrom answers(dir.file("answers").c_str());
    for (bool verbose : {false, true}) {
        VerboseGuard guard(verbose);
        SQLite3 db;
        numbers(db, 30);
        SqlDatabase::rows = 0;
        bool listed = false;
        auto out = capture([&] { listed = db.queryResults(); });
        EXPECT_TRUE(listed);
        // Verbose output is the header plus all 30 rows, so no prompt cut the listing short.
        EXPECT_EQ(lines(out.out), verbose ? 31u : 0u);
        // After 30 listed rows the shared counter reads 4, not 30.
        EXPECT_EQ(SqlDatabase::rows, 4u);
        EXPECT_EQ(db.Results, 30u);
    }
}

// On a terminal the prompt comes after the 26th row; q stops the listing,
// anything else goes on. Runs in a child, whose standard input becomes a
// pseudo-terminal holding the answer; the child's exit code is the number
// of rows it listed.
void listOnTerminal(const char* answer)
{
    // openpty gives a terminal pair; the slave side becomes standard input, so the listing sees a
    // terminal, and the answer written to the master side is what it reads.
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        std::_Exit(200);
    dup2(slave, STDIN_FILENO);
    if (write(master, answer, std::char_traits<char>::length(answer)) < 0)
        std::_Exit(201);
    // The row lines are printed only in verbose mode, and the child sets it directly.
    setVerbose(true);
    SQLite3 db;
    numbers(db, 30);
    SqlDatabase::rows = 0;
    bool listed = false;
    auto out = capture([&] { listed = db.queryResults(); });
    // One line is the header, so the exit code is the newline count minus one.
    std::_Exit(listed ? static_cast<int>(lines(out.out)) - 1 : 202);
}

TEST(SqlListing, PagePromptOnATerminal)
{
    // q after the 26th row stops at 26; an empty answer lets all 30 rows through.
    EXPECT_EXIT(listOnTerminal("q\n"), testing::ExitedWithCode(26), "");
    EXPECT_EXIT(listOnTerminal("\n"), testing::ExitedWithCode(30), "");
}

// A connection base whose own connect() fails.
struct Refusing : Database<DatabaseTable> {
    int connects = 0;
    // This override never connects, so the test sees only what the base does around it.
    bool connect() override
    {
        ++connects;
        return false;
    }
    using Database<DatabaseTable>::connect;
};

TEST(SqlConnection, ParametersAndLinkedTables)
{
    Refusing db;
    EXPECT_EQ(db.ServerType, "");
    EXPECT_EQ(db.Host, "localhost");
    EXPECT_EQ(db.User, "anonymous");
    EXPECT_EQ(db.Password, "");
    EXPECT_EQ(db.DatabaseName, "");
    // The four-argument connect stores the parameters and calls connect() once; it still returns
    // true although that override answered false.
    EXPECT_TRUE(db.connect("server", "me", "secret", "zoo"));
    EXPECT_EQ(db.connects, 1);
    EXPECT_EQ(db.Host, "server");
    EXPECT_EQ(db.User, "me");
    EXPECT_EQ(db.Password, "secret");
    EXPECT_EQ(db.DatabaseName, "zoo");

    // The returned pointer refers to the table held in Tables, and the table takes the
    // connection's database name.
    DatabaseTable* lions = db.linkTable("lions");
    db.linkTable("tigers");
    ASSERT_EQ(db.Tables.size(), 2u);
    EXPECT_EQ(db.Tables[0].get(), lions);
    EXPECT_EQ(lions->TableName, "lions");
    EXPECT_EQ(lions->DatabaseName, "zoo");

    // disconnect empties Tables and returns Host and DatabaseName to their defaults.
    EXPECT_TRUE(db.disconnect());
    EXPECT_TRUE(db.Tables.empty());
    EXPECT_EQ(db.Host, "localhost");
    EXPECT_EQ(db.DatabaseName, "");
}

// A connection that records the statements given to it instead of running
// them, answering each with `answer`.
struct RecordingSql : SQLite3 {
    std::vector<std::string> statements;
    bool answer = true;
    // Overrides only the one-string execute; the using-declaration below keeps SQLite3's other
    // execute overloads visible.
    bool execute(const std::string& sql) override
    {
        statements.push_back(sql);
        return answer;
    }
    using SQLite3::execute;
};

// What a server connection runs to choose or create a database; the name
// is an identifier between backquotes, whatever it holds.
TEST(SqlConnection, UseAndCreateDatabaseStatements)
{
    const struct {
        const char* name;
        bool answer;
        Rows statements;
    } cases[] = {
        {"zoo", true, {"USE `zoo`", "CREATE DATABASE `zoo`"}},
        {"my zoo", true, {"USE `my zoo`", "CREATE DATABASE `my zoo`"}},
        {"a`b", true, {"USE `a``b`", "CREATE DATABASE `a``b`"}},
        {"refused", false, {"USE `refused`", "CREATE DATABASE `refused`"}},
    };
    for (const auto& c : cases) {
        RecordingSql db;
        db.answer = c.answer;
        // Qualified calls run the SqlDatabase versions instead of SQLite3's, which pass their
        // statements to the recording execute.
        EXPECT_EQ(db.SqlDatabase::useDatabase(c.name), c.answer) << c.name;
        // createDatabase is tried even after a refused USE, and each returns execute's answer; a
        // backquote in the name is doubled, "a`b" becoming `a``b`.
        EXPECT_EQ(db.SqlDatabase::createDatabase(c.name), c.answer) << c.name;
        EXPECT_EQ(db.statements, c.statements) << c.name;
    }
}

// The transaction operations every connection inherits, run on SQLite.
struct BaseTransactions : SQLite3 {
    // Each operation forwards to the SqlDatabase version, bypassing SQLite3's own, so the
    // inherited behaviour is what runs against SQLite.
    void beginTransaction() override { SqlDatabase::beginTransaction(); }
    void endTransaction() override { SqlDatabase::endTransaction(); }
    void rollback() override { SqlDatabase::rollback(); }
};

TEST(SqlConnection, InheritedTransactions)
{
    VerboseGuard verbose(false);
    BaseTransactions db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    ASSERT_TRUE(db.execute("CREATE TABLE t (a)"));
    // A raw BEGIN makes the inherited beginTransaction fail: InTransaction stays false and
    // SQLite's message is stored.
    ASSERT_TRUE(db.execute("BEGIN"));
    db.beginTransaction();
    EXPECT_FALSE(db.InTransaction);
    EXPECT_EQ(db.ErrorText, "cannot start a transaction within a transaction [#1]");
    // Ends the raw transaction so the inherited operations start from a clean state.
    ASSERT_TRUE(db.execute("ROLLBACK"));

    db.beginTransaction();
    ASSERT_TRUE(db.InTransaction);
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES (1)"));
    // Rolling back discards the 1, and the committed 2 is then the only row counted.
    db.rollback();
    EXPECT_FALSE(db.InTransaction);
    db.beginTransaction();
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES (2)"));
    db.endTransaction();
    EXPECT_FALSE(db.InTransaction);
    EXPECT_EQ(db.getRecords("t"), 1);

    // A transaction SQLite no longer holds: the failing ROLLBACK ends once.
    db.beginTransaction();
    // A raw COMMIT ends SQLite's transaction while InTransaction is still set, so the rollback
    // after it must fail and still clear the flag.
    ASSERT_TRUE(db.execute("COMMIT"));
    db.rollback();
    EXPECT_FALSE(db.InTransaction);
    EXPECT_EQ(db.ErrorText, "cannot rollback - no transaction is active [#1]");
}

} // namespace
