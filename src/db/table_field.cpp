// Field types, the owning field list and the conversion of a field into SQL
// column definitions and literals.
//
// Literals are built so that a value read from any file can never break the
// statement it lands in: blank values and number columns that hold no number
// (a dBase overflow "*****") become NULL, and every quoted literal doubles
// its apostrophes.
#include "db/table_field.h"

#include "db/sql_text.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <cctype>
#include <utility>

namespace jx_lib {
namespace {

const char* const typeNames[] = {
    "unknown", "boolean", "decimal", "float", "smallint", "integer", "bigint", "date",
    "time", "timestamp", "char", "varchar", "text", "memo", "blob",
};

// The characters of text from position start (from 0), at most count of
// them; fewer, or none, when the text is shorter.
std::string slice(const std::string& text, std::size_t start, std::size_t count)
{
    if (start >= text.size())
        return "";
    return text.substr(start, count);
}

// A date or time literal: NULL for a blank value; a value longer than its
// packed form (YYYYMMDD, HHMMSS) is taken as already formatted; otherwise
// the packed parts are joined by the separator. A value too short for all
// parts gives only the parts that exist.
std::string packedLiteral(const std::string& trimmed, std::size_t packed, std::size_t first, char separator)
{
    if (trimmed.empty())
        return "NULL";
    if (trimmed.size() > packed)
        return sqlString(trimmed);
    return sqlString(slice(trimmed, 0, first) + separator + slice(trimmed, first, 2) + separator +
                     slice(trimmed, first + 2, 2));
}

} // namespace

// ---------------------------------------------------------------- TableFields

TableFields::~TableFields() { clearList(); }

TableFields::TableFields(const TableFields& other) : std::vector<TableField*>(), KeepCase(other.KeepCase)
{
    reserve(other.size());
    for (const TableField* field : other)
        push_back(new TableField(*field));
}

TableFields& TableFields::operator=(const TableFields& other)
{
    if (this != &other) {
        TableFields copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TableFields::TableFields(TableFields&& other) noexcept
    : std::vector<TableField*>(std::move(static_cast<std::vector<TableField*>&>(other))), KeepCase(other.KeepCase)
{
    other.std::vector<TableField*>::clear();
}

TableFields& TableFields::operator=(TableFields&& other) noexcept
{
    if (this != &other) {
        clearList();
        std::vector<TableField*>::swap(other);
        KeepCase = other.KeepCase;
    }
    return *this;
}

void TableFields::clearList()
{
    for (TableField* field : *this)
        delete field;
    std::vector<TableField*>::clear();
}

void TableFields::add(const std::string& name)
{
    push_back(new TableField(KeepCase ? name : stringToLower(name)));
}

void TableFields::add(TableField& field)
{
    const std::string name = KeepCase ? field.getName() : stringToLower(field.getName());
    push_back(new TableField(name, field.getType(), field.getOffset(), field.getLength(), field.getDecimals(),
                             field.getIndexed()));
}

TableField* TableFields::get(const std::string& name) const
{
    const std::int32_t n = findNumber(name);
    return n < 0 ? nullptr : (*this)[static_cast<std::size_t>(n)];
}

TableField* TableFields::get(unsigned long index) const { return index < size() ? (*this)[index] : nullptr; }

std::int32_t TableFields::findNumber(const std::string& name) const
{
    // The name is lower-cased character by character as it is compared, so a
    // lookup builds no string.
    const auto sameName = [this, &name](const std::string& stored) {
        if (stored.size() != name.size())
            return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const auto c = static_cast<unsigned char>(name[i]);
            if ((KeepCase ? static_cast<char>(c) : static_cast<char>(std::tolower(c))) != stored[i])
                return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < size(); ++i)
        if (sameName((*this)[i]->getName()))
            return static_cast<std::int32_t>(i);
    return -1;
}

std::string TableFields::getData(const std::string& name) const
{
    const TableField* field = get(name);
    return field ? field->getValue() : "no field " + name;
}

std::string TableFields::getData(unsigned long index) const
{
    const TableField* field = get(index);
    return field ? field->getValue() : "no field #" + std::to_string(index);
}

void TableFields::show() const
{
    std::string text = "Fields:\n";
    for (std::size_t i = 0; i < size(); ++i) {
        const TableField& f = *(*this)[i];
        text += std::to_string(i) + '\t' + f.getName() + '\t' + getFieldTypeName(f.getType()) + '\t' +
                std::to_string(f.getOffset()) + '\t' + std::to_string(f.getLength()) + '\t' +
                std::to_string(f.getDecimals()) + '\t' + (f.getIndexed() ? "1" : "0") + '\n';
    }
    display(text);
}

// ---------------------------------------------------------------- SQL text

std::string getFieldTypeName(FIELD_TYPE type)
{
    const auto n = static_cast<std::uint32_t>(type);
    return n < std::size(typeNames) ? typeNames[n] : "unknown";
}

std::string convertField2Sql(TableField field)
{
    std::string text = sqlIdentifier(field.getName()) + ' ' + getFieldTypeName(field.getType());
    switch (field.getType()) {
    case FIELD_CHAR:
    case FIELD_VARCHAR:
        text += '(' + std::to_string(field.getLength()) + ')';
        break;
    case FIELD_DECIMAL:
        text += '(' + std::to_string(field.getLength()) + ',' + std::to_string(field.getDecimals()) + ')';
        break;
    default:
        break;
    }
    return text;
}

std::string convertValue2Sql(TableField field)
{
    const std::string& value = field.getValue();
    const std::string trimmed = allTrim(value);
    switch (field.getType()) {
    case FIELD_BOOLEAN:
        return stringToBool(value) ? "1" : "0";
    case FIELD_DECIMAL:
    case FIELD_FLOAT:
    case FIELD_SMALLINT:
    case FIELD_INTEGER:
    case FIELD_BIGINT:
        return isSqlNumber(trimmed) ? trimmed : "NULL";
    case FIELD_DATE:
        return packedLiteral(trimmed, 8, 4, '-');
    case FIELD_TIME:
        return packedLiteral(trimmed, 6, 2, ':');
    case FIELD_TIMESTAMP:
        return trimmed.empty() ? "NULL" : sqlString(trimmed);
    case FIELD_CHAR:
    case FIELD_VARCHAR:
    case FIELD_TEXT:
        return trimmed.empty() ? "NULL" : sqlString(rightTrim(value));
    default:
        // Untyped, memo and blob values go out as held when they are numbers
        // (a memo field holds its block number); anything else is kept as
        // text rather than written bare into the statement.
        if (trimmed.empty())
            return "NULL";
        return isBareSqlNumber(value) ? value : sqlString(value);
    }
}

} // namespace jx_lib
