// A copy of an HTML page read by the browser: Chromium builds from the copy
// the document it builds from the page, but for the links to reports, which
// now lead to their rendered pages, and no link it builds is left leading to
// a report. The pages are the places where the tree builder decides what
// the tokenizer reads next, first as a table of cases, then as seeded tag
// soup.
#include "platform/render/page_render.h"

#include "platform/base_pages_support.h"
#include "platform/report_pages_support.h"
#include "platform/tag_soup_support.h"
#include "support/browser_trees.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::kTemplate;
using vek_test::report;
using vek_test::TempDir;
using vek_test::writePage;

// A folder of pages beside the reports r1.xml to r3.xml.
class PageFolder {
public:
    PageFolder()
    {
        for (int i = 1; i <= vek_test::kTagSoupReports; ++i)
            writePage(dir_.file("r" + std::to_string(i) + ".xml"), report(kTemplate + "/xsl/census.xsl", "Census"));
    }

    // Writes the page under the name and renders it; the file the browser
    // opens for it, the page itself where it has no link to change ("" and
    // a failed expectation where it cannot be rendered).
    std::string copyOf(const std::string& name, const std::string& page)
    {
        writePage(dir_.file(name), page);
        std::vector<std::string> problems;
        std::string rendered;
        EXPECT_TRUE(jx_lib::renderPage(dir_.file(name), rendered, problems)) << page;
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        return rendered;
    }

    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    TempDir dir_;
};

// A copy's tree read back as its page's: in every attribute's value a link
// to a rendered report reads as the link to the report, and a link left
// leading to a report is marked, so it differs from the page's. Texts and
// comments stay as they are, and so does a page's tree (not copy).
std::string readBack(const std::string& tree, bool copy = true)
{
    static const std::regex left(R"(\br([0-9])\.xml)");
    static const std::regex rendered(R"(\br([0-9])\.html)");
    std::istringstream lines(tree);
    std::string line;
    std::string back;
    while (std::getline(lines, line)) {
        const std::size_t first = line.find_first_not_of(' ');
        const bool attribute = first != std::string::npos && line[first] != '"' && line[first] != '<' &&
                               line.compare(first, std::string::npos, "content") != 0;
        if (copy && attribute)
            line = std::regex_replace(std::regex_replace(line, left, "r$1.xml(left)"), rendered, "r$1.xml");
        back += line + "\n";
    }
    return back;
}

// The page with its controls written as \xNN.
std::string shown(const std::string& page)
{
    std::string text;
    for (const char c : page) {
        if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            text += std::string("\\x") + kHex[(c >> 4) & 15] + kHex[c & 15];
        } else {
            text += c;
        }
    }
    return text;
}

// The pages whose copy Chromium does not build as the page, each as a
// message with both trees; every page rendered and loaded in batches.
std::vector<std::string> pagesBuiltOtherwise(const std::vector<std::string>& pages)
{
    constexpr std::size_t kBatch = 250;
    PageFolder folder;
    std::vector<std::string> differ;
    for (std::size_t from = 0; from < pages.size(); from += kBatch) {
        std::vector<std::string> files;
        for (std::size_t i = from; i < std::min(pages.size(), from + kBatch); ++i) {
            const std::string name = "p" + std::to_string(i) + ".html";
            files.push_back(folder.file(name));
            files.push_back(folder.copyOf(name, pages[i]));
        }
        const std::vector<std::string> trees = vek_test::browserTrees(files);
        if (trees.size() != files.size()) {
            ADD_FAILURE() << "Chromium did not run";
            return differ;
        }
        for (std::size_t i = 0; i < trees.size(); i += 2) {
            if (trees[i].find("<html>") == std::string::npos)
                ADD_FAILURE() << "Chromium built no document of " << files[i];
            if (readBack(trees[i + 1]) != readBack(trees[i], false))
                differ.push_back("page " + std::to_string(from + i / 2) + ": " + shown(pages[from + i / 2]) +
                                 "\n--- the page's tree\n" + trees[i] + "\n--- the copy's tree, read back\n" +
                                 readBack(trees[i + 1]));
        }
    }
    return differ;
}

// Where the tree builder decides what the tokenizer reads, the copy follows
// it: a start tag the frameset ignores opens no text, an end tag that closes
// nothing leaves svg and math open, an annotation-xml's encoding is read
// decoded, and a carriage return a reference wrote stays one.
TEST(PageRender, TheCopyFollowsTheTreeBuildersDecisions)
{
    const std::vector<std::string> pages = {
        "<frameset><frame src=\"r1.xml\"><noscript><frame src=\"r3.xml\"></noscript></frameset>",
        "<frameset><frame src=\"r1.xml\"><title><frame src=\"r3.xml\"></title></frameset>",
        "<frameset><frame src=\"r1.xml\"><script><frame src=\"r3.xml\"></script></frameset>",
        "<frameset><frame src=\"r1.xml\"><style><frame src=\"r3.xml\"></style></frameset>",
        "<frameset><frame src=\"r1.xml\"><textarea><frame src=\"r3.xml\"></textarea></frameset>",
        "<frameset><frame src=\"r1.xml\"><iframe><frame src=\"r3.xml\"></iframe></frameset>",
        "<frameset><frame src=\"r1.xml\"><plaintext><frame src=\"r3.xml\"></frameset>",
        "<frameset><frame src=\"r1.xml\"><svg><![CDATA[ > <frame src=\"r3.xml\"> ]]></frameset>",
        "<frameset><frame src=\"r1.xml\"></frameset><noscript><frame src=\"r2.xml\"></noscript>",
        "<frameset><frame src=\"r1.xml\"><noframes><frame src=\"r3.xml\"></noframes></frameset>",
        "<div><frameset><frame src=\"r1.xml\"><title><frame src=\"r3.xml\"></title></frameset>",
        "c<frameset><frame src=\"r1.xml\"><title><a href=\"r3.xml\">L</a></title></frameset>",
        " &#32;\n<frameset><title><frame src=\"r3.xml\"></title>",
        "<body><frameset><title><frame src=\"r3.xml\"></title>",
        "<img><frameset><title><frame src=\"r3.xml\"></title>",
        "<input type=hid&#100;en><frameset><title><frame src=\"r3.xml\"></title>",
        "<svg><foreignObject><frameset><title><frame src=\"r3.xml\"></title>",
        "<a href=\"r1.xml\">c</a><svg></div><![CDATA[ x > <img src=\"r3.xml\"> ]]></svg>",
        "<svg></span><style><a href=\"r3.xml\">L</a></style></svg>",
        "<math></b></span><mtext></mtext><style><a href=\"r3.xml\">L</a></style></math>",
        "<svg><foreignObject><tr></foreignObject><style><a href=\"r3.xml\">L</a></style></svg>",
        "<p><b><svg></b><style><a href=\"r3.xml\">L</a></style>",
        "<p><b></p>c<svg></b><style><a href=\"r3.xml\">L</a></style>",
        "<div><svg></div><style><a href=\"r3.xml\">L</a></style>",
        "<b><div><svg></b><style><a href=\"r3.xml\">L</a></style>",
        "<table><tr><td><svg><foreignObject><td><style><a href=\"r3.xml\">L</a></style>",
        "<select><svg></select><style><a href=\"r3.xml\">L</a></style>",
        "<template><svg></template><style><a href=\"r3.xml\">L</a></style>",
        "<ul><li><svg><li><style><a href=\"r3.xml\">L</a></style>",
        "<table><tr><td><svg><g></td><style><a href=\"r3.xml\">L</a></style>",
        "<math><annotation-xml encoding=\"text&sol;html\"><style><a href=\"r3.xml\">L</a></style>"
        "</annotation-xml></math>",
        "<math><annotation-xml encoding=TEXT/HTML><style><a href=\"r3.xml\">L</a></style>",
        "<math><annotation-xml encoding=\"text/html \"><style><a href=\"r3.xml\">L</a></style>",
        "<a href=\"r1.xml?&#x0D;\">c</a><img src=\"r2.xml?a&#13;&#10;b\">",
    };
    const std::vector<std::string> differ = pagesBuiltOtherwise(pages);
    for (const std::string& page : differ)
        ADD_FAILURE() << page;
}

// Five b elements, the first of the attributes first and the four after it
// of rest, three of them closed, then an svg in a div and a b end tag,
// which closes the svg where the first b is still in the list of active
// formatting elements, and leaves it open where, alike the four, the first
// left the list; a style holding a link to r1.xml follows.
std::string formattingElements(const std::string& first, const std::string& rest)
{
    std::string markup = "<b " + first + ">";
    for (int i = 0; i < 4; ++i)
        markup += "<b " + rest + ">";
    return markup + "</b></b></b><div><svg></b><style><a href=\"r1.xml\">L</a></style>";
}

// However deep a page nests, a tag, and a CDATA section, is read by the
// namespace of the element it stands in, and formatting elements are alike
// by their attributes' names and decoded values. Each page links r2.xml
// first, so a copy is written; the copy changes that link and, where the
// browser builds one of it, the link to r1.xml, which otherwise stays as
// the text of a style or a CDATA section. Chromium builds the copy at each
// case's first depth as its page (it reads deeper pages alike, and lays out
// thousands of nested elements slowly).
TEST(PageRender, DeepNestingsAndFormattingElementsAreReadAsTheBrowserReadsThem)
{
    const std::vector<int> around = {1021, 1022, 1023, 1024, 5000};
    const std::vector<int> shallow = {0, 1000};
    const struct {
        const char* name;
        std::vector<int> depths;  // of the divs the markup stands in
        std::string markup;
        bool linked;              // the browser builds a link to r1.xml
    } cases[] = {
        {"an svg style holds an svg link", around, "<svg><style><a href=\"r1.xml\">L</a></style></svg>", true},
        {"foreignObject's style holds text", around,
         "<svg><g><foreignObject><style><a href=\"r1.xml\">L</a></style>", false},
        {"CDATA in svg", around, "<svg><![CDATA[ x > <a href=\"r1.xml\">L</a> ]]></svg>", false},
        {"b elements of other attribute names", shallow, formattingElements("x=2", "y=2"), false},
        {"b elements of a value written with a reference", shallow, formattingElements("x=\"&amp;\"", "x=\"&\""),
         true},
        {"b elements with a later attribute of the same name", shallow, formattingElements("x=1 x=2", "x=1"), true},
    };
    PageFolder folder;
    std::vector<std::string> pages;
    for (const auto& c : cases) {
        for (const int depth : c.depths) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(depth) + " divs");
            std::string divs;
            for (int i = 0; i < depth; ++i)
                divs += "<div>";
            const std::string page = "<a href=\"r2.xml\">r</a>" + divs + c.markup;
            std::string copy = "\xef\xbb\xbf<a href=\"r2.html\">r</a>" + divs + c.markup;
            if (c.linked)
                copy.replace(copy.find("r1.xml"), 6, "r1.html");
            const std::string name = "d" + std::to_string(depth) + "-" + std::to_string(pages.size()) + ".html";
            EXPECT_EQ(vek_test::readFile(folder.copyOf(name, page)), copy);
            if (depth == c.depths.front())
                pages.push_back(page);
        }
    }
    const std::vector<std::string> differ = pagesBuiltOtherwise(pages);
    for (const std::string& page : differ)
        ADD_FAILURE() << page;
}

// A page's links lead where the browser resolves them against its base,
// wherever its base elements stand (base_pages_support.h). Each page, with
// links to r.xml and ../r.xml after it, stands in a folder of its own,
// beside r.xml and every folder its bases name, each holding r.xml, below
// a folder holding r.xml too, so every link of it leads to a report. In
// the copy each leads, as Chromium resolves it, to the rendered page of
// the report the page's link leads to.
TEST(PageRender, LinksLeadWhereTheBrowserResolvesThemAgainstTheBase)
{
    const std::regex named(R"(href="\s*([a-z]+)[/\\])");
    std::vector<TempDir> folders(vek_test::basePages().size());
    std::vector<std::string> files;  // each page and what the browser opens for it
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string& markup = vek_test::basePages()[i].page;
        const std::string census = report(kTemplate + "/xsl/census.xsl", "Census");
        writePage(folders[i].file("r.xml"), census);
        writePage(folders[i].file("pages/r.xml"), census);
        for (std::sregex_iterator at(markup.begin(), markup.end(), named), end; at != end; ++at)
            writePage(folders[i].file("pages/" + (*at)[1].str() + "/r.xml"), census);
        const std::string page = folders[i].file("pages/index.html");
        writePage(page, markup + "<a href=\"r.xml\">r</a><a href=\"../r.xml\">u</a>");
        std::vector<std::string> problems;
        std::string rendered;
        EXPECT_TRUE(jx_lib::renderPage(page, rendered, problems));
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        files.push_back(page);
        files.push_back(rendered);
    }
    const std::vector<std::vector<std::string>> links = vek_test::browserLinks(files);
    ASSERT_EQ(links.size(), files.size()) << "Chromium did not run";
    for (std::size_t i = 0; i < links.size(); i += 2) {
        SCOPED_TRACE(vek_test::basePages()[i / 2].name);
        const std::vector<std::string>& page = links[i];
        const std::vector<std::string>& copy = links[i + 1];
        ASSERT_EQ(copy.size(), page.size());
        EXPECT_EQ(page.size() >= 2, vek_test::basePages()[i / 2].page.find("<frameset>") == std::string::npos)
            << "the browser built the links after a page but for a frameset";
        for (std::size_t l = 0; l < page.size(); ++l) {
            EXPECT_EQ(copy[l], page[l].substr(0, page[l].size() - 4) + ".html") << page[l];
            EXPECT_TRUE(fs::exists(vek_test::percentDecoded(copy[l].substr(7)))) << "no page at " << copy[l];
        }
    }
}

// Seeded tag soup (tag_soup_support.h), every copy built as its page.
// VEK_TAG_SOUP_PAGES sets how many pages for a larger run by hand; the
// default keeps the test to a few tens of seconds.
TEST(PageRender, TagSoupCopiesAreBuiltAsTheirPages)
{
    std::size_t count = 300;
    if (const char* pages = std::getenv("VEK_TAG_SOUP_PAGES"))
        count = std::strtoul(pages, nullptr, 10);
    std::vector<std::string> pages;
    for (std::size_t seed = 1; seed <= count; ++seed)
        pages.push_back(vek_test::tagSoupPage(static_cast<std::uint32_t>(seed)));
    const std::vector<std::string> differ = pagesBuiltOtherwise(pages);
    for (std::size_t i = 0; i < differ.size() && i < 20; ++i)
        ADD_FAILURE() << differ[i];
    EXPECT_EQ(differ.size(), 0u) << "of " << pages.size() << " pages";
}

} // namespace
