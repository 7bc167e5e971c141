// The reports, test, manual and help commands through the built program, and
// the reports the analyses write from the fixture studbook rendered through
// their stylesheets as the default browser renders them.
#include "engine/engine_support.h"
#include "platform/opener_support.h"

#include "platform/render/page_render.h"
#include "report/help_viewer.h"
#include "support/child_process.h"
#include "support/leopard_studbook.h"
#include "support/page_links.h"
#include "support/project_files.h"
#include "support/test_home.h"
#include "support/xml_elements.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::linkedFile;
using vek_test::pageLinks;
using vek_test::readFile;
using vek_test::runScript;
using vek_test::TempDir;
using vek_test::writeFile;

// config.xml naming a recording stand-in as the browser; gives the record.
std::string recordingBrowser(const TempDir& home, const TempDir& tools)
{
    vek_test::writeRecordingScript(tools.file("browser"), tools.file("record"));
    const std::string settings = home.file("Library/Application Support/vek/config.xml");
    fs::create_directories(fs::path(settings).parent_path());
    writeFile(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
                        "<BROWSER data_type='TEXT' describe='Web browser'>" + tools.file("browser") +
                        "</BROWSER>\n</CONFIGURATION>\n");
    return tools.file("record");
}

TEST(ReportCommands, BrowserGetsTheReportIndexOrTheShippedManual)
{
    const struct {
        const char* command;
        std::string page;  // relative to HOME when it starts with "~"
    } cases[] = {
        {"reports", "~/vek/report/index.html"},
        {"test", "~/vek/report/index.html"},
        {"manual", std::string(VEK_BINARY_DIR) + "/Resources/doc/html/index.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        TempDir home;
        TempDir tools;
        const std::string record = recordingBrowser(home, tools);
        const auto run = runScript(home.path(), std::string(c.command) + "\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        const std::string page = c.page[0] == '~' ? home.path().string() + c.page.substr(1) : c.page;
        EXPECT_EQ(vek_test::waitForRecord(record), "1\nfile:" + page + "\n");
        EXPECT_TRUE(fs::exists(page));
    }
    EXPECT_NE(readFile(std::string(VEK_BINARY_DIR) + "/Resources/doc/html/index.html").find("syntax.html"),
              std::string::npos)
        << "the manual leads to the syntax page";
}

// Reports deleted by hand leave the index of the project: reports and the
// end of the run write it as the folder now holds them, empty when it holds
// none.
TEST(ReportCommands, TheReportIndexListsOnlyTheReportsThatAreThere)
{
    TempDir home;
    TempDir tools;
    const std::string record = recordingBrowser(home, tools);
    const std::string tiger = home.file("vek/projects/tiger");
    vek_test::writeProject(home.path(), "tiger",
                           "<REPORT_PATH data_type='TEXT' describe='Report path'>" + tiger +
                               "/reports</REPORT_PATH>\n");
    fs::create_directories(tiger + "/reports");
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                             "<?xml-stylesheet type=\"text/xsl\" href=\"" +
                             home.file("vek/report/xsl/reports.xsl") + "\"?>\n<REPORTS>\n";
    const struct {
        const char* name;
        std::vector<std::string> reports;  // the whole reports in the folder
        const char* script;
        std::string index;  // what follows the index's head
    } steps[] = {
        {"a report, by reports", {"census-all.xml"}, "reports\n",
         "  <REPORT href=\"census-all.xml\">census-all.xml</REPORT>\n</REPORTS>\n"},
        {"it and its page deleted, by reports", {}, "reports\n", "</REPORTS>\n"},
        {"a report again, at the end of a run", {"census-all.xml"}, "",
         "  <REPORT href=\"census-all.xml\">census-all.xml</REPORT>\n</REPORTS>\n"},
        {"it and its page deleted, at the end of a run", {}, "", "</REPORTS>\n"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        for (const auto& entry : fs::directory_iterator(tiger + "/reports"))
            fs::remove(entry.path());
        for (const std::string& report : step.reports) {
            writeFile(tiger + "/reports/" + report, "<x/>");
            writeFile(tiger + "/reports/" + fs::path(report).replace_extension(".html").string(), "<p/>");
        }
        fs::remove(record);
        const auto run = runScript(home.path(), step.script, {"-p", "tiger"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(tiger + "/reports.xml"), head + step.index);
    }
}

TEST(ReportCommands, HelpPrintsOnlyWhenVerbose)
{
    TempDir home;
    EXPECT_EQ(runScript(home.path(), "help \"zzz\"\n", {"-v"}).out, "Syntax:\nDid not find syntax information\nBye\n");
    EXPECT_EQ(runScript(home.path(), "help \"gene drop\"\n", {"-v"}).out,
              "Syntax:\ngene drop INTEGER  -- gene drop simulation with the given number of runs (0 the default)\n"
              "Bye\n");
    EXPECT_EQ(runScript(home.path(), "help \"set\"\n").out, "");
}

TEST(ReportCommands, EveryReportFromTheFixtureRendersThroughItsStylesheet)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string script = home.everyAnalysisScript();
    ASSERT_NE(script.find("compute census\n"), std::string::npos);
    const std::string reports = home.file("vek/projects/leopard/reports");
    const auto run = home.run(script);
    // The fixture has no stillbirth, so that season reports nothing and fails.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "ERROR: No data to analyse\n");

    // The stylesheets where the reports command puts them.
    fs::copy(std::string(VEK_BINARY_DIR) + "/Resources/report", home.file("vek/report"),
             fs::copy_options::recursive | fs::copy_options::skip_existing);
    std::set<std::string> kinds;
    std::size_t rendered = 0;
    const bool haveXsltproc = std::system("command -v xsltproc > /dev/null") == 0;
    if (!haveXsltproc)
        ADD_FAILURE() << "xsltproc is not installed (scripts/setup-debian.sh --tests installs it)";
    for (const auto& entry : fs::directory_iterator(reports)) {
        if (entry.path().extension() != ".xml")
            continue;
        const std::string xml = entry.path().string();
        const std::string text = readFile(xml);
        const std::size_t href = text.find("<?xml-stylesheet type=\"text/xsl\" href=\"");
        if (href == std::string::npos)
            continue;  // the growth-rate and parents reports keep no stylesheet
        SCOPED_TRACE(xml);
        const std::size_t start = href + std::string("<?xml-stylesheet type=\"text/xsl\" href=\"").size();
        kinds.insert(fs::path(text.substr(start, text.find('"', start) - start)).stem().string());
        std::vector<std::string> problems;
        const std::string html = jx_lib::renderedPath(xml);
        ASSERT_TRUE(jx_lib::renderXml(xml, html, problems));
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        // The same through xsltproc, the library's own program: no message.
        if (haveXsltproc) {
            const std::string said = home.file("xsltproc.txt");
            EXPECT_EQ(std::system(("xsltproc --stringparam ext html --output /dev/null '" + xml + "' 2> '" + said +
                                   "'")
                                      .c_str()),
                      0);
            EXPECT_EQ(readFile(said), "");
        }
        const std::string page = readFile(html);
        const std::size_t title = text.find("<TITLE");
        const std::string titleText =
            text.substr(text.find('>', title) + 1, text.find("</TITLE>", title) - text.find('>', title) - 1);
        EXPECT_NE(page.find("<h1>" + titleText + "</h1>"), std::string::npos) << titleText;
        if (text.find("<GROUP>") != std::string::npos) {
            EXPECT_NE(page.find("<td>"), std::string::npos) << "the first result row shows";
        }
        ++rendered;
    }
    EXPECT_GE(rendered, 5u);
    for (const char* kind : {"census", "event", "season", "age", "basic_stat", "fecundity", "mortality", "lifetable",
                             "leslie", "littersize", "lineages", "lethaleqv"})
        EXPECT_TRUE(kinds.count(kind)) << kind << " made no report";
}

// A home whose path holds what a URI must escape and what XML must escape:
// the default browser renders the index, the projects page, the project's
// report index and its reports, and every report stays well-formed. The
// project's keys name the home as "~", so the fixture's own files hold none
// of these characters.
TEST(ReportCommands, ReportsRenderFromAHomeWithUriAndXmlCharacters)
{
    TempDir base;
    const std::string home = base.file("ann lee#1%&\xc3\xa9");
    fs::create_directories(home);
    std::string why;
    ASSERT_TRUE(vek_test::importLeopard(home, why)) << why;
    vek_test::writeProject(home, "leopard",
                           vek_test::leopardKeys("~") +
                               "<REPORT_PATH data_type='TEXT' describe='Report path'>~/vek/projects/leopard/reports"
                               "</REPORT_PATH>\n<EXPORT_PATH data_type='TEXT' describe='Export path'>"
                               "~/vek/projects/leopard/export</EXPORT_PATH>\n");
    vek_test::writeLastProject(home, "leopard");
    fs::create_directories(home + "/vek/projects/leopard/reports");
    fs::create_directories(home + "/vek/projects/leopard/export");
    TempDir tools;
    vek_test::writeRecordingScript(tools.file("xdg-open"), tools.file("record"));
    const char* path = std::getenv("PATH");
    const auto run = runScript(home, "load studbook\ncompute census\ncompute growth rate\nreports\n", {},
                               {{"PATH", tools.path().string() + ":" + (path ? path : "/usr/bin:/bin")}});
    ASSERT_EQ(run.status, 0) << run.err;
    // The opener is handed the page once every page below it is rendered.
    const std::string index = home + "/vek/report/index.rendered.html";
    ASSERT_EQ(vek_test::waitForRecord(tools.file("record"), std::chrono::seconds(10)),
              "1\n" + jx_lib::fileUrl(index, "") + "\n");

    const std::string reports = home + "/vek/projects/leopard/reports";
    std::set<std::string> xml;
    for (const auto& entry : fs::directory_iterator(reports))
        if (entry.path().extension() == ".xml")
            xml.insert(entry.path().filename().string());
    EXPECT_EQ(xml, (std::set<std::string>{"census-all.xml", "growth_rate-all.xml"}));
    for (const std::string& page : {home + "/vek/projects/projects", home + "/vek/projects/leopard/reports",
                                    reports + "/census-all", reports + "/growth_rate-all"}) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(vek_test::parseXml(readFile(page + ".xml")).empty());
        EXPECT_TRUE(fs::exists(page + ".html")) << "not rendered";
    }
}

// The files below the folder with their contents.
std::map<std::string, std::string> filesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = readFile(entry.path().string());
    return files;
}

// The reports command with projects of every kind below the project index:
// one with no report yet, ones whose names hold what a URI must escape, and
// one whose report index was written without the names as URI references.
// Some names read as others when percent-decoded: "c%25d" as the project
// "c%d", and the last one as a path through the project "x" to a folder of
// the user's outside the work folder. Every page is written at its literal
// name, in its own project's folder, and the user's file stays as it was.
// Every link of every page the default browser renders, read as a URI
// reference, leads to a file that exists, and so does every link of the
// indexes as a browser that applies the stylesheets itself makes them. Of
// the projects only the missing report indexes are written.
TEST(ReportCommands, EveryLinkOfTheReportPagesLeadsToAFile)
{
    TempDir home;
    std::string why;
    ASSERT_TRUE(vek_test::importLeopard(home.path(), why)) << why;
    const struct {
        std::string name;
        std::string command;
        std::string report;  // the file the command writes into the project's reports folder
    } reporting[] = {
        {"a#b", "compute census", "census-all.xml"},
        {"c%d", "compute census", "census-all.xml"},
        {"c%25d", "compute births", "birth-all.xml"},
        {"e?f", "compute census", "census-all.xml"},
        {"g:h", "compute census", "census-all.xml"},
        {"x", "compute census", "census-all.xml"},
        {"x%2F..%2F..%2F..%2Foutside", "compute deaths", "death-all.xml"},
    };
    std::string script = "create project 'empty'\n";
    for (const auto& project : reporting)
        // Double quotes: a single character in single quotes is a character, not a name.
        script += "create project \"" + project.name + "\"\nset studbook database 'leopard.studbook'\nload studbook\n" +
                  project.command + "\n";
    const auto made = runScript(home.path(), script);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string projects = home.file("vek/projects");
    for (const auto& project : reporting)
        ASSERT_TRUE(fs::exists(projects + "/" + project.name + "/reports/" + project.report)) << project.name;
    const std::string usersFile = home.file("outside/reports.html");
    fs::create_directories(home.file("outside"));
    vek_test::writeFile(usersFile, "<html><body>the user's own page</body></html>\n");
    // A report index as the program wrote it before it wrote the references.
    fs::create_directories(projects + "/old/reports");
    fs::copy_file(projects + "/a#b/reports/census-all.xml", projects + "/old/reports/census-all.xml");
    vek_test::writeFile(projects + "/old/reports.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                        "<?xml-stylesheet type=\"text/xsl\" href=\"" + home.file("vek/report/xsl/reports.xsl") +
                            "\"?>\n<REPORTS>\n  <REPORT>census-all.xml</REPORT>\n</REPORTS>\n");
    const std::map<std::string, std::string> before = filesBelow(projects);

    TempDir tools;
    vek_test::writeRecordingScript(tools.file("xdg-open"), tools.file("record"));
    const char* path = std::getenv("PATH");
    const auto run = runScript(home.path(), "reports\n", {},
                               {{"PATH", tools.path().string() + ":" + (path ? path : "/usr/bin:/bin")}});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string index = home.file("vek/report/index.rendered.html");
    ASSERT_EQ(vek_test::waitForRecord(tools.file("record"), std::chrono::seconds(30)),
              "1\n" + jx_lib::fileUrl(index, "") + "\n");

    const std::set<std::string> visited = vek_test::visitLinkedPages(index);
    std::set<std::string> expected = {index, projects + "/projects.html", projects + "/empty/reports.html",
                                      projects + "/old/reports.html", projects + "/old/reports/census-all.html"};
    for (const auto& project : reporting) {
        expected.insert(projects + "/" + project.name + "/reports.html");
        expected.insert(jx_lib::renderedPath(projects + "/" + project.name + "/reports/" + project.report));
    }
    EXPECT_EQ(visited, expected);
    const std::string projectPage = readFile(projects + "/projects.html");
    for (const auto& project : reporting)
        EXPECT_NE(projectPage.find(">" + project.name + "</a>"), std::string::npos)
            << "shown as it is: " << project.name;
    EXPECT_EQ(readFile(usersFile), "<html><body>the user's own page</body></html>\n");
    EXPECT_TRUE(readFile(projects + "/empty/reports.xml").ends_with("\n<REPORTS>\n</REPORTS>\n")) << "an empty index";

    // The links of the indexes as a browser that applies the stylesheets
    // makes them lead to the XML pages.
    if (std::system("command -v xsltproc > /dev/null") != 0)
        GTEST_FAIL() << "xsltproc is not installed (scripts/setup-debian.sh --tests installs it)";
    std::map<std::string, std::size_t> indexes = {
        {projects + "/projects.xml", 9}, {projects + "/empty/reports.xml", 0}, {projects + "/old/reports.xml", 1}};
    for (const auto& project : reporting)
        indexes[projects + "/" + project.name + "/reports.xml"] = 1;
    for (const auto& [xml, count] : indexes) {
        SCOPED_TRACE(xml);
        const std::string page = fs::path(xml).replace_extension(".browser.html").string();
        ASSERT_EQ(std::system(("xsltproc '" + xml + "' > '" + page + "'").c_str()), 0);
        const std::vector<std::string> links = pageLinks(page);
        EXPECT_EQ(links.size(), count);
        for (const std::string& link : links)
            EXPECT_TRUE(fs::is_regular_file(linkedFile(page, link))) << "\"" << link << "\"";
        fs::remove(page);
    }

    // What was there before is as it was; what is new is an index or a
    // rendered page.
    const std::map<std::string, std::string> after = filesBelow(projects);
    for (const auto& [file, text] : before)
        if (file != projects + "/projects.xml") {
            EXPECT_TRUE(after.count(file) && after.at(file) == text) << file;
        }
    for (const auto& entry : after)
        if (!before.count(entry.first)) {
            const fs::path file = entry.first;
            EXPECT_TRUE(file.filename() == "reports.xml" || file.extension() == ".html") << file;
        }
}

// A project whose REPORT_PATH is a folder outside it, or another project's
// reports folder: its report index leads to the report where it is kept,
// whether the default browser renders the pages or a browser applies the
// stylesheets itself, and the report's page is rendered there.
TEST(ReportCommands, AReportKeptOutsideTheProjectIsLinkedWhereItIs)
{
    const struct {
        const char* label;
        std::string folder;  // REPORT_PATH, below HOME
    } cases[] = {
        {"a folder outside the project", "outside/reports"},
        {"another project's reports folder", "vek/projects/b/reports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        ASSERT_EQ(runScript(home.path(), "create project \"a\"\ncreate project \"b\"\n").status, 0);
        const std::string folder = home.file(c.folder);
        fs::create_directories(folder);
        writeFile(folder + "/census-all.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ANALYSIS/>\n");

        TempDir tools;
        vek_test::writeRecordingScript(tools.file("xdg-open"), tools.file("record"));
        const char* path = std::getenv("PATH");
        const auto run = runScript(home.path(),
                                   "load project \"a\"\nset project \"REPORT_PATH\" \"" + folder + "\"\nreports\n", {},
                                   {{"PATH", tools.path().string() + ":" + (path ? path : "/usr/bin:/bin")}});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string index = home.file("vek/report/index.rendered.html");
        ASSERT_EQ(vek_test::waitForRecord(tools.file("record"), std::chrono::seconds(30)),
                  "1\n" + jx_lib::fileUrl(index, "") + "\n");

        const std::string projects = home.file("vek/projects");
        EXPECT_EQ(vek_test::visitLinkedPages(index),
                  (std::set<std::string>{index, projects + "/projects.html", projects + "/a/reports.html",
                                         projects + "/b/reports.html", folder + "/census-all.html"}));

        if (std::system("command -v xsltproc > /dev/null") != 0)
            GTEST_FAIL() << "xsltproc is not installed (scripts/setup-debian.sh --tests installs it)";
        const std::string xml = projects + "/a/reports.xml";
        const std::string page = projects + "/a/reports.browser.html";
        ASSERT_EQ(std::system(("xsltproc '" + xml + "' > '" + page + "'").c_str()), 0);
        const std::vector<std::string> links = pageLinks(page);
        ASSERT_EQ(links.size(), 1U);
        EXPECT_EQ(linkedFile(page, links[0]), folder + "/census-all.xml");
    }
}

// A report whose name the folder takes, however near the limit, gets its
// page, through the reports command and through vekopen handed the report
// itself: the page's own part file must fit the folder too.
TEST(ReportCommands, AReportOfANameNearTheLimitGetsItsPage)
{
    for (const std::size_t length : {242U, 245U, 254U}) {
        const std::string name = std::string(length - 4, 'c') + ".xml";
        SCOPED_TRACE(std::to_string(length) + " bytes");
        TempDir home;
        ASSERT_EQ(runScript(home.path(), "create project \"a\"\n").status, 0);
        const std::string reports = home.file("vek/projects/a/reports");
        const std::string page = reports + "/" + name.substr(0, name.size() - 4) + ".html";
        writeFile(reports + "/" + name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"" +
                                            home.file("vek/report/xsl/frame.xsl") + "\"?>\n<ANALYSIS/>\n");

        TempDir tools;
        vek_test::writeRecordingScript(tools.file("xdg-open"), tools.file("record"));
        const char* path = std::getenv("PATH");
        const auto run = runScript(home.path(), "load project \"a\"\nreports\n", {},
                                   {{"PATH", tools.path().string() + ":" + (path ? path : "/usr/bin:/bin")}});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string index = home.file("vek/report/index.rendered.html");
        ASSERT_EQ(vek_test::waitForRecord(tools.file("record"), std::chrono::seconds(30)),
                  "1\n" + jx_lib::fileUrl(index, "") + "\n");
        EXPECT_EQ(vek_test::visitLinkedPages(index).count(page), 1U);

        fs::remove(page);
        const vek_test::OpenerRun direct = vek_test::runOpener(home.path(), jx_lib::fileUrl(reports + "/" + name, ""));
        EXPECT_EQ(direct.status, 0) << direct.err;
        EXPECT_EQ(direct.err, "");
        EXPECT_TRUE(fs::is_regular_file(page));
    }
}

// The forms that wait for a key, on a real terminal: tmux runs the program
// and presses Enter once at every prompt until it ends. A prompt is new when
// the pane's whole history holds more "Press" lines than Enters were sent: a
// busy machine may not have redrawn the pane by the next look, and a second
// Enter would answer the next pause before it was seen. The window stays
// open after the program ended, so its whole output is checked once more.
TEST(ReportCommands, PausingFormsWaitAtTheTerminal)
{
    if (std::system("command -v tmux > /dev/null") != 0)
        GTEST_FAIL() << "tmux is not installed (scripts/setup-debian.sh --tests installs it)";
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    TempDir tools;
    // list living pauses at every page and at its end.
    writeFile(home.file("vek/scripts/pause.vek"), "load studbook\n" + vek_test::allFormsScript("pause.vek") + "list living\n");
    const std::string tmux = "tmux -S '" + tools.file("socket") + "' ";
    const std::string status = tools.file("status");
    // Ends the session's server however the test leaves.
    const std::unique_ptr<const std::string, void (*)(const std::string*)> server(
        &tmux, [](const std::string* command) { (void)std::system((*command + "kill-server 2> /dev/null").c_str()); });
    ASSERT_EQ(std::system((tmux + "new-session -d -x 120 -y 40 \"env HOME='" + home.path() + "' '" +
                           vek_test::programPath() + "' -s pause.vek; echo \\$? > '" + status +
                           "'; sleep 600\"")
                              .c_str()),
              0);
    const std::string pane = tools.file("pane");
    const auto history = [&] {
        if (std::system((tmux + "capture-pane -p -S - > '" + pane + "' 2> /dev/null").c_str()) != 0)
            return std::string();
        return readFile(pane);
    };
    const auto promptLines = [](const std::string& text) {
        int count = 0;
        for (std::size_t at = 0; (at = text.find("Press", at)) != std::string::npos; at += 5)
            count += at == 0 || text[at - 1] == '\n';
        return count;
    };
    int prompts = 0;
    for (int i = 0; i < 1200 && !fs::exists(status); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string text = history();
        const std::size_t end = text.find_last_not_of(" \n");
        const std::size_t last = end == std::string::npos ? 0 : text.rfind('\n', end) + 1;
        if (end != std::string::npos && text.compare(last, 5, "Press") == 0 && promptLines(text) > prompts) {
            ++prompts;
            ASSERT_EQ(std::system((tmux + "send-keys Enter").c_str()), 0);
        }
    }
    const std::string output = history();
    EXPECT_EQ(readFile(status), "0\n") << "the program ended on its own";
    EXPECT_EQ(output.find("syntax error"), std::string::npos) << output;
    EXPECT_EQ(promptLines(output), prompts) << output;
    EXPECT_GE(prompts, 3) << "more, wait and the paged listing each asked";
}

} // namespace
