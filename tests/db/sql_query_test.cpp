// The SELECT and row-count texts of the query builder, byte for byte, and
// the membership clause, which is also run against SQLite so a value with
// an apostrophe is known to match itself.
#include "db/sql_query.h"

#include "db/sqlite3.h"

#include <gtest/gtest.h>

#include <functional>

using namespace jx_lib;

namespace {

// Each case pairs a builder script with the exact select and count texts it must give; build runs
// on a fresh SqlQuery, so one case cannot leave fields, filters or flags behind for the next.
struct QueryCase {
    const char* label;
    std::function<void(SqlQuery&)> build;
    const char* select;
    const char* count;
};

// The expected strings fix every blank, tab and newline, so a change to the builder's layout fails
// these cases even when the SQL would still run. In the second case, two setFields calls join as
// "a,\n\tb", and the count text drops the field list but repeats the same table list after FROM.
TEST(SqlQuery, BuildsExactSelectAndCountTexts)
{
    const QueryCase cases[] = {
        {"columns and table only",
         [](SqlQuery& q) {
             q.setFields("a");
             q.setTables("t");
         },
         "SELECT a\n  FROM  t\n", "SELECT  COUNT(*) AS count  FROM t\n"},
        {"two columns, two tables",
         [](SqlQuery& q) {
             q.setFields("a");
             // A second setFields appends rather than replaces, adding ",\n\tb" after "a";
             // setTables behaves the same for "u".
             q.setFields("b");
             q.setTables("t");
             q.setTables("u");
         },
         "SELECT a,\n\tb\n  FROM  t,\n\tu\n", "SELECT  COUNT(*) AS count  FROM t,\n\tu\n"},
        {"one filter",
         [](SqlQuery& q) {
             q.setFields("a");
             q.setTables("t");
             // The first filter's connective never appears: the WHERE part opens with " x = 1"
             // alone, as both expected texts show.
             q.setFilter("x = 1", "AND");
         },
         "SELECT a\n  FROM  t\n WHERE  x = 1\n\n", "SELECT  COUNT(*) AS count  FROM t\n WHERE  x = 1\n\n"},
        {"two filters joined by the second connective",
         [](SqlQuery& q) {
             q.setFields("a");
             q.setTables("t");
             q.setFilter("x = 1", "AND");
             // Each later filter is preceded by its own connective on a new line, giving " OR y =
             // 2"; the first filter's "AND" is still dropped.
             q.setFilter("y = 2", "OR");
         },
         "SELECT a\n  FROM  t\n WHERE  x = 1\n OR y = 2\n\n",
         "SELECT  COUNT(*) AS count  FROM t\n WHERE  x = 1\n OR y = 2\n\n"},
        {"sub-filter alone opens the WHERE part",
         [](SqlQuery& q) {
             q.setFields("a");
             q.setTables("t");
             // With no plain filter, the sub-filters open WHERE themselves inside an outer pair of
             // brackets, each in its own brackets; the first sub-filter's connective is dropped
             // just like a first filter's.
             q.setSubFilter("c = 3", "AND");
             q.setSubFilter("d = 4", "OR");
         },
         "SELECT a\n  FROM  t\n WHERE ( (c = 3)\n OR(d = 4)\n)\n",
         "SELECT  COUNT(*) AS count  FROM t\n WHERE ( (c = 3)\n OR(d = 4)\n)\n"},
        {"filter and sub-filter",
         [](SqlQuery& q) {
             q.setFields("a");
             q.setTables("t");
             q.setFilter("x = 1", "AND");
             // When both kinds are set, the bracketed sub-filter group follows the filter part,
             // joined by the first sub-filter's connective "AND".
             q.setSubFilter("c = 3", "AND");
         },
         "SELECT a\n  FROM  t\n WHERE  x = 1\n\n  AND ( (c = 3)\n)\n",
         "SELECT  COUNT(*) AS count  FROM t\n WHERE  x = 1\n\n  AND ( (c = 3)\n)\n"},
        {"join, order, limit and distinct; count keeps only join and filter",
         [](SqlQuery& q) {
             q.setFields("a");
             q.setTables("t");
             // JoinText and LimitText are public fields set directly; the join follows FROM, and
             // the limit follows ORDER BY, whose entries are joined with bare commas.
             q.JoinText = "JOIN u ON u.id = t.id";
             q.setOrder("a");
             q.setOrder("b DESC");
             q.LimitText = "10";
             // Distinct reaches the count text too, giving "SELECT DISTINCT  COUNT(*)", while
             // order and limit are left out of it.
             q.Distinct = true;
         },
         "SELECT DISTINCT a\n  FROM  t\n JOIN u ON u.id = t.id\n ORDER BY a,b DESC\n LIMIT 10\n",
         "SELECT DISTINCT  COUNT(*) AS count  FROM t\n JOIN u ON u.id = t.id\n"},
    };
    for (const auto& c : cases) {
        SqlQuery query;
        c.build(query);
        // The label is streamed into the failure message, so a failing case names itself.
        EXPECT_EQ(query.selectQuery(), c.select) << c.label;
        EXPECT_EQ(query.countQuery(), c.count) << c.label;
    }
}

TEST(SqlQuery, ResetGivesAnEmptyBuilder)
{
    SqlQuery query;
    query.setFields("a");
    query.setTables("t");
    query.JoinText = "JOIN u";
    query.setFilter("x = 1", "AND");
    query.setSubFilter("c = 3", "AND");
    query.setOrder("a");
    query.LimitText = "5";
    query.Distinct = true;
    // Every setter and public field used above must be cleared here; comparing with a
    // default-constructed builder checks all of them at once.
    query.resetQuery();
    const SqlQuery fresh;
    EXPECT_EQ(query.selectQuery(), fresh.selectQuery());
    // An empty builder still produces the SELECT and FROM skeleton, with nothing after either
    // keyword.
    EXPECT_EQ(query.selectQuery(), "SELECT \n  FROM  \n");
    EXPECT_FALSE(query.Distinct);
    // After the reset, setFields starts a new list instead of appending to the old "a", so
    // FieldList holds "b" alone.
    query.setFields("b");
    EXPECT_EQ(query.FieldList, "b");
}

TEST(SqlQuery, InClauseTexts)
{
    // The first value holding '%' replaces the whole list with a LIKE on that value alone: {"a",
    // "b%", "c%"} gives LIKE ('b%'). An empty list gives IN (NULL), which no row satisfies, since
    // a comparison with NULL is never true in SQL.
    const struct {
        const char* label;
        std::vector<std::string> values;
        const char* clause;
    } cases[] = {
        {"several values", {"1", "2", "3"}, "IN ('1', '2', '3')"},
        {"one value", {"x"}, "IN ('x')"},
        {"a wildcard value wins alone", {"a", "b%", "c%"}, "LIKE ('b%')"},
        {"apostrophes are doubled", {"O'Neil", "d'Arc"}, "IN ('O''Neil', 'd''Arc')"},
        {"apostrophe in a pattern", {"O'%"}, "LIKE ('O''%')"},
        {"no values match nothing", {}, "IN (NULL)"},
    };
    // setInClause is called on a const builder, so its result depends only on the values passed.
    const SqlQuery query;
    for (const auto& c : cases)
        EXPECT_EQ(query.setInClause(c.values), c.clause) << c.label;
}

// The clauses are valid SQL that selects exactly the rows they name.
TEST(SqlQuery, InClauseSelectsItsValuesInSQLite)
{
    SQLite3 db;
    ASSERT_TRUE(db.createDatabase(":memory:"));
    ASSERT_TRUE(db.execute("CREATE TABLE people (name TEXT)"));
    // The names go in through a bound parameter, so "O'Neil" reaches the table without any quoting
    // by the builder under test.
    for (const char* name : {"O'Neil", "Ann", "Oscar", "Bob"}) {
        // prepare runs again on every pass, and execute() without arguments runs the statement
        // prepared here.
        ASSERT_TRUE(db.prepare("INSERT INTO people VALUES (:n)"));
        ASSERT_TRUE(db.bind(":n", std::string(name)));
        ASSERT_TRUE(db.execute());
    }
    // Against the four stored names, {"O'Neil", "Bob"} matches 2, "O'%" only O'Neil, "O%" both
    // O'Neil and Oscar, and the empty list none, through IN (NULL).
    const struct {
        std::vector<std::string> values;
        std::int64_t matches;
    } cases[] = {
        {{"O'Neil", "Bob"}, 2},
        {{"O'%"}, 1},
        {{"O%"}, 2},
        {{}, 0},
    };
    for (const auto& c : cases) {
        SqlQuery query;
        query.setTables("people");
        // The clause is a complete right-hand side, so prefixing the column name and a blank makes
        // a filter. The count text then reads "SELECT  COUNT(*) AS count  FROM people WHERE  name
        // IN (...)".
        query.setFilter("name " + query.setInClause(c.values), "AND");
        ASSERT_TRUE(db.query(query.countQuery())) << db.ErrorText;
        ASSERT_TRUE(db.fetchRow()) << db.ErrorText;
        // The alias "count" given by countQuery is the field name read back; the count arrives as
        // text and is compared with std::to_string.
        EXPECT_EQ(db.QueryFields.getData("count"), std::to_string(c.matches)) << query.countQuery();
        // The statement is released before the next case prepares its own.
        EXPECT_TRUE(db.finalize());
    }
}

} // namespace
