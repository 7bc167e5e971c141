// Plain tables and file tables: opening with its path and messages, record
// navigation over line and fixed-length records, the line length limit, the
// fixed-width cut and layouts built from end positions.
#include "db/file_table.h"

#include "db_test_support.h"
#include "support/console_checks.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace jx_lib;
using db_test::joinValues;
using db_test::openIn;
using db_test::VerboseGuard;
using vek_test::capture;

TEST(DatabaseTable, PlainTableHasNothingToOpenOrRead)
{
    // The base table has no file: opening fails and keeps the name, the reading calls return true
    // without doing anything, and closing or defining fields empties the field list.
    DatabaseTable table("stock");
    EXPECT_EQ(table.TableName, "stock");
    EXPECT_TRUE(table.TrimValues);
    EXPECT_EQ(table.RecordCount, 0u);
    EXPECT_FALSE(table.open());
    EXPECT_FALSE(table.open("other"));
    EXPECT_EQ(table.TableName, "stock");
    EXPECT_TRUE(table.is_open());
    EXPECT_TRUE(table.getFieldList());
    EXPECT_TRUE(table.skipHeader());
    EXPECT_TRUE(table.fetchRecord());
    table.Fields.add("a");
    EXPECT_TRUE(table.close());
    EXPECT_TRUE(table.Fields.empty());
    table.Fields.add("b");
    table.defineFields();
    EXPECT_TRUE(table.Fields.empty());
}

TEST(DatabaseTable, ShowHeader)
{
    DatabaseTable table("stock");
    // The field is added as "ID" but shown as "id", since the field list lowers names unless
    // KeepCase is set, as the layout test later shows.
    TableField id("ID", FIELD_INTEGER, 0, 4, 0, false);
    table.Fields.add(id);
    table.RecordCount = 300;
    vek_test::expectConsole([&] { table.showHeader(); }, "Header information for table : stock\n"
                                                         "Fields:\n"
                                                         "0\tid\tinteger\t0\t4\t0\t0\n"
                                                         "Number of records: 300\n");
}

TEST(FileTable, ConstructorDefaults)
{
    // By default a file table reads newline-ended lines of up to 255 bytes from a ".txt" file,
    // starting at byte 0, and trims values.
    FileTable table;
    EXPECT_EQ(table.TableName, "");
    EXPECT_EQ(table.extension, "txt");
    EXPECT_EQ(table.name, "");
    EXPECT_FALSE(table.binary);
    EXPECT_EQ(table.RecordLength, 255u);
    EXPECT_EQ(table.FirstRecord, 0u);
    EXPECT_EQ(table.RecordDelimiter, 10);
    EXPECT_TRUE(table.TrimValues);
    EXPECT_FALSE(table.is_open());
    EXPECT_EQ(FileTable("people").TableName, "people");
}

TEST(FileTable, OpenComposesThePathAndAlwaysNamesIt)
{
    const std::string home = vek_test::homeDir().string();
    std::filesystem::create_directories(home + "/data");
    vek_test::writeFile(home + "/data/people.txt", "x\n");
    vek_test::writeFile(home + "/data/plain", "y\n");

    VerboseGuard quiet(false);
    FileTable table;
    // The leading "~" is replaced by the home folder, and the path is folder, name and "." plus
    // the extension.
    table.DatabaseName = "~/data";
    bool ok = false;
    auto out = capture([&] { ok = table.open("people"); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.out, "Table: " + home + "/data/people.txt\n");
    EXPECT_EQ(table.TableName, "people");
    EXPECT_TRUE(table.is_open());

    // A second open on an open table returns true, keeps the name and prints nothing.
    out = capture([&] { ok = table.open("other"); });  // already open: nothing changes
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(table.TableName, "people");
    EXPECT_TRUE(table.close());
    EXPECT_FALSE(table.is_open());
    // Closing an already closed table still succeeds.
    EXPECT_TRUE(table.close());

    FileTable bare;
    // A trailing slash in the folder is not doubled, and an empty extension adds no dot.
    bare.DatabaseName = home + "/data/";
    bare.extension = "";
    out = capture([&] { ok = bare.open("plain"); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.out, "Table: " + home + "/data/plain\n");
}

TEST(FileTable, OpenFailures)
{
    vek_test::TempDir dir;
    std::filesystem::create_directory(dir.file("folder.txt"));
    std::filesystem::create_symlink(dir.file("gone.txt"), dir.file("dangling.txt"));
    // A named pipe stands in a folder position as a file that is neither regular nor missing.
    ASSERT_EQ(mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    // Every line names the file, whatever is there in its place; a pipe is
    // not opened, so the open cannot wait for a writer.
    struct { const char* label; std::string name; std::string out; std::string err; } cases[] = {
        {"empty name", "", "", "ERROR: No file name provided for table file\n"},
        {"missing file", "nope", "Table: " + dir.file("nope.txt") + "\n",
         "ERROR: File \"" + dir.file("nope.txt") + "\" does not exist\n"},
        {"a folder", "folder", "Table: " + dir.file("folder.txt") + "\n",
         "ERROR: File \"" + dir.file("folder.txt") + "\" is a folder\n"},
        {"a link leading nowhere", "dangling", "Table: " + dir.file("dangling.txt") + "\n",
         "ERROR: File \"" + dir.file("dangling.txt") + "\" is a symbolic link leading nowhere\n"},
        {"a pipe", "pipe", "Table: " + dir.file("pipe.txt") + "\n",
         "ERROR: File \"" + dir.file("pipe.txt") + "\" is not a regular file\n"},
    };
    VerboseGuard verbose(true);
    for (const auto& c : cases) {
        // Each table starts with the name "before" to show that a failed open leaves it untouched.
        FileTable table("before");
        table.DatabaseName = dir.path().string();
        bool ok = true;
        auto out = capture([&] { ok = table.open(c.name); });
        EXPECT_FALSE(ok) << c.label;
        EXPECT_FALSE(table.is_open()) << c.label;
        EXPECT_EQ(table.TableName, "before") << c.label;
        EXPECT_EQ(out.out, c.out) << c.label;
        EXPECT_EQ(out.err, c.err) << c.label;
    }
}

// File permissions do not bind root, so the refusal is tried as an
// ordinary user.
TEST(FileTable, OpenRefusesAnUnreadableFile)
{
    vek_test::TempDir dir;
    // The folder is opened to others so the ordinary user can reach the locked file.
    vek_test::OpenToOthers reach(dir.path());
    vek_test::writeFile(dir.file("locked.txt"), "x\n");
    std::filesystem::permissions(dir.file("locked.txt"), std::filesystem::perms::none);
    // The callback reports the outcome and the error text as one string, so a single comparison
    // checks both.
    const vek_test::UserCheck checked = vek_test::asOrdinaryUser([&] {
        FileTable table;
        table.DatabaseName = dir.path().string();
        VerboseGuard verbose(true);
        bool opened = true;
        const vek_test::Captured got = capture([&] { opened = table.open("locked"); });
        return std::string(opened || table.is_open() ? "opened\n" : "refused\n") + got.err;
    });
    // Skipped when no ordinary user can run the check, with the reason given.
    if (!checked.ran)
        GTEST_SKIP() << checked.why;
    EXPECT_EQ(checked.answer, "refused\nERROR: No permission to read file \"" + dir.file("locked.txt") + "\"\n");
}

// On a table never opened every navigation and read call returns false.
TEST(FileTable, ClosedTableDoesNotMove)
{
    FileTable table;
    EXPECT_FALSE(table.beginFile());
    EXPECT_FALSE(table.endFile());
    EXPECT_FALSE(table.firstRecord());
    EXPECT_FALSE(table.nextRecord());
    EXPECT_FALSE(table.lastRecord());
    EXPECT_FALSE(table.goRecord(3));
    EXPECT_FALSE(table.getFieldList());
    EXPECT_FALSE(table.skipHeader());
    EXPECT_FALSE(table.fetchRecord());
}

TEST(FileTable, LineRecords)
{
    vek_test::TempDir dir;
    vek_test::writeFile(dir.file("lines.txt"), "head\nAnn  12\nBob   7\nCy   40");
    FileTable table;
    openIn(table, dir, "lines");
    // The layout lists end positions: the first field covers bytes 0 to 5 and the second 5 to 8.
    std::string layout = "5|8";
    ASSERT_TRUE(table.setFieldOffsets(layout));
    // FirstRecord is a byte offset, and 5 is the length of "head\n".
    table.FirstRecord = 5;  // after the heading line

    // Records 0 and 1 both give the first line; "Bob   7" cut at 5 gives "Bob  " and " 7", and
    // trimming keeps the leading space of " 7".
    struct { unsigned long n; const char* row; } cases[] = {
        {0, "Ann|12"}, {1, "Ann|12"}, {2, "Bob| 7"}, {3, "Cy|40"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(table.goRecord(c.n)) << c.n;
        ASSERT_TRUE(table.fetchRecord()) << c.n;
        EXPECT_EQ(joinValues(table.Fields), c.row) << c.n;
    }
    EXPECT_FALSE(table.fetchRecord());  // the last line had no newline
    EXPECT_TRUE(table.goRecord(9));     // past the end: the fetch fails, nothing else
    EXPECT_FALSE(table.fetchRecord());

    table.TrimValues = false;
    ASSERT_TRUE(table.firstRecord());
    ASSERT_TRUE(table.fetchRecord());
    // Untrimmed, the first field keeps its two trailing spaces.
    EXPECT_EQ(joinValues(table.Fields), "Ann  |12");
}

TEST(FileTable, LineLengthLimit)
{
    vek_test::TempDir dir;
    // 254 bytes are accepted and 255 refused, the newline not counted.
    const std::string fits(254, 'a'), tooLong(255, 'b');
    vek_test::writeFile(dir.file("long.txt"), fits + "\n" + tooLong + "\nlast\n");
    FileTable table;
    openIn(table, dir, "long");
    table.Fields.add("all");
    // A field length of 1000 keeps the field cut from shortening the 254-byte line.
    table.Fields[0]->setLength(1000);
    VerboseGuard verbose(true);
    bool ok = false;
    auto out = capture([&] { ok = table.fetchRecord(); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(table.Fields.getData("all"), fits);
    EXPECT_EQ(out.err, "");

    vek_test::expectRefusal([&] { return table.fetchRecord(); },
                            "ERROR: cannot read table \"long\": a line is longer than 254 characters\n");
    EXPECT_EQ(table.Fields.getData("all"), fits);  // values stay as they were

    // The overlong line is consumed, so a reader can go on with the next.
    out = capture([&] { ok = table.fetchRecord(); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(table.Fields.getData("all"), "last");
    EXPECT_FALSE(table.fetchRecord());
}

TEST(FileTable, LinesEndedByCrLf)
{
    // A file from Windows: the CR before each newline belongs to no value,
    // and does not count against the line length limit.
    vek_test::TempDir dir;
    const std::string fits(254, 'a');
    // The blank line gives two empty values, the 254-byte line plus its CR passes the limit, and
    // the last line, with a CR and no newline, is still read.
    vek_test::writeFile(dir.file("crlf.txt"), "Ann  12\r\nBob   7\r\n\r\n" + fits + "\r\nCy   40\r");
    FileTable table;
    openIn(table, dir, "crlf");
    table.TrimValues = false;
    // The second field ends at 1000, so it takes the rest of each line.
    std::string layout = "5|1000";
    ASSERT_TRUE(table.setFieldOffsets(layout));
    std::vector<std::string> rows;
    while (table.fetchRecord())
        rows.push_back(joinValues(table.Fields));
    EXPECT_EQ(rows, (std::vector<std::string>{"Ann  |12", "Bob  | 7", "|", fits.substr(0, 5) + "|" + fits.substr(5),
                                              "Cy   |40"}));
}

TEST(FileTable, FixedLengthRecords)
{
    vek_test::TempDir dir;
    vek_test::writeFile(dir.file("blocks.txt"), "HDRaa1bb2cc3dd");
    FileTable table;
    openIn(table, dir, "blocks");
    // A delimiter of 0 switches to fixed-length records of RecordLength bytes, here 3, starting
    // after the three header bytes.
    table.RecordDelimiter = 0;
    table.RecordLength = 3;
    table.FirstRecord = 3;
    std::string layout = "2;3";
    ASSERT_TRUE(table.setFieldOffsets(layout));

    // Record n starts at FirstRecord + (n - 1) * RecordLength: 3 + 2 * 3 = 9, where "cc3" splits
    // at end positions 2 and 3 into "cc" and "3".
    ASSERT_TRUE(table.goRecord(3));
    EXPECT_EQ(table.TableFile.tellg(), 3 + 2 * 3);
    ASSERT_TRUE(table.fetchRecord());
    EXPECT_EQ(joinValues(table.Fields), "cc|3");

    ASSERT_TRUE(table.firstRecord());
    ASSERT_TRUE(table.nextRecord());
    ASSERT_TRUE(table.fetchRecord());
    EXPECT_EQ(joinValues(table.Fields), "bb|2");

    // The 14-byte file puts the last position at 10, which is not a record boundary, so the fetch
    // reads "c3d".
    ASSERT_TRUE(table.lastRecord());  // RecordLength + 1 before the end
    EXPECT_EQ(table.TableFile.tellg(), 14 - 4);
    ASSERT_TRUE(table.fetchRecord());
    EXPECT_EQ(joinValues(table.Fields), "c3|d");

    // A record number far past the file goes to its end, never round to a
    // record in the middle.
    for (unsigned long n : {6ul, 0x5555555555555556ul, ~0ul}) {
        ASSERT_TRUE(table.goRecord(n)) << n;
        EXPECT_FALSE(table.fetchRecord()) << n;
    }

    // The last record is cut short by the end of the file.
    ASSERT_TRUE(table.goRecord(4));
    vek_test::expectRefusal([&] { return table.fetchRecord(); },
                            "ERROR: cannot read table \"blocks\": a record is cut short by the end of the file (2 of "
                            "3 bytes)\n");
    // A second fetch after the refusal fails without any message, even with verbose output on.
    VerboseGuard verbose(true);
    bool ok = true;
    auto out = capture([&] { ok = table.fetchRecord(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.err, "");
}

TEST(FileTable, ShortRecordsGiveThePartThatExists)
{
    FileTable table;
    // Three fields of three bytes each, ending at 3, 6 and 9.
    std::string layout = "3|6|9";
    ASSERT_TRUE(table.setFieldOffsets(layout));
    // "ab cd" has five bytes, so the second field gets the two bytes that exist, "cd" even
    // untrimmed, and the third gets nothing; an empty record gives three empty values.
    struct { const char* record; bool trim; const char* row; } cases[] = {
        {"ab cd ef ", true, "ab|cd|ef"},
        {"ab cd ef ", false, "ab |cd |ef "},
        {"ab cd", true, "ab|cd|"},
        {"ab cd", false, "ab |cd|"},
        {"", true, "||"},
    };
    for (const auto& c : cases) {
        table.TrimValues = c.trim;
        EXPECT_TRUE(table.extractContent(c.record));
        EXPECT_EQ(joinValues(table.Fields), c.row) << '"' << c.record << '"' << c.trim;
    }
}

TEST(FileTable, FieldOffsetsFromEndPositions)
{
    FileTable table;
    // Each end position minus the one before gives the length: 10, 25 and 30 become offsets 0, 10
    // and 25 with lengths 10, 15 and 5.
    std::string layout = "10|25|30";
    ASSERT_TRUE(table.setFieldOffsets(layout));
    struct { const char* name; int offset, length; } expected[] = {
        {"field#0", 0, 10}, {"field#1", 10, 15}, {"field#2", 25, 5},
    };
    ASSERT_EQ(table.Fields.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table.Fields[i]->getName(), expected[i].name);
        EXPECT_EQ(table.Fields[i]->getOffset(), expected[i].offset);
        EXPECT_EQ(table.Fields[i]->getLength(), expected[i].length);
        EXPECT_EQ(table.Fields[i]->getType(), FIELD_UNKNOWN);
        EXPECT_EQ(table.Fields[i]->getDecimals(), 0);
        EXPECT_FALSE(table.Fields[i]->getIndexed());
    }
    // ':' and ';' also separate positions, and a trailing separator is allowed; numbering starts
    // at field#0 again, and offsets start again from 0.
    std::string more = "4:8;";  // appended after the fields already there
    ASSERT_TRUE(table.setFieldOffsets(more));
    ASSERT_EQ(table.Fields.size(), 5u);
    EXPECT_EQ(table.Fields[3]->getName(), "field#0");
    EXPECT_EQ(table.Fields[4]->getOffset(), 4);

    FileTable kept;
    // With KeepCase the generated names keep their capital "F".
    kept.Fields.KeepCase = true;
    std::string one = "3";
    ASSERT_TRUE(kept.setFieldOffsets(one));
    EXPECT_EQ(kept.Fields[0]->getName(), "Field#0");
}

TEST(FileTable, BadEndPositions)
{
    // Each row gives a layout, how many fields stay added before the bad token, and the token the
    // message quotes: text, an empty token, positions that do not increase, zero, a negative
    // number and one too large are all refused.
    struct { const char* positions; std::size_t kept; const char* token; } cases[] = {
        {"10|x|30", 1, "x"},
        {"10||30", 1, ""},
        {"10|5", 1, "5"},
        {"10|10", 1, "10"},
        {"0", 0, "0"},
        {"-3", 0, "-3"},
        {"99999999999", 0, "99999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.positions);
        FileTable table;
        std::string positions = c.positions;
        // The message quotes the whole layout and the offending token.
        vek_test::expectRefusal([&] { return table.setFieldOffsets(positions); },
                                std::string("ERROR: cannot set field offsets \"") + c.positions + "\": \"" + c.token +
                                    "\" is no end position past the previous one\n");
        EXPECT_EQ(table.Fields.size(), c.kept);
    }
}
