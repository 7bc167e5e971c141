// What an import tells the later loads of its studbook: the impossible dates
// it read as unknown, which leave nothing but a NULL in their tables, kept
// as rows of table impossible_date (stud_id, dbf_table, field, value). The
// table exists only in a studbook that has such a date, so every other
// studbook keeps exactly the tables it always had.
#pragma once

#include "db/xbase.h"

#include <string>
#include <vector>

namespace jx_lib {
class SQLite3;
}

namespace vek::import_notes {

// Replaces table impossible_date with the dates that name an animal (those
// with a key); without one no table is left. False after one line on the
// error stream naming the database's reason.
[[nodiscard]] bool saveImpossibleDates(jx_lib::SQLite3& database, const std::vector<jx_lib::impossible_date>& dates);

// One validation-log line per row of table impossible_date, in table order:
// '101 has the impossible BDATE "20191301" in table MASTER, imported as
// unknown'. None when the studbook has no such table; after one error line
// when it cannot be read.
std::vector<std::string> impossibleDateLines(jx_lib::SQLite3& database);

} // namespace vek::import_notes
