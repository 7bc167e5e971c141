// The SQLite connection: one open database file (or an in-memory database)
// and at most one prepared statement, over SQLite's C interface. SQLite's
// result codes become the connection's error text, SQLite's message followed
// by " [#code]", and the current result row lives in QueryFields.
#pragma once

#include "db/sql_database.h"

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace jx_lib {

class SQLite3 : public SqlDatabase {
public:
    SQLite3();
    // Releases a held statement and closes the database.
    ~SQLite3() override;

    bool isConnected() const override { return Connection != nullptr; }
    bool isDisconnected() const override { return Connection == nullptr; }

    // Host + "/" + name, Host with a leading "~" expanded; the name alone
    // when Host is empty.
    [[nodiscard]] std::string databasePath(const std::string& name) const;
    // Opens the database of that name below Host read-write, creating it
    // when create is set (":memory:" always creates), and sets the text
    // encoding of a new database when one is given. A missing file without
    // create gives "Cannot find database". On failure the connection stays
    // disconnected and ErrorText holds the reason. An open connection is
    // closed first. With StopOnInterrupt set before the open, a statement
    // running when the process is interrupted stops and fails
    // ("interrupted [#9]").
    [[nodiscard]] bool openDatabase(const std::string& name, bool create, const std::string& encoding);
    // openDatabase(name, false, "") and openDatabase(name, true, "").
    [[nodiscard]] bool useDatabase(const std::string& name) override;
    [[nodiscard]] bool createDatabase(const std::string& name) override;
    // Releases the statement and closes the database (retrying while busy);
    // false, with ErrorText, when SQLite refuses to close.
    [[nodiscard]] bool disconnect() override;
    // ATTACH DATABASE 'file' AS alias ('~' expanded, the path quoted
    // safely); false with "No main database has been opened" when
    // disconnected. Both release their statement.
    [[nodiscard]] bool attach(const std::string& file, const std::string& alias);
    // DETACH DATABASE alias; false when disconnected or SQLite refuses.
    [[nodiscard]] bool detach(const std::string& alias);
    // Extensions are not offered: false ("Enable SQLite3 to load extensions").
    [[nodiscard]] bool enableLoad();
    [[nodiscard]] bool loadExtension(const std::string& file);

    // ErrorText = SQLite's message + " [#code]" when the last call failed,
    // shown with message; nothing changes when the code is 0.
    void setError() override;
    // The reason of the failure in ErrorText when it was the database
    // file's rather than the statement's: a full disk, a read or write the
    // system refused, a file that is read-only or cannot be opened. The
    // system's text for the errno behind it where SQLite kept one, else
    // ErrorText; "" for every other failure, and when ErrorText is no longer
    // that failure's (cleared, or another failure's since).
    [[nodiscard]] std::string fileFault() const;

    // Databases = the names PRAGMA database_list gives ("main", then the
    // attached ones); false when the list cannot be read.
    [[nodiscard]] bool getDatabaseList() override;
    // Replaces the linked tables with one per table of the database, in the
    // order SQLite lists them; false when the list cannot be read.
    [[nodiscard]] bool getTableList() override;
    // Reads the column rows of PRAGMA table_info and keeps none of them.
    [[nodiscard]] bool getColumnList(std::string table) override;

    // Releases a held statement and prepares the statement of the text as
    // written (SQLite reads backquoted names as names). False when
    // disconnected (no error text) or when SQLite refuses it, and, with
    // "cannot prepare "<sql>": the text holds more than one statement", when
    // another statement follows the first: none of them is run.
    [[nodiscard]] bool prepare(std::string sql) override;
    [[nodiscard]] bool prepareInsert(const std::string& table) override;
    [[nodiscard]] bool preparedRecord(const TableFields& record) override;
    // Steps the statement once; true when it is done (Results = rows
    // changed). Otherwise ErrorText is set, an open transaction is rolled
    // back, the statement released and false returned.
    [[nodiscard]] bool execute() override;
    // prepare, execute() and a reset; the statement stays held.
    [[nodiscard]] bool execute(const std::string& sql) override;
    // Rewinds the statement for new bindings or a new pass; false with
    // ErrorText when SQLite reports an error.
    [[nodiscard]] bool resetResults();
    // Releases the statement; a held statement whose last step failed gives
    // false with ErrorText. No statement held: true.
    [[nodiscard]] bool finalize() override;
    // Names one result field per column of the prepared statement; false
    // (with ErrorText) when the prepared text held no statement.
    [[nodiscard]] bool query() override;
    [[nodiscard]] bool query(const std::string& sql) override;
    // The next row into QueryFields (NULL as empty text); false at the end
    // (Results = rows fetched, an open transaction is ended) or on an error
    // (ErrorText set).
    [[nodiscard]] bool fetchRow() override;
    bool clearResults() override;
    // The row count of SqlDatabase, then the statement is released.
    std::int64_t getRecords(const std::string& table) override;

    // Binds to parameter n, counted from 1. A NaN double binds NULL. False
    // with ErrorText when SQLite refuses the bind, NULL included.
    [[nodiscard]] bool bind(int n, const std::string& text);
    [[nodiscard]] bool bind(int n, int value);
    [[nodiscard]] bool bind(int n, double value);
    [[nodiscard]] bool bindNULL(int n);
    // Binds to the parameter of that name, prefix included (":stud_id").
    [[nodiscard]] bool bind(const std::string& name, const std::string& text);

    // SQLite's column type code as a field type (5, a NULL value, gives 15).
    FIELD_TYPE convertFieldType(int code);

    bool ExtensionsEnabled = false;      // extensions cannot be loaded; always false
    sqlite3* Connection = nullptr;       // open database handle; null = disconnected
    sqlite3_stmt* Statement = nullptr;   // the current prepared statement; null = none

private:
    // Sets ErrorText from the connection, or from the result code when the
    // connection holds no error of its own.
    void setErrorFrom(int code);
    // ErrorText = why + " [#code]", shown with message.
    void setErrorText(const char* why, int code);
    // The one check of a result code: true for SQLITE_OK; otherwise
    // ErrorText is set (setErrorFrom) and false.
    [[nodiscard]] bool succeeded(int code);
    // Whether the text from tail to end holds a statement after the one
    // prepared (empty statements and comments do not count).
    bool holdsAnotherStatement(const char* tail, const char* end);
    // Finalizes the held statement without touching ErrorText.
    void releaseStatement();

    std::string faultText_;  // the ErrorText of the last failure of the database's file; "" = none
    std::string fault_;      // its reason: the system's text for SQLite's errno, else faultText_
};

} // namespace jx_lib
