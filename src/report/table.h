// The column model of a tabular report: how many columns there are, the
// heading, width and print format of each, and a width and title for the
// whole table. It writes nothing; the CSV and HTML writers inherit it to turn
// a '|'-separated heading list into columns.
#pragma once

#include <string>
#include <vector>

namespace jx_lib {

struct table_column {
    float width = 0;      // characters, the heading's length when taken from it; 0 none
    std::string heading;  // column title; "" none
    std::string format;   // print format of the values ("%s" for heading lists); "" none
};

class Table {
public:
    // Named for the table: the writers that inherit it hold a report title
    // and a page width of their own as well.
    double tableWidth = 0;  // in the writer's width unit; 0 leaves the width open
    std::string tableTitle; // title over the whole table; "" none

    // count := n; n == 0 removes every column, otherwise only reserves room.
    void setColumns(unsigned long n);
    // Removes every column; count := 0.
    void clearColumns();
    // Appends one column; index must be the position it takes (the number of
    // columns before the call). Its width is the heading's length when
    // widthFromHeading is set and the heading is not empty, else 0; a
    // non-empty format is stored as its format.
    void setColumn(unsigned long index, bool widthFromHeading, const std::string& heading, const std::string& format);
    // Replaces all columns by one per piece of the list cut at every '|'
    // (inner empty pieces kept, a trailing one dropped), each with format
    // "%s"; returns the number of pieces (1 for an empty list).
    unsigned long createColumns(const std::string& list, bool widthFromHeading);

    unsigned long columnCount() const { return count_; }
    const std::vector<table_column>& columns() const { return columns_; }

private:
    unsigned long count_ = 0;           // columns announced; may exceed columns_.size() after setColumns
    std::vector<table_column> columns_; // in column order
};

} // namespace jx_lib
