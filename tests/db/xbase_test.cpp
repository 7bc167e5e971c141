// dBase tables: header and descriptors, record reading, deleted records, the
// byte rules, and headers damaged in every way the reader must survive. The
// fixtures are written by support/dbf_writer.h and cross-checked against dbfread, an
// independent dBase reader, when it is installed.
#include "db/xbase.h"

#include "db_test_support.h"
#include "support/console_checks.h"
#include "support/dbf_writer.h"
#include "support/test_home.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace jx_lib;
using db_test::joinValues;
using db_test::VerboseGuard;
using vek_test::capture;

namespace {

// NAME C10, BORN D8, ALIVE L1, WEIGHT N8.2 (indexed), NOTES M10.
dbf_test::Table people()
{
    dbf_test::Table t;
    t.columns = {{"NAME", 'C', 10}, {"BORN", 'D', 8}, {"ALIVE", 'L', 1}, {"WEIGHT", 'N', 8, 2, true},
                 {"NOTES", 'M', 10}};
    t.rows = {
        {{"Ann", "20010517", "T", "12.50", "12"}},
        {{"Bob", "19991231", "F", "3.00", ""}, true},
        {{"O'Neil", "", "?", "*****", ""}},
    };
    return t;
}

// Opens the table file name.dbf in dir; the "Table: " line is swallowed.
std::unique_ptr<xBaseTable> openTable(const vek_test::TempDir& dir, const std::string& name)
{
    auto table = std::make_unique<xBaseTable>();
    db_test::openIn(*table, dir, name);
    return table;
}

// Every record fetchRecord yields, as its field values joined by '|'.
std::vector<std::string> readAll(xBaseTable& table)
{
    std::vector<std::string> rows;
    EXPECT_TRUE(table.firstRecord());
    while (table.fetchRecord()) {
        rows.push_back(joinValues(table.Fields));
        if (rows.size() > 1000)
            break;  // a reader that never ends fails below instead of hanging
    }
    return rows;
}

} // namespace

TEST(xBaseTable, ConstructorDefaults)
{
    xBaseTable table("MASTER");
    EXPECT_EQ(table.TableName, "MASTER");
    EXPECT_EQ(table.extension, "dbf");
    EXPECT_TRUE(table.binary);
    EXPECT_EQ(table.RecordLength, 0u);
    EXPECT_EQ(table.FirstRecord, 0u);
    EXPECT_EQ(table.RecordDelimiter, 0);
    EXPECT_EQ(table.RecordCount, 0u);
    EXPECT_TRUE(table.TrimValues);
    EXPECT_FALSE(table.IncludeDeleted);
    EXPECT_FALSE(table.is_open());
}

TEST(xBaseTable, ReadsHeaderAndDescriptors)
{
    vek_test::TempDir dir;
    dbf_test::Table t = people();
    t.version = 0x83;
    t.write(dir.file("people.dbf"));
    auto table = openTable(dir, "people");
    ASSERT_TRUE(table->readHeader());
    EXPECT_EQ(table->Version, 0x83u);
    EXPECT_EQ(table->LastUpdate, "200115");
    EXPECT_EQ(table->RecordCount, 3u);
    EXPECT_EQ(table->FirstRecord, 32u + 5 * 32 + 1);
    EXPECT_EQ(table->RecordLength, 1u + 10 + 8 + 1 + 8 + 10);
    EXPECT_EQ(static_cast<std::uint64_t>(table->TableFile.tellg()), table->FirstRecord);

    struct { const char* name; FIELD_TYPE type; int offset, length, decimals; bool indexed; } expected[] = {
        {"name", FIELD_CHAR, 1, 10, 0, false},      {"born", FIELD_DATE, 11, 8, 0, false},
        {"alive", FIELD_BOOLEAN, 19, 1, 0, false},  {"weight", FIELD_INTEGER, 20, 8, 2, true},
        {"notes", FIELD_MEMO, 28, 10, 0, false},
    };
    ASSERT_EQ(table->Fields.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TableField& f = *table->Fields[i];
        EXPECT_EQ(f.getName(), expected[i].name);
        EXPECT_EQ(f.getType(), expected[i].type) << expected[i].name;
        EXPECT_EQ(f.getOffset(), expected[i].offset) << expected[i].name;
        EXPECT_EQ(f.getLength(), expected[i].length) << expected[i].name;
        EXPECT_EQ(f.getDecimals(), expected[i].decimals) << expected[i].name;
        EXPECT_EQ(f.getIndexed(), expected[i].indexed) << expected[i].name;
    }
}

TEST(xBaseTable, TwoFieldHeaderEndsAtTheFirstRecord)
{
    vek_test::TempDir dir;
    dbf_test::Table t;
    t.year = 119;
    t.month = 3;
    t.day = 17;
    t.columns = {{"ABCDEFGHIJ", 'C', 3}, {"ABCDEFGHIJK", 'N', 4}};  // 10 letters and NUL; 11 letters
    t.rows = {{{"x", "1"}}};
    t.write(dir.file("t.dbf"));
    auto table = openTable(dir, "t");
    ASSERT_TRUE(table->readHeader());
    EXPECT_EQ(table->FirstRecord, 97u);
    EXPECT_EQ(table->TableFile.tellg(), 97);
    EXPECT_EQ(table->LastUpdate, "2019317");
    ASSERT_EQ(table->Fields.size(), 2u);
    EXPECT_EQ(table->Fields[0]->getName(), "abcdefghij");
    EXPECT_EQ(table->Fields[1]->getName(), "abcdefghijk");
}

TEST(xBaseTable, TypeLettersAndLogicals)
{
    struct { unsigned char letter; FIELD_TYPE type; } types[] = {
        {'C', FIELD_CHAR}, {'D', FIELD_DATE}, {'F', FIELD_FLOAT}, {'L', FIELD_BOOLEAN}, {'M', FIELD_MEMO},
        {'N', FIELD_INTEGER}, {'P', FIELD_BLOB}, {'c', FIELD_UNKNOWN}, {'I', FIELD_UNKNOWN}, {0, FIELD_UNKNOWN},
        {0xC3, FIELD_UNKNOWN},
    };
    for (const auto& c : types)
        EXPECT_EQ(xBaseTable::convertXbaseFieldType(c.letter), c.type) << int(c.letter);

    struct { const char* text; bool value; } logicals[] = {
        {"N", false}, {"n", false}, {"F", false}, {"f", false}, {"No", false},
        {"T", true}, {"Y", true}, {"?", true}, {" ", true}, {"", true},
    };
    for (const auto& c : logicals)
        EXPECT_EQ(xBaseTable::convertBoolean(c.text), c.value) << '"' << c.text << '"';
}

TEST(xBaseTable, DeletedRecordsArePassedOverUnlessIncluded)
{
    vek_test::TempDir dir;
    people().write(dir.file("people.dbf"));
    auto table = openTable(dir, "people");
    ASSERT_TRUE(table->readHeader());
    EXPECT_EQ(readAll(*table), (std::vector<std::string>{
                                   "Ann|20010517|T|   12.50|        12",
                                   "O'Neil||?|   *****|",
                               }));
    EXPECT_FALSE(table->fetchRecord());  // stays at the end

    table->IncludeDeleted = true;
    EXPECT_EQ(readAll(*table), (std::vector<std::string>{
                                   "Ann|20010517|T|   12.50|        12",
                                   "Bob|19991231|F|    3.00|",
                                   "O'Neil||?|   *****|",
                               }));
}

TEST(xBaseTable, UntrimmedValuesKeepTheirBlanks)
{
    vek_test::TempDir dir;
    people().write(dir.file("people.dbf"));
    auto table = openTable(dir, "people");
    table->TrimValues = false;
    ASSERT_TRUE(table->readHeader());
    EXPECT_EQ(readAll(*table), (std::vector<std::string>{
                                   "Ann       |20010517|T|   12.50|        12",
                                   "O'Neil    |        |?|   *****|          ",
                               }));
}

// Text is decoded by the code page the language driver names, DOS 437 when
// it names none or one not decoded; control bytes read as blanks in every
// field, and a field that is not text keeps only printable ASCII.
TEST(xBaseTable, TextIsDecodedByTheCodePageOfTheLanguageDriver)
{
    struct Case {
        unsigned char driver;
        std::string text;      // raw bytes of the C8 field
        std::string number;    // raw bytes of the N4 field
        std::string expected;  // both values, untrimmed, joined by '|'
    };
    const Case cases[] = {
        {0x00, "Z\x9A" "RICH", "1\xE9" "2", "Z\u00DCRICH  | 1 2"},             // none: 437
        {0x00, std::string("Ren\xE9") + "\t\x01x\x7F", "", "Ren\u0398  x |    "},  // controls blank
        {0x01, "\x9B\xE1\xB5", "", "\u00A2\u00DF\u2561     |    "},            // 437
        {0x02, "\x9B\xE1\xB5", "", "\u00F8\u00DF\u00C1     |    "},            // 850
        {0x10, "M\x81ller", "", "M\u00FCller  |    "},                            // German 850
        {0x03, "Jos\xE9\x80\x81", "", "Jos\u00E9\u20AC   |    "},                // Windows 1252
        {0x26, "\x9B\xE1", "", "\u00A2\u00DF      |    "},                       // 866: not decoded, 437
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.driver) + " " + c.expected);
        vek_test::TempDir dir;
        dbf_test::Table t;
        t.languageDriver = c.driver;
        t.columns = {{"NAME", 'C', 8}, {"N", 'N', 4}};
        t.rows = {{{c.text, c.number}}};
        t.write(dir.file("t.dbf"));
        auto table = openTable(dir, "t");
        table->TrimValues = false;
        ASSERT_TRUE(table->readHeader());
        EXPECT_EQ(table->LanguageDriver, c.driver);
        EXPECT_EQ(readAll(*table), std::vector<std::string>{c.expected});
    }
}

// A language driver names a code page; one the reader has no table for is
// read as DOS 437 all the same, and that is said once per table, in a quiet
// run too, since its text may come out as other letters.
TEST(xBaseTable, ADriverOfACodePageWithoutTableIsSaidOncePerTable)
{
    struct Case {
        unsigned char driver;
        const char* page;  // what the driver names
        bool said;
    };
    const Case cases[] = {
        {0xC9, "Windows 1251", true},       {0x26, "DOS 866", true},
        {0x64, "DOS 852", true},            {0xC8, "Windows 1250", true},
        {0x65, "DOS 866", true},            {0x04, "Mac Roman", true},
        {0x96, "Mac Cyrillic", true},       {0x97, "Mac Central Europe", true},
        {0x98, "Mac Greek", true},          {0x7D, "Windows 1255", true},
        {0xFF, "no driver at all", true},   {0x00, "none: DOS 437", false},
        {0x01, "DOS 437", false},           {0x1B, "DOS 437, US", false},
        {0x02, "DOS 850", false},           {0x10, "DOS 850, German", false},
        {0x03, "Windows 1252", false},      {0x57, "Windows ANSI", false},
    };
    VerboseGuard quiet(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        vek_test::TempDir dir;
        dbf_test::Table t;
        t.languageDriver = c.driver;
        t.columns = {{"NAME", 'C', 8}};
        t.rows = {{{"\x9B\xE1"}}, {{"two"}}};
        t.write(dir.file("t.dbf"));
        auto table = openTable(dir, "t");
        std::vector<std::string> rows;
        const auto got = capture([&] {
            ASSERT_TRUE(table->readHeader());
            rows = readAll(*table);
        });
        if (c.said)
            EXPECT_EQ(rows, (std::vector<std::string>{"\u00A2\u00DF", "two"}));  // as DOS 437
        else
            EXPECT_EQ(rows.size(), 2u);
        char hex[5];
        std::snprintf(hex, sizeof hex, "0x%02X", c.driver);
        EXPECT_EQ(got.err, c.said ? std::string("Warning: table \"t\": language driver ") + hex +
                                        " names a code page the reader has no table for; its text is read as DOS "
                                        "437\n"
                                  : "");
        EXPECT_EQ(got.out, "");
    }
}

// A field name is written in the table's code page as its text is, and is
// read into UTF-8 by the same page.
TEST(xBaseTable, FieldNamesAreDecodedByTheCodePageOfTheText)
{
    struct Case {
        unsigned char driver;
        const char* name;  // the byte 0xE4 in the page of the driver
    };
    const Case cases[] = {
        {0x00, "h\u03A3use"},  // DOS 437: sigma
        {0x01, "h\u03A3use"},
        {0x02, "h\u00F5use"},  // DOS 850: o with tilde
        {0x03, "h\u00E4use"},  // Windows 1252: a with diaeresis
        {0xC9, "h\u03A3use"},  // a page without table: DOS 437
    };
    VerboseGuard quiet(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.driver));
        vek_test::TempDir dir;
        dbf_test::Table t;
        t.languageDriver = c.driver;
        t.columns = {{"STUD_ID", 'C', 6}, {"H\xE4USE", 'C', 8}};
        t.rows = {{{"1", "Rex"}}};
        t.write(dir.file("UDF.dbf"));
        auto table = openTable(dir, "UDF");
        capture([&] { ASSERT_TRUE(table->readHeader()); });
        ASSERT_EQ(table->Fields.size(), 2u);
        EXPECT_EQ(table->Fields[1]->getName(), c.name);
        EXPECT_EQ(table->Fields.getData(std::string(c.name)), "");
        EXPECT_EQ(readAll(*table), std::vector<std::string>{"1|Rex"});
    }
}

// A date field holds a day of the calendar as YYYYMMDD, or nothing. Any
// other value reads as blank, an unknown date, as an empty one does; the end
// of the table says per field how many dates were taken so and names the
// first records by their key, in a quiet run too. A blank date is unknown
// without a word.
TEST(xBaseTable, ImpossibleDatesReadAsUnknownAndAreSaidPerField)
{
    struct Case {
        const char* value;
        const char* read;  // the value the field gives
    };
    const Case cases[] = {
        {"20191301", ""},  // month 13
        {"99999999", ""},
        {"00000000", ""},  // month 0, day 0
        {"2019022x", ""},  // a letter
        {"19000229", ""},  // 1900 is no leap year
        {"20000230", ""},  // 30 February
        {"20190431", ""},  // 31 April
        {"2019010", ""},   // seven digits, blank in front
        {"20000229", "20000229"},  // 2000 is a leap year
        {"19991231", "19991231"},
        {"", ""},                  // blank: unknown, no line
    };
    vek_test::TempDir dir;
    dbf_test::Table t;
    t.columns = {{"STUD_ID", 'C', 6}, {"BDATE", 'D', 8}, {"DDATE", 'D', 8}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        t.rows.push_back({{std::to_string(101 + i), cases[i].value, "20200101"}});
    t.rows[2].values[2] = "2020010!";
    t.write(dir.file("MASTER.dbf"));

    VerboseGuard quiet(false);
    auto table = openTable(dir, "MASTER");
    table->RecordKey = "STUD_ID";
    std::vector<std::string> rows;
    const auto got = capture([&] {
        ASSERT_TRUE(table->readHeader());
        rows = readAll(*table);
    });
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows[i], std::to_string(101 + i) + "|" + cases[i].read + "|" + (i == 2 ? "" : "20200101"))
            << '"' << cases[i].value << '"';
    EXPECT_EQ(got.err, "Warning: table \"MASTER\", field \"BDATE\": 8 impossible dates read as unknown: "
                       "101 \"20191301\", 102 \"99999999\", 103 \"00000000\", 104 \"2019022x\", 105 \"19000229\", "
                       "...\n"
                       "Warning: table \"MASTER\", field \"DDATE\": 1 impossible date read as unknown: "
                       "103 \"2020010!\"\n");
    EXPECT_EQ(got.out, "");
    ASSERT_EQ(table->ImpossibleDates.size(), 9u);
    const impossible_date& last = table->ImpossibleDates.back();
    EXPECT_EQ(last.table + "|" + last.field + "|" + last.key + "|" + std::to_string(last.record) + "|" + last.value,
              "MASTER|BDATE|108|8|2019010");

    // A second pass lists its own dates and says them again.
    const auto again = capture([&] { rows = readAll(*table); });
    EXPECT_EQ(again.err, got.err);
    EXPECT_EQ(table->ImpossibleDates.size(), 9u);
}

// Without a key field a record is named by its position in the file, where
// deleted records count; untrimmed, an impossible date reads as the blanks
// of an empty one. A table that ends in damage is refused, and says only that.
TEST(xBaseTable, ImpossibleDatesOfATableWithoutKeyNameTheRecord)
{
    vek_test::TempDir dir;
    dbf_test::Table t;
    t.columns = {{"NAME", 'C', 4}, {"BORN", 'D', 8}};
    t.rows = {{{"a", "20191301"}, true}, {{"b", "20191301"}}, {{"c", ""}}};
    t.write(dir.file("t.dbf"));
    VerboseGuard quiet(false);
    auto table = openTable(dir, "t");
    table->RecordKey = "STUD_ID";  // a field this table lacks
    table->TrimValues = false;
    std::vector<std::string> rows;
    auto got = capture([&] {
        ASSERT_TRUE(table->readHeader());
        rows = readAll(*table);
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"b   |        ", "c   |        "}));
    EXPECT_EQ(got.err, "Warning: table \"t\", field \"BORN\": 1 impossible date read as unknown: record 2 "
                       "\"20191301\"\n");

    t.recordCount = 4;  // one record more than the file holds
    t.write(dir.file("cut.dbf"));
    auto cut = openTable(dir, "cut");
    got = capture([&] {
        ASSERT_TRUE(cut->readHeader());
        rows = readAll(*cut);
    });
    EXPECT_TRUE(cut->readFailed());
    EXPECT_EQ(got.err, "ERROR: cannot read table \"cut\": it ends after 3 of the 4 records its header counts\n");
}

TEST(xBaseTable, TheEndOfTheFileEndsTheTableQuietly)
{
    struct { const char* label; bool marker; std::string tail; } cases[] = {
        {"end marker", true, ""},
        {"no end marker", false, ""},
        {"bytes after the end marker", true, "junk"},
        {"a record's length of padding after the end marker", true, std::string(20, '\0')},
        {"blanks after the end marker", true, std::string(7, ' ')},
    };
    VerboseGuard verbose(true);
    for (const auto& c : cases) {
        vek_test::TempDir dir;
        dbf_test::Table t;
        t.columns = {{"A", 'C', 6}};
        t.rows = {{{"one"}}, {{"two"}}};
        t.endMarker = c.marker;
        vek_test::writeFile(dir.file("t.dbf"), t.bytes() + c.tail);
        auto table = openTable(dir, "t");
        ASSERT_TRUE(table->readHeader());
        std::vector<std::string> rows;
        auto out = capture([&] { rows = readAll(*table); });
        EXPECT_EQ(rows, (std::vector<std::string>{"one", "two"})) << c.label;
        EXPECT_EQ(out.err, "") << c.label;
    }
}

TEST(xBaseTable, AnEndMarkerBeforeTheCountedRecordsIsADamagedFlag)
{
    // The header counts three records: the second's flag byte was damaged
    // into the end marker, and the third must not be lost behind it.
    vek_test::TempDir dir;
    dbf_test::Table t;
    t.columns = {{"A", 'C', 6}};
    t.rows = {{{"one"}}, {{"two"}}, {{"three"}}};
    std::string bytes = t.bytes();
    bytes[32 + 32 + 1 + 7] = '\x1A';
    vek_test::writeFile(dir.file("t.dbf"), bytes);
    auto table = openTable(dir, "t");
    ASSERT_TRUE(table->readHeader());
    EXPECT_EQ(readAll(*table), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(table->readFailed());
}

TEST(xBaseTable, RecordsMissingAtTheEndAreReported)
{
    // A file cut at a record boundary reads like a whole one; only the
    // record count of the header tells. More records than counted are read.
    struct { const char* label; std::uint32_t count; bool marker; const char* err; } cases[] = {
        {"one record missing, end marker", 3, true, "ERROR: cannot read table \"t\": it ends after 2 of the 3 records its header counts\n"},
        {"one record missing, no end marker", 3, false,
         "ERROR: cannot read table \"t\": it ends after 2 of the 3 records its header counts\n"},
        {"all counted", 2, true, ""},
        {"more than counted", 1, false, ""},
    };
    VerboseGuard verbose(true);
    for (const auto& c : cases) {
        vek_test::TempDir dir;
        dbf_test::Table t;
        t.columns = {{"A", 'C', 6}};
        t.rows = {{{"one"}}, {{"two"}, true}};
        t.recordCount = c.count;
        t.endMarker = c.marker;
        t.write(dir.file("t.dbf"));
        auto table = openTable(dir, "t");
        ASSERT_TRUE(table->readHeader());
        std::vector<std::string> rows;
        auto out = capture([&] { rows = readAll(*table); });
        EXPECT_EQ(rows, std::vector<std::string>{"one"}) << c.label;
        EXPECT_EQ(out.err, c.err) << c.label;
        EXPECT_EQ(table->readFailed(), *c.err != '\0') << c.label;
    }
}

TEST(xBaseTable, ACutRecordIsReported)
{
    vek_test::TempDir dir;
    dbf_test::Table t;
    t.columns = {{"A", 'C', 6}};
    t.rows = {{{"one"}}, {{"two"}}};
    t.endMarker = false;
    std::string bytes = t.bytes();
    bytes.resize(bytes.size() - 3);
    vek_test::writeFile(dir.file("t.dbf"), bytes);
    auto table = openTable(dir, "t");
    ASSERT_TRUE(table->readHeader());
    VerboseGuard verbose(true);
    std::vector<std::string> rows;
    auto out = capture([&] { rows = readAll(*table); });
    EXPECT_EQ(rows, std::vector<std::string>{"one"});
    EXPECT_EQ(out.err, "ERROR: cannot read table \"t\": a record is cut short by the end of the file (4 of 7 bytes)\n");
    EXPECT_EQ(out.out, "");
    EXPECT_TRUE(table->readFailed());
    ASSERT_TRUE(table->firstRecord());
    ASSERT_TRUE(table->fetchRecord());
    EXPECT_FALSE(table->readFailed());  // each fetch starts afresh
}

TEST(xBaseTable, LengthsAbove32767AreReadUnsigned)
{
    vek_test::TempDir dir;
    dbf_test::Table t;
    for (int i = 0; i < 130; ++i)
        t.columns.push_back({"F" + std::to_string(i), 'C', 255});
    t.extraHeader = std::string(40000 - (32 + 130 * 32 + 1), '\0');
    dbf_test::Row row;
    for (int i = 0; i < 130; ++i)
        row.values.push_back("v" + std::to_string(i));
    t.rows = {row, row};
    t.write(dir.file("wide.dbf"));
    auto table = openTable(dir, "wide");
    ASSERT_TRUE(table->readHeader());
    EXPECT_EQ(table->FirstRecord, 40000u);
    EXPECT_EQ(table->RecordLength, 1u + 130 * 255);
    ASSERT_EQ(table->Fields.size(), 130u);
    ASSERT_TRUE(table->firstRecord());
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(table->fetchRecord());
        EXPECT_EQ(table->Fields.getData("f0"), "v0");
        EXPECT_EQ(table->Fields.getData("f129"), "v129");
    }
    EXPECT_FALSE(table->fetchRecord());
}

TEST(xBaseTable, DescriptorsStopAtTheTerminator)
{
    // Some writers keep further bytes between the terminator and the first
    // record; they must never be read as descriptors.
    vek_test::TempDir dir;
    dbf_test::Table t;
    t.columns = {{"A", 'C', 3}, {"B", 'N', 2}};
    t.extraHeader = std::string(263, 'x');
    t.rows = {{{"abc", "7"}}};
    t.write(dir.file("t.dbf"));
    auto table = openTable(dir, "t");
    ASSERT_TRUE(table->readHeader());
    ASSERT_EQ(table->Fields.size(), 2u);
    EXPECT_EQ(table->FirstRecord, 32u + 64 + 1 + 263);
    EXPECT_EQ(readAll(*table), std::vector<std::string>{"abc| 7"});
}

// Whatever lies between the descriptors and the header length, the first
// fetch after the header reads the first record, as the import (which seeks
// there first) does.
TEST(xBaseTable, RecordsStartAtTheHeaderLength)
{
    const struct {
        const char* label;
        std::vector<dbf_test::Column> columns;
        std::size_t spare;  // header bytes after the terminator
    } cases[] = {
        {"spare bytes after an early terminator", {{"A", 'C', 3}, {"B", 'N', 2}}, 263},
        {"a header length short of one more slot", {{"A", 'C', 3}, {"B", 'N', 2}}, 24},
    };
    for (const auto& c : cases) {
        vek_test::TempDir dir;
        dbf_test::Table t;
        t.columns = c.columns;
        t.extraHeader = std::string(c.spare, 'x');
        t.rows = {{{"abc", "7"}}, {{"def", "8"}}};
        t.write(dir.file("t.dbf"));
        auto table = openTable(dir, "t");
        ASSERT_TRUE(table->readHeader()) << c.label;
        EXPECT_EQ(table->TableFile.tellg(), static_cast<std::streamoff>(table->FirstRecord)) << c.label;
        ASSERT_TRUE(table->fetchRecord()) << c.label;
        EXPECT_EQ(table->Fields.getData("a"), "abc") << c.label;
        ASSERT_TRUE(table->fetchRecord()) << c.label;
        EXPECT_EQ(table->Fields.getData("a"), "def") << c.label;
        EXPECT_FALSE(table->fetchRecord()) << c.label;
        EXPECT_FALSE(table->readFailed()) << c.label;
    }
}

TEST(xBaseTable, MalformedHeadersEndTheReadWithOneError)
{
    dbf_test::Table good;
    good.columns = {{"A", 'C', 3}, {"B", 'N', 2}};
    good.rows = {{{"abc", "7"}}};
    const std::string bytes = good.bytes();

    auto withHeader = [&](unsigned header, unsigned record) {
        dbf_test::Table t = good;
        t.headerLength = header;
        t.recordLength = record;
        return t.bytes();
    };
    struct { const char* label; std::string file; const char* why; } cases[] = {
        {"empty file", "", "the file is shorter than 32 bytes"},
        {"20 bytes", bytes.substr(0, 20), "the file is shorter than 32 bytes"},
        {"cut in a descriptor", bytes.substr(0, 50), "field descriptors run past the end of the file"},
        {"no terminator", bytes.substr(0, 96), "the header length 97 runs past the end of the file"},
        {"header length 65535, no terminator", withHeader(65535, 6).substr(0, 96),
         "field descriptors run past the end of the file"},
        {"header length 65535", withHeader(65535, 6), "the header length 65535 runs past the end of the file"},
        {"record length 0", withHeader(97, 0), "record length 0"},
        {"header length 32", withHeader(32, 6), "no field descriptors"},
        {"header length 40", withHeader(40, 6), "no field descriptors"},
        {"terminator first", std::string(bytes).replace(32, 1, "\x0D"), "no field descriptors"},
        {"fields wider than a record", withHeader(97, 5), "the fields need 6 bytes but a record has 5"},
        {"fields narrower than a record", withHeader(97, 7), "the fields need 6 bytes but a record has 7"},
        {"header length one too long", withHeader(98, 6),
         "the first record at byte 98 starts with 'a', not a deletion flag (blank or *)"},
        {"flag byte a control character", std::string(bytes).replace(97, 1, "\x01"),
         "the first record at byte 97 starts with byte 0x01, not a deletion flag (blank or *)"},
    };
    VerboseGuard verbose(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::TempDir dir;
        vek_test::writeFile(dir.file("bad.dbf"), c.file);
        auto table = openTable(dir, "bad");
        vek_test::expectRefusal([&] { return table->readHeader(); },
                                std::string("ERROR: cannot read the header of table \"bad\": ") + c.why + "\n");
        EXPECT_TRUE(table->Fields.empty()) << c.label;
        // A damaged header yields no records.
        capture([&] { EXPECT_TRUE(readAll(*table).empty()) << c.label; });
    }
}

TEST(xBaseTable, ClosedTableReadsNothing)
{
    xBaseTable table;
    VerboseGuard verbose(true);
    bool header = true, skip = true, fetch = true;
    auto out = capture([&] {
        header = table.readHeader();
        skip = table.skipHeader();
        fetch = table.fetchRecord();
    });
    EXPECT_FALSE(header);
    EXPECT_FALSE(skip);
    EXPECT_FALSE(fetch);
    EXPECT_EQ(out.err, "ERROR: Table is not open\n");
    EXPECT_EQ(out.out, "");
}

TEST(xBaseTable, SkipHeaderMovesToTheFirstRecord)
{
    vek_test::TempDir dir;
    people().write(dir.file("people.dbf"));
    auto table = openTable(dir, "people");
    ASSERT_TRUE(table->readHeader());
    ASSERT_TRUE(table->beginFile());
    EXPECT_TRUE(table->skipHeader());
    EXPECT_EQ(static_cast<std::uint64_t>(table->TableFile.tellg()), table->FirstRecord);
    ASSERT_TRUE(table->fetchRecord());
    EXPECT_EQ(table->Fields.getData("name"), "Ann");
    EXPECT_TRUE(table->lastRecord());
    ASSERT_TRUE(table->fetchRecord());
    EXPECT_EQ(table->Fields.getData("name"), "O'Neil");
}

TEST(xBaseTable, ShowHeader)
{
    vek_test::TempDir dir;
    dbf_test::Table t;
    t.columns = {{"SEX", 'C', 1}};
    t.rows = {{{"M"}}, {{"F"}}};
    t.write(dir.file("sexes.dbf"));
    auto table = openTable(dir, "sexes");
    ASSERT_TRUE(table->readHeader());
    table->DatabaseName = "db";
    vek_test::expectConsole([&] { table->showHeader(); },
                            "Header information\n"
                            "------------------\n"
                            "Database      : db\n"
                            "Table         : sexes\n"
                            "xBase version : 3\n"
                            "Header length : 65\n"
                            "Fields        : 1\n"
                            "Last update   : 200115\n"
                            "Records       : 2\n"
                            "Fields:\n"
                            "0\tsex\tchar\t1\t1\t0\t0\n"
                            "\n\n");  // message of a newline: the newline, then its own line end
}

TEST(xBaseTable, AgreesWithAnIndependentReader)
{
    if (std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with dbfread is not available";
    vek_test::TempDir dir;
    dbf_test::Table t = people();
    t.columns.push_back({"RATE", 'F', 6, 1});
    t.rows[0].values.push_back("-1.5");
    t.rows[1].values.push_back("2.0");
    t.rows[2].values.push_back("");
    t.write(dir.file("people.dbf"));

    // dbfread lists the field names, then each live record with text
    // right-trimmed, dates as YYYYMMDD and logicals as T, F or ?.
    const std::string script = dir.file("read.py");
    vek_test::writeFile(script,
                        "import sys, dbfread\n"
                        "t = dbfread.DBF(sys.argv[1], raw=True, ignore_missing_memofile=True)\n"
                        "print('|'.join(f.name.lower() for f in t.fields))\n"
                        "for r in t:\n"
                        "    print('|'.join(v.decode('latin-1').strip() for v in r.values()))\n");
    const std::string listing = dir.file("listing.txt");
    const std::string command =
        "/usr/bin/python3 " + script + " " + dir.file("people.dbf") + " > " + listing + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << vek_test::readFile(listing);

    auto table = openTable(dir, "people");
    ASSERT_TRUE(table->readHeader());
    std::string ours;
    for (std::size_t i = 0; i < table->Fields.size(); ++i)
        ours += (i ? "|" : "") + table->Fields[i]->getName();
    ours += "\n";
    ASSERT_TRUE(table->firstRecord());
    while (table->fetchRecord()) {
        for (std::size_t i = 0; i < table->Fields.size(); ++i)
            ours += (i ? "|" : "") + allTrim(table->Fields[i]->getValue());
        ours += "\n";
    }
    EXPECT_EQ(ours, vek_test::readFile(listing));
}
