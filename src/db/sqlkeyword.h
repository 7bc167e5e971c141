// The reserved words of several SQL dialects, and the renaming of a table's
// field names into safe column names: every name lower-cased, a reserved one
// put between double quotes.
#pragma once

#include <string>
#include <vector>

namespace jx_lib {

class TableField;

class SqlKeyword {
public:
    // Fills the word table (createList).
    SqlKeyword();

    // Replaces Words with the reserved words, sorted byte by byte; calling it
    // again gives the same list, never a doubled one.
    void createList();
    // True when the word is in the table exactly, case included; false for
    // the empty word.
    bool isReserved(const std::string& word) const;
    // Rewrites every field name in place: the lower-case name, between two
    // Quote characters when its upper-case form is reserved. With verbose
    // output each reserved name is noted on standard output as
    // "\t Field name NAME is a reserved SQL keyword".
    void checkReserved(std::vector<TableField*>& fields) const;

    std::vector<std::string> Words;  // reserved words, upper case, sorted; empty until createList
    char Quote = '"';                // quote put around a reserved field name
};

} // namespace jx_lib
