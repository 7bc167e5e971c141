// Table scripts from dBase tables. The table name is lower-cased in the
// statements and kept as it is in the script's file name; column names are
// written as the field list holds them, quoted only when they are no plain
// identifier.
#include "db/xbase2sql.h"

#include "db/sql_text.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace jx_lib {
namespace {

constexpr std::uint64_t kRowsBetweenInterruptChecks = 4096;

std::string columnList(const TableFields& fields)
{
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += ',';
        text += sqlIdentifier(fields[i]->getName());
    }
    return text;
}

// The name a column is known by in SQL: a quoted name without its quotes,
// and in lower case, as SQLite compares names.
std::string columnKey(const std::string& name)
{
    std::string key = name;
    if (key.size() >= 2 && key.front() == '"' && key.back() == '"') {
        key = key.substr(1, key.size() - 2);
        for (std::size_t i = key.find("\"\""); i != std::string::npos; i = key.find("\"\"", i + 1))
            key.erase(i, 1);
    }
    return stringToLower(key);
}

// The first field whose name the table would hold twice, the key column
// included; null when every name is new. Not a name: an empty name can be
// the one repeated.
const TableField* repeatedColumn(const TableFields& fields, const std::string& primaryKey)
{
    std::set<std::string> seen;
    if (!primaryKey.empty())
        seen.insert(columnKey(primaryKey));
    for (const TableField* field : fields)
        if (!seen.insert(columnKey(field->getName())).second)
            return field;
    return nullptr;
}

} // namespace

std::string xBase2Sql::createTable(bool drop)
{
    if (!is_open() && !open()) {
        // Both texts are the system's own.
        errorMessage("Table is not open");
        return "Error: table is not open";
    }
    if (Fields.empty() && !readHeader())
        return "";
    const std::string table = sqlIdentifier(stringToLower(TableName));
    std::string text;
    if (drop)
        text += "DROP TABLE IF EXISTS " + table + ";\n";
    text += "CREATE TABLE IF NOT EXISTS " + table + " (\n";
    if (!PrimaryKey.empty())
        text += sqlIdentifier(PrimaryKey) + " INTEGER  PRIMARY KEY AUTOINCREMENT,\n";
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        text += convertField2Sql(*Fields[i]);
        text += i + 1 < Fields.size() ? ",\n" : "\n";
    }
    text += ");\n";
    return text;
}

std::string xBase2Sql::insert()
{
    std::string text = "INSERT INTO " + sqlIdentifier(stringToLower(TableName)) + "(" + columnList(Fields) + ") \n";
    text += " VALUES (";
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        if (i > 0)
            text += ',';
        text += convertValue2Sql(*Fields[i]);
    }
    text += ");\n";
    return text;
}

std::string xBase2Sql::prepareInsert(const std::string& dialect)
{
    std::string text = "INSERT INTO " + sqlIdentifier(stringToLower(TableName)) + " (" + columnList(Fields) + ")\n";
    text += " VALUES (";
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        if (i > 0)
            text += ',';
        const std::string& name = Fields[i]->getName();
        const std::string position = std::to_string(i + 1);
        if (dialect == "postgresql")
            text += "$" + position;
        else if (dialect == "sqlite")
            text += sqlIdentifier(name) == name && name[0] != '"' ? ":" + name : "?" + position;
        else
            text += "?";
    }
    text += ");\n";
    return text;
}

std::string xBase2Sql::convert()
{
    std::string path = ScriptFolder.empty() ? DatabaseName : ScriptFolder;
    addEndSlash(path);
    path += TableName + ".sql";
    checkHomePath(path);

    if (!is_open() && !open()) {
        errorMessage("Table is not open");  // the system's own text
        return "";
    }
    if (Fields.empty() && !readHeader())
        return "";
    // SQLite would refuse the CREATE statement only when the script runs,
    // after the tables before it were imported.
    if (const TableField* repeated = repeatedColumn(Fields, PrimaryKey)) {
        errorMessage("cannot convert table \"" + TableName + "\": the field \"" + columnKey(repeated->getName()) +
                     "\" appears twice");
        close();
        return "";
    }
    errno = 0;
    std::ofstream script(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!script.is_open()) {
        const int error = errno;
        errorMessage("Could not create script database file \"" + path +
                     "\": " + (error != 0 ? std::strerror(error) : "the file cannot be made"));
        return "";
    }
    // The reason is the system's at the first write refused: the table's
    // reading goes on after it and may leave another errno behind.
    int writeCause = 0;  // errno of the first refused write; 0 while none was
    errno = 0;
    const auto write = [&](const std::string& text) {
        script << text;
        if (!script && writeCause == 0)
            writeCause = errno;
    };
    write(createTable(true));
    bool damaged = false;
    bool stopped = false;
    if (WriteRecords) {
        if (!firstRecord()) {
            errorMessage("cannot read table \"" + TableName + "\": its first record cannot be reached");
            damaged = true;
        }
        // A table of a hundred thousand records takes seconds; an interrupt
        // is looked at every few thousand of them.
        for (std::uint64_t row = 1; !damaged && fetchRecord(); ++row) {
            write(insert());
            if (row % kRowsBetweenInterruptChecks == 0 && interrupted()) {
                stopped = true;
                break;
            }
        }
        damaged = damaged || readFailed();
    }
    close();
    errno = 0;
    script.close();
    if (script.fail() && writeCause == 0)
        writeCause = errno;
    // Damage has had its line, and an interrupt needs none; a script that
    // lacks records would load an incomplete table as if it were whole, so
    // none is left.
    if (damaged || stopped || script.fail()) {
        if (!damaged && !stopped)
            errorMessage("cannot write table script \"" + path + "\": " +
                         (writeCause != 0 ? std::strerror(writeCause) : "the file system refused the text"));
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return "";
    }
    return path;
}

} // namespace jx_lib
