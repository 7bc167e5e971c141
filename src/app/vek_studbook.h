// Opening and creating a studbook database without the SPARKS reader: the
// engine's road to a studbook of the system's own SQL format, which loads no
// animals.
#pragma once

#include <string>

namespace vek {

// Opens the studbook database `name` in `folder` (the connection's default
// folder when empty) through an SQL studbook of connection type T, after
// emptying the loaded studbook (animals, metapopulation, taxa, user fields)
// and Book's data days; Book's name becomes `name`. No animal is read. False
// after the connection's error when the database cannot be opened. The
// last argument is not used.
template <typename T>
bool readSQLBook(const std::string& name, const std::string& folder, bool loadLocation, const std::string& unused);

// Creates the empty studbook database `file` in `folder` (the connection's
// default folder when empty) and runs studbook.sql of `sqlFolder` (the SQL
// book's own folder when empty; "~" is expanded) into it, after emptying the
// loaded studbook; Book's name becomes `file`. False after one error line
// when the database cannot be made or the script is missing or fails; a
// database file made here is then removed again, one that was there before
// is kept.
template <typename T>
[[nodiscard]] bool createSQLBook(const std::string& file, const std::string& folder, const std::string& sqlFolder);

} // namespace vek
