// Listing of dBase memory-variable files (.mem) on standard output, one line
// per variable: a diagnostic dump that reuses the dBase table's opening and
// binary reading. Writing memory files is not supported.
#pragma once

#include "db/xbase.h"

#include <string>

namespace jx_lib {

class xBaseMemory : public xBaseTable {
public:
    // The dBase table defaults with extension "mem".
    xBaseMemory();
    explicit xBaseMemory(const std::string& name);
    ~xBaseMemory() override = default;

    // False when the table is not open. Otherwise writes, whatever the
    // verbose flag, one line per variable to standard output: name, type
    // letter, length "." decimals, then the value (text, date and logical
    // values as text, numbers as their digits) and "|"; true.
    [[nodiscard]] bool read();
    // Does nothing; true.
    bool write();
};

} // namespace jx_lib
