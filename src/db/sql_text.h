// Safe pieces of SQL text: string literals, identifiers and the test for a
// numeric literal. Every statement this library writes from table data goes
// through them, so no value or column name can break a statement.
#pragma once

#include <string>

namespace jx_lib {

// Whether SQLite skips the character between tokens: blank, tab, line end,
// carriage return, form feed (a vertical tab is none of them).
bool isSqlBlank(char c);

// The text between single quotes, each single quote inside doubled
// (O'Neil gives 'O''Neil'). No other character is changed.
std::string sqlString(const std::string& text);

// The name unchanged when it is a plain identifier (a letter or '_', then
// letters, digits or '_') or already a well-formed double-quoted one;
// otherwise the name between double quotes with inner double quotes doubled.
std::string sqlIdentifier(const std::string& name);

// True when the text is a numeric literal SQL accepts as written: an
// optional sign, digits with at most one decimal point (at least one digit),
// and an optional exponent. No blanks, no grouping commas.
bool isSqlNumber(const std::string& text);

// True when the text can stand bare in a statement as a number: a numeric
// literal of isSqlNumber with nothing around it but the characters SQLite
// skips between tokens (isSqlBlank).
bool isBareSqlNumber(const std::string& text);

} // namespace jx_lib
