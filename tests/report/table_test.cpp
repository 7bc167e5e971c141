// Tests of the column model: heading lists cut at '|', widths taken from the
// headings, and replacement of earlier columns.
#include "report/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row gives a heading list, the width flag, and the headings and widths expected after the
// list is cut.
struct ListCase {
    const char* label;
    std::string list;
    bool widthFromHeading;
    std::vector<std::string> headings;
    std::vector<float> widths;
};

// When the flag is set, a column's width is its heading's length: ID gives 2, VALUE gives 5, an
// empty heading gives 0. One trailing bar adds no column, but a second one adds an empty heading.
// The empty list still yields one empty column. Every column's format is "%s".
TEST(Table, CreateColumnsCutsTheHeadingList)
{
    const ListCase cases[] = {
        {"three plain", "X|Y|Z", false, {"X", "Y", "Z"}, {0, 0, 0}},
        {"widths from headings", "ID|VALUE", true, {"ID", "VALUE"}, {2, 5}},
        {"adjacent bars", "A||C", false, {"A", "", "C"}, {0, 0, 0}},
        {"empty heading has no width", "A||C", true, {"A", "", "C"}, {1, 0, 1}},
        {"trailing bar", "A|B|", false, {"A", "B"}, {0, 0}},
        {"two trailing bars", "A|B||", false, {"A", "B", ""}, {0, 0, 0}},
        {"leading bar", "|A", true, {"", "A"}, {0, 1}},
        {"empty list", "", true, {""}, {0}},
    };
    for (const auto& c : cases) {
        jx_lib::Table table;
        // The return value, columnCount and the size of columns() must all agree.
        EXPECT_EQ(table.createColumns(c.list, c.widthFromHeading), c.headings.size()) << c.label;
        EXPECT_EQ(table.columnCount(), c.headings.size()) << c.label;
        ASSERT_EQ(table.columns().size(), c.headings.size()) << c.label;
        for (std::size_t i = 0; i < c.headings.size(); ++i) {
            EXPECT_EQ(table.columns()[i].heading, c.headings[i]) << c.label << " column " << i;
            EXPECT_EQ(table.columns()[i].width, c.widths[i]) << c.label << " column " << i;
            EXPECT_EQ(table.columns()[i].format, "%s") << c.label << " column " << i;
        }
    }
}

// The second list replaces all four earlier columns. TWO has width 0 because the second call
// passed false.
TEST(Table, SecondCreateColumnsReplacesTheFirst)
{
    jx_lib::Table table;
    ASSERT_EQ(table.createColumns("A|B|C|D", true), 4u);
    ASSERT_EQ(table.createColumns("ONE|TWO", false), 2u);
    ASSERT_EQ(table.columns().size(), 2u);
    EXPECT_EQ(table.columnCount(), 2u);
    EXPECT_EQ(table.columns()[0].heading, "ONE");
    EXPECT_EQ(table.columns()[1].heading, "TWO");
    EXPECT_EQ(table.columns()[1].width, 0);
}

// setColumns only records a count and adds no columns. setColumn appends with the given format,
// even an empty one, and with the flag set takes the width from the heading: "AGE" gives 3.
TEST(Table, SetColumnsAnnouncesWithoutAddingAndZeroClears)
{
    jx_lib::Table table;
    table.setColumns(3);
    EXPECT_EQ(table.columnCount(), 3u);
    EXPECT_TRUE(table.columns().empty());

    table.setColumn(0, true, "AGE", "");
    table.setColumn(1, true, "", "%5.2f");
    ASSERT_EQ(table.columns().size(), 2u);
    EXPECT_EQ(table.columns()[0].width, 3);
    EXPECT_EQ(table.columns()[0].format, "");
    EXPECT_EQ(table.columns()[1].width, 0);
    EXPECT_EQ(table.columns()[1].format, "%5.2f");

    // A count beyond what a list can hold is only announced, never thrown.
    table.setColumns(static_cast<unsigned long>(-1));
    // static_cast of -1 gives the largest unsigned long. That count is stored while the two real
    // columns stay.
    EXPECT_EQ(table.columnCount(), static_cast<unsigned long>(-1));
    EXPECT_EQ(table.columns().size(), 2u);

    // A count of zero also removes the columns already added.
    table.setColumns(0);
    EXPECT_EQ(table.columnCount(), 0u);
    EXPECT_TRUE(table.columns().empty());

    table.createColumns("A|B", false);
    // clearColumns resets the count as well as the list.
    table.clearColumns();
    EXPECT_EQ(table.columnCount(), 0u);
    EXPECT_TRUE(table.columns().empty());
}

TEST(Table, StartsEmpty)
{
    const jx_lib::Table table;
    EXPECT_EQ(table.columnCount(), 0u);
    EXPECT_TRUE(table.columns().empty());
    EXPECT_EQ(table.tableWidth, 0);
    EXPECT_EQ(table.tableTitle, "");
}

} // namespace
