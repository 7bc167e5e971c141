// The two abstract layers of every database connection. Database<T> holds
// the connection parameters and an owning list of linked tables; SqlDatabase
// fixes the SQL contract a concrete connection fulfils (one prepared
// statement at a time, the current result row as a field list, transactions,
// an error text) and adds what every connection shares: the console listing
// of query results, the row count of a table and the SQL script runner.
#pragma once

#include "db/database_table.h"
#include "db/table_field.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jx_lib {

// Connection parameters and the tables linked to a connection.
template <typename T>
class Database {
public:
    Database() { defaultSet(); }
    virtual ~Database()
    {
        defaultSet();
        clearTableList();
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The parameters' defaults: no server type, the local host, user
    // "anonymous", no password, no database.
    void defaultSet()
    {
        ServerType.clear();
        Host = "localhost";
        User = "anonymous";
        Password.clear();
        DatabaseName.clear();
    }

    // Opens nothing; true. Connections open their database by other means.
    [[nodiscard]] virtual bool connect() { return true; }
    // Stores the four parameters, calls connect() and returns true whatever
    // it answered.
    [[nodiscard]] virtual bool connect(const std::string& host, const std::string& user, const std::string& password,
                         const std::string& database)
    {
        Host = host;
        User = user;
        Password = password;
        DatabaseName = database;
        (void)connect();
        return true;
    }
    virtual bool isConnected() const { return true; }
    virtual bool isDisconnected() const { return true; }
    // Restores the defaults and drops the linked tables; true.
    [[nodiscard]] virtual bool disconnect()
    {
        defaultSet();
        return clearTableList();
    }
    // Only records the name; true.
    [[nodiscard]] virtual bool useDatabase(const std::string& name)
    {
        DatabaseName = name;
        return true;
    }
    [[nodiscard]] virtual bool createDatabase(const std::string& name)
    {
        DatabaseName = name;
        return true;
    }

    // Closes every open linked table and destroys them all; true.
    bool clearTableList()
    {
        for (auto& table : Tables)
            if (table->is_open())
                table->close();
        Tables.clear();
        return true;
    }

    // A new table of that name in this database, owned by the list.
    T* linkTable(const std::string& name)
    {
        auto table = std::make_unique<T>(name);
        table->DatabaseName = DatabaseName;
        Tables.push_back(std::move(table));
        return Tables.back().get();
    }

    std::vector<std::unique_ptr<T>> Tables;  // linked tables, owned; empty = none
    std::string ServerType;    // database system, "SQLITE3" for SQLite; "" = none
    std::string Host;          // server host, "localhost" by default; for SQLite the folder of the
                               // database files, "" = names are paths as given
    std::string User;          // user name; "anonymous" by default
    std::string Password;      // password; "" = none
    std::string DatabaseName;  // open database; for SQLite the full path of the file; "" = none
};

// The SQL contract of a connection. The pure operations are fulfilled by
// the concrete connection (SQLite3); a query runs as query(sql), then
// fetchRow() until it answers false, reading each row from QueryFields.
class SqlDatabase : public Database<DatabaseTable> {
public:
    SqlDatabase();
    ~SqlDatabase() override;

    // Runs "USE `name`" / "CREATE DATABASE `name`"; what execute answers.
    [[nodiscard]] bool useDatabase(const std::string& name) override;
    [[nodiscard]] bool createDatabase(const std::string& name) override;

    // Keeps the connection's last error in ErrorText (and shows it).
    virtual void setError() = 0;
    // BEGIN TRANSACTION when none is open; InTransaction becomes true only
    // when the statement succeeded (its outcome is in ErrorText). Each of the
    // three releases its statement (finalize).
    virtual void beginTransaction();
    // END / ROLLBACK TRANSACTION when one is open; InTransaction false after.
    virtual void endTransaction();
    virtual void rollback();
    // Releases the current statement; false, with ErrorText, when its last
    // step failed. This layer holds no statement: true.
    [[nodiscard]] virtual bool finalize() { return true; }

    // Fills Databases with the names of the connection's databases.
    [[nodiscard]] virtual bool getDatabaseList() = 0;
    // Links one table object per table of the database.
    [[nodiscard]] virtual bool getTableList() = 0;
    // An SQL type name as a field type: SMALLINT, INT/INTEGER, *DEC*, *NUM*,
    // *FLOAT*, *CHARACTER(*, CHARACTER VARYING, BLOB, DATE, TIME, TIMESTAMP,
    // BOOLEAN, compared case-sensitively; anything else unknown.
    virtual FIELD_TYPE convertSql2FieldType(std::string type);
    [[nodiscard]] virtual bool getColumnList(std::string table) = 0;
    // Prepares the first statement of the text, releasing any held one.
    [[nodiscard]] virtual bool prepare(std::string sql) = 0;
    // Prepares an INSERT into the table with one named parameter per field
    // of QueryFields; false when QueryFields is empty.
    [[nodiscard]] virtual bool prepareInsert(const std::string& table) = 0;
    // Binds each field's value to the parameter ':' + its name and runs the
    // prepared INSERT; the record is only read.
    [[nodiscard]] virtual bool preparedRecord(const TableFields& record) = 0;
    // Runs the prepared statement to its end.
    [[nodiscard]] virtual bool execute() = 0;
    // Prepares and runs one statement.
    [[nodiscard]] virtual bool execute(const std::string& sql) = 0;
    // Opens the result set of the prepared statement: one field per column.
    [[nodiscard]] virtual bool query() = 0;
    [[nodiscard]] virtual bool query(const std::string& sql) = 0;
    // Rows of a table by SELECT COUNT(*) AS count; 0 on every failure. The
    // statement stays prepared for the caller to release.
    virtual std::int64_t getRecords(const std::string& table);
    // The next row into QueryFields; false at the end or on an error (then
    // ErrorText is set).
    [[nodiscard]] virtual bool fetchRow() = 0;
    // The header line of the console listing; true.
    virtual bool printHeader();
    // One row of the console listing, then the page prompt when a page is
    // full; false when the user asked to stop.
    virtual bool processRow();
    // Empties QueryFields and sets Results to 0; true.
    virtual bool clearResults();

    // True when the name equals one of the connection's database names
    // (after getDatabaseList); false when the list cannot be read.
    [[nodiscard]] bool isAttached(const std::string& name);

    // Runs an SQL script file: statements end with ';' outside string
    // literals, quoted names ("...", `...`, [...]) and comments (--, /* */,
    // and '#' where a token may start, to the end of the line); a statement
    // holding no token is skipped; text after the last ';' is not run. A
    // statement starting with SELECT is run as a query and its rows are
    // listed. Stops at the first failing statement, saying nothing, with a
    // rollback of the open transaction, ErrorText keeping that statement's
    // error for the caller's line; a file that is missing, cannot be opened
    // or is no regular file (a folder, a pipe: never waited on) gives false
    // after `cannot read SQL file "<path>": <reason>` (inputFault, the path
    // with "~" expanded), ErrorText as it was, and so does a read that
    // fails. With
    // StopOnInterrupt, an interrupt of the process stops the script before
    // its next statement, quietly: false, rolled back, ErrorText
    // "interrupted". True when every statement ran.
    [[nodiscard]] bool importSqlFile(const std::string& path);

    // Lists the current query on the console (header, then every row, a
    // page at a time); false when no results are available.
    [[nodiscard]] bool queryResults();
    // Lists QueryFields (their names, types and sizes) on the console.
    void showQueryColumns();
    // Appends the name to Databases.
    void addDatabase(std::string name);

    std::uint64_t RowCount = 0;    // rows fetched since the last prepare
    std::uint64_t Results = 0;     // rows changed, 1 while a result set is open, rows fetched at its end; 0 = no results
    std::vector<std::string> Databases;  // database names from getDatabaseList; empty = not read
    TableFields QueryFields;       // one field per result column, value = text of the current row
    std::string ErrorText;         // last error: message " [#" code "]"; "" = none
    std::int32_t ColumnCount = 0;  // columns of the current query; 0 = none
    std::uint64_t PageLength = 25; // rows per console page
    bool InTransaction = false;    // a transaction was begun and not yet ended or rolled back
    // true: an interrupt of the process (udf/interrupt) stops scripts and
    // running statements, which then fail; false by default
    bool StopOnInterrupt = false;

    // Rows listed since the last page prompt, shared by every connection and
    // listing of the program.
    static std::uint64_t rows;

private:
    // Runs one statement of a script; false when it failed.
    [[nodiscard]] bool runScriptStatement(const std::string& statement);
};

extern template class Database<DatabaseTable>;

} // namespace jx_lib
