// Column descriptors shared by every table and result row: the field type,
// one field with its value in the current record, and the owning, ordered
// field list. Three free functions turn a field into SQL text: its type
// name, its column definition and the literal of its current value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jx_lib {

// Column types; any value outside the list reads as "unknown".
enum FIELD_TYPE : std::uint32_t {
    FIELD_UNKNOWN = 0,
    FIELD_BOOLEAN = 1,
    FIELD_DECIMAL = 2,   // fixed point: length and decimals
    FIELD_FLOAT = 3,
    FIELD_SMALLINT = 4,
    FIELD_INTEGER = 5,
    FIELD_BIGINT = 6,
    FIELD_DATE = 7,
    FIELD_TIME = 8,
    FIELD_TIMESTAMP = 9,
    FIELD_CHAR = 10,     // fixed length
    FIELD_VARCHAR = 11,  // maximum length
    FIELD_TEXT = 12,
    FIELD_MEMO = 13,     // long text kept outside the record
    FIELD_BLOB = 14,
    FIELD_NULL = 15,     // a result value without type (SQL NULL); no name of its own
};

// One column and its value in the current record. Values are always text.
class TableField {
public:
    explicit TableField(const std::string& name) : name_(name) {}
    TableField(const std::string& name, FIELD_TYPE type, std::int32_t offset, std::int32_t length,
               std::int32_t decimals, bool indexed)
        : name_(name), type_(type), offset_(offset), length_(length), decimals_(decimals), indexed_(indexed)
    {
    }

    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    FIELD_TYPE getType() const { return type_; }
    void setType(FIELD_TYPE type) { type_ = type; }
    std::int32_t getOffset() const { return offset_; }
    void setOffset(std::int32_t offset) { offset_ = offset; }
    std::int32_t getLength() const { return length_; }
    void setLength(std::int32_t length) { length_ = length; }
    std::int32_t getDecimals() const { return decimals_; }
    void setDecimals(std::int32_t decimals) { decimals_ = decimals; }
    bool getIndexed() const { return indexed_; }
    void setIndexed(bool indexed) { indexed_ = indexed; }
    const std::string& getValue() const { return value_; }
    void setValue(const std::string& value) { value_ = value; }
    // The value from size bytes at text; the field's own buffer is reused.
    void setValue(const char* text, std::size_t size) { value_.assign(text, size); }

private:
    std::string name_;                 // column name
    FIELD_TYPE type_ = FIELD_UNKNOWN;  // column type
    std::int32_t offset_ = 0;          // first character in a fixed-width record, from 0
    std::int32_t length_ = 0;          // width in characters; 0 = not known
    std::int32_t decimals_ = 0;        // decimal places
    bool indexed_ = false;             // the column carries an index
    std::string value_;                // content in the current record; "" = empty
};

// The ordered columns of a table or result row. The list owns the fields its
// pointers point to: clearList and the destructor delete them, and a copy is
// deep (names, layout and values). Unless KeepCase is set, names are
// lower-cased on the way in and before every lookup.
class TableFields : public std::vector<TableField*> {
public:
    TableFields() = default;
    ~TableFields();
    TableFields(const TableFields& other);
    TableFields& operator=(const TableFields& other);
    TableFields(TableFields&& other) noexcept;
    TableFields& operator=(TableFields&& other) noexcept;

    // Deletes every field and empties the list.
    void clearList();
    // Appends a field built from the name alone (type unknown, sizes 0).
    void add(const std::string& name);
    // Appends a copy of the field's name, type, offset, length, decimals and
    // index flag; the value is not copied, the new field's value is empty.
    void add(TableField& field);
    // The first field of that name, or null; the list keeps ownership.
    TableField* get(const std::string& name) const;
    // The field at that position from 0, or null past the end.
    TableField* get(unsigned long index) const;
    // Position of the field get(name) finds; -1 when there is none.
    std::int32_t findNumber(const std::string& name) const;
    // The value of the field get(name) finds, or "no field " + name.
    std::string getData(const std::string& name) const;
    // The value at that position, or "no field #" + position.
    std::string getData(unsigned long index) const;
    // Writes "Fields:" and one tab-separated line per field through display.
    void show() const;

    bool KeepCase = false;  // true: names are stored and looked up as given
};

// The SQL type name: "boolean" ... "blob"; "unknown" for 0, 15 and others.
std::string getFieldTypeName(FIELD_TYPE type);
// The column definition of a CREATE TABLE statement: name, blank, type, and
// "(length)" for char and varchar or "(length,decimals)" for decimal. A name
// that is not a plain identifier is written between double quotes.
std::string convertField2Sql(TableField field);
// The SQL literal of the field's current value: NULL for a blank value (and
// for a number column holding no number), 1 or 0 for a logical, quoted text
// with apostrophes doubled for text and dates. Never an invalid literal.
std::string convertValue2Sql(TableField field);

} // namespace jx_lib
