// What every SQL connection shares above its pure operations: transactions,
// the SQL type names, the row count of a table, the console listing of a
// query a page at a time, and the runner of SQL script files.
//
// The script runner reads the file once, in blocks, and cuts it into
// statements by SQL's own quoting rules (SqlLexer): a ';' ends a statement
// only outside string literals, quoted names and comments, and '#' starts a
// comment only where a token may start. '#' comments are dropped, since
// SQLite does not know them; the other comments reach the database inside
// their statement. A statement without a token (";", a comment and ';') is
// skipped, not run.
#include "db/sql_database.h"

#include "db/sql_lexer.h"

#include "udf/file_name.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_files.h"
#include "udf/jx_strings.h"
#include "udf/number_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace jx_lib {

template class Database<DatabaseTable>;

std::uint64_t SqlDatabase::rows = 0;

namespace {

// An identifier between backquotes, inner backquotes doubled.
std::string backquoted(const std::string& name)
{
    std::string out = "`";
    for (char c : name) {
        out += c;
        if (c == '`')
            out += '`';
    }
    return out + "`";
}

// One line of the console listing: each text left-aligned to its field's
// length when that is known, one blank between, a line end after the last.
std::string listingLine(const TableFields& fields, bool names)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TableField* field = fields[i];
        if (i > 0)
            line += ' ';
        const std::string& text = names ? field->getName() : field->getValue();
        line += field->getLength() > 0 ? leftPad(text, field->getLength(), ' ') : text;
    }
    return line + '\n';
}

// SQL type names in the order they are tried, case-sensitive: a whole
// name, or a part the type name contains. The first that holds decides.
struct TypeRule {
    const char* text;
    bool whole;  // true: the type name equals text; false: it contains text
    FIELD_TYPE type;
};

const TypeRule typeRules[] = {
    {"SMALLINT", true, FIELD_SMALLINT},
    {"INT", true, FIELD_INTEGER},
    {"INTEGER", true, FIELD_INTEGER},
    {"DEC", false, FIELD_DECIMAL},
    {"NUM", false, FIELD_DECIMAL},
    {"FLOAT", false, FIELD_FLOAT},
    {"CHARACTER(", false, FIELD_CHAR},
    {"CHARACTER VARYING", true, FIELD_VARCHAR},
    {"BLOB", true, FIELD_BLOB},
    {"DATE", true, FIELD_DATE},
    {"TIME", true, FIELD_TIME},
    {"TIMESTAMP", true, FIELD_TIMESTAMP},
    {"BOOLEAN", true, FIELD_BOOLEAN},
};

// The C stream of a script file, closed on every way out; none for anything
// but a regular file, which is opened without waiting (see openInput).
struct ScriptFile {
    explicit ScriptFile(const std::string& path) : file(openInputFile(path, "rb")) {}
    ~ScriptFile()
    {
        if (file)
            std::fclose(file);
    }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;
    std::FILE* file = nullptr;
};

} // namespace

SqlDatabase::SqlDatabase()
{
    QueryFields.KeepCase = false;
}

SqlDatabase::~SqlDatabase()
{
    defaultSet();
    clearTableList();
    clearResults();
}

bool SqlDatabase::useDatabase(const std::string& name)
{
    return execute("USE " + backquoted(name));
}

bool SqlDatabase::createDatabase(const std::string& name)
{
    return execute("CREATE DATABASE " + backquoted(name));
}

void SqlDatabase::beginTransaction()
{
    if (InTransaction)
        return;
    if (execute("BEGIN TRANSACTION"))
        InTransaction = true;
    // The outcome is in ErrorText; the statement is of no further use.
    (void)finalize();
}

void SqlDatabase::endTransaction()
{
    if (!InTransaction)
        return;
    // A failing END rolls the transaction back inside execute(), which
    // needs InTransaction still set to know there is one.
    (void)execute("END TRANSACTION");
    InTransaction = false;
    (void)finalize();
}

void SqlDatabase::rollback()
{
    if (!InTransaction)
        return;
    // Cleared first: a failing ROLLBACK must not make execute() roll back
    // once more, and once more again.
    InTransaction = false;
    (void)execute("ROLLBACK TRANSACTION");
    (void)finalize();
}

FIELD_TYPE SqlDatabase::convertSql2FieldType(std::string type)
{
    for (const TypeRule& rule : typeRules) {
        const bool holds = rule.whole ? type == rule.text : type.find(rule.text) != std::string::npos;
        if (holds)
            return rule.type;
    }
    return FIELD_UNKNOWN;
}

std::int64_t SqlDatabase::getRecords(const std::string& table)
{
    if (!query("SELECT COUNT(*) AS count FROM " + table))
        return 0;
    if (!fetchRow())
        return 0;
    const TableField* field = QueryFields.get(std::string("count"));
    std::int64_t count = 0;
    if (!field || !readInteger(field->getValue(), count))
        return 0;
    return count;
}

bool SqlDatabase::printHeader()
{
    std::string text = listingLine(QueryFields, true);
    std::int64_t width = 0;
    for (const TableField* field : QueryFields)
        if (field->getLength() > 0)
            width += field->getLength() + 1;
    if (width > 0)
        text += replicateChar('-', static_cast<int>(width)) + "\n";
    display(text);
    return true;
}

bool SqlDatabase::processRow()
{
    display(listingLine(QueryFields, false));
    ++rows;
    if (rows <= PageLength)
        return true;
    // Nobody can answer a prompt that is not shown or a script cannot see:
    // a quiet or piped run goes on without waiting.
    if (isVerbose() && isatty(STDIN_FILENO) && !more())
        return false;
    rows = 0;
    return true;
}

bool SqlDatabase::clearResults()
{
    QueryFields.clearList();
    Results = 0;
    return true;
}

bool SqlDatabase::isAttached(const std::string& name)
{
    if (!getDatabaseList())
        return false;
    for (const auto& database : Databases)
        if (database == name)
            return true;
    return false;
}

bool SqlDatabase::queryResults()
{
    if (Results == 0)
        return false;
    printHeader();
    while (fetchRow())
        if (!processRow())
            break;
    return true;
}

void SqlDatabase::showQueryColumns()
{
    QueryFields.show();
}

void SqlDatabase::addDatabase(std::string name)
{
    Databases.push_back(std::move(name));
}

bool SqlDatabase::runScriptStatement(const std::string& statement)
{
    // Whether a statement gives rows is the database's to say, not its first
    // word: VALUES, WITH, PRAGMA and RETURNING give rows as well, and
    // execute() would refuse them at the first row.
    if (!query(statement))
        return false;
    if (QueryFields.empty())
        return execute();
    if (Results == 0)
        return true;
    (void)queryResults();
    // A row that fails half-way through the listing is a failed query, not
    // the end of its rows.
    return ErrorText.empty();
}

bool SqlDatabase::importSqlFile(const std::string& path)
{
    std::string expanded = path;
    checkHomePath(expanded);
    ScriptFile script(expanded);
    if (!script.file) {
        // Whatever is in the way, no file, a folder, a pipe or a link looping
        // on itself, is named with its reason.
        errorMessage("cannot read SQL file \"" + expanded + "\": " + inputFault(errno));
        return false;
    }
    message("Executing SQL file " + expanded);  // the system's own text

    std::string statement;
    SqlLexer lexer(true);
    char block[1 << 16];
    std::size_t count = 0;
    while ((count = std::fread(block, 1, sizeof block, script.file)) > 0) {
        for (std::size_t i = 0; i < count; ++i) {
            const char c = block[i];
            const SqlPlace place = lexer.next(c);
            if (place == SqlPlace::hashComment)
                continue;
            statement += c;
            if (c != ';' || place != SqlPlace::code)
                continue;
            const bool empty = !lexer.sawToken();
            lexer.forgetTokens();
            const std::string sql = allTrim(statement);
            statement.clear();
            if (empty)
                continue;
            // A script of a whole table is many short statements, each too
            // short for the connection's own check to see the interrupt.
            if (StopOnInterrupt && interrupted()) {
                rollback();
                ErrorText = "interrupted";
                return false;
            }
            if (!runScriptStatement(sql)) {
                // Said by the caller, which knows whether the script or the
                // database it writes to is at fault (a full disk is the
                // database's). The rollback runs a statement of its own,
                // which would wipe the cause the caller reads in ErrorText.
                const std::string error = ErrorText;
                rollback();
                ErrorText = error;
                return false;
            }
        }
    }
    if (std::ferror(script.file)) {
        errorMessage("cannot read SQL file \"" + expanded + "\": " + std::strerror(errno));
        rollback();
        return false;
    }
    return true;
}

} // namespace jx_lib
