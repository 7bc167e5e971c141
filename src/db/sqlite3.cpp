// The SQLite connection over SQLite's C interface: opening and closing,
// statements, parameters, the result row, transactions and the catalogue.
//
// Invariants: Connection is null exactly when the connection is
// disconnected (a failed open closes what SQLite handed back); at most one
// statement is held, and preparing another releases it first; every failure
// of a step leaves a text in ErrorText, so the end of the rows and a broken
// database never look alike. A failing execute() rolls back the open
// transaction and keeps its own error text, not the rollback's.
#include "db/sqlite3.h"

#include "db/sql_text.h"
#include "udf/file_name.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace jx_lib {

namespace {

// The step and close calls retry a busy database this many times in all.
constexpr int busyTries = 6;

// Backquoted identifiers become double-quoted ones, so `name` reads as an
// identifier while data stays untouched: string literals, double-quoted and
// bracketed identifiers and comments are copied as they are. Inside a
// backquoted identifier a doubled backquote stands for one backquote and a
// double quote must be doubled, or the name would change or end early.
std::string backquotesToQuotes(const std::string& sql)
{
    std::string out;
    out.reserve(sql.size());
    const std::size_t n = sql.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = sql[i];
        const char next = i + 1 < n ? sql[i + 1] : '\0';
        std::size_t end = std::string::npos;  // last byte of a piece copied whole
        if (c == '\'' || c == '"') {
            end = sql.find(c, i + 1);
        } else if (c == '[') {
            end = sql.find(']', i + 1);
        } else if (c == '-' && next == '-') {
            end = sql.find('\n', i + 2);
        } else if (c == '/' && next == '*') {
            end = sql.find("*/", i + 2);
            if (end != std::string::npos)
                ++end;
        } else if (c == '`') {
            out += '"';
            for (++i; i < n; ++i) {
                if (sql[i] == '`' && i + 1 < n && sql[i + 1] == '`') {
                    out += '`';
                    ++i;
                } else if (sql[i] == '`') {
                    out += '"';
                    break;
                } else {
                    out += sql[i];
                    if (sql[i] == '"')
                        out += '"';
                }
            }
            continue;
        } else {
            out += c;
            continue;
        }
        // An unclosed piece runs to the end of the text, as SQLite reads it.
        if (end == std::string::npos)
            end = n - 1;
        out.append(sql, i, end - i + 1);
        i = end;
    }
    return out;
}

// Runs a catalogue query, hands every row to onRow and releases the
// statement. False when the query cannot run or a row fails on the way.
template <typename OnRow>
bool forEachRow(SQLite3& db, const std::string& sql, OnRow onRow)
{
    if (!db.query(sql) || db.Results == 0) {
        db.finalize();
        return false;
    }
    while (db.fetchRow())
        onRow();
    const bool failed = !db.ErrorText.empty();
    db.finalize();
    return !failed;
}

// Runs the held statement to its end and rewinds it for the next run; a
// rewind that fails is kept in ErrorText but does not fail the run.
bool runAndRewind(SQLite3& db)
{
    if (!db.execute())
        return false;
    if (sqlite3_reset(db.Statement) != SQLITE_OK)
        db.setError();
    return true;
}

} // namespace

SQLite3::SQLite3()
{
    ServerType = "SQLITE3";
}

SQLite3::~SQLite3()
{
    disconnect();
    // A database SQLite would not close yet (a backup or blob still open)
    // is handed to it to close once it can, so the handle never leaks.
    if (Connection)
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
        ErrorText = "Cannot find database";
        message(ErrorText);
        return false;
    }
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int code = sqlite3_open_v2(path.c_str(), &Connection, flags, nullptr);
    if (code != SQLITE_OK) {
        if (Connection) {
            setError();
            sqlite3_close_v2(Connection);
            Connection = nullptr;
        } else {
            // Out of memory: SQLite could not even hand back a handle.
            ErrorText = std::string(sqlite3_errstr(code)) + " [#" + std::to_string(code) + "]";
            message(ErrorText);
        }
        return false;
    }
    DatabaseName = path;
    if (!encoding.empty()) {
        (void)execute("PRAGMA encoding = " + sqlString(encoding) + ";");
        finalize();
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
        ErrorText = "No main database has been opened";
        message(ErrorText);
        return false;
    }
    std::string path = file;
    checkHomePath(path);
    const bool done = execute("ATTACH DATABASE " + sqlString(path) + " AS " + alias + ";");
    finalize();
    return done;
}

bool SQLite3::detach(const std::string& alias)
{
    const bool done = execute("DETACH DATABASE " + alias + ";");
    finalize();
    return done;
}

bool SQLite3::enableLoad()
{
    return false;
}

bool SQLite3::loadExtension(const std::string&)
{
    ErrorText = "Enable SQLite3 to load extensions";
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
    ErrorText = std::string(sqlite3_errmsg(Connection)) + " [#" + std::to_string(code) + "]";
    message(ErrorText);
}

void SQLite3::setErrorFrom(int code)
{
    if (Connection && sqlite3_errcode(Connection) != SQLITE_OK) {
        setError();
        return;
    }
    // Calls on a missing statement, and a row where the end was expected,
    // leave no error at the connection: the result code speaks for them.
    ErrorText = std::string(sqlite3_errstr(code)) + " [#" + std::to_string(code) + "]";
    message(ErrorText);
}

void SQLite3::releaseStatement()
{
    if (Statement)
        sqlite3_finalize(Statement);
    Statement = nullptr;
}

void SQLite3::beginTransaction()
{
    if (InTransaction)
        return;
    if (execute("BEGIN TRANSACTION"))
        InTransaction = true;
    finalize();
}

void SQLite3::endTransaction()
{
    if (!InTransaction)
        return;
    // A failing END is rolled back inside execute(), which needs
    // InTransaction still set to know there is a transaction.
    (void)execute("END TRANSACTION");
    InTransaction = false;
    finalize();
}

void SQLite3::rollback()
{
    if (!InTransaction)
        return;
    // Cleared first, so a failing ROLLBACK does not roll back again.
    InTransaction = false;
    (void)execute("ROLLBACK TRANSACTION");
    finalize();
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
    const std::string text = backquotesToQuotes(sql);
    const int code = sqlite3_prepare_v2(Connection, text.c_str(), static_cast<int>(text.size()), &Statement, nullptr);
    if (code == SQLITE_OK)
        return true;
    setError();
    clearResults();
    releaseStatement();
    return false;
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
    const int code = sqlite3_reset(Statement);
    if (code == SQLITE_OK)
        return true;
    setErrorFrom(code);
    return false;
}

bool SQLite3::finalize()
{
    if (!Statement)
        return true;
    const int code = sqlite3_finalize(Statement);
    Statement = nullptr;
    if (code == SQLITE_OK)
        return true;
    setErrorFrom(code);
    return false;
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
            const auto* text = sqlite3_column_text(Statement, i);
            const int bytes = sqlite3_column_bytes(Statement, i);
            QueryFields[i]->setValue(text ? std::string(reinterpret_cast<const char*>(text), bytes) : std::string());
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
    finalize();
    return count;
}

bool SQLite3::bind(int n, const std::string& text)
{
    const int code = sqlite3_bind_text(Statement, n, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (code == SQLITE_OK)
        return true;
    setErrorFrom(code);
    return false;
}

bool SQLite3::bind(int n, int value)
{
    const int code = sqlite3_bind_int(Statement, n, value);
    if (code == SQLITE_OK)
        return true;
    setErrorFrom(code);
    return false;
}

bool SQLite3::bind(int n, double value)
{
    if (std::isnan(value)) {
        sqlite3_bind_null(Statement, n);
        return true;
    }
    const int code = sqlite3_bind_double(Statement, n, value);
    if (code == SQLITE_OK)
        return true;
    setErrorFrom(code);
    return false;
}

bool SQLite3::bindNULL(int n)
{
    return sqlite3_bind_null(Statement, n) == SQLITE_OK;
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
