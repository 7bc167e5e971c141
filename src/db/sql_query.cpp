// Assembles SELECT and SELECT COUNT(*) texts from the pieces of SqlQuery.
// The filters keep the blanks and line ends their setters add, so the
// statements carry doubled blanks inside the WHERE part; SQL ignores them.
#include "db/sql_query.h"

#include "db/sql_text.h"

namespace jx_lib {

namespace {

void appendItem(std::string& list, const std::string& text, const char* separator)
{
    if (list.empty())
        list = text;
    else
        list += separator + text;
}

} // namespace

SqlQuery::SqlQuery()
{
    resetQuery();
}

void SqlQuery::resetQuery()
{
    FieldList.clear();
    TableList.clear();
    JoinText.clear();
    Filter.clear();
    SubFilter.clear();
    OrderList.clear();
    LimitText.clear();
    Distinct = false;
}

void SqlQuery::setFields(const std::string& text)
{
    appendItem(FieldList, text, ",\n\t");
}

void SqlQuery::setTables(const std::string& text)
{
    appendItem(TableList, text, ",\n\t");
}

void SqlQuery::setOrder(const std::string& text)
{
    appendItem(OrderList, text, ",");
}

void SqlQuery::setFilter(const std::string& condition, const std::string& connective)
{
    if (Filter.empty())
        Filter = " " + condition + "\n";
    else
        Filter += " " + connective + " " + condition + "\n";
}

void SqlQuery::setSubFilter(const std::string& condition, const std::string& connective)
{
    if (SubFilter.empty())
        SubFilter = " (" + condition + ")\n";
    else
        SubFilter += " " + connective + "(" + condition + ")\n";
}

// Values go in as proper literals, apostrophes doubled: an undoubled one
// would end the literal early and let a value rewrite the statement.
std::string SqlQuery::setInClause(const std::vector<std::string>& values) const
{
    for (const auto& value : values)
        if (value.find('%') != std::string::npos)
            return "LIKE (" + sqlString(value) + ")";
    if (values.empty())
        return "IN (NULL)";
    std::string clause = "IN (";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            clause += ", ";
        clause += sqlString(values[i]);
    }
    return clause + ")";
}

std::string SqlQuery::wherePart() const
{
    std::string text;
    if (!JoinText.empty())
        text += " " + JoinText + "\n";
    if (!Filter.empty()) {
        text += " WHERE " + Filter + "\n";
        if (!SubFilter.empty())
            text += "  AND (" + SubFilter + ")\n";
    } else if (!SubFilter.empty()) {
        text += " WHERE (" + SubFilter + ")\n";
    }
    return text;
}

std::string SqlQuery::selectQuery() const
{
    std::string text = "SELECT ";
    if (Distinct)
        text += "DISTINCT ";
    text += FieldList + "\n";
    text += "  FROM  " + TableList + "\n";
    text += wherePart();
    if (!OrderList.empty())
        text += " ORDER BY " + OrderList + "\n";
    if (!LimitText.empty())
        text += " LIMIT " + LimitText + "\n";
    return text;
}

std::string SqlQuery::countQuery() const
{
    std::string text = "SELECT ";
    if (Distinct)
        text += "DISTINCT ";
    text += " COUNT(*) AS count  FROM " + TableList + "\n";
    return text + wherePart();
}

} // namespace jx_lib
