// Behaviour of a plain table: nothing to open or read, a field list to keep
// and the header listing shared by the file and text tables.
#include "db/database_table.h"

#include "udf/jx_console.h"

namespace jx_lib {

DatabaseTable::~DatabaseTable() { Fields.clearList(); }

bool DatabaseTable::open() { return open(TableName); }

bool DatabaseTable::open(const std::string&) { return false; }

bool DatabaseTable::is_open() { return true; }

bool DatabaseTable::close()
{
    Fields.clearList();
    return true;
}

bool DatabaseTable::getFieldList() { return true; }

bool DatabaseTable::skipHeader() { return true; }

void DatabaseTable::defineFields() { Fields.clearList(); }

void DatabaseTable::showHeader()
{
    display("Header information for table : " + TableName + "\n");
    Fields.show();
    display("Number of records: " + std::to_string(RecordCount) + "\n");
}

bool DatabaseTable::fetchRecord() { return true; }

} // namespace jx_lib
