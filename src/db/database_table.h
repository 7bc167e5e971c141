// The base of every table object: a named table of a named database with its
// owned field list and a record count. Connections link plain tables by
// name; file tables derive from it and add the file and its navigation.
#pragma once

#include "db/table_field.h"

#include <cstdint>
#include <string>

namespace jx_lib {

class DatabaseTable {
public:
    DatabaseTable() = default;
    explicit DatabaseTable(const std::string& name) : TableName(name) {}
    DatabaseTable(const DatabaseTable&) = delete;
    DatabaseTable& operator=(const DatabaseTable&) = delete;

    // Empties Fields.
    virtual ~DatabaseTable();
    // open(TableName).
    [[nodiscard]] virtual bool open();
    // A plain table has no file to open: false, nothing changes.
    [[nodiscard]] virtual bool open(const std::string& name);
    // True: a plain table is always usable.
    virtual bool is_open();
    // Empties Fields; true.
    virtual bool close();
    // True: a plain table has no header to read.
    [[nodiscard]] virtual bool getFieldList();
    [[nodiscard]] virtual bool skipHeader();
    // Empties Fields.
    virtual void defineFields();
    // Writes "Header information for table : " + TableName, the field listing
    // and "Number of records: " + RecordCount through display.
    virtual void showHeader();
    // True: a plain table has no records to read.
    [[nodiscard]] virtual bool fetchRecord();

    TableFields Fields;          // the columns, owned; empty = none read yet
    std::string TableName;       // table name; for a file table the file name without folder and extension
    std::string DatabaseName;    // database name; for a file table the folder of the table files; "" = none
    std::uint64_t RecordCount = 0;  // records; 0 until a header sets it
    bool TrimValues = true;      // right-trim values cut from fixed-width records
};

} // namespace jx_lib
