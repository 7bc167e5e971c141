// Column definitions of tabular reports, built from '|'-separated heading
// lists. The count is kept apart from the list because setColumns() announces
// columns before setColumn() appends them.
#include "report/table.h"

#include "udf/tokenizer.h"

#include <cassert>
#include <exception>

namespace jx_lib {

void Table::setColumns(unsigned long n)
{
    count_ = n;
    if (n == 0) {
        columns_.clear();
        return;
    }
    // The room is only a hint; a count too large to reserve must not throw
    // out of the library, and setColumn still grows the list one by one.
    try {
        columns_.reserve(n);
    } catch (const std::exception&) {
    }
}

void Table::clearColumns()
{
    columns_.clear();
    count_ = 0;
}

void Table::setColumn(unsigned long index, bool widthFromHeading, const std::string& heading, const std::string& format)
{
    assert(index == columns_.size());
    (void)index;
    table_column column;
    if (widthFromHeading && !heading.empty())
        column.width = static_cast<float>(heading.size());
    column.heading = heading;
    if (!format.empty())
        column.format = format;
    columns_.push_back(std::move(column));
}

unsigned long Table::createColumns(const std::string& list, bool widthFromHeading)
{
    clearColumns();
    Tokenizer pieces;
    const unsigned long n = pieces.split(list, "|");
    if (n > 0) {
        setColumns(n);
        for (unsigned long i = 0; i < n; ++i)
            setColumn(i, widthFromHeading, pieces.getToken(i).str(), "%s");
    }
    return n;
}

} // namespace jx_lib
