// The user-defined fields of the loaded studbook: their names and column
// types, in column order. Position i of every record's `user_data` holds the
// value of field i, so the two lists are kept parallel by the reader.
#pragma once

#include "db/table_field.h"

#include <string>
#include <vector>

namespace vek {

struct user_field {
    std::string name;                                  // column name of the field; "" = none
    jx_lib::FIELD_TYPE type = jx_lib::FIELD_UNKNOWN;   // column type
};

// The user-defined fields of the loaded studbook (defined in vekglobal.cpp).
extern std::vector<user_field> user_field_list;

// Shows "User defined fields:" and one "\t<name> (<type name>)" line per
// field (only when verbose); true. With no fields: the error
// "No user fields defined" and false.
[[nodiscard]] bool showUserFields();

} // namespace vek
