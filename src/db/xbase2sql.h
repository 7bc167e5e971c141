// Conversion of one dBase table into an SQL table script: a DROP and a
// CREATE statement with one column per dBase field, then one INSERT per
// record, written for the SQL script runner into a folder of the caller's
// choice (next to the dBase file by default). Values
// become literals that always parse, so one odd record cannot make the
// runner roll the table back.
#pragma once

#include "db/xbase.h"

#include <string>

namespace jx_lib {

class xBase2Sql : public xBaseTable {
public:
    // The dBase table defaults; no records written, no key column.
    xBase2Sql() = default;
    explicit xBase2Sql(const std::string& name) : xBaseTable(name) {}
    // Closes the table file and empties Fields.
    ~xBase2Sql() override = default;

    // The DROP line (only when drop is true) and the CREATE statement, one
    // column line per field. Opens the table and reads the header when
    // needed; "Error: table is not open" after "Table is not open" when it
    // cannot be opened, and "" when no field can be read.
    std::string createTable(bool drop);
    // The INSERT statement for the current field values, on two lines.
    std::string insert();
    // An INSERT statement with one parameter marker per field: "?" for
    // "mysql" and unknown dialects, "$1", "$2"... for "postgresql", ":name"
    // for "sqlite" (a column whose name is no plain identifier gets "?n").
    std::string prepareInsert(const std::string& dialect);
    // Writes the table script ScriptFolder/TableName.sql (DatabaseName when
    // ScriptFolder is empty; an older script replaced) and returns its path.
    // Opens the table and reads the header when needed and leaves the table
    // closed; the field list stays. "" on failure: after "Table is not open"
    // when the table cannot be opened, after the header's own error when it
    // has no fields, after "Could not create script database file "<path>":
    // <reason>" when the script cannot be created; after one error line,
    // leaving no script and the table closed, when two fields (or a field
    // and PrimaryKey) would make one column ("cannot convert table "T": the
    // field "f" appears twice"), when it cannot be written completely
    // ("cannot write table script "<path>": <reason>", the system's reason
    // of the first write refused) or when the records are damaged
    // (xBaseTable::readFailed); silently,
    // leaving no script, when the process is interrupted (udf/interrupt)
    // while the records are written.
    [[nodiscard]] std::string convert();

    bool WriteRecords = false;  // true: convert writes one INSERT per record
    std::string PrimaryKey;     // name of an extra first column numbered by the database; "" = none
    std::string ScriptFolder;   // folder convert writes the script into ('~' expanded); "" = DatabaseName
};

} // namespace jx_lib
