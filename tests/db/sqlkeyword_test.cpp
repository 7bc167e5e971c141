// The reserved-word table and the renaming of field names.
#include "db/sqlkeyword.h"

#include "db/table_field.h"
#include "db_test_support.h"
#include "support/test_home.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"
#include "udf/vector_key.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>

using namespace jx_lib;
using db_test::VerboseGuard;
using vek_test::capture;

namespace {

// Whether SQLite refuses the name as a column of a table, as the table
// scripts and the studbook readers use it.
bool refusedAsColumn(const std::string& name)
{
    // Each call opens its own in-memory database, so the table t never exists beforehand and one
    // tested name cannot collide with another.
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // The name goes in unquoted in all three statements, so a word SQLite accepts in CREATE TABLE
    // but not in INSERT or SELECT still counts as refused.
    const std::string sql = "CREATE TABLE t (" + name + " integer); INSERT INTO t (" + name + ") VALUES (1); SELECT " +
                            name + " FROM t;";
    // sqlite3_exec stops at the first failing statement, and any result other than SQLITE_OK
    // counts as a refusal; the error text is not kept.
    const bool refused = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK;
    sqlite3_close(db);
    return refused;
}

} // namespace

TEST(SqlKeyword, TableHoldsTheWordsSortedOnce)
{
    SqlKeyword keywords;
    EXPECT_EQ(keywords.Quote, '"');
    // ASSERT rather than EXPECT, because front() and back() below need a non-empty list.
    ASSERT_EQ(keywords.Words.size(), 519u);
    // The set built from the words has the same 519 entries, so no word appears twice in the
    // sorted list.
    EXPECT_TRUE(std::is_sorted(keywords.Words.begin(), keywords.Words.end(), vector_key<std::string>()));
    EXPECT_EQ(std::set<std::string>(keywords.Words.begin(), keywords.Words.end()).size(), 519u);
    EXPECT_EQ(keywords.Words.front(), "ABORT");
    EXPECT_EQ(keywords.Words.back(), "ZONE");
    for (const std::string& word : keywords.Words)
        EXPECT_EQ(word, stringToUpper(word));
    // Byte order: '-' and '_' against letters.
    auto at = [&](const char* w) { return std::find(keywords.Words.begin(), keywords.Words.end(), w); };
    // A word sorts before any longer word it begins, and '_' sorts after the upper-case letters,
    // so CHARACTER_LENGTH ('A' at index 4) comes before CHAR_LENGTH ('_' at index 4).
    EXPECT_LT(at("END"), at("END-EXEC"));
    EXPECT_LT(at("END-EXEC"), at("EQUALS"));
    EXPECT_LT(at("CHARACTER_LENGTH"), at("CHAR_LENGTH"));

    // Calling createList on a filled table leaves 519 words, so rebuilding the list does not
    // append to it.
    keywords.createList();
    EXPECT_EQ(keywords.Words.size(), 519u);
}

TEST(SqlKeyword, WordsAreMatchedExactly)
{
    const SqlKeyword keywords;
    // Matching is exact and case-sensitive with no trimming: lower case, a trailing blank and a
    // longer word all miss. Only the spelling the table holds matches, so ACCESIBLE and STDEV_POP
    // are found while ACCESSIBLE and STDDEV_POP are not.
    struct { const char* word; bool reserved; } cases[] = {
        {"SELECT", true}, {"select", false}, {"ORDER", true}, {"ORDER ", false}, {"ORDERS", false},
        {"SELECTED", false}, {"KEYS", true}, {"TABLES", true}, {"DATABASES", true}, {"ACCESIBLE", true},
        {"ACCESSIBLE", false}, {"STDEV_POP", true}, {"STDDEV_POP", false}, {"STDEV_SAMP", true},
        {"FRAMEROW", true}, {"FRAME_ROW", false}, {"SAVEPOINT", true}, {"SAVE_POINT", true},
        {"END-EXEC", true}, {"X509", true}, {"RAID0", true}, {"ABORT", true}, {"ZONE", true},
        {"ANIMAL_ID", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keywords.isReserved(c.word), c.reserved) << '"' << c.word << '"';

    SqlKeyword empty;
    empty.Words.clear();
    // With Words cleared nothing is reserved, so isReserved looks only at the list.
    EXPECT_FALSE(empty.isReserved("SELECT"));
}

TEST(SqlKeyword, CheckReservedRenamesInPlace)
{
    const SqlKeyword keywords;
    TableFields fields;
    // The field goes in before KeepCase is set, so add lower-cases its name.
    TableField order("Order", FIELD_INTEGER, 1, 4, 0, true);
    fields.add(order);
    fields.KeepCase = true;  // keep the mixed case so the rename itself is seen
    for (const char* name : {"Animal_ID", "", "sex", "Select", "ORDERS"})
        fields.add(name);
    // Puts back the mixed case that add removed, so the rename from Order is what gets checked.
    fields.get(0ul)->setName("Order");

    VerboseGuard verbose(true);
    auto out = capture([&] { keywords.checkReserved(fields); });
    // checkReserved lower-cases every name and wraps the reserved ones in Quote; reserved words
    // are found on the upper-cased name, so Order and Select match. ORDERS and the empty name are
    // only lower-cased.
    const char* expected[] = {"\"order\"", "animal_id", "", "sex", "\"select\"", "orders"};
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i]->getName(), expected[i]) << i;
    // Seven characters, the five of order plus two quote marks, so the quote is added once.
    EXPECT_EQ(fields[0]->getName().size(), 7u);
    // The rename changes only the name; type, offset and indexed flag stay as they were.
    EXPECT_EQ(fields[0]->getType(), FIELD_INTEGER);
    EXPECT_EQ(fields[0]->getOffset(), 1);
    EXPECT_TRUE(fields[0]->getIndexed());
    // Each note gives the upper-cased name on its own tab-led line, in list order, on standard
    // output.
    EXPECT_EQ(out.out, "\t Field name ORDER is a reserved SQL keyword\n"
                       "\t Field name SELECT is a reserved SQL keyword\n");
    EXPECT_EQ(out.err, "");

    // A second pass changes nothing and notes nothing.
    out = capture([&] { keywords.checkReserved(fields); });
    // A quoted name no longer matches any word, so a second pass leaves names and output
    // unchanged.
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i]->getName(), expected[i]) << i;
    EXPECT_EQ(out.out, "");
}

TEST(SqlKeyword, CheckReservedIsSilentWhenQuiet)
{
    const SqlKeyword keywords;
    TableFields fields;
    fields.add("date");
    VerboseGuard quiet(false);
    auto out = capture([&] { keywords.checkReserved(fields); });
    // Quiet mode still renames; date is lower case yet still gets quoted.
    EXPECT_EQ(fields[0]->getName(), "\"date\"");
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "");

    TableFields none;
    // An empty list is left empty and the call returns without error.
    keywords.checkReserved(none);
    EXPECT_TRUE(none.empty());
}

// Every keyword SQLite refuses as an unquoted column name (NOTHING among
// them) comes out of the renaming quoted, and SQLite takes the quoted form.
// The keywords are those of the SQLite the program runs with.
TEST(SqlKeyword, EveryKeywordSQLiteRefusesUnquotedIsQuoted)
{
    const SqlKeyword keywords;
    VerboseGuard quiet(false);
    std::set<std::string> refused;
    // Runs over the keywords of the linked SQLite library and tests only those it refuses
    // unquoted.
    for (int i = 0; i < sqlite3_keyword_count(); ++i) {
        const char* text = nullptr;
        int length = 0;
        ASSERT_EQ(sqlite3_keyword_name(i, &text, &length), SQLITE_OK);
        const std::string word(text, static_cast<std::size_t>(length));
        if (!refusedAsColumn(word))
            continue;
        refused.insert(word);
        TableFields fields;
        fields.add(word);
        keywords.checkReserved(fields);
        // The expected name is Quote around the lower-cased word, so every keyword SQLite refuses
        // must also be in the table.
        EXPECT_EQ(fields[0]->getName(), "\"" + stringToLower(word) + "\"") << word;
        // The quoted form must pass the same three statements that refused the bare word.
        EXPECT_FALSE(refusedAsColumn(fields[0]->getName())) << word;
    }
    // Requiring NOTHING and SELECT among the refused words keeps the test from passing when
    // refusedAsColumn refuses nothing and the loop checks no word.
    EXPECT_TRUE(refused.count("NOTHING"));
    EXPECT_TRUE(refused.count("SELECT"));
}
