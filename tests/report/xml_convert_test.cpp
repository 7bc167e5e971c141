// Tests of the XML report conversions: the text outline written while a
// report is read, and the framing of the CSV and HTML conversion files.
#include "report/xml_convert.h"

#include "report/xml_report.h"
#include "support/test_home.h"
#include "support/xml_blocks.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The outline TextEvent writes for the XML text.
std::string outline(const vek_test::TempDir& dir, const std::string& xml)
{
    // The export file is opened before parsing so the events have somewhere to write. It is given
    // the base name "outline", and TextEvent adds ".txt", which is why the helper reads
    // outline.txt.
    vek_test::writeFile(dir.file("in.xml"), xml);
    jx_lib::ReadXml<jx_lib::TextEvent> reader;
    EXPECT_TRUE(reader.event->openExportFile(dir.file("outline")));
    reader.setFileName(dir.file("in.xml"));
    EXPECT_TRUE(reader.parseFile());
    EXPECT_TRUE(reader.event->closeExportFile());
    return vek_test::readFile(dir.file("outline.txt"));
}

// Each start tag writes its name, indented two spaces per level, followed by ": ". A line end
// follows only text, so an element holding just children runs on into its first child's line ("
// R:     S: 5"). Attributes are never written, and entities arrive decoded.
TEST(TextEvent, OutlineOfCompactDocuments)
{
    const struct {
        const char* label;
        std::string xml;
        std::string text;
    } cases[] = {
        {"nested", "<R><S>5</S></R>", "  R:     S: 5\n"},
        {"attributes left out", "<R a=\"1\"><S k=\"v\">x</S></R>", "  R:     S: x\n"},
        {"leading white space dropped, trailing kept", "<R><S>\t a b  </S></R>", "  R:     S: a b  \n"},
        {"siblings", "<R><A>1</A><B>2</B></R>", "  R:     A: 1\n    B: 2\n"},
        {"empty element", "<R><E/><F>x</F></R>", "  R:     E:     F: x\n"},
        {"entity", "<R>Smith &amp; Sons</R>", "  R: Smith & Sons\n"},
    };
    vek_test::TempDir dir;
    // Also from blocks of one byte: a text is one line, however it was cut.
    for (const std::size_t block : {8192U, 1U})
        for (const auto& c : cases) {
            // A fresh XmlBlocks is made for each case, before outline runs, so every parse uses
            // the block size of that pass.
            const vek_test::XmlBlocks blocks(block);
            EXPECT_EQ(outline(dir, c.xml), c.text) << c.label << ", blocks of " << block;
        }
}

// The TITLE element carries a describe attribute, yet its line shows only the text "Census".
// RESULTS and EMPTY end in ": " because neither holds text.
TEST(TextEvent, OutlineOfAWrittenReport)
{
    vek_test::TempDir dir;
    {
        jx_lib::XmlReport report;
        report.setFileName(dir.file("census.xml"));
        ASSERT_TRUE(report.fileOpen());
        report.declaration("UTF-8", "yes");
        report.openTag("ANALYSIS");
        report.createTag("TITLE", "describe", "Report title", "Census");
        report.openTag("RESULTS", "group_name", "Census date");
        report.createTag("N", "12");
        report.createTag("EMPTY", "");
        report.closeTag("RESULTS");
        report.closeTag("ANALYSIS");
        ASSERT_TRUE(report.fileClose());
    }
    // Empty lines come from the white space between elements, in as many
    // runs as the parser makes of it; only the other lines are fixed.
    std::istringstream lines(outline(dir, vek_test::readFile(dir.file("census.xml"))));
    // Only non-empty lines are compared, which leaves out the runs of white space between
    // elements.
    std::vector<std::string> filled;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            filled.push_back(line);
    EXPECT_EQ(filled, (std::vector<std::string>{"  ANALYSIS: ", "    TITLE: Census", "    RESULTS: ", "      N: 12",
                                                "      EMPTY: "}));
}

// The extension is set before openExportFile, so "md" replaces the default. The old file is
// truncated rather than appended to.
TEST(TextEvent, ExportFileTakesTheExtensionItHas)
{
    vek_test::TempDir dir;
    vek_test::writeFile(dir.file("outline.md"), "old text that must go");
    jx_lib::TextEvent event;
    event.exportFile.extension = "md";
    ASSERT_TRUE(event.openExportFile(dir.file("outline")));
    // The events are called directly without a reader, and attributes may be null. The leading
    // space of " 5" is dropped, giving "  R: 5".
    event.OnStartElement("R", nullptr);
    event.OnCharacterData(" 5", 2);
    EXPECT_TRUE(event.closeExportFile());
    EXPECT_EQ(vek_test::readFile(dir.file("outline.md")), "  R: 5\n");
}

TEST(TextEvent, ExportFileThatCannotBeOpened)
{
    vek_test::TempDir dir;
    const std::string name = dir.file("missing-folder/outline");
    // A failed open must return false and write one ERROR line to stderr, naming the file with
    // ".txt" added. Verbose mode changes nothing here.
    for (const bool verbose : {false, true}) {
        jx_lib::setVerbose(verbose);
        jx_lib::TextEvent event;
        bool opened = true;
        const auto captured = vek_test::capture([&] { opened = event.openExportFile(name); });
        EXPECT_FALSE(opened);
        EXPECT_EQ(captured.out, "");
        EXPECT_EQ(captured.err, "ERROR: cannot write \"" + name + ".txt\": the export file cannot be opened\n");
    }
    // setVerbose is global to the process, so it is reset for the tests that follow.
    jx_lib::setVerbose(false);
}

// writeHeader with no headings writes an empty line. Each field is quoted, and an embedded quote
// is doubled. A row shorter than the headings is written as it is, with no padding.
TEST(CsvEvent, HeaderAndRows)
{
    vek_test::TempDir dir;
    {
        jx_lib::CsvEvent event;
        event.exportFile.setFileName(dir.file("conversion.csv"));
        ASSERT_TRUE(event.exportFile.fileOpen());
        event.writeHeader();
        event.headings = {"ID", "NAME"};
        event.writeHeader();
        event.values = {"x"};
        event.writeRow();
        event.values = {"1", "Smith \"Jr\""};
        event.writeRow();
        ASSERT_TRUE(event.exportFile.fileClose());
    }
    EXPECT_EQ(vek_test::readFile(dir.file("conversion.csv")),
              "\n\"ID\",\"NAME\"\n\"x\"\n\"1\",\"Smith \"\"Jr\"\"\"\n");
}

// openExportFile adds ".html" and writes the doctype and the <html> opening; closeExportFile
// writes "</html>". No line ends are added.
TEST(HtmlEvent, PageFraming)
{
    vek_test::TempDir dir;
    jx_lib::HtmlEvent event;
    ASSERT_TRUE(event.openExportFile(dir.file("page")));
    event.exportFile.textHeader("Census", 1);
    EXPECT_TRUE(event.closeExportFile());
    EXPECT_EQ(vek_test::readFile(dir.file("page.html")), "<!DOCTYPE HTML><html><h1>Census</h1></html>");

    // A second page through the same object replaces nothing of the first.
    ASSERT_TRUE(event.openExportFile(dir.file("other")));
    EXPECT_TRUE(event.closeExportFile());
    EXPECT_EQ(vek_test::readFile(dir.file("other.html")), "<!DOCTYPE HTML><html></html>");
    EXPECT_EQ(vek_test::readFile(dir.file("page.html")), "<!DOCTYPE HTML><html><h1>Census</h1></html>");
}

} // namespace
