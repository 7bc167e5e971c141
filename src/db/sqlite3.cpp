// The SQLite connection over SQLite's C interface: opening and closing,
// statements, parameters, the result row, transactions and the catalogue.
//
// Invariants: Connection is null exactly when the connection is
// disconnected (a failed open closes what SQLite handed back); at most one
// statement is held, and preparing another releases it first; every failure
// of a step leaves a text in ErrorText, so the end of the rows and a broken
// database never look alike. A failing execute() rolls back the open
// transaction and keeps its own error text, not the rollback's. With
// StopOnInterrupt, SQLite asks the progress handler every few thousand
// virtual-machine steps whether the process was interrupted, so a long
// statement stops with SQLITE_INTERRUPT instead of running to its end.
#include "db/sqlite3.h"

#include "db/sql_text.h"
#include "udf/file_name.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace jx_lib {

namespace {

// The step and close calls retry a busy database this many times in all.
constexpr int busyTries = 6;

// Virtual-machine steps between two looks at the interrupt: a fraction of a
// millisecond of work, and a cost no statement notices.
constexpr int interruptSteps = 4096;

// SQLite's progress handler: non-zero stops the running statement.
extern "C" int stopWhenInterrupted(void*)
{
    return interrupted() ? 1 : 0;
}

// Runs a catalogue query, hands every row to onRow and releases the
// statement. False when the query cannot run or a row fails on the way.
template <typename OnRow>
bool forEachRow(SQLite3& db, const std::string& sql, OnRow onRow)
{
    if (!db.query(sql) || db.Results == 0) {
        (void)db.finalize();  // the failure has its text already
        return false;
    }
    while (db.fetchRow())
        onRow();
    const bool failed = !db.ErrorText.empty();
    return db.finalize() && !failed;
}

// Runs the held statement to its end and rewinds it for the next run; a
// rewind that fails is kept in ErrorText but does not fail the run.
bool runAndRewind(SQLite3& db)
{
    if (!db.execute())
        return false;
    (void)db.resetResults();
    return true;
}

} // namespace

SQLite3::SQLite3()
{
    ServerType = "SQLITE3";
}

SQLite3::~SQLite3()
{
    // A database SQLite would not close yet (a backup or blob still open)
    // is handed to it to close once it can, so the handle never leaks.
    if (!disconnect() && Connection)
        sqlite3_close_v2(Connection);
    Connection = nullptr;
}

std::string SQLite3::databasePath(const std::string& name) const
{
    if (Host.empty())
        return name;
    std::string folder = Host;
    checkHomePath(folder);
    addEndSlash(folder);
    return folder + name;
}

bool SQLite3::openDatabase(const std::string& name, bool create, const std::string& encoding)
{
    if (name.empty())
        return false;
    if (Connection && !disconnect())
        return false;
    std::string path = name;
    if (name == ":memory:")
        create = true;
    else
        path = databasePath(name);
    ErrorText.clear();
    DatabaseName.clear();

    std::error_code ec;
    if (!create && !std::filesystem::exists(path, ec)) {
        ErrorText = "Cannot find database";  // the system's own text
        message(ErrorText);
        return false;
    }
    // A connection is used by one thread at a time, so SQLite need not lock
    // it on every call (a row's column reads took one lock each).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int code = sqlite3_open_v2(path.c_str(), &Connection, flags, nullptr);
    if (code != SQLITE_OK) {
        // Without a handle (out of memory) the result code speaks.
        setErrorFrom(code);
        if (Connection)
            sqlite3_close_v2(Connection);
        Connection = nullptr;
        return false;
    }
    DatabaseName = path;
    if (StopOnInterrupt)
        sqlite3_progress_handler(Connection, interruptSteps, stopWhenInterrupted, nullptr);
    if (!encoding.empty()) {
        // A refused encoding is reported but leaves the database usable.
        (void)execute("PRAGMA encoding = " + sqlString(encoding) + ";");
        (void)finalize();
    }
    return true;
}

bool SQLite3::useDatabase(const std::string& name)
{
    return openDatabase(name, false, "");
}

bool SQLite3::createDatabase(const std::string& name)
{
    return openDatabase(name, true, "");
}

bool SQLite3::disconnect()
{
    clearResults();
    ErrorText.clear();
    if (!Connection) {
        DatabaseName.clear();
        return true;
    }
    releaseStatement();
    int code = SQLITE_BUSY;
    for (int tries = 0; tries < busyTries && code == SQLITE_BUSY; ++tries)
        code = sqlite3_close_v2(Connection);
    if (code != SQLITE_OK) {
        setError();
        return false;
    }
    DatabaseName.clear();
    Connection = nullptr;
    return true;
}

bool SQLite3::attach(const std::string& file, const std::string& alias)
{
    if (!Connection) {
        ErrorText = "No main database has been opened";  // the system's own text
        message(ErrorText);
        return false;
    }
    std::string path = file;
    checkHomePath(path);
    const bool done = execute("ATTACH DATABASE " + sqlString(path) + " AS " + alias + ";");
    return finalize() && done;
}

bool SQLite3::detach(const std::string& alias)
{
    const bool done = execute("DETACH DATABASE " + alias + ";");
    return finalize() && done;
}

bool SQLite3::enableLoad()
{
    return false;
}

bool SQLite3::loadExtension(const std::string&)
{
    ErrorText = "Enable SQLite3 to load extensions";  // the system's own text
    message(ErrorText);
    return false;
}

void SQLite3::setError()
{
    if (!Connection)
        return;
    const int code = sqlite3_errcode(Connection);
    if (code == SQLITE_OK)
        return;
    setErrorText(sqlite3_errmsg(Connection), code);
}

void SQLite3::setErrorFrom(int code)
{
    if (Connection && sqlite3_errcode(Connection) != SQLITE_OK) {
        setError();
        return;
    }
    // Calls on a missing statement, and a row where the end was expected,
    // leave no error at the connection: the result code speaks for them.
    setErrorText(sqlite3_errstr(code), code);
}

void SQLite3::setErrorText(const char* why, int code)
{
    // SQLite's message and code, in the form the system's own texts take.
    ErrorText = std::string(why ? why : "") + " [#" + std::to_string(code) + "]";
    // Kept apart from any later failure of another kind, such as the
    // ROLLBACK that follows and fails because SQLite has rolled back
    // already. SQLite keeps an errno only for an I/O error or a failed open.
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY ||
        primary == SQLITE_CANTOPEN) {
        const bool withErrno = Connection && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN);
        int system = withErrno ? sqlite3_system_errno(Connection) : 0;
        // The connection's errno may be gone by the time SQLite reads it;
        // the database file keeps the one of its own last failure.
        if (withErrno && system == 0 &&
            sqlite3_file_control(Connection, "main", SQLITE_FCNTL_LAST_ERRNO, &system) != SQLITE_OK)
            system = 0;
        faultText_ = ErrorText;
        fault_ = system != 0 ? std::strerror(system) : ErrorText;
    }
    message(ErrorText);
}

std::string SQLite3::fileFault() const
{
    return !ErrorText.empty() && ErrorText == faultText_ ? fault_ : "";
}

bool SQLite3::succeeded(int code)
{
    if (code == SQLITE_OK)
        return true;
    setErrorFrom(code);
    return false;
}

void SQLite3::releaseStatement()
{
    if (Statement)
        sqlite3_finalize(Statement);
    Statement = nullptr;
}

bool SQLite3::getDatabaseList()
{
    Databases.clear();
    return forEachRow(*this, "PRAGMA database_list;", [this] { addDatabase(QueryFields.getData(1UL)); });
}

bool SQLite3::getTableList()
{
    clearTableList();
    return forEachRow(*this, "SELECT name FROM sqlite_master WHERE type == 'table';",
                      [this] { linkTable(QueryFields.getData(0UL)); });
}

bool SQLite3::getColumnList(std::string table)
{
    clearTableList();
    return forEachRow(*this, "PRAGMA table_info(" + table + ");", [] {});
}

bool SQLite3::prepare(std::string sql)
{
    ErrorText.clear();
    clearResults();
    Results = 0;
    RowCount = 0;
    if (!Connection)
        return false;
    releaseStatement();
    // The text goes as written: SQLite reads `name` as a name of its own
    // accord, and only so. Rewritten as "name", a name that matches no
    // column would silently become a text value.
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(Connection, sql.c_str(), static_cast<int>(sql.size()), &Statement, &tail);
    if (code != SQLITE_OK) {
        setError();
        clearResults();
        releaseStatement();
        return false;
    }
    if (!holdsAnotherStatement(tail, sql.c_str() + sql.size()))
        return true;
    // Running only the first statement would pass the others over as if
    // they had run.
    releaseStatement();
    ErrorText = "cannot prepare \"" + sql + "\": the text holds more than one statement";
    message(ErrorText);
    return false;
}

bool SQLite3::holdsAnotherStatement(const char* tail, const char* end)
{
    if (!tail || tail >= end)
        return false;
    // SQLite passes over empty statements and comments and prepares the next
    // real one; text it cannot read counts as a statement too.
    sqlite3_stmt* next = nullptr;
    const int code = sqlite3_prepare_v2(Connection, tail, static_cast<int>(end - tail), &next, nullptr);
    sqlite3_finalize(next);
    return code != SQLITE_OK || next != nullptr;
}

bool SQLite3::prepareInsert(const std::string& table)
{
    if (QueryFields.empty())
        return false;
    std::string names;
    std::string parameters;
    for (std::size_t i = 0; i < QueryFields.size(); ++i) {
        if (i > 0) {
            names += ",";
            parameters += ",";
        }
        names += QueryFields[i]->getName();
        parameters += ":" + QueryFields[i]->getName();
    }
    return prepare("INSERT INTO " + stringToLower(table) + " (\n" + names + ") \n\tVALUES (" + parameters + ");\n");
}

bool SQLite3::preparedRecord(const TableFields& record)
{
    if (record.empty())
        return false;
    for (const TableField* field : record)
        (void)bind(":" + field->getName(), field->getValue());
    if (!runAndRewind(*this)) {
        // execute() kept the step's error text; say it once more as an error.
        errorMessage(ErrorText);
        return false;
    }
    return true;
}

bool SQLite3::execute()
{
    const int code = sqlite3_step(Statement);
    if (code == SQLITE_DONE) {
        Results = static_cast<std::uint64_t>(sqlite3_changes(Connection));
        return true;
    }
    setErrorFrom(code);
    const std::string error = ErrorText;
    releaseStatement();
    rollback();
    ErrorText = error;
    clearResults();
    return false;
}

bool SQLite3::execute(const std::string& sql)
{
    return prepare(sql) && runAndRewind(*this);
}

bool SQLite3::resetResults()
{
    return succeeded(sqlite3_reset(Statement));
}

bool SQLite3::finalize()
{
    if (!Statement)
        return true;
    const int code = sqlite3_finalize(Statement);
    Statement = nullptr;
    return succeeded(code);
}

bool SQLite3::query()
{
    QueryFields.clearList();
    if (!Statement) {
        // Text without a statement (blanks, a comment) has no rows to read.
        setErrorFrom(SQLITE_MISUSE);
        return false;
    }
    ColumnCount = sqlite3_column_count(Statement);
    for (int i = 0; i < ColumnCount; ++i) {
        const char* name = sqlite3_column_name(Statement, i);
        QueryFields.add(std::string(name ? name : ""));
    }
    Results = 1;
    return true;
}

bool SQLite3::query(const std::string& sql)
{
    if (!prepare(sql))
        return false;
    return query();
}

bool SQLite3::fetchRow()
{
    int code = SQLITE_BUSY;
    for (int tries = 0; tries < busyTries && code == SQLITE_BUSY; ++tries)
        code = sqlite3_step(Statement);
    if (code == SQLITE_ROW) {
        const int columns = std::min<int>(ColumnCount, static_cast<int>(QueryFields.size()));
        for (int i = 0; i < columns; ++i) {
            if (sqlite3_column_type(Statement, i) == SQLITE_INTEGER) {
                // The digits SQLite would give, without its formatter.
                char digits[24];
                const char* end = std::to_chars(digits, digits + sizeof digits,
                                                static_cast<long long>(sqlite3_column_int64(Statement, i))).ptr;
                QueryFields[i]->setValue(digits, static_cast<std::size_t>(end - digits));
                continue;
            }
            const auto* text = sqlite3_column_text(Statement, i);
            const int bytes = sqlite3_column_bytes(Statement, i);
            // Assigned in place: a field keeps its buffer from row to row.
            QueryFields[i]->setValue(text ? reinterpret_cast<const char*>(text) : "",
                                     text ? static_cast<std::size_t>(bytes) : 0);
        }
        ++RowCount;
        return true;
    }
    if (code == SQLITE_DONE) {
        const std::uint64_t fetched = RowCount;
        // Ending the transaction prepares a statement of its own, which
        // clears the row counts; the caller still reads how many rows came.
        endTransaction();
        RowCount = fetched;
        Results = fetched;
        return false;
    }
    setErrorFrom(code);
    return false;
}

bool SQLite3::clearResults()
{
    return SqlDatabase::clearResults();
}

std::int64_t SQLite3::getRecords(const std::string& table)
{
    const std::int64_t count = SqlDatabase::getRecords(table);
    // getRecords never fails; a failure of the count reads as 0 and keeps
    // its text.
    (void)finalize();
    return count;
}

bool SQLite3::bind(int n, const std::string& text)
{
    return succeeded(
        sqlite3_bind_text(Statement, n, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

bool SQLite3::bind(int n, int value)
{
    return succeeded(sqlite3_bind_int(Statement, n, value));
}

bool SQLite3::bind(int n, double value)
{
    if (std::isnan(value))
        return bindNULL(n);
    return succeeded(sqlite3_bind_double(Statement, n, value));
}

bool SQLite3::bindNULL(int n)
{
    return succeeded(sqlite3_bind_null(Statement, n));
}

bool SQLite3::bind(const std::string& name, const std::string& text)
{
    return bind(sqlite3_bind_parameter_index(Statement, name.c_str()), text);
}

FIELD_TYPE SQLite3::convertFieldType(int code)
{
    switch (code) {
    case SQLITE_INTEGER:
        return FIELD_INTEGER;
    case SQLITE_FLOAT:
        return FIELD_FLOAT;
    case SQLITE_TEXT:
        return FIELD_TEXT;
    case SQLITE_BLOB:
        return FIELD_BLOB;
    case SQLITE_NULL:
        return FIELD_NULL;
    default:
        return FIELD_UNKNOWN;
    }
}

} // namespace jx_lib
