// Fixed-width and delimited text tables: header lines, splitting with and
// without quotes, the modes, and reading a file line by line.
#include "db/text_table.h"

#include "db_test_support.h"
#include "support/test_home.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>

using namespace jx_lib;
using db_test::openIn;

namespace {

std::string joined(const std::vector<std::string>& tokens)
{
    std::string text;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        text += (i ? "," : "") + ("[" + tokens[i] + "]");
    return text;
}

std::string names(const TableFields& fields)
{
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i)
        text += (i ? "," : "") + fields[i]->getName();
    return text;
}

std::string values(const TableFields& fields)
{
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i)
        text += (i ? "," : "") + ("[" + fields[i]->getValue() + "]");
    return text;
}

} // namespace

TEST(AsciiTable, DefaultsAndComments)
{
    AsciiTable table("census");
    EXPECT_EQ(table.TableName, "census");
    EXPECT_EQ(table.name, "census");
    EXPECT_EQ(table.extension, "txt");
    EXPECT_EQ(table.RecordLength, 255u);
    EXPECT_EQ(table.RecordDelimiter, 10);
    EXPECT_FALSE(table.binary);
    EXPECT_TRUE(table.TrimValues);
    EXPECT_FALSE(table.HasHeader);
    EXPECT_TRUE(table.isCommentLine("# heading"));
    // A line counts as a comment when CommentChar appears anywhere in it, not only at the start.
    EXPECT_TRUE(table.isCommentLine("12 # note"));
    EXPECT_FALSE(table.isCommentLine("12 13"));
    table.CommentChar = ';';
    EXPECT_TRUE(table.isCommentLine("a;b"));
    // Setting CommentChar replaces '#' rather than adding a second marker.
    EXPECT_FALSE(table.isCommentLine("# heading"));
}

TEST(AsciiTable, ReadsFixedWidthLines)
{
    vek_test::TempDir dir;
    vek_test::writeFile(dir.file("census.txt"), "A1   1990 12\nB22  2001  7\n");
    AsciiTable table;
    openIn(table, dir, "census");
    // Each number is the end position of a column, so "5|10|13" cuts characters 0-4, 5-9 and
    // 10-12.
    std::string layout = "5|10|13";
    ASSERT_TRUE(table.setFieldOffsets(layout));
    std::vector<std::string> rows;
    while (table.fetchRecord())
        rows.push_back(values(table.Fields));
    // Trimming drops trailing blanks only: the last column of the second line is " 7" and keeps
    // its leading blank.
    EXPECT_EQ(rows, (std::vector<std::string>{"[A1],[1990],[12]", "[B22],[2001],[ 7]"}));
}

TEST(DelimitedTable, Defaults)
{
    DelimitedTable table;
    EXPECT_EQ(table.TableName, "");
    EXPECT_EQ(table.extension, "csv");
    EXPECT_TRUE(table.HasHeader);
    EXPECT_EQ(table.Separator, '|');
    EXPECT_EQ(table.QuoteChar, 0);
    EXPECT_EQ(table.RecordLength, 255u);
    EXPECT_EQ(table.RecordDelimiter, 10);

    struct { void (DelimitedTable::*mode)(); std::int32_t separator; } modes[] = {
        {&DelimitedTable::setCsvMode, ','}, {&DelimitedTable::setExcelMode, ','}, {&DelimitedTable::setRMode, '\t'},
    };
    for (const auto& m : modes) {
        DelimitedTable t;
        // Zeroing the delimiter first shows that each mode sets it back to 10.
        t.RecordDelimiter = 0;
        (t.*m.mode)();
        EXPECT_EQ(t.Separator, m.separator);
        EXPECT_EQ(t.QuoteChar, '"');
        EXPECT_EQ(t.RecordDelimiter, 10);
    }
}

TEST(DelimitedTable, Splitting)
{
    enum Mode { PIPE, CSV, R };
    // Without a QuoteChar, a token wrapped in a matching pair of ', ` or " still loses the pair,
    // while "z' keeps both marks. A trailing separator adds an empty last token, and an empty line
    // gives one empty token. In CSV mode a doubled quote becomes one, an unclosed quote runs to
    // the end of the line, and text after a closing quote is joined on.
    struct { Mode mode; const char* line; const char* tokens; } cases[] = {
        {PIPE, "12||1990", "[12],[],[1990]"},
        {PIPE, "a|b|", "[a],[b],[]"},
        {PIPE, "|a", "[],[a]"},
        {PIPE, "", "[]"},
        {PIPE, "\"Stud ID\"|SEX|Birth", "[Stud ID],[SEX],[Birth]"},
        {PIPE, "'x'|`y`|\"z'", "[x],[y],[\"z']"},
        {PIPE, "O'Neil|\"\"", "[O'Neil],[]"},
        {PIPE, "a,b|c", "[a,b],[c]"},
        {CSV, "1,\"Smith, John\",M", "[1],[Smith, John],[M]"},
        {CSV, "\"say \"\"hi\"\"\",2", "[say \"hi\"],[2]"},
        {CSV, "O'Neil,\"\",x", "[O'Neil],[],[x]"},
        {CSV, "\"open, never closed", "[open, never closed]"},
        {CSV, "\"a\"b,c", "[ab],[c]"},
        {R, "1\t\"two words\"\t", "[1],[two words],[]"},
    };
    for (const auto& c : cases) {
        DelimitedTable table;
        if (c.mode == CSV)
            table.setCsvMode();
        if (c.mode == R)
            table.setRMode();
        EXPECT_EQ(joined(table.splitLine(c.line)), c.tokens) << c.line;
    }
}

TEST(DelimitedTable, ReadsHeaderAndRecords)
{
    vek_test::TempDir dir;
    vek_test::writeFile(dir.file("animals.csv"), "\"Stud ID\"|SEX|Birth\n12||1990\n13|M|1991|extra\n14|F\n");
    DelimitedTable table;
    openIn(table, dir, "animals");
    ASSERT_TRUE(table.readHeader());
    // Header names lose their quotes and are lower-cased, but the blank inside "stud id" stays.
    EXPECT_EQ(names(table.Fields), "stud id,sex,birth");
    // FirstRecord is the byte offset just past the header line: 19 characters plus the newline
    // make 20.
    EXPECT_EQ(table.FirstRecord, 20u);
    EXPECT_EQ(table.Fields[0]->getType(), FIELD_UNKNOWN);
    EXPECT_EQ(table.Fields[0]->getLength(), 0);

    std::vector<std::string> rows;
    while (table.fetchRecord())
        rows.push_back(values(table.Fields));
    // Extra tokens are dropped and missing ones come out empty, so every row has the header's
    // three fields.
    EXPECT_EQ(rows, (std::vector<std::string>{"[12],[],[1990]", "[13],[M],[1991]", "[14],[F],[]"}));

    // Record numbers count from 1, so record 2 is the second data line, the one holding 13.
    ASSERT_TRUE(table.goRecord(2));
    ASSERT_TRUE(table.fetchRecord());
    EXPECT_EQ(table.Fields.getData("stud id"), "13");
}

TEST(DelimitedTable, ReadsAFileWithCrLfLineEnds)
{
    vek_test::TempDir dir;
    vek_test::writeFile(dir.file("excel.csv"), "id,name\r\n1,\"Smith, John\"\r\n2,\r\n");
    DelimitedTable table;
    table.setExcelMode();
    openIn(table, dir, "excel");
    ASSERT_TRUE(table.readHeader());
    EXPECT_EQ(names(table.Fields), "id,name");
    std::vector<std::string> rows;
    while (table.fetchRecord())
        rows.push_back(values(table.Fields));
    // The \r of each CRLF line end is removed, so the last token holds no trailing carriage
    // return.
    EXPECT_EQ(rows, (std::vector<std::string>{"[1],[Smith, John]", "[2],[]"}));
}

TEST(DelimitedTable, AHeaderWithoutNewlineEndsTheFile)
{
    vek_test::TempDir dir;
    vek_test::writeFile(dir.file("head.csv"), "id|name");
    DelimitedTable table;
    openIn(table, dir, "head");
    ASSERT_TRUE(table.readHeader());
    EXPECT_EQ(names(table.Fields), "id,name");
    // With no newline, FirstRecord is just the header's length, 7, and no record follows it.
    EXPECT_EQ(table.FirstRecord, 7u);
    EXPECT_TRUE(table.firstRecord());
    EXPECT_FALSE(table.fetchRecord());
}

TEST(DelimitedTable, SkipHeaderWithFieldsDefinedByTheCaller)
{
    vek_test::TempDir dir;
    vek_test::writeFile(dir.file("r.csv"), "id\tname\n1\t\"Ann\"\n");
    DelimitedTable table;
    table.setRMode();
    openIn(table, dir, "r");
    table.Fields.add("key");
    table.Fields.add("who");
    (void)table.fetchRecord();  // anywhere in the file
    // skipHeader finds the header from wherever the file stands and keeps the fields the caller
    // defined.
    EXPECT_TRUE(table.skipHeader());
    // "id\tname\n" is 8 bytes, so the first record begins at offset 8.
    EXPECT_EQ(table.FirstRecord, 8u);
    ASSERT_TRUE(table.fetchRecord());
    EXPECT_EQ(values(table.Fields), "[1],[Ann]");
    EXPECT_FALSE(table.fetchRecord());

    DelimitedTable closed;
    // A table with no file open still returns true.
    EXPECT_TRUE(closed.skipHeader());
}

TEST(DelimitedTable, HeaderThatCannotBeRead)
{
    vek_test::TempDir dir;
    vek_test::writeFile(dir.file("c.csv"), "# id|name\n1|a\n");
    vek_test::writeFile(dir.file("empty.csv"), "");
    {
        DelimitedTable table;
        openIn(table, dir, "c");
        // A header line that is a comment is refused, and no fields are created.
        EXPECT_FALSE(table.readHeader());
        EXPECT_TRUE(table.Fields.empty());
    }
    {
        DelimitedTable table;
        openIn(table, dir, "c");
        table.HasHeader = false;
        EXPECT_FALSE(table.readHeader());
        // With HasHeader off, readHeader returns false before reading anything, so the file
        // position stays at 0.
        EXPECT_EQ(table.TableFile.tellg(), 0);  // nothing read
    }
    {
        DelimitedTable table;
        openIn(table, dir, "empty");
        EXPECT_FALSE(table.readHeader());
        EXPECT_TRUE(table.Fields.empty());
    }
}
