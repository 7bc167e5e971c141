// Tests of the HTML writer: the exact text of every construct, tables built
// from '|'-separated lists, and escaping of texts and attribute values.
#include "report/html_report.h"

#include "report_fixture.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// What fn writes through a fresh HtmlReport.
std::string written(const std::function<void(jx_lib::HtmlReport&)>& fn)
{
    // As in the CSV tests, a fresh folder keeps each case's page separate.
    const vek_test::TempDir dir;
    return report_test::writtenThrough(dir.file("page.html"), fn);
}

// Several cases set std::hex on fileStream first. The expected bytes show the level and height
// still written in decimal. A standard rule ignores its size argument and is always 2px gray.
// Spans 0 and 1 add no colspan. An empty script name writes nothing, and an empty row still gives
// one empty cell.
TEST(HtmlReport, Constructs)
{
    const struct {
        const char* label;
        std::function<void(jx_lib::HtmlReport&)> write;
        std::string bytes;
    } cases[] = {
        {"script", [](auto& r) { r.script("vek.js"); }, "<script src='vek.js'></script>\n"},
        {"empty script", [](auto& r) { r.script(""); }, ""},
        {"meta", [](auto& r) { r.metaTag("author", "VEK"); }, "<meta name='author' content='VEK'/>\n"},
        {"header", [](auto& r) { r.textHeader("Census", 2); }, "<h2>Census</h2>"},
        {"header in decimal", [](auto& r) { r.fileStream << std::hex; r.textHeader("T", 12); }, "<h12>T</h12>"},
        {"standard rule", [](auto& r) { r.horzLine(5, true); },
         "<hr style='height:2px;border-width:0;color:gray;background-color:gray'/>\n"},
        {"rule", [](auto& r) { r.horzLine(12, false); }, "<hr style='height:12px'/>\n"},
        {"rule in decimal", [](auto& r) { r.fileStream << std::hex; r.horzLine(12, false); }, "<hr style='height:12px'/>\n"},
        {"link", [](auto& r) { r.createLink("Index", "index.html", "_blank"); }, "<a href='index.html' target='_blank'>Index</a>"},
        {"link without target", [](auto& r) { r.createLink("Index", "index.html", ""); }, "<a href='index.html'>Index</a>"},
        {"cell", [](auto& r) { r.cell("5", 0); }, "<td>5</td>"},
        {"cell span 1", [](auto& r) { r.cell("5", 1); }, "<td>5</td>"},
        {"cell span 3", [](auto& r) { r.cell("5", 3); }, "<td colspan = '3'>5</td>"},
        {"row", [](auto& r) { r.row("a|b"); }, "<tr><td>a</td><td>b</td></tr>"},
        {"row with empty cell", [](auto& r) { r.row("a||c"); }, "<tr><td>a</td><td></td><td>c</td></tr>"},
        {"empty row", [](auto& r) { r.row(""); }, "<tr><td></td></tr>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.write), c.bytes) << c.label;
}

// createTitle takes its colspan of 3 from the columns that createColumns made. createHeaders
// writes the headings as bold cells in one row. None of the calls used here writes "</table>", so
// the test writes it directly to fileStream.
TEST(HtmlReport, TableWithTitleHeadingsAndRows)
{
    const std::string page = written([](jx_lib::HtmlReport& r) {
        r.resetTable();
        r.createColumns("AGE|MALES|FEMALES", false);
        r.tableTitle = "Age classes";
        r.beginTable();
        r.createTitle();
        r.createHeaders();
        r.row("0|3|4");
        r.fileStream << "</table>\n";
    });
    EXPECT_EQ(page, "<table border ='1' style='width:80%'>\n"
                    "<th colspan = '3'>Age classes</th>\n"
                    "<tr><td><b>AGE</b></td><td><b>MALES</b></td><td><b>FEMALES</b></td></tr>"
                    "<tr><td>0</td><td>3</td><td>4</td></tr>"
                    "</table>\n");
}

TEST(HtmlReport, TableOpeningTag)
{
    const struct {
        const char* label;
        unsigned long border;
        double width;
        char unit;
        std::string bytes;
    } cases[] = {
        {"defaults", 1, 80, '%', "<table border ='1' style='width:80%'>\n"},
        {"no width", 0, 0, '%', "<table border ='0'>\n"},
        {"fractional width in em", 2, 62.5, 'e', "<table border ='2' style='width:62.5e'>\n"},
    };
    for (const auto& c : cases) {
        const std::string bytes = written([&](jx_lib::HtmlReport& r) {
            // A fixed number format set for the page must not leak into the width.
            r.setPrecision(2);
            r.border = c.border;
            r.tableWidth = c.width;
            r.widthUnit = c.unit;
            r.beginTable();
        });
        EXPECT_EQ(bytes, c.bytes) << c.label;
    }
    // A fresh report has width 0 and no columns. A width of 0 leaves the style attribute out, as
    // in the "no width" case.
    const jx_lib::HtmlReport fresh;
    EXPECT_EQ(fresh.tableWidth, 0);
    EXPECT_EQ(fresh.columnCount(), 0u);
}

// In element text, "&" and "<" are escaped, and so is ">" in cell text, while the apostrophes in
// 'q' stay. In quoted attribute values, "'" becomes &#39; and '"' becomes &quot;, so none of them
// can end the value early.
TEST(HtmlReport, TextsAndAttributeValuesAreEscaped)
{
    const std::string page = written([](jx_lib::HtmlReport& r) {
        r.createColumns("A<B|C&D", false);
        r.tableTitle = "Smith & Sons";
        r.createTitle();
        r.createHeaders();
        r.row("<i>|'q'");
        r.textHeader("x < y", 1);
        r.createLink("R&D", "page.html?a=1&b='2'", "new'win");
        r.metaTag("description", "it's \"quoted\"");
        r.script("a'b.js");
    });
    EXPECT_EQ(page, "<th colspan = '2'>Smith &amp; Sons</th>\n"
                    "<tr><td><b>A&lt;B</b></td><td><b>C&amp;D</b></td></tr>"
                    "<tr><td>&lt;i&gt;</td><td>'q'</td></tr>"
                    "<h1>x &lt; y</h1>"
                    "<a href='page.html?a=1&amp;b=&#39;2&#39;' target='new&#39;win'>R&amp;D</a>"
                    "<meta name='description' content='it&#39;s &quot;quoted&quot;'/>\n"
                    "<script src='a&#39;b.js'></script>\n");
}

} // namespace
