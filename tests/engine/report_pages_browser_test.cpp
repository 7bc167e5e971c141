// The report pages as a user's browser shows them. The reports command hands
// the rendered page folder to the desktop's opener (a recording stand-in
// here); headless Chromium, with no flag that widens file access or turns on
// XSLT, then loads that page and every project and report page it leads to,
// and each report page must show its report's title and first result row.
#include "engine/engine_support.h"

#include "support/child_process.h"
#include "support/headless_browser.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::readFile;
using vek_test::TempDir;

using vek_test::dumpDom;
using vek_test::kChromium;

// The pages the document links to by href or src that end in ".html",
// resolved against the page's folder.
std::set<std::string> linkedPages(const std::string& dom, const fs::path& page)
{
    static const std::regex link(R"re((?:href|src)="([^"#?:]+\.html)")re");
    std::set<std::string> pages;
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), link); it != std::sregex_iterator(); ++it)
        pages.insert((page.parent_path() / (*it)[1].str()).lexically_normal().string());
    return pages;
}

// The text of the first element named tag in xml ("" when there is none).
std::string elementText(const std::string& xml, const std::string& tag, std::size_t from = 0)
{
    const std::size_t open = xml.find("<" + tag, from);
    if (open == std::string::npos)
        return "";
    const std::size_t start = xml.find('>', open) + 1;
    return xml.substr(start, xml.find("</" + tag + ">", start) - start);
}

// The first value of the first result row that is not empty.
std::string firstRowValue(const std::string& xml)
{
    const std::size_t group = xml.find("<GROUP>");
    if (group == std::string::npos)
        return "";
    static const std::regex value(R"(<[A-Z_0-9]+[^>/]*>([^<]+)</)");
    const std::string row = xml.substr(group, xml.find("</GROUP>", group) - group);
    std::smatch match;
    return std::regex_search(row, match, value) ? match[1].str() : "";
}

TEST(ReportPagesInBrowser, EveryReportShowsItsTitleAndFirstRow)
{
    if (!fs::exists(kChromium))
        GTEST_FAIL() << "Chromium is not installed (scripts/setup-debian.sh --tests installs it)";
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    TempDir tools;
    vek_test::writeRecordingScript(tools.file("xdg-open"), tools.file("record"));
    const std::string reports = home.file("vek/projects/leopard/reports");
    const char* path = std::getenv("PATH");
    const auto run = home.run(home.everyAnalysisScript() + "reports\n", "/dev/null",
                              {{"PATH", tools.path().string() + ":" + (path ? path : "/usr/bin:/bin")}});
    // The fixture has no stillbirth, so that season reports nothing and fails.
    ASSERT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "ERROR: No data to analyse\n");

    // The default browser renders the pages, then hands the page to the opener.
    const std::string index = home.file("vek/report/index.rendered.html");
    ASSERT_EQ(vek_test::waitForRecord(tools.file("record"), std::chrono::seconds(10)), "1\nfile:" + index + "\n");

    const std::string top = dumpDom(index);
    const std::string projects = home.file("vek/projects/projects.html");
    ASSERT_EQ(linkedPages(top, index), std::set<std::string>{projects}) << top;
    const std::string projectIndex = home.file("vek/projects/leopard/reports.html");
    ASSERT_EQ(linkedPages(dumpDom(projects), projects),
              std::set<std::string>{projectIndex});

    // Every report the analyses wrote is linked, and its page shows it.
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(reports))
        if (entry.path().extension() == ".xml")
            written.insert(fs::path(entry.path()).replace_extension(".html").string());
    const std::set<std::string> linked = linkedPages(dumpDom(projectIndex), projectIndex);
    EXPECT_EQ(linked, written);
    EXPECT_GE(linked.size(), 20u);
    for (const std::string& page : linked) {
        SCOPED_TRACE(page);
        const std::string xml = readFile(fs::path(page).replace_extension(".xml").string());
        const std::string dom = dumpDom(page);
        const std::string title = elementText(xml, "TITLE");
        ASSERT_FALSE(title.empty());
        EXPECT_NE(dom.find("<h1>" + title + "</h1>"), std::string::npos) << dom.substr(0, 400);
        const std::string first = firstRowValue(xml);
        if (!first.empty()) {
            EXPECT_NE(dom.find(">" + first + "</td>"), std::string::npos) << first;
        }
    }
}

} // namespace
