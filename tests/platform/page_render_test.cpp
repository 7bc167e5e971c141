// The report renderer: every shipped stylesheet turns a report into a page
// without a message from libxslt, a page folder with its indexes renders
// into pages whose links lead to the rendered copies, and every page is
// read and written at its literal name.
#include "platform/render/page_render.h"

#include "platform/report_pages_support.h"
#include "support/headless_browser.h"
#include "support/file_size_limit.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::kTemplate;
using vek_test::readFile;
using vek_test::report;
using vek_test::stylesheetInstruction;
using vek_test::TempDir;
using vek_test::writePage;

TEST(PageRender, EveryReportStylesheetRendersTheFrameCleanly)
{
    TempDir dir;
    for (const char* kind : {"census", "event", "season", "age", "basic_stat", "fecundity", "mortality", "lifetable",
                             "leslie", "littersize", "lineages", "lethaleqv"}) {
        SCOPED_TRACE(kind);
        const std::string xml = dir.file(std::string(kind) + ".xml");
        writePage(xml, report(kTemplate + "/xsl/" + kind + ".xsl", std::string("Title of ") + kind));
        std::vector<std::string> problems;
        ASSERT_TRUE(jx_lib::renderXml(xml, dir.file("out.html"), problems));
        EXPECT_TRUE(problems.empty()) << problems.front();
        const std::string page = readFile(dir.file("out.html"));
        EXPECT_NE(page.find(std::string("<h1>Title of ") + kind + "</h1>"), std::string::npos) << page;
        EXPECT_NE(page.find("<th>Age class</th>"), std::string::npos) << page;
        EXPECT_NE(page.find("<td>41</td>"), std::string::npos) << page;
        EXPECT_NE(page.find("Chi-square"), std::string::npos) << page;
        EXPECT_NE(page.find("LEOPARD"), std::string::npos) << page;
    }
}

// A run of like elements outside the results (the animals of a lineage
// report) reads as one table; an empty view block shows no heading.
TEST(PageRender, RepeatedElementsFormOneTable)
{
    TempDir dir;
    const std::string xml = dir.file("lineages.xml");
    writePage(xml, stylesheetInstruction(kTemplate + "/xsl/lineages.xsl") +
                       "<ANALYSIS>\n<TITLE>Blood lineages</TITLE>\n<VIEW system=\"system\">\n"
                       "<FILTER set=\"Sex\">all</FILTER>\n</VIEW>\n<VIEW user-fields=\"system\">\n</VIEW>\n"
                       "<ANIMAL>\n<ID describe=\"Studbook ID\">142</ID>\n<LINEAGE describe=\"Blood lineages\">A0</LINEAGE>\n"
                       "</ANIMAL>\n<ANIMAL>\n<ID describe=\"Studbook ID\">143</ID>\n"
                       "<LINEAGE describe=\"Blood lineages\">A0:C0</LINEAGE>\n</ANIMAL>\n</ANALYSIS>\n");
    std::vector<std::string> problems;
    ASSERT_TRUE(jx_lib::renderXml(xml, dir.file("out.html"), problems));
    EXPECT_TRUE(problems.empty()) << problems.front();
    const std::string page = readFile(dir.file("out.html"));
    const auto count = [&page](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<th>Studbook ID</th>"), 1u) << page;
    EXPECT_EQ(count("<td>142</td>"), 1u) << page;
    EXPECT_EQ(count("<td>A0:C0</td>"), 1u) << page;
    EXPECT_EQ(count("<h2>View</h2>"), 1u) << page;
    EXPECT_EQ(count("User fields"), 0u) << page;
}

TEST(PageRender, FailuresAreSaid)
{
    TempDir dir;
    const struct {
        const char* name;
        std::string text;
        const char* said;
    } cases[] = {
        {"not well-formed", "<ANALYSIS>", "not well-formed XML"},
        {"no stylesheet", "<ANALYSIS/>", "names no stylesheet"},
        {"missing stylesheet", stylesheetInstruction(dir.file("none.xsl")) + "<ANALYSIS/>", "names no stylesheet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writePage(dir.file("bad.xml"), c.text);
        std::vector<std::string> problems;
        EXPECT_FALSE(jx_lib::renderXml(dir.file("bad.xml"), dir.file("bad.html"), problems));
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.back().find(c.said), std::string::npos) << problems.back();
    }
    std::vector<std::string> problems;
    std::string rendered;
    EXPECT_FALSE(jx_lib::renderPage(dir.file("absent.html"), rendered, problems));
}

// A report's links are followed as its written page reads them and the
// browser's URL parser takes them: an HTML page drops the blanks before a
// link, writes every later blank as %XX, which names another file, and
// takes HREF for href; an XML page keeps the blanks, which the URL parser
// strips around a link and drops inside it.
TEST(PageRender, ReportLinksAreFollowedAsTheWrittenPageReadsThem)
{
    const struct {
        const char* method;  // the report stylesheet's output method
        const char* link;    // the href attribute it writes
        bool followed;       // whether linked.xml is rendered
    } cases[] = {
        {"html", "href=\"linked.html\"", true},
        {"html", "href=\" linked.html\"", true},
        {"html", "HREF=\"linked.html\"", true},
        {"html", "href=\"linked.html&#10;\"", false},
        {"html", "href=\"linked&#9;.html\"", false},
        {"xml", "href=\"linked.html\"", true},
        {"xml", "href=\" linked.html\"", true},
        {"xml", "href=\"linked.html&#10;\"", true},
        {"xml", "href=\"linked&#9;.html\"", true},
        {"xml", "href=\"&#13; linked.ht&#10;ml&#9; \"", true},
        {"xml", "href=\"linked.html &#10;?a=1\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.link);
        TempDir dir;
        writePage(dir.file("linking.xsl"),
                  std::string("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                              "<xsl:output method=\"") +
                      c.method + "\"/><xsl:template match=\"/\"><html><body><a " + c.link +
                      ">linked</a></body></html></xsl:template></xsl:stylesheet>\n");
        writePage(dir.file("linking.xml"), stylesheetInstruction("linking.xsl") + "<ANALYSIS/>\n");
        writePage(dir.file("linked.xml"), report(kTemplate + "/xsl/census.xsl", "Census"));
        std::vector<std::string> problems;
        std::string rendered;
        ASSERT_TRUE(jx_lib::renderPage(dir.file("linking.xml"), rendered, problems));
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        EXPECT_EQ(fs::exists(dir.file("linked.html")), c.followed);
    }
}

// A page the user edited is read in the encoding it declares, else as its
// bytes show, and its copy is written in UTF-8, which its byte order mark
// declares above the page's own meta element.
TEST(PageRender, HtmlPageIsReadInItsOwnEncoding)
{
    const struct {
        const char* name;
        const char* head;  // what the page's head declares
        const char* text;  // a paragraph in the page's encoding
        const char* utf8;  // the paragraph in UTF-8
    } cases[] = {
        {"Latin-1 declared", "<meta charset=\"iso-8859-1\">", "Z\xfcrich", "Z\xc3\xbcrich"},
        {"Latin-1 undeclared", "", "Z\xfcrich", "Z\xc3\xbcrich"},
        {"windows-1252 declared", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
         "\x93Z\xfcrich\x94", "\xe2\x80\x9cZ\xc3\xbcrich\xe2\x80\x9d"},
        {"UTF-8 undeclared", "", "Z\xc3\xbcrich", "Z\xc3\xbcrich"},
        // A byte that is no letter of UTF-8 reads as U+FFFD, one for each
        // cut or stray run, and every letter after it stays UTF-8.
        {"UTF-8 declared, a stray byte", "<meta charset=\"utf-8\">", "\xff" "Z\xc3\xbcrich",
         "\xef\xbf\xbdZ\xc3\xbcrich"},
        {"UTF-8 declared, a cut letter", "<meta charset=\"UTF-8\">", "\xe2\x82Z\xc3\xbcrich \xc3",
         "\xef\xbf\xbdZ\xc3\xbcrich \xef\xbf\xbd"},
        {"UTF-8 undeclared, a stray byte", "", "Z\xc3\xbcrich \xff Z\xc3\xa9", "Z\xc3\xbcrich \xef\xbf\xbd Z\xc3\xa9"},
        // Latin-1 and ASCII are read as windows-1252, as browsers read
        // them: 0x80 to 0x9F are letters and signs, not control characters.
        {"Latin-1 declared, 0x80 to 0x9F", "<meta charset=\"iso-8859-1\">", "\x80 \x93Z\xfcrich\x94",
         "\xe2\x82\xac \xe2\x80\x9cZ\xc3\xbcrich\xe2\x80\x9d"},
        {"US-ASCII declared, 0x80 to 0x9F",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=us-ascii\">", "\x80 \x93Z\xfcrich\x94",
         "\xe2\x82\xac \xe2\x80\x9cZ\xc3\xbcrich\xe2\x80\x9d"},
        {"Latin-1 undeclared, 0x80 to 0x9F", "", "\x80 \x93Z\xfcrich\x94",
         "\xe2\x82\xac \xe2\x80\x9cZ\xc3\xbcrich\xe2\x80\x9d"},
        // In one meta element a charset attribute outranks the content
        // before it; one that names no encoding leaves the element none.
        {"charset after content", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" "
         "charset=\"windows-1252\">", "\x93Z\xfcrich\x94", "\xe2\x80\x9cZ\xc3\xbcrich\xe2\x80\x9d"},
        {"unknown charset after content", "<meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=windows-1252\" charset=\"utf-7\"><meta charset=\"koi8-r\">", "Caf\xc3\xa9", "Caf\xd1\x86\xe2\x95\x98"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writePage(dir.file("census.xml"), report(kTemplate + "/xsl/census.xsl", "Census"));
        writePage(dir.file("index.html"), std::string("<!DOCTYPE html>\n<html><head>") + c.head +
                                              "<title>Reports</title></head><body><p>" + c.text +
                                              "</p><a href=\"census.xml\">census</a></body></html>\n");
        std::vector<std::string> problems;
        std::string rendered;
        ASSERT_TRUE(jx_lib::renderPage(dir.file("index.html"), rendered, problems));
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        const std::string page = readFile(rendered);
        EXPECT_NE(page.find(std::string("<p>") + c.utf8 + "</p>"), std::string::npos) << page;
        EXPECT_EQ(page.rfind("\xef\xbb\xbf<!DOCTYPE html>\n<html><head>" + std::string(c.head), 0), 0U) << page;
    }
}

// A page in a folder with a report beside it, rendered: its copy as written,
// "" when the renderer failed or wrote no copy (every line it said is a
// failure of the test unless lines is given to take them).
std::string renderedCopy(const TempDir& dir, const std::string& page, std::vector<std::string>* lines = nullptr)
{
    writePage(dir.file("census.xml"), report(kTemplate + "/xsl/census.xsl", "Census"));
    writePage(dir.file("index.html"), page);
    std::vector<std::string> problems;
    std::string rendered;
    const bool ok = jx_lib::renderPage(dir.file("index.html"), rendered, problems);
    if (lines)
        *lines = problems;
    else
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
    return ok && rendered == dir.file("index.rendered.html") ? readFile(rendered) : "";
}

std::string pageWith(const std::string& head, const std::string& text)
{
    return "<!DOCTYPE html>\n<html><head>" + head + "<title>Reports</title></head><body><p>" + text +
           "</p><a href=\"census.xml\">census</a></body></html>\n";
}

// Only the labels of the WHATWG encoding standard count, each for the
// encoding the standard maps it to, whose table gives every byte its
// letter (as Chromium's TextDecoder reads them); a byte the table leaves
// undefined is U+FFFD and the page goes on to its end, its link after the
// byte rewritten. A label the standard does not know is none at all.
TEST(PageRender, EveryLabelReadsAsTheStandardMapsIt)
{
    const std::string french = "Fran\xe7" "ais d\xe9j\xe0 vu";  // windows-1252, as an undeclared page is read
    const std::string frenchUtf8 = "Fran\xc3\xa7" "ais d\xc3\xa9j\xc3\xa0 vu";
    const std::string fffd = "\xef\xbf\xbd";
    const struct {
        const char* label;
        std::string text;  // the paragraph's bytes
        std::string utf8;  // the paragraph the copy holds
    } cases[] = {
        // No label: UTF-7 would make markup of the text, and a script run
        // from a file: URL.
        {"utf-7", "+ADw-script+AD4-alert(1)+ADw-/script+AD4-", "+ADw-script+AD4-alert(1)+ADw-/script+AD4-"},
        {"utf-32", french, frenchUtf8},
        {"iso-10646-ucs-4", french, frenchUtf8},
        {"ucs-4", french, frenchUtf8},
        {"cp437", french, frenchUtf8},
        {"cp850", french, frenchUtf8},
        {" \tKOI8-r\n", "\xe3\xc1\xc6\xc5", "\xd0\xa6\xd0\xb0\xd1\x84\xd0\xb5"},
        // windows-1254, not ISO-8859-9: curly quotes, not C1 controls.
        {"iso-8859-9", "\x93\x94\xfd\xd0", "\xe2\x80\x9c\xe2\x80\x9d\xc4\xb1\xc4\x9e"},
        {"latin5", "\x93\x94\xfd\xd0", "\xe2\x80\x9c\xe2\x80\x9d\xc4\xb1\xc4\x9e"},
        // windows-874: 0x80 is the euro sign.
        {"tis-620", "\x80\xa1\xdb", "\xe2\x82\xac\xe0\xb8\x81" + fffd},
        {"iso-8859-11", "\x80\xa1\xdb", "\xe2\x82\xac\xe0\xb8\x81" + fffd},
        {"macintosh", "\xf0\x8e", "\xef\xa3\xbf\xc3\xa9"},
        {"windows-1251", "\x98\xc0", "\xc2\x98\xd0\x90"},
        {"windows-1250", "\x81\x83\x88\x90\x98\x8a", "\xc2\x81\xc2\x83\xc2\x88\xc2\x90\xc2\x98\xc5\xa0"},
        {"windows-1258", "\x8a\x9a\xd2\xec", "\xc2\x8a\xc2\x9a\xcc\x89\xcc\x81"},
        {"iso-8859-3", "\xa5\xae\xbe\xc3\xd0\xe3\xf0", fffd + fffd + fffd + fffd + fffd + fffd + fffd},
        {"iso-8859-6", "\xa1\xa4\xc7\xff", fffd + "\xc2\xa4\xd8\xa7" + fffd},
        {"iso-8859-7", "\xae\xd2\xff\xc1", fffd + fffd + fffd + "\xce\x91"},
        {"iso-8859-8", "\xa1\xe0\xff", fffd + "\xd7\x90" + fffd},
        {"iso-8859-8-i", "\xa1\xe0", fffd + "\xd7\x90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string page = renderedCopy(dir, pageWith("<meta charset=\"" + std::string(c.label) + "\">", c.text));
        EXPECT_NE(page.find("<p>" + c.utf8 + "</p>"), std::string::npos) << page;
        EXPECT_NE(page.find("href=\"census.html\""), std::string::npos) << page;
        EXPECT_EQ(page.find("<script"), std::string::npos) << page;
    }
}

// The legacy multi-byte labels each name their encoding, whose decoder
// keeps the ASCII markup and links; a lead byte that no trail byte follows
// is one U+FFFD in every one of them, never the windows-1252 letter.
TEST(PageRender, MultiByteLabelsKeepTheirMarkup)
{
    for (const char* label :
         {"shift_jis", "sjis", "windows-31j", "ms932", "x-sjis", "euc-kr", "windows-949", "ks_c_5601-1987", "gb2312",
          "gbk", "x-gbk", "csiso58gb231280", "gb18030", "big5", "big5-hkscs", "euc-jp", "x-euc-jp", "iso-2022-jp"}) {
        SCOPED_TRACE(label);
        TempDir dir;
        const std::string page =
            renderedCopy(dir, pageWith("<meta charset=\"" + std::string(label) + "\">", "Census \xe9"));
        EXPECT_NE(page.find("<p>Census \xef\xbf\xbd</p>"), std::string::npos) << page;
        EXPECT_NE(page.find("href=\"census.html\""), std::string::npos) << page;
    }
}

// The replacement labels name an encoding that reads any page as one
// U+FFFD: no link is left to rewrite, and the page opens as it is.
// The multi-byte labels read their letters by the standard's indexes, and
// the ASCII bytes of the markup stay ASCII: a link with "~" and "\\" in a
// Shift_JIS page leads where the same link in UTF-8 leads.
TEST(PageRender, MultiByteLabelsReadTheStandardsLetters)
{
    const struct {
        const char* label;
        const char* text;  // a paragraph in the page's encoding
        const char* utf8;  // the paragraph in UTF-8
    } cases[] = {
        {"shift_jis", "\x81\x60 \x87\x40 ~\\", "\xef\xbd\x9e \xe2\x91\xa0 ~\\"},
        {"sjis", "\x82\xa0", "\xe3\x81\x82"},
        {"euc-kr", "\x81\x41 \xb0\xa1", "\xea\xb0\x82 \xea\xb0\x80"},
        {"gb2312", "\x81\x40 \xd6\xd0", "\xe4\xb8\x82 \xe4\xb8\xad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string page = renderedCopy(
            dir, "<!DOCTYPE html>\n<html><head><meta charset=\"" + std::string(c.label) +
                     "\"><title>Reports</title></head><body><p>" + c.text +
                     "</p><a href=\"http://example.org/~user/a\\b\">away</a><a href=\"census.xml\">census</a>"
                     "</body></html>\n");
        EXPECT_NE(page.find(std::string("<p>") + c.utf8 + "</p>"), std::string::npos) << page;
        EXPECT_NE(page.find("href=\"http://example.org/~user/a\\b\""), std::string::npos) << page;
        EXPECT_NE(page.find("href=\"census.html\""), std::string::npos) << page;
    }
}

TEST(PageRender, ReplacementLabelsReadThePageAsOneReplacementLetter)
{
    for (const char* label : {"iso-2022-kr", "csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext",
                              "replacement"}) {
        SCOPED_TRACE(label);
        TempDir dir;
        writePage(dir.file("census.xml"), report(kTemplate + "/xsl/census.xsl", "Census"));
        writePage(dir.file("index.html"), pageWith("<meta charset=\"" + std::string(label) + "\">", "Census"));
        std::vector<std::string> problems;
        std::string rendered;
        ASSERT_TRUE(jx_lib::renderPage(dir.file("index.html"), rendered, problems));
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(rendered, dir.file("index.html"));
        EXPECT_FALSE(fs::exists(dir.file("index.rendered.html")));
        EXPECT_FALSE(fs::exists(dir.file("census.html")));
    }
}

// Only a meta element in the first 1,024 bytes declares the encoding: one
// further on, in the body or a script's string, is markup like any other.
TEST(PageRender, OnlyTheFirstKilobyteDeclaresTheEncoding)
{
    std::string lead;
    while (lead.size() < 1100)
        lead += "Caf\xc3\xa9 au lait. ";
    const struct {
        const char* name;
        std::string page;
        std::string utf8;  // the last paragraph in the copy
    } cases[] = {
        {"in the body", "<!DOCTYPE html>\n<html><body><p>" + lead +
                            "</p><meta charset=\"koi8-r\"><p>Caf\xc3\xa9</p><a href=\"census.xml\">c</a></body></html>\n",
         "Caf\xc3\xa9"},
        {"in a script's string",
         "<!DOCTYPE html>\n<html><body><p>" + lead +
             "</p><script>var m = '<meta charset=\"koi8-r\">';</script><p>Caf\xc3\xa9</p><a href=\"census.xml\">c</a>"
             "</body></html>\n",
         "Caf\xc3\xa9"},
        {"within the first kilobyte",
         "<!DOCTYPE html>\n<html><body><p>" + lead.substr(0, 900) +
             "</p><meta charset=\"koi8-r\"><p>Caf\xc3\xa9</p><a href=\"census.xml\">c</a></body></html>\n",
         "Caf\xd1\x86\xe2\x95\x98"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string page = renderedCopy(dir, c.page);
        EXPECT_NE(page.find("<p>" + c.utf8 + "</p>"), std::string::npos) << page;
    }
}

// A page with a byte order mark of UTF-16 is read to its end: a surrogate
// without its pair is U+FFFD, and so is a last byte without its pair.
TEST(PageRender, Utf16PagesAreReadToTheirEnd)
{
    const std::string page = pageWith("", "A\x01\xd8" "B\x02\xdc" "C") + "\x7f";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "UTF-16BE" : "UTF-16LE");
        // Every unit of the page: an ASCII letter, or a surrogate's two bytes as written above (low first).
        std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
        for (std::size_t at = 0; at < page.size(); ++at) {
            const bool surrogate = at + 1 < page.size() && (page[at + 1] == '\xd8' || page[at + 1] == '\xdc');
            const char low = page[at];
            const char high = surrogate ? page[++at] : '\0';
            if (at + 1 == page.size() && !surrogate && low == '\x7f') {
                bytes += low;  // the odd byte the page ends on
                break;
            }
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        TempDir dir;
        const std::string copy = renderedCopy(dir, bytes);
        EXPECT_NE(copy.find("<p>A\xef\xbf\xbd" "B\xef\xbf\xbd" "C</p>"), std::string::npos) << copy;
        EXPECT_NE(copy.find("href=\"census.html\""), std::string::npos) << copy;
    }
}

// A page nested deeper than a tree-building parser allows is copied whole:
// the copy is made from the page's letters, never from a tree.
TEST(PageRender, APageNestedDeepIsCopiedWhole)
{
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<div>";
    TempDir dir;
    const std::string page = "<!DOCTYPE html>\n<html><body><a href=\"census.xml\">c</a>\n" + nested + "<a href=\"census.xml\">d</a></body></html>\n";
    std::string copy = "\xef\xbb\xbf" + page;
    for (std::size_t at = copy.find("census.xml"); at != std::string::npos; at = copy.find("census.xml"))
        copy.replace(at, 10, "census.html");
    EXPECT_EQ(renderedCopy(dir, page), copy);
}

// UTF-16LE bytes of an ASCII text.
std::string utf16le(const std::string& ascii)
{
    std::string bytes;
    for (const char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// The copy of a page holds its letters as they are, to its end, with only
// the links to reports changed where they stand: a NUL anywhere is read on,
// a tag the end cuts stays cut, what the browser reads as a comment or as
// text keeps its links as they are, and no letter, DOCTYPE or meta element
// is added or dropped. Each page opens with a meta element and a link that
// the copy changes; the rest of it follows.
TEST(PageRender, ACopyIsThePageWithOnlyItsLinksChanged)
{
    using namespace std::string_literals;
    const std::string head = "<meta charset=\"utf-8\"><a href=\"census.xml\">r</a>";
    const std::string headCopy = "\xef\xbb\xbf<meta charset=\"utf-8\"><a href=\"census.html\">r</a>";
    const std::string last = "<p>three</p><h1>four</h1><a href=\"census.xml\">five</a>";
    const std::string lastCopy = "<p>three</p><h1>four</h1><a href=\"census.html\">five</a>";
    const struct {
        const char* name;
        std::string rest;  // the page after head
        std::string copy;  // the copy after headCopy
    } cases[] = {
        {"a NUL after <", "<p>one <\0 two</p>"s + last, "<p>one <\0 two</p>"s + lastCopy},
        {"a NUL in a tag name", "<p\0>one</p>"s + last, "<p\0>one</p>"s + lastCopy},
        {"a NUL in a quoted value", "<p title=\"a\0b\">one</p>"s + last, "<p title=\"a\0b\">one</p>"s + lastCopy},
        {"a NUL in an unquoted value", "<p title=a\0b>one</p>"s + last, "<p title=a\0b>one</p>"s + lastCopy},
        {"a NUL after </", "</\0p>"s + last, "</\0p>"s + lastCopy},
        {"a NUL after &", "x&\0y"s + last, "x&\0y"s + lastCopy},
        {"a NUL in text and a comment", "a\0b<!-- \0 -->"s + last, "a\0b<!-- \0 -->"s + lastCopy},
        {"cut in a double-quoted value", "<img src=x onerror=alert(1) title=\"", "<img src=x onerror=alert(1) title=\""},
        {"cut in a single-quoted value", "<img src=x onerror=alert(1) title='", "<img src=x onerror=alert(1) title='"},
        {"cut in an unquoted value", "<img src=x onerror=alert(1) title=t", "<img src=x onerror=alert(1) title=t"},
        {"cut after =", "<img src=x onerror=alert(1) title=", "<img src=x onerror=alert(1) title="},
        {"cut before >", "<img src=x onerror=alert(1)", "<img src=x onerror=alert(1)"},
        {"cut after <", "<img src=x onerror=alert(1) <", "<img src=x onerror=alert(1) <"},
        {"a link cut by the end", "<img src=\"census.xml\" title=\"", "<img src=\"census.xml\" title=\""},
        {"bogus comments", "<? <img src=census.xml onerror=alert(1)> ?></ <img src=census.xml></!<img src=census.xml>"
                           "<!x <img src=census.xml>" + last,
         "<? <img src=census.xml onerror=alert(1)> ?></ <img src=census.xml></!<img src=census.xml>"
         "<!x <img src=census.xml>" + lastCopy},
        {"CDATA in HTML", "<![CDATA[ <img src=census.xml onerror=alert(1)> ]]>" + last,
         "<![CDATA[ <img src=census.xml onerror=alert(1)> ]]>" + lastCopy},
        {"comments and text", "<!-- <a href=census.xml> --><title><a href=census.xml></title>"
                              "<script>'<a href=census.xml>'</script>" + last,
         "<!-- <a href=census.xml> --><title><a href=census.xml></title><script>'<a href=census.xml>'</script>" +
             lastCopy},
        {"C0 controls, U+FFFE and U+FFFF", "<p>one\ftwo \x01\x1f\xef\xbf\xbe\xef\xbf\xbf</p>",
         "<p>one\ftwo \x01\x1f\xef\xbf\xbe\xef\xbf\xbf</p>"},
        {"a stray byte in a tag name", "<b\x81>bold</b\x81>", "<b\xef\xbf\xbd>bold</b\xef\xbf\xbd>"},
        {"links as written", "<a href='census.xml#top'>a</a><a href=census.xml?a=1&amp;b=\"2>b</a>"
                             "<img SRC=\"cen&#115;us.xml\" alt=c><a href=\"census.xml\" href=\"census.xml\">d</a>",
         "<a href=\"census.html#top\">a</a><a href=\"census.html?a=1&amp;b=&quot;2\">b</a>"
         "<img SRC=\"census.html\" alt=c><a href=\"census.html\" href=\"census.xml\">d</a>"},
        // Read as the browser's URL parser reads a link; only its letters change.
        {"a link led by a space", "<a href=\" census.xml\">a</a>", "<a href=\" census.html\">a</a>"},
        {"a link ended by a line feed", "<a href='census.xml\n'>a</a>", "<a href=\"census.html\n\">a</a>"},
        {"a tab inside a link", "<a href=\"census\t.xml#top\">a</a>", "<a href=\"census\t.html#top\">a</a>"},
        {"a link led by a C0 control", "<img src=\x01" "census.xml>", "<img src=\"\x01" "census.html\">"},
        {"blanks in the ending", "<a href=\"census.x\tm\nl\">a</a>", "<a href=\"census.ht\tm\nl\">a</a>"},
        {"blanks of every kind around", "<a href=\"\x1f \t\ncensus.xml&#13;\x0c \">a</a>",
         "<a href=\"\x1f \t\ncensus.html&#13;\x0c \">a</a>"},
        {"a space inside a link", "<a href=\"census.xml ?a\">a</a><a href=\"census .xml\">b</a>",
         "<a href=\"census.xml ?a\">a</a><a href=\"census .xml\">b</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        EXPECT_EQ(renderedCopy(dir, head + c.rest), headCopy + c.copy);
        EXPECT_TRUE(fs::exists(dir.file("census.html")));
    }

    // The page's own byte order mark declares it; one more is a letter of it.
    TempDir twice;
    EXPECT_EQ(renderedCopy(twice, "\xef\xbb\xbf\xef\xbb\xbf<a href=census.xml>r</a>"),
              "\xef\xbb\xbf\xef\xbb\xbf<a href=\"census.html\">r</a>");
    // A page of UTF-16: "<" then U+0000 is read on.
    TempDir wide;
    EXPECT_EQ(renderedCopy(wide, "\xff\xfe" + utf16le("<p>one <"s + '\0' + " two</p>" + last)),
              "\xef\xbb\xbf<p>one <"s + '\0' + " two</p>" + lastCopy);
    // A page whose one link has blanks around it is copied, and the report
    // that link leads to is rendered.
    TempDir blanks;
    EXPECT_EQ(renderedCopy(blanks, "<a href=\" census.xml\n\">r</a>"), "\xef\xbb\xbf<a href=\" census.html\n\">r</a>");
    EXPECT_TRUE(fs::exists(blanks.file("census.html")));
    // Links only inside comments and text are none: nothing to copy.
    TempDir none;
    EXPECT_EQ(renderedCopy(none, "<!-- <a href=\"census.xml\"> --><title><a href=\"census.xml\"></title>"), "");
    EXPECT_FALSE(fs::exists(none.file("index.rendered.html")));
    EXPECT_FALSE(fs::exists(none.file("census.html")));
}

// The text with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The pages written in the folder: every ".html" file below it, by its
// path there, but those named.
std::set<std::string> pagesWritten(const TempDir& dir, const std::set<std::string>& but)
{
    std::set<std::string> pages;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        const std::string name = entry.path().lexically_relative(dir.path()).string();
        if (entry.path().extension() == ".html" && !but.contains(name))
            pages.insert(name);
    }
    return pages;
}

// A page's relative links lead from its base, as the browser resolves them
// (a "\\" in it read as "/"): the report a link leads to is rendered where
// the browser looks for its page, and the copy's link changes only its
// ending. Under a base with a scheme or an absolute path, a file: URL too,
// the relative links are left as written, as absolute links are, and so
// they are under a base that holds a NUL. The pages stand in pages/, beside
// r.xml and sub/r.xml, below r.xml ("@" in a page stands for the folder
// above).
TEST(PageRender, LinksLeadFromThePagesBase)
{
    const struct {
        const char* name;
        std::string page;
        std::set<std::string> rendered;  // the reports' pages written
        std::string copy;                // the page's copy; "" for none
    } cases[] = {
        {"no base", "<a href=\"r.xml\">r</a>", {"pages/r.html"}, "<a href=\"r.html\">r</a>"},
        {"a relative base", "<head><base href=\"sub/\"></head><a href=\"r.xml\">r</a>", {"pages/sub/r.html"},
         "<head><base href=\"sub/\"></head><a href=\"r.html\">r</a>"},
        {"a relative base, after the link", "<a href=\"r.xml\">r</a><base href=\"sub/\">", {"pages/sub/r.html"},
         "<a href=\"r.html\">r</a><base href=\"sub/\">"},
        {"../ under a relative base", "<base href=\"sub/\"><a href=\"../r.xml\">r</a>", {"pages/r.html"},
         "<base href=\"sub/\"><a href=\"../r.html\">r</a>"},
        {"an http base", "<base href=\"http://example.com/\"><a href=\"r.xml\">r</a>", {}, ""},
        {"an absolute path", "<base href=\"/\"><a href=\"r.xml\">r</a>", {}, ""},
        {"a file: URL", "<base href=\"file://@/pages/sub/\"><a href=\"r.xml\">r</a>", {}, ""},
        {"a NUL in the path", "<base href=\"sub%00/\"><a href=\"r.xml\">r</a>", {}, ""},
        {"a \\ for a /", "<base href=\"sub\\\"><a href=\"r.xml\">r</a>", {"pages/sub/r.html"},
         "<base href=\"sub\\\"><a href=\"r.html\">r</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const char* at : {"r.xml", "pages/r.xml", "pages/sub/r.xml"})
            writePage(dir.file(at), report(kTemplate + "/xsl/census.xsl", "Census"));
        writePage(dir.file("pages/index.html"), replaced(c.page, "@", dir.path().string()));
        std::vector<std::string> problems;
        std::string rendered;
        ASSERT_TRUE(jx_lib::renderPage(dir.file("pages/index.html"), rendered, problems));
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        EXPECT_EQ(pagesWritten(dir, {"pages/index.html", "pages/index.rendered.html"}), c.rendered);
        EXPECT_EQ(rendered == dir.file("pages/index.html") ? "" : readFile(rendered).substr(3), c.copy);
    }
}

// A report page's links lead from the base its stylesheet writes, as its
// written page reads it back: the first base element's href, of any case
// and of no prefix, in an HTML page or in XML the browser reads as HTML.
TEST(PageRender, AReportPagesLinksLeadFromItsBase)
{
    const struct {
        const char* method;  // the report stylesheet's output method
        const char* head;    // what its page's head holds
        const char* link;    // the href of its one link
        const char* rendered;  // the linked report's page written; "" for none
    } cases[] = {
        {"html", "", "r.html", "r.html"},
        {"html", "<base href=\"sub/\"/>", "r.html", "sub/r.html"},
        {"xml", "<base href=\"sub/\"/>", "r.html", "sub/r.html"},
        {"html", "<BASE HREF=\"sub/\"/>", "r.html", "sub/r.html"},
        {"html", "<base href=\" sub/\"/><base href=\"other/\"/>", "r.html", "sub/r.html"},
        {"html", "<base href=\"sub/\"/>", "../r.html", "r.html"},
        {"xml", "<h:base xmlns:h=\"http://www.w3.org/1999/xhtml\" href=\"sub/\"/>", "r.html", "r.html"},
        {"html", "<base href=\"http://example.com/\"/>", "r.html", ""},
        // The HTML writer escapes a "\\", a letter of the name then; in XML it reads as "/".
        {"html", "<base href=\"sub\\\"/>", "r.html", "r.html"},
        {"xml", "<base href=\"sub\\\"/>", "r.html", "sub/r.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.head + " " + c.link);
        TempDir dir;
        writePage(dir.file("linking.xsl"),
                  std::string("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                              "<xsl:output method=\"") +
                      c.method + "\"/><xsl:template match=\"/\"><html><head>" + c.head + "</head><body><a href=\"" +
                      c.link + "\">r</a></body></html></xsl:template></xsl:stylesheet>\n");
        writePage(dir.file("linking.xml"), stylesheetInstruction("linking.xsl") + "<ANALYSIS/>\n");
        for (const char* at : {"r.xml", "sub/r.xml", "other/r.xml"})
            writePage(dir.file(at), report(kTemplate + "/xsl/census.xsl", "Census"));
        std::vector<std::string> problems;
        std::string rendered;
        ASSERT_TRUE(jx_lib::renderPage(dir.file("linking.xml"), rendered, problems));
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        EXPECT_EQ(pagesWritten(dir, {"linking.html"}),
                  *c.rendered ? std::set<std::string>{c.rendered} : std::set<std::string>{});
    }
}

// Chromium builds the same document from a page and from its copy, but for
// the links the copy changes, which are every link to the report that the
// browser finds: the copy's document holds no attribute naming census.xml
// (the pages write every mention that is no link without quotes, as the
// serialized document never writes an attribute).
TEST(PageRender, TheBrowserBuildsTheCopyAsThePage)
{
    using namespace std::string_literals;
    const std::string link = "<a href=\"census.xml\">r</a>";
    const struct {
        const char* name;
        std::string page;
    } cases[] = {
        {"what reads on",
         "\xef\xbb\xbf\xef\xbb\xbf<html><head><meta charset=\"utf-8\"><title>t <a href=census.xml></title>"
         "<script>'<a href=census.xml>'</script><script><!--<script></script><a href=census.xml>--></script>"
         "<style><a href=census.xml></style><noscript><a href=census.xml></noscript></head><body>" +
             link + "<p>one <\0 two</p><p\0>a</p><p title=\"a\0b\">b</p><p title=a\0b>c</p></\0p>x&\0y" + link +
             "<? <img src=census.xml onerror=x> ?></ <img src=census.xml></!<img src=census.xml>"
             "<!x <img src=census.xml><![CDATA[ <img src=census.xml> ]]><!-- <a href=census.xml> -->"
             "<p>one\ftwo \x01\x1f\xef\xbf\xbe\xef\xbf\xbf</p><b\x81>bold</b\x81>"
             "<textarea><a href=census.xml></textarea><xmp><a href=census.xml></xmp><iframe><a href=census.xml></iframe>"
             "<noembed><a href=census.xml></noembed><noframes><a href=census.xml></noframes>"
             "<a href='census.xml#top'>a</a><a href=census.xml?a=1&amp;b=2>b</a><img SRC=\"cen&#115;us.xml\">"
             "<a href=\"census.xml\" href=\"census.xml\">d</a>"
             "<svg><style><img src=\"census.xml\"></style></svg><svg><![CDATA[ > <img src=census.xml> ]]></svg>"
             "<svg><foreignObject><style><img src=census.xml></style></foreignObject></svg>"
             "<math><mi><style><img src=census.xml></style></mi></math>"
             "<div><svg><g></div><style><img src=census.xml></style>"s +
             link + "<plaintext></plaintext><a href=census.xml>"},
        {"cut by the end", link + "<img src=census.xml onerror=x title=\""},
        {"UTF-16", "\xff\xfe" + utf16le("<p>one <"s + '\0' + " two</p>" + link)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_NE(renderedCopy(dir, c.page), "");
        const std::string page = vek_test::dumpDom(dir.file("index.html"));
        const std::string copy = vek_test::dumpDom(dir.file("index.rendered.html"));
        ASSERT_NE(page.find("<body>"), std::string::npos) << "Chromium did not run";
        EXPECT_EQ(replaced(copy, "census.html", "census.xml"), page);
        EXPECT_EQ(copy.find("=\"census.xml"), std::string::npos) << copy;
    }

    // The report index, whose frame leads to the project index.
    TempDir home;
    const std::string folder = home.file("vek/report");
    fs::create_directories(folder);
    fs::copy(kTemplate, folder, fs::copy_options::recursive);
    writePage(home.file("vek/projects/projects.xml"),
              stylesheetInstruction(folder + "/xsl/projects.xsl") + "<PROJECTS>\n  <PROJECT>lion</PROJECT>\n</PROJECTS>\n");
    std::vector<std::string> problems;
    std::string rendered;
    ASSERT_TRUE(jx_lib::renderPage(folder + "/index.html", rendered, problems));
    const std::string index = vek_test::dumpDom(folder + "/index.html");
    const std::string copy = vek_test::dumpDom(rendered);
    ASSERT_NE(index.find("projects.xml"), std::string::npos) << index;
    EXPECT_EQ(replaced(copy, "projects.html", "projects.xml"), index);
    EXPECT_EQ(copy.find("projects.xml"), std::string::npos) << copy;
}

// A page that cannot be written is said with the system's reason, and an
// earlier page of the name stays as it was. A name past the file system's
// limit holds for root too: the report's name fits, its page's does not.
TEST(PageRender, AWriteThatFailsSaysTheSystemsReason)
{
    const std::string longName(251, 'r');
    const std::string census = report(kTemplate + "/xsl/census.xsl", "Census");
    const std::string index = "<!DOCTYPE html>\n<html><body><a href=\"census.xml\">census</a></body></html>\n";
    const struct {
        const char* name;
        std::string page;     // the page rendered, beside census.xml
        std::string text;     // its text
        std::string written;  // the page that cannot be written
        rlim_t limit;         // the file size limit while rendering; RLIM_INFINITY for none
        const char* reason;
    } cases[] = {
        {"a report whose page name is too long", longName + ".xml", census, longName + ".html", RLIM_INFINITY,
         "File name too long"},
        {"an index whose copy's name is too long", longName.substr(0, 250) + ".html", index,
         longName.substr(0, 250) + ".rendered.html", RLIM_INFINITY, "File name too long"},
        {"a page past the file size limit", "census.xml", census, "census.html", 100, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writePage(dir.file("census.xml"), census);
        writePage(dir.file(c.page), c.text);
        writePage(dir.file("census.html"), "earlier page");
        std::vector<std::string> problems;
        std::string rendered;
        {
            std::optional<vek_test::FileSizeLimit> limit;
            if (c.limit != RLIM_INFINITY)
                limit.emplace(c.limit);
            EXPECT_FALSE(jx_lib::renderPage(dir.file(c.page), rendered, problems));
        }
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.back(), "cannot write \"" + dir.file(c.written) + "\": " + c.reason);
        EXPECT_EQ(readFile(dir.file("census.html")), "earlier page");
    }
}

// A folder whose name reads as another when percent-decoded: its pages are
// read and written at their literal names, and the folder the decoded name
// leads to (there too, so a reader that decodes finds it) stays empty.
TEST(PageRender, PagesAreReadAndWrittenAtTheirLiteralNames)
{
    const struct {
        const char* folder;     // the pages' folder, as named
        const char* reference;  // its name as a URI reference
        const char* decoded;    // where the name leads when percent-decoded
    } cases[] = {
        {"c%25d", "c%2525d", "c%d"},
        {"a%20b", "a%2520b", "a b"},
        {"x%2F..%2Fy", "x%252F..%252Fy", "y"},  // through the folder x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TempDir dir;
        fs::create_directories(dir.file("x"));
        fs::create_directories(dir.file(c.decoded));
        const std::string folder = dir.file(c.folder);
        fs::create_directories(folder + "/xsl");
        for (const char* sheet : {"census.xsl", "frame.xsl"})
            fs::copy_file(kTemplate + "/xsl/" + sheet, folder + "/xsl/" + sheet);
        writePage(folder + "/census.xml", report(dir.file(c.reference) + "/xsl/census.xsl", "Census"));
        writePage(folder + "/index.html",
                  "<!DOCTYPE html>\n<html><body><a href=\"census.xml\">census</a></body></html>\n");

        std::vector<std::string> problems;
        std::string rendered;
        ASSERT_TRUE(jx_lib::renderPage(folder + "/index.html", rendered, problems));
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        EXPECT_EQ(rendered, folder + "/index.rendered.html");
        EXPECT_NE(readFile(rendered).find("href=\"census.html\""), std::string::npos) << readFile(rendered);
        EXPECT_NE(readFile(folder + "/census.html").find("<h1>Census</h1>"), std::string::npos);
        EXPECT_TRUE(fs::is_empty(dir.file(c.decoded))) << "a page was written where the decoded name leads";
    }
}

// A page that links no XML page opens as it is, and nothing is written
// beside it: the shipped help pages sit in a folder the user cannot write.
TEST(PageRender, PlainHtmlPageOpensAsItIs)
{
    TempDir dir;
    writePage(dir.file("index.html"), "<!DOCTYPE html>\n<html><body><a href=\"syntax.html\">syntax</a></body></html>\n");
    writePage(dir.file("syntax.html"), "<!DOCTYPE html>\n<html><body><p>set</p></body></html>\n");
    std::vector<std::string> problems;
    std::string rendered;
    ASSERT_TRUE(jx_lib::renderPage(dir.file("index.html"), rendered, problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(rendered, dir.file("index.html"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"index.html", "syntax.html"}));
}

// The names in the folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An empty or blank page is a page with nothing to render: it opens as it
// is, nothing said and nothing written.
TEST(PageRender, EmptyOrBlankPageOpensAsItIs)
{
    for (const char* text : {"", " \r\n\t\n"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        TempDir dir;
        writePage(dir.file("census.xml"), report(kTemplate + "/xsl/census.xsl", "Census"));
        writePage(dir.file("empty.html"), text);
        std::vector<std::string> problems;
        std::string rendered;
        EXPECT_TRUE(jx_lib::renderPage(dir.file("empty.html"), rendered, problems));
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        EXPECT_EQ(rendered, dir.file("empty.html"));
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"census.xml", "empty.html"}));
    }
}

// The bytes this process has read so far, as the system counts them.
std::size_t bytesRead()
{
    const std::string io = readFile("/proc/self/io");
    const std::size_t at = io.find("rchar: ");
    return at == std::string::npos ? 0 : std::stoull(io.substr(at + 7));
}

// A file that is neither a report nor a page, however large, is known by
// its first bytes and opens as it is: the rest is never read, nothing is
// said and nothing written. The files here are sparse: a head, then a
// hole that reads as zeros.
TEST(PageRender, AFileNeitherReportNorPageOpensUnread)
{
    ASSERT_GT(bytesRead(), 0U) << "the system counts no bytes read";
    constexpr std::uintmax_t kSize = 1 << 20;
    const struct {
        const char* name;
        const char* head;
    } cases[] = {
        {"notes.txt", "plain text, <not> a page\n"},
        {"notes", "%PDF-1.4\n"},
        {"data.bin", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writePage(dir.file("census.xml"), report(kTemplate + "/xsl/census.xsl", "Census"));
        writePage(dir.file(c.name), c.head);
        fs::resize_file(dir.file(c.name), kSize);
        std::vector<std::string> problems;
        std::string rendered;
        const std::size_t before = bytesRead();
        EXPECT_TRUE(jx_lib::renderPage(dir.file(c.name), rendered, problems));
        EXPECT_LT(bytesRead() - before, kSize / 16) << "read far past its head";
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        EXPECT_EQ(rendered, dir.file(c.name));
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"census.xml", c.name}));
    }
}

// A page is known by its name or, under any other name, by the markup it
// starts with, as a browser sniffs it; its links are rendered.
TEST(PageRender, APageIsKnownByItsNameOrItsHead)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"index.HTM", "plain text linking <a href=\"census.xml\">census</a>"},
        {"index", "\n <!doctype html><a href=\"census.xml\">census</a>"},
        {"index.txt", "<P>reports: <a href=\"census.xml\">census</a>"},
        {"index.page", "\xef\xbb\xbf<html><a href=\"census.xml\">census</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writePage(dir.file("census.xml"), report(kTemplate + "/xsl/census.xsl", "Census"));
        writePage(dir.file(c.name), c.text);
        std::vector<std::string> problems;
        std::string rendered;
        ASSERT_TRUE(jx_lib::renderPage(dir.file(c.name), rendered, problems));
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        EXPECT_EQ(rendered, jx_lib::renderedPath(dir.file(c.name)));
        EXPECT_NE(readFile(rendered).find("href=\"census.html\""), std::string::npos) << readFile(rendered);
        EXPECT_NE(readFile(dir.file("census.html")).find("<h1>Census</h1>"), std::string::npos);
    }
}

TEST(PageRender, UrlsAndRenderedNames)
{
    EXPECT_EQ(jx_lib::urlPath("file:/home/a%20b/index.html#top"), "/home/a b/index.html");
    EXPECT_EQ(jx_lib::urlPath("file:///tmp/r%26d/x.xml?x=1"), "/tmp/r&d/x.xml");
    EXPECT_EQ(jx_lib::urlPath("file://localhost/tmp/x.xml"), "/tmp/x.xml");
    EXPECT_EQ(jx_lib::urlPath("file://server/tmp/x.xml"), "");
    EXPECT_EQ(jx_lib::urlPath("https://example.org/"), "");
    EXPECT_EQ(jx_lib::urlPath("file:///tmp/r.xml%00.xml"), "") << "a name holding a NUL names no file";
    EXPECT_EQ(jx_lib::renderedPath("/a/reports.xml"), "/a/reports.html");
    EXPECT_EQ(jx_lib::renderedPath("/a/index.html"), "/a/index.rendered.html");
    EXPECT_EQ(jx_lib::renderedPath("/a.b/index"), "/a.b/index.rendered.html");
}

// The work folder as the reports command leaves it: the page folder, the
// project index, one project's index and its report.
TEST(PageRender, IndexPageRendersDownToTheReports)
{
    TempDir home;
    const std::string page = home.file("vek/report");
    fs::create_directories(page);
    fs::copy(kTemplate, page, fs::copy_options::recursive);
    const std::string projects = home.file("vek/projects");
    writePage(projects + "/projects.xml", stylesheetInstruction(page + "/xsl/projects.xsl") +
                                              "<PROJECTS>\n  <PROJECT>r&amp;d</PROJECT>\n  <PROJECT>lion</PROJECT>\n"
                                              "</PROJECTS>\n");
    writePage(projects + "/r&d/reports.xml", stylesheetInstruction(page + "/xsl/reports.xsl") +
                                                 "<REPORTS>\n  <REPORT>census all.xml</REPORT>\n  <REPORT>parents.xml</REPORT>\n"
                                                 "</REPORTS>\n");
    writePage(projects + "/r&d/reports/census all.xml", report(page + "/xsl/census.xsl", "Census"));
    // A report kept without a stylesheet is still linked from the index.
    const std::string bare = report("", "Possible parents");
    writePage(projects + "/r&d/reports/parents.xml", bare.substr(bare.find("<ANALYSIS>")));
    fs::create_directories(projects + "/lion");

    std::vector<std::string> problems;
    std::string rendered;
    ASSERT_TRUE(jx_lib::renderPage(page + "/index.html", rendered, problems));
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    EXPECT_EQ(rendered, page + "/index.rendered.html");
    const std::string index = readFile(rendered);
    EXPECT_NE(index.find("src=\"../projects/projects.html\""), std::string::npos) << index;
    EXPECT_NE(index.find("vek.js"), std::string::npos) << index;
    EXPECT_NE(readFile(projects + "/projects.html").find("href=\"r&amp;d/reports.html\""), std::string::npos);
    EXPECT_NE(readFile(projects + "/r&d/reports.html").find("census%20all.html"), std::string::npos);
    EXPECT_NE(readFile(projects + "/r&d/reports/census all.html").find("<h1>Census</h1>"), std::string::npos);
    EXPECT_NE(readFile(projects + "/r&d/reports/parents.html").find("<h1>Possible parents</h1>"), std::string::npos);
    EXPECT_FALSE(fs::exists(projects + "/lion/reports.html")) << "a project without an index links nowhere";
}

} // namespace
