// Helpers the units of the SPARKS reader share: reading a column of the
// current result row by name and a stored date text as a day number.
#pragma once

#include "db/table_field.h"
#include "udf/jx_datetime.h"

#include <cstdint>
#include <string>

namespace vek::sparks_internal {

// The value of a column of the row; "" when the result has no such column,
// so a table without an optional column reads as empty values.
inline std::string columnOf(const jx_lib::TableFields& row, const std::string& name)
{
    const jx_lib::TableField* field = row.get(name);
    return field ? field->getValue() : std::string();
}

// Day number of a year-first date text; 0 for an empty or unreadable one.
inline std::uint32_t dayOf(const std::string& text)
{
    return static_cast<std::uint32_t>(jx_lib::dateToJulian(text) / jx_lib::MS_PER_DAY);
}

} // namespace vek::sparks_internal
