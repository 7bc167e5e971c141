// Helpers the units of the SPARKS reader share: reading a column of the
// current result row by name, the columns of a query found once for all its
// rows, and a stored date text as a day number.
#pragma once

#include "db/table_field.h"
#include "udf/jx_datetime.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vek::sparks_internal {

// The value of a column of the row; "" when the result has no such column,
// so a table without an optional column reads as empty values.
inline std::string columnOf(const jx_lib::TableFields& row, const std::string& name)
{
    const jx_lib::TableField* field = row.get(name);
    return field ? field->getValue() : std::string();
}

// The fields of named columns of a query's result. The result keeps its
// fields for every row it fetches, so a table of many rows finds each
// column once instead of once per cell; a column the result lacks reads as
// empty, as columnOf reads it.
class ResultColumns {
public:
    ResultColumns(const jx_lib::TableFields& row, std::initializer_list<const char*> names)
    {
        fields_.reserve(names.size());
        for (const char* name : names)
            fields_.push_back(row.get(std::string(name)));
    }
    // The current value of the n-th named column.
    const std::string& operator[](std::size_t n) const
    {
        static const std::string none;
        return fields_[n] ? fields_[n]->getValue() : none;
    }

private:
    std::vector<const jx_lib::TableField*> fields_;
};

// Day number of a year-first date text; 0 for an empty or unreadable one.
inline std::uint32_t dayOf(const std::string& text)
{
    return static_cast<std::uint32_t>(jx_lib::dateToJulian(text) / jx_lib::MS_PER_DAY);
}

} // namespace vek::sparks_internal
