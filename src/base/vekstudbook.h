// The description of the loaded studbook: its name, where it came from and
// the span of days its data cover. The reports and R exports print it; the
// studbook readers fill it.
#pragma once

#include <cstdint>
#include <string>

namespace vek {

struct Studbook {
    std::uint32_t initDate = 0;  // first day of recorded data (INIT_DATE); 0 = none
    std::uint32_t lastDate = 0;  // last day of recorded data (LAST_DATE); 0 = none
    std::string name;            // studbook name, the database file name (STUDBOOK); "" = none
    std::string dbSystem;        // database system such as "SQLITE3" (DB_SYSTEM); "" = none
    std::string format;          // studbook format such as "SPARKS" (FORMAT); "" = none
    std::int64_t id = -1;        // id of the studbook in its database; -1 = none
};

// The loaded studbook (defined in vekglobal.cpp).
extern Studbook Book;

} // namespace vek
