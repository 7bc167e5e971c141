// Tests of the delimited-data writer: exact cells and header lines, and a
// tab-separated export with quotes, tabs and non-ASCII text that Python's
// csv module and R's read.delim read back unchanged.
#include "report/csv_report.h"

#include "report_fixture.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace {

// These two constants give the NaN and infinity cases of the cell tables and the exports one
// shared value each.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// What fn writes through a fresh default CsvReport.
std::string written(const std::function<void(jx_lib::CsvReport&)>& fn)
{
    // Each call makes its own temporary folder, so no case reads bytes left behind by another
    // case.
    const vek_test::TempDir dir;
    return report_test::writtenThrough(dir.file("data.csv"), fn);
}

TEST(CsvReport, Cells)
{
    const struct {
        const char* label;
        std::function<void(jx_lib::CsvReport&)> write;
        std::string bytes;
    } cases[] = {
        {"text", [](auto& r) { r.cell("ID", false); }, "\"ID\""},
        {"text and separator", [](auto& r) { r.cell("a b", true); }, "\"a b\","},
        {"empty text", [](auto& r) { r.cell("", true); }, "\"\","},
        {"quote doubled", [](auto& r) { r.cell("say \"hi\"", false); }, "\"say \"\"hi\"\"\""},
        {"only a quote", [](auto& r) { r.cell("\"", false); }, "\"\"\"\""},
        {"text stops at NUL", [](auto& r) { r.cell(std::string("ab\0cd", 5), true); }, "\"ab\","},
        {"int", [](auto& r) { r.cell(42, true); }, "42,"},
        {"negative int", [](auto& r) { r.cell(-7, false); }, "-7"},
        {"two thirds", [](auto& r) { r.cell(2.0 / 3.0, 3, true); }, "0.667,"},
        {"no decimals", [](auto& r) { r.cell(2.5, 0, false); }, "2"},
        {"negative", [](auto& r) { r.cell(-0.125, 2, false); }, "-0.12"},
        {"NaN", [](auto& r) { r.cell(nan, 3, false); }, "NaN"},
        {"NaN and separator", [](auto& r) { r.cell(nan, 3, true); }, "NaN,"},
        {"infinity", [](auto& r) { r.cell(inf, 2, true); }, "inf,"},
        {"minus infinity", [](auto& r) { r.cell(-inf, 2, false); }, "-inf"},
        {"comment", [](auto& r) { r.writeComment("### view: all\n"); }, "### view: all\n"},
        {"empty comment", [](auto& r) { r.writeComment(""); }, ""},
        {"tab separator", [](auto& r) { r.setSeparator('\t'); r.cell("a", true); r.cell(1, true); r.cell(0.5, 1, false); },
         "\"a\"\t1\t0.5"},
    };
    // The label goes into the failure message, so a failing row of the table names itself.
    for (const auto& c : cases)
        EXPECT_EQ(written(c.write), c.bytes) << c.label;
}

// Headings come from a '|'-separated list. Each heading is quoted, the headings are joined by the
// separator, and the line ends in a newline. A trailing bar adds no column ("A|B|" gives 2), but
// adjacent bars give an empty heading. An empty list still gives one empty heading and a count of
// 1.
TEST(CsvReport, HeaderLines)
{
    const struct {
        const char* label;
        char separator;
        std::string list;
        std::string bytes;
        unsigned long columns;
    } cases[] = {
        {"two headings", ',', "ID|VALUE", "\"ID\",\"VALUE\"\n", 2},
        {"tab", '\t', "ID|VALUE|N", "\"ID\"\t\"VALUE\"\t\"N\"\n", 3},
        {"trailing bar", ',', "A|B|", "\"A\",\"B\"\n", 2},
        {"adjacent bars", ',', "A||B", "\"A\",\"\",\"B\"\n", 3},
        {"one heading", ',', "F", "\"F\"\n", 1},
        {"empty list", ',', "", "\"\"\n", 1},
    };
    for (const auto& c : cases) {
        // The report lives only inside written(), so its column count is copied out through this
        // captured variable while the report still exists.
        unsigned long columns = 0;
        const std::string bytes = written([&](jx_lib::CsvReport& r) {
            r.setSeparator(c.separator);
            r.writeHeader(c.list);
            columns = r.columnCount();
        });
        EXPECT_EQ(bytes, c.bytes) << c.label;
        EXPECT_EQ(columns, c.columns) << c.label;
    }
}

// Comment lines pass through verbatim before the header. writeEol ends each row. 0.25 with 4
// decimals becomes "0.2500", and NaN is written as the bare word NaN, not quoted.
TEST(CsvReport, ExportForRWithCommentHeaderAndRows)
{
    const std::string bytes = written([](jx_lib::CsvReport& r) {
        r.setSeparator('\t');
        r.writeComment("### Studbook: lions\n### Sex: all\n");
        r.writeHeader("ID|VALUE");
        r.cell(1, true);
        r.cell(0.25, 4, false);
        r.writeEol();
        r.cell(2, true);
        r.cell(nan, 4, false);
        r.writeEol();
    });
    EXPECT_EQ(bytes, "### Studbook: lions\n### Sex: all\n\"ID\"\t\"VALUE\"\n1\t0.2500\n2\tNaN\n");
}

// The rows a reader should see in the hostile export below.
const char* const hostileRows[][3] = {
    {"NAME", "SITE", "VALUE"},
    {"Smith & \"Sons\"", "Z\xc3\xbcrich", "1.500"},
    {"tab\there", "S\xc3\xa3o Paulo \xe5\x8c\x97\xe4\xba\xac", "NaN"},
    {"O'Brien, Jr.", "\"", "-2.000"},
    {"", "a;b|c", "0.000"},
};

// The file is opened and closed explicitly here, not through the fixture, so both external readers
// get a named file. EXPECT_TRUE is used because gtest's ASSERT macros can only appear in functions
// returning void. Row 0 of hostileRows is the header that writeHeader produces, so the data loop
// covers rows 1 to 4, and values is indexed by row - 1. With 3 decimals, 1.5 becomes "1.500".
std::string writeHostileExport(const vek_test::TempDir& dir)
{
    const std::string file = dir.file("hostile.csv");
    jx_lib::CsvReport report;
    report.setFileName(file);
    EXPECT_TRUE(report.fileOpen());
    report.setSeparator('\t');
    report.writeHeader("NAME|SITE|VALUE");
    const double values[] = {1.5, nan, -2.0, 0.0};
    for (int row = 1; row <= 4; ++row) {
        report.cell(hostileRows[row][0], true);
        report.cell(hostileRows[row][1], true);
        report.cell(values[row - 1], 3, false);
        report.writeEol();
    }
    EXPECT_TRUE(report.fileClose());
    return file;
}

TEST(CsvReport, TabSeparatedExportReadsBackInPython)
{
    vek_test::TempDir dir;
    const std::string file = writeHostileExport(dir);
    // Python prints every cell it reads, one per line, with its characters
    // as code points, so the comparison cannot be fooled by the terminal.
    const std::string script = dir.file("read.py");
    // Python prints the cell count of each row and then the code points of the cells joined by
    // '|'. "\\t" in the C++ literal becomes the two-character escape \t in the Python source.
    vek_test::writeFile(script, "import csv, sys\n"
                                "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                "    for row in csv.reader(f, delimiter='\\t'):\n"
                                "        print(len(row), ' '.join(str(ord(c)) for c in '|'.join(row)))\n");
    const std::string out = dir.file("out.txt");
    // Paths are single-quoted so blanks in the temporary folder survive the shell. stderr is
    // redirected too, so a Python traceback shows up in the failure message.
    const std::string command = "python3 '" + script + "' '" + file + "' > '" + out + "' 2>&1";
    // A non-zero status means Python itself failed, for example when the csv reader raised an
    // error or python3 is missing.
    ASSERT_EQ(std::system(command.c_str()), 0) << vek_test::readFile(out);

    std::string expected;
    for (const auto& row : hostileRows) {
        const std::string joined = std::string(row[0]) + "|" + row[1] + "|" + row[2];
        // Code points of the UTF-8 text, decoded here by hand.
        std::string codes;
        for (std::size_t i = 0; i < joined.size();) {
            const auto b = static_cast<unsigned char>(joined[i]);
            // The lead byte gives the number of continuation bytes: below 0x80 it is ASCII, below
            // 0xE0 one follows, below 0xF0 two follow, and otherwise three.
            const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
            // 0x3F >> extra leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07. For
            // example, lead byte 0xD0 keeps 16, and continuation 0x90 adds its low six bits: (16
            // << 6) | 16 = 1040.
            unsigned code = extra == 0 ? b : b & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k)
                code = (code << 6) | (static_cast<unsigned char>(joined[i + k]) & 0x3F);
            codes += (codes.empty() ? "" : " ") + std::to_string(code);
            i += 1 + extra;
        }
        // The leading 3 matches Python's len(row), because every row, the header included, must
        // come back as exactly three cells.
        expected += "3 " + codes + "\n";
    }
    EXPECT_EQ(vek_test::readFile(out), expected);
}

TEST(CsvReport, TabSeparatedExportReadsBackInR)
{
    // The R check is optional, so the test is skipped instead of failing where Rscript is not on
    // the path.
    if (std::system("command -v Rscript >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "R is not installed";
    vek_test::TempDir dir;
    const std::string file = writeHostileExport(dir);
    // R writes back each text cell in hexadecimal bytes, so the comparison is
    // byte-exact whatever R's locale.
    const std::string script = dir.file("read.R");
    // quote = '"' makes R undo the doubled quotes, and colClasses keeps the text columns from
    // being turned into numbers. na.strings = 'NaN' makes the NaN cell read as NA. read.delim
    // takes the header line as column names, which is why the script can use d$NAME.
    vek_test::writeFile(script,
                        "args <- commandArgs(TRUE)\n"
                        "d <- read.delim(args[1], quote = '\"', stringsAsFactors = FALSE, encoding = 'UTF-8',\n"
                        "                na.strings = 'NaN', colClasses = c('character', 'character', 'numeric'))\n"
                        "for (i in seq_len(nrow(d))) {\n"
                        "  hex <- function(s) paste(as.character(charToRaw(enc2utf8(s))), collapse = '')\n"
                        "  cat(hex(d$NAME[i]), hex(d$SITE[i]), format(d$VALUE[i], nsmall = 3), '\\n')\n"
                        "}\n");
    const std::string out = dir.file("out.txt");
    // --vanilla keeps R from loading a user profile or saved workspace that could change what it
    // prints.
    const std::string command = "Rscript --vanilla '" + script + "' '" + file + "' > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << vek_test::readFile(out);

    // This matches R's rendering of raw bytes: two lowercase hex digits per byte, high nibble
    // first.
    const auto hex = [](const std::string& s) {
        static const char digits[] = "0123456789abcdef";
        std::string h;
        for (const char c : s) {
            h += digits[static_cast<unsigned char>(c) >> 4];
            h += digits[static_cast<unsigned char>(c) & 0x0F];
        }
        return h;
    };
    // Row 2's NaN cell was read as NA through na.strings, and format prints it as NA.
    const char* const values[] = {"1.500", "NA", "-2.000", "0.000"};
    std::string expected;
    for (int row = 1; row <= 4; ++row)
        expected += hex(hostileRows[row][0]) + " " + hex(hostileRows[row][1]) + " " + values[row - 1] + " \n";
    EXPECT_EQ(vek_test::readFile(out), expected);
}

} // namespace
