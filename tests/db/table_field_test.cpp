// Field types, the field list, column definitions and SQL literals. Every
// literal is also handed to SQLite, which must read back the stored value:
// the library's own answer is checked by the database that will run it.
#include "db/table_field.h"

#include "db_test_support.h"
#include "support/console_checks.h"
#include "support/test_home.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

using namespace jx_lib;
using db_test::VerboseGuard;
using vek_test::capture;

namespace {

TableField valued(FIELD_TYPE type, const std::string& value)
{
    // Every field built here has offset 0, length 10, no decimals and no index, so only the type
    // and the value vary between cases.
    TableField field("f", type, 0, 10, 0, false);
    field.setValue(value);
    return field;
}

// What SQLite makes of "SELECT literal": the text of the value, nothing for
// NULL; a literal SQLite cannot parse fails the test.
std::optional<std::string> sqliteValue(const std::string& literal)
{
    // A fresh in-memory database for each literal; the SELECT reads no table.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> result;
    const std::string sql = "SELECT " + literal;
    // A literal SQLite cannot prepare is reported as a test failure and leaves the result empty.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "SQLite rejects " << sql << ": " << sqlite3_errmsg(db);
    } else if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
        // sqlite3_column_text turns numbers into text, which is why the float literal 2.5e2 reads
        // back as 250.0.
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

} // namespace

TEST(FieldType, Names)
{
    // Codes 1 to 14 have names; 0, 15, 16 and 99 all give unknown, so a cast value outside the
    // named range still yields a name.
    struct { unsigned type; const char* name; } cases[] = {
        {0, "unknown"}, {1, "boolean"}, {2, "decimal"}, {3, "float"}, {4, "smallint"}, {5, "integer"},
        {6, "bigint"}, {7, "date"}, {8, "time"}, {9, "timestamp"}, {10, "char"}, {11, "varchar"},
        {12, "text"}, {13, "memo"}, {14, "blob"}, {15, "unknown"}, {16, "unknown"}, {99, "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getFieldTypeName(static_cast<FIELD_TYPE>(c.type)), c.name) << c.type;
}

TEST(FieldType, ColumnDefinitions)
{
    // A length is written only for char, varchar and decimal, which adds its decimals; integer
    // drops its 2 decimals and text, memo and date take none. A name holding a space or starting
    // with a digit is double-quoted, and one already quoted is left as it is.
    struct { TableField field; const char* sql; } cases[] = {
        {TableField("sex", FIELD_CHAR, 0, 1, 0, false), "sex char(1)"},
        {TableField("weight", FIELD_DECIMAL, 0, 8, 2, false), "weight decimal(8,2)"},
        {TableField("bdate", FIELD_DATE, 0, 8, 0, false), "bdate date"},
        {TableField("notes", FIELD_TEXT, 0, 40, 0, false), "notes text"},
        {TableField("label", FIELD_VARCHAR, 0, 40, 0, false), "label varchar(40)"},
        {TableField("n", FIELD_INTEGER, 0, 10, 2, false), "n integer"},
        {TableField("m", FIELD_MEMO, 0, 10, 0, false), "m memo"},
        {TableField("\"order\"", FIELD_INTEGER, 0, 4, 0, false), "\"order\" integer"},
        {TableField("stud id", FIELD_CHAR, 0, 6, 0, false), "\"stud id\" char(6)"},
        {TableField("2nd", FIELD_BOOLEAN, 0, 1, 0, false), "\"2nd\" boolean"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertField2Sql(c.field), c.sql) << c.field.getName();
}

TEST(FieldType, ValueLiterals)
{
    // Booleans give 1 for T, yes or 1 and 0 for anything else, including empty. Numbers are
    // trimmed but not rounded, and non-numeric text gives NULL. Dates get dashes after the 4th and
    // 6th characters even when short ("7" becomes '7--'), and single quotes are doubled after
    // that, so 19'91231 becomes '19''9-12-31'. Char drops only trailing blanks, so leading blanks
    // stay. Memo and unknown values that are numbers go out unquoted with their blanks kept.
    struct { FIELD_TYPE type; const char* value; const char* literal; } cases[] = {
        {FIELD_BOOLEAN, "T", "1"},
        {FIELD_BOOLEAN, "yes", "1"},
        {FIELD_BOOLEAN, "1", "1"},
        {FIELD_BOOLEAN, "F", "0"},
        {FIELD_BOOLEAN, "?", "0"},
        {FIELD_BOOLEAN, " ", "0"},
        {FIELD_BOOLEAN, "", "0"},
        {FIELD_INTEGER, " 42 ", "42"},
        {FIELD_INTEGER, "   -7", "-7"},
        {FIELD_INTEGER, "  12.50", "12.50"},
        {FIELD_INTEGER, "*****", "NULL"},      // dBase overflow
        {FIELD_INTEGER, "1,234", "NULL"},
        {FIELD_INTEGER, "  -  ", "NULL"},
        {FIELD_FLOAT, "    ", "NULL"},
        {FIELD_FLOAT, " 1.5E+3", "1.5E+3"},
        {FIELD_DECIMAL, ".5", ".5"},
        {FIELD_SMALLINT, "", "NULL"},
        {FIELD_BIGINT, "9007199254740993", "9007199254740993"},
        {FIELD_DATE, "19991231", "'1999-12-31'"},
        {FIELD_DATE, "        ", "NULL"},
        {FIELD_DATE, "1999-12-31", "'1999-12-31'"},
        {FIELD_DATE, "202001", "'2020-01-'"},
        {FIELD_DATE, "7", "'7--'"},
        {FIELD_DATE, "19'91231", "'19''9-12-31'"},
        {FIELD_TIME, "093000", "'09:30:00'"},
        {FIELD_TIME, "  ", "NULL"},
        {FIELD_TIME, "9", "'9::'"},
        {FIELD_TIME, "09:30:00", "'09:30:00'"},
        {FIELD_TIMESTAMP, " 2001-05-17 10:00 ", "'2001-05-17 10:00'"},
        {FIELD_TIMESTAMP, "", "NULL"},
        {FIELD_CHAR, "  O'Neil   ", "'  O''Neil'"},
        {FIELD_CHAR, "     ", "NULL"},
        {FIELD_CHAR, "", "NULL"},
        {FIELD_VARCHAR, "a\"b`c", "'a\"b`c'"},
        {FIELD_TEXT, "''", "''''''"},
        {FIELD_MEMO, "        12", "        12"},
        {FIELD_MEMO, "          ", "NULL"},
        {FIELD_MEMO, "ab'c      ", "'ab''c      '"},
        {FIELD_BLOB, "", "NULL"},
        {FIELD_UNKNOWN, "it's", "'it''s'"},
        {FIELD_UNKNOWN, " 3 ", " 3 "},
        {FIELD_NULL, "", "NULL"},
    };
    // The type name and raw value in the message identify the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(convertValue2Sql(valued(c.type, c.value)), c.literal)
            << getFieldTypeName(c.type) << " \"" << c.value << '"';
}

TEST(FieldType, LiteralsReadBackThroughSqlite)
{
    // CHAR loses its trailing blanks, and the DROP TABLE text is stored as one string. Tab, CR and
    // LF around a number are trimmed, giving 7, but a vertical tab makes the value text, so 12\v
    // comes back unchanged.
    struct { FIELD_TYPE type; const char* value; std::optional<std::string> stored; } cases[] = {
        {FIELD_CHAR, "  O'Neil   ", "  O'Neil"},
        {FIELD_CHAR, "'; DROP TABLE x; --", "'; DROP TABLE x; --"},
        {FIELD_VARCHAR, "say \"hi\" `now`", "say \"hi\" `now`"},
        {FIELD_CHAR, "   ", std::nullopt},
        {FIELD_DATE, "20010517", "2001-05-17"},
        {FIELD_DATE, "", std::nullopt},
        {FIELD_TIME, "235959", "23:59:59"},
        {FIELD_INTEGER, "  -12", "-12"},
        {FIELD_INTEGER, "*****", std::nullopt},
        {FIELD_INTEGER, " 1.25", "1.25"},
        {FIELD_FLOAT, "2.5e2", "250.0"},
        {FIELD_BOOLEAN, "t", "1"},
        {FIELD_BOOLEAN, "N", "0"},
        {FIELD_MEMO, "        12", "12"},
        {FIELD_MEMO, "          ", std::nullopt},
        {FIELD_UNKNOWN, "x'y", "x'y"},
        {FIELD_UNKNOWN, "12\v", "12\v"},
        {FIELD_MEMO, "\v12", "\v12"},
        {FIELD_UNKNOWN, "\t7 \r\n", "7"},
    };
    for (const auto& c : cases) {
        // Each value goes through the same conversion as in ValueLiterals, but here SQLite's
        // stored result is what gets compared.
        const std::string literal = convertValue2Sql(valued(c.type, c.value));
        EXPECT_EQ(sqliteValue(literal), c.stored) << getFieldTypeName(c.type) << " \"" << c.value << "\" as " << literal;
    }
}

// Whatever a field holds, its literal is one whole SQL expression: SQLite
// prepares "SELECT literal" and nothing of the literal is left over.
TEST(FieldType, NoValueGivesAnInvalidLiteral)
{
    // The values aim to break out of one expression: comment starters, a statement separator, hex,
    // two numbers in a row, lone quote and bracket characters, control bytes and the word NULL.
    const char* values[] = {"12\v", "\v", "1e", "1e+", "--", "/*", "x'y", "12;", "12 --", "0x1F", "1 2", "+",
                            ".", "1.2.3", "  ", "", "\x01", "\f3\f", "NULL", "'", "\"", "`", "[", "#"};
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Codes 0 to 16 include ones with no name, so the fallback branch of the conversion is covered
    // too.
    for (std::uint32_t type = 0; type <= 16; ++type) {
        for (const char* value : values) {
            const std::string sql = "SELECT " + convertValue2Sql(valued(static_cast<FIELD_TYPE>(type), value));
            sqlite3_stmt* st = nullptr;
            const char* tail = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, &tail), SQLITE_OK)
                << getFieldTypeName(static_cast<FIELD_TYPE>(type)) << " \"" << value << "\": " << sqlite3_errmsg(db);
            // An empty tail means SQLite used up the whole string, so nothing follows the literal
            // as a second statement.
            EXPECT_TRUE(tail && *tail == '\0') << sql;
            // Exactly one result column rules out a literal that reads as a list of expressions.
            EXPECT_EQ(sqlite3_column_count(st), 1) << sql;
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
}

TEST(TableFields, NamesAreLowerCasedUnlessCaseIsKept)
{
    TableFields fields;
    fields.add("Stud_ID");
    fields.add("Sex");
    fields.get(0ul)->setValue("A12");
    EXPECT_EQ(fields.get(0ul)->getName(), "stud_id");
    // Name lookups lower-case the key, so any spelling finds the field; findNumber gives the
    // index, or -1 on a miss.
    for (const char* name : {"STUD_ID", "Stud_Id", "stud_id"}) {
        EXPECT_EQ(fields.get(name), fields[0]) << name;
        EXPECT_EQ(fields.findNumber(name), 0) << name;
        EXPECT_EQ(fields.getData(name), "A12") << name;
    }
    EXPECT_EQ(fields.findNumber("SEX"), 1);

    TableFields kept;
    kept.KeepCase = true;
    kept.add("Stud_ID");
    EXPECT_EQ(kept.get(0ul)->getName(), "Stud_ID");
    EXPECT_NE(kept.get("Stud_ID"), nullptr);
    for (const char* name : {"STUD_ID", "Stud_Id", "stud_id"}) {
        // With KeepCase set, neither the names nor the lookup keys are lowered, so only the exact
        // spelling matches.
        EXPECT_EQ(kept.get(name), nullptr) << name;
        EXPECT_EQ(kept.findNumber(name), -1) << name;
        // On a miss, getData returns "no field " followed by the key exactly as it was passed.
        EXPECT_EQ(kept.getData(name), std::string("no field ") + name) << name;
    }
}

TEST(TableFields, LookupsPastTheList)
{
    TableFields fields;
    for (const char* name : {"a", "b", "c"})
        fields.add(name);
    // Duplicate names are accepted; every name lookup returns the first match, at index 1.
    fields.add("b");  // a later duplicate is never found by name
    fields.get(1ul)->setValue("first b");
    EXPECT_EQ(fields.getData("B"), "first b");
    EXPECT_EQ(fields.findNumber("b"), 1);
    EXPECT_EQ(fields.getData("nope"), "no field nope");
    EXPECT_EQ(fields.getData("NoPe"), "no field NoPe");
    EXPECT_EQ(fields.findNumber("nope"), -1);
    EXPECT_EQ(fields.get("nope"), nullptr);
    // An index past the end gives nullptr from get and "no field #N" from getData.
    EXPECT_EQ(fields.get(4ul), nullptr);
    EXPECT_EQ(fields.getData(7ul), "no field #7");
    // Index 3 is the duplicate b, whose value is empty, so the empty string here is a real value,
    // not a miss.
    EXPECT_EQ(fields.getData(3ul), "");
    fields.clearList();
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(fields.get(0ul), nullptr);
}

TEST(TableFields, AddingAFieldCopiesItsLayoutButNotItsValue)
{
    // The constructor arguments are name, type, offset, length, decimals and indexed, as the
    // getters below read them back.
    TableField source("Weight", FIELD_DECIMAL, 12, 8, 2, true);
    source.setValue("12.50");
    TableFields fields;
    // add copies the layout into a new field and lower-cases its name; the value starts empty and
    // the source is left untouched.
    fields.add(source);
    const TableField* added = fields.get("weight");
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, &source);
    EXPECT_EQ(added->getName(), "weight");
    EXPECT_EQ(added->getType(), FIELD_DECIMAL);
    EXPECT_EQ(added->getOffset(), 12);
    EXPECT_EQ(added->getLength(), 8);
    EXPECT_EQ(added->getDecimals(), 2);
    EXPECT_TRUE(added->getIndexed());
    EXPECT_EQ(added->getValue(), "");
    EXPECT_EQ(source.getName(), "Weight");
}

TEST(TableFields, CopiesAreDeepAndMovesTransferOwnership)
{
    TableFields fields;
    fields.add("a");
    fields.get(0ul)->setValue("1");
    TableFields copy(fields);
    ASSERT_EQ(copy.size(), 1u);
    // The copy holds its own field objects, so changing its value leaves the original alone.
    EXPECT_NE(copy[0], fields[0]);
    EXPECT_EQ(copy.getData("a"), "1");
    copy.get(0ul)->setValue("2");
    EXPECT_EQ(fields.getData("a"), "1");

    TableFields assigned;
    assigned.add("old");
    // Assignment replaces the old field rather than appending to it.
    assigned = fields;
    EXPECT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned.getData("a"), "1");
    assigned = assigned;  // self-assignment keeps the fields
    EXPECT_EQ(assigned.getData("a"), "1");

    // A move takes the fields over and leaves the source list empty.
    TableFields moved(std::move(copy));
    EXPECT_EQ(moved.getData("a"), "2");
    EXPECT_TRUE(copy.empty());
    fields = std::move(moved);
    EXPECT_EQ(fields.getData("a"), "2");
    EXPECT_TRUE(moved.empty());
}

TEST(TableFields, ShowListsEveryFieldOnlyWhenVerbose)
{
    TableFields fields;
    TableField sex("SEX", FIELD_CHAR, 1, 1, 0, false);
    TableField weight("weight", FIELD_INTEGER, 2, 10, 2, true);
    fields.add(sex);
    fields.add(weight);
    vek_test::expectConsole([&] { fields.show(); },
                            "Fields:\n0\tsex\tchar\t1\t1\t0\t0\n1\tweight\tinteger\t2\t10\t2\t1\n");
}
