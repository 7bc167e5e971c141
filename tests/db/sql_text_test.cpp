// Quoting of SQL literals and identifiers and the numeric literal test.
#include "db/sql_text.h"

#include <gtest/gtest.h>

using namespace jx_lib;

TEST(SqlText, StringLiteralsDoubleTheirApostrophes)
{
    // sqlString wraps the text in apostrophes and doubles each apostrophe inside, while double
    // quotes and backquotes pass unchanged; two apostrophes in give six out, two doubled pairs
    // plus the enclosing pair.
    struct { const char* text; const char* literal; } cases[] = {
        {"", "''"},
        {"Ann", "'Ann'"},
        {"O'Neil", "'O''Neil'"},
        {"''", "''''''"},
        {"a\"b`c", "'a\"b`c'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sqlString(c.text), c.literal) << c.text;
}

TEST(SqlText, IdentifiersAreQuotedOnlyWhenNotPlain)
{
    // Letters, digits and underscores not led by a digit stay bare, in either case, as does a name
    // already double-quoted whose inner quotes are all doubled. Anything else is wrapped, doubling
    // each quote: "\"a\"b\"" has one lone inner quote, so all three are doubled and the whole is
    // wrapped again.
    struct { const char* name; const char* sql; } cases[] = {
        {"stud_id", "stud_id"},
        {"_x9", "_x9"},
        {"Name", "Name"},
        {"\"order\"", "\"order\""},
        {"\"a\"\"b\"", "\"a\"\"b\""},
        {"stud id", "\"stud id\""},
        {"9lives", "\"9lives\""},
        {"end-exec", "\"end-exec\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"a\"b\"", "\"\"\"a\"\"b\"\"\""},
        {"\"", "\"\"\"\""},
        {"", "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sqlIdentifier(c.name), c.sql) << c.name;
}

TEST(SqlText, NumericLiterals)
{
    // Accepted forms are an optional sign, digits with at most one point and at least one digit,
    // then an optional exponent with its own digits. Blanks, commas, hex, a bare sign or point and
    // an exponent without digits are refused.
    struct { const char* text; bool number; } cases[] = {
        {"0", true}, {"42", true}, {"-7", true}, {"+7", true}, {"12.50", true}, {".5", true}, {"5.", true},
        {"1e3", true}, {"1.5E+3", true}, {"2E-2", true}, {"007", true},
        {"", false}, {"-", false}, {".", false}, {"-.", false}, {"*****", false}, {"1,234", false},
        {" 1", false}, {"1 ", false}, {"1e", false}, {"1e+", false}, {"e5", false}, {"1.2.3", false},
        {"0x10", false}, {"1-", false}, {"NULL", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSqlNumber(c.text), c.number) << '"' << c.text << '"';
}
