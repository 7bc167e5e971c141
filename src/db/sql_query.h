// Text of a SELECT statement, and of the matching row count, assembled from
// pieces the caller adds one at a time: columns, tables, a join, filters, an
// order, a limit and the DISTINCT switch. It only builds text; a connection
// runs it.
#pragma once

#include <string>
#include <vector>

namespace jx_lib {

class SqlQuery {
public:
    SqlQuery();
    virtual ~SqlQuery() = default;

    // Empties every text and turns DISTINCT off.
    void resetQuery();

    // Appends a column, table or order item; columns and tables are separated
    // by ",\n\t", order items by ",".
    void setFields(const std::string& text);
    void setTables(const std::string& text);
    void setOrder(const std::string& text);

    // Appends a condition, joined to the previous ones by the connective
    // (AND, OR, ...), which is written as given.
    void setFilter(const std::string& condition, const std::string& connective);
    // Appends a parenthesised condition to the sub-filter, which the WHERE
    // part joins to the filter with AND.
    void setSubFilter(const std::string& condition, const std::string& connective);

    // A membership clause for a condition: LIKE ('v') for the first value
    // holding '%', else IN ('a', 'b', ...). Apostrophes inside values are
    // doubled; an empty list gives IN (NULL), which matches nothing.
    [[nodiscard]] std::string setInClause(const std::vector<std::string>& values) const;

    [[nodiscard]] std::string selectQuery() const;
    // SELECT COUNT(*) AS count over the same tables, join and filters.
    [[nodiscard]] std::string countQuery() const;

    std::string FieldList;  // columns, ",\n\t"-separated; "" none
    std::string TableList;  // tables, ",\n\t"-separated; "" none
    std::string JoinText;   // join clause set by the caller; "" none
    std::string Filter;     // conditions as built by setFilter; "" none
    std::string SubFilter;  // conditions as built by setSubFilter; "" none
    std::string OrderList;  // order items, ","-separated; "" none
    std::string LimitText;  // limit set by the caller; "" none
    bool Distinct = false;  // SELECT DISTINCT; false by default

private:
    std::string wherePart() const;
};

} // namespace jx_lib
