// vekopen, the program's default browser, run as the reports command runs
// it: every page it reads or writes is the file of its literal name, it
// never waits on a pipe, a page it is handed but cannot render ends it with
// status 1 after one line naming the file, and so does an opener that
// cannot show the page, after one line naming the opener, however the
// launcher left the child-ended signal. A report's stylesheet reads only
// beside its report and itself and writes nothing.
#include "platform/opener_support.h"
#include "platform/report_pages_support.h"
#include "support/page_links.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::kTemplate;
using vek_test::readFile;
using vek_test::report;
using vek_test::runOpener;
using vek_test::stylesheetInstruction;
using vek_test::TempDir;
using vek_test::writePage;

void makePipe(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The page folder of a home as the reports command leaves it: the shipped
// template in ~/vek/report; its stylesheets folder.
std::string pageFolder(const TempDir& home)
{
    fs::create_directories(home.file("vek"));
    fs::copy(kTemplate, home.file("vek/report"), fs::copy_options::recursive);
    return home.file("vek/report/xsl");
}

// What the index writer writes: the names with their URI references.
std::string projectIndex(const std::string& xsl, const std::vector<std::pair<std::string, std::string>>& projects)
{
    std::string text = stylesheetInstruction(xsl + "/projects.xsl") + "<PROJECTS>\n";
    for (const auto& [name, href] : projects)
        text += "  <PROJECT href=\"" + href + "\">" + name + "</PROJECT>\n";
    return text + "</PROJECTS>\n";
}

std::string reportIndex(const std::string& xsl, const std::vector<std::pair<std::string, std::string>>& reports)
{
    std::string text = stylesheetInstruction(xsl + "/reports.xsl") + "<REPORTS>\n";
    for (const auto& [name, href] : reports)
        text += "  <REPORT href=\"" + href + "\">" + name + "</REPORT>\n";
    return text + "</REPORTS>\n";
}

// The files below the folder whose names end in ".html".
std::set<std::string> pagesBelow(const std::string& folder)
{
    std::set<std::string> pages;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".html")
            pages.insert(entry.path().string());
    return pages;
}

// Names that read as others when percent-decoded, as a user's projects
// and reports may be called: "c%25d" as the project "c%d", the last
// project as a path through the project "x" to a folder of the user's
// outside the work folder, "a%20b.xml" as the report "a b.xml" beside it.
// Every page is written at its literal name in its own folder, the user's
// file stays as it was, every link of every page leads to a file, and
// nothing goes wrong, so nothing is said.
TEST(Vekopen, EveryPageIsReadAndWrittenAtItsLiteralName)
{
    TempDir home;
    const std::string xsl = pageFolder(home);
    const std::string projects = home.file("vek/projects");
    const std::string outside = "x%2F..%2F..%2F..%2Foutside";
    writePage(projects + "/projects.xml", projectIndex(xsl, {{"c%d", "c%25d"},
                                                             {"c%25d", "c%2525d"},
                                                             {"x", "x"},
                                                             {outside, "x%252F..%252F..%252F..%252Foutside"}}));
    const struct {
        std::string project;
        std::string report;  // the XML report's name
        std::string href;    // its name as a URI reference
        std::string title;
    } reports[] = {
        {"c%d", "census-all.xml", "census-all.xml", "Census of c%d"},
        {"c%d", "a b.xml", "a%20b.xml", "Report a b"},
        {"c%d", "a%20b.xml", "a%2520b.xml", "Report a%20b"},
        {"c%25d", "birth-all.xml", "birth-all.xml", "Births of c%25d"},
        {outside, "death-all.xml", "death-all.xml", "Deaths of the outside name"},
    };
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> indexes = {{"x", {}}};
    for (const auto& r : reports) {
        indexes[r.project].emplace_back(r.report, r.href);
        writePage(projects + "/" + r.project + "/reports/" + r.report, report(xsl + "/census.xsl", r.title));
    }
    for (const auto& [project, listed] : indexes)
        writePage(projects + "/" + project + "/reports.xml", reportIndex(xsl, listed));
    const std::string usersFile = home.file("outside/reports.html");
    writePage(usersFile, "<html><body>the user's own page</body></html>\n");

    const std::string index = home.file("vek/report/index.rendered.html");
    const auto run = runOpener(home.path().string(), "file:" + home.file("vek/report/index.html"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.opened, "1\nfile:" + index + "\n");

    EXPECT_EQ(readFile(usersFile), "<html><body>the user's own page</body></html>\n");
    std::set<std::string> expected = {index, projects + "/projects.html"};
    for (const auto& [project, listed] : indexes)
        expected.insert(projects + "/" + project + "/reports.html");
    for (const auto& r : reports) {
        SCOPED_TRACE(r.project + "/" + r.report);
        const std::string page =
            projects + "/" + r.project + "/reports/" + r.report.substr(0, r.report.size() - 4) + ".html";
        expected.insert(page);
        EXPECT_NE(readFile(page).find("<h1>" + r.title + "</h1>"), std::string::npos) << "another report's page";
    }
    std::set<std::string> written = pagesBelow(projects);
    written.insert(index);
    EXPECT_EQ(written, expected);

    const std::set<std::string> visited = vek_test::visitLinkedPages(index);
    EXPECT_EQ(visited, expected);
}

// The page vekopen is handed cannot be rendered: it says one line naming
// the file and why, opens nothing and ends at once with status 1. A pipe is
// never waited on, as the page or as its stylesheet.
TEST(Vekopen, APageThatCannotBeRenderedEndsTheRunWithStatusOne)
{
    TempDir home;
    (void)pageFolder(home);
    const std::string page = home.file("vek/projects/p/reports/census-all.xml");
    const std::string pipe = home.file("vek/report/xsl/pipe.xsl");
    const struct {
        const char* name;
        void (*make)(const std::string& page, const std::string& pipe);
        std::string line;
    } cases[] = {
        {"a pipe as the page", [](const std::string& p, const std::string&) { makePipe(p); },
         "cannot render \"" + page + "\": it is not a regular file"},
        {"a folder as the page",
         [](const std::string& p, const std::string&) { fs::create_directories(p); },
         "cannot render \"" + page + "\": it is a folder"},
        {"no page", [](const std::string& p, const std::string&) {
             fs::create_directories(fs::path(p).parent_path());
         },
         "cannot render \"" + page + "\": no such file"},
        {"a pipe as its stylesheet",
         [](const std::string& p, const std::string& s) {
             makePipe(s);
             writePage(p, report(s, "Census"));
         },
         "cannot render \"" + page + "\": it names no stylesheet that can be read (\"" + pipe +
             "\": it is not a regular file)"},
        {"a folder as its stylesheet",
         [](const std::string& p, const std::string& s) {
             fs::create_directories(s);
             writePage(p, report(s, "Census"));
         },
         "cannot render \"" + page + "\": it names no stylesheet that can be read (\"" + pipe +
             "\": it is a folder)"},
        {"no stylesheet",
         [](const std::string& p, const std::string& s) { writePage(p, report(s, "Census")); },
         "cannot render \"" + page + "\": it names no stylesheet that can be read (\"" + pipe +
             "\": No such file or directory)"},
        {"a stylesheet named with a NUL, one named without it there",
         [](const std::string& p, const std::string& s) {
             fs::copy_file(kTemplate + "/xsl/census.xsl", s);
             writePage(p, report(s + "%00.xsl", "Census"));
         },
         "cannot render \"" + page + "\": it names no stylesheet that can be read (\"" + pipe +
             "%00.xsl\": it is no file of this machine)"},
        {"no stylesheet instruction",
         [](const std::string& p, const std::string&) {
             const std::string bare = report("", "Census");
             writePage(p, bare.substr(bare.find("<ANALYSIS>")));
         },
         "cannot render \"" + page + "\": it names no stylesheet that can be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home.file("vek/projects"));
        fs::remove_all(pipe);
        c.make(page, pipe);
        const auto run = runOpener(home.path().string(), "file:" + page);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.line + "\n");
        EXPECT_EQ(run.opened, "") << "nothing to open";
    }
}

// A file with nothing to render, an empty page or one that is neither a
// report nor a page, goes to the opener as it is: nothing said, nothing
// written beside it.
TEST(Vekopen, AFileWithNothingToRenderOpensAsItIs)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty.html", ""},
        {"blank.html", "\n\n"},
        {"notes.txt", "the census of the year\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const std::string file = home.file(std::string("files/") + c.name);
        writePage(file, c.text);
        const auto run = runOpener(home.path().string(), "file:" + file);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.opened, "1\nfile:" + file + "\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(home.file("files")), fs::directory_iterator()), 1);
    }
}

// A stylesheet the page's stylesheet imports is a pipe: never waited on.
// Each line the run says names its file, the last the page that could not
// be rendered.
TEST(Vekopen, AnImportedStylesheetThatIsAPipeEndsTheRunWithStatusOne)
{
    TempDir home;
    const std::string xsl = pageFolder(home);
    fs::remove(xsl + "/frame.xsl");
    makePipe(xsl + "/frame.xsl");
    const std::string page = home.file("vek/projects/p/reports/census-all.xml");
    writePage(page, report(xsl + "/census.xsl", "Census"));
    const auto run = runOpener(home.path().string(), "file:" + page);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.opened, "");
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "cannot read \"" + xsl + "/frame.xsl\": it is not a regular file");
    EXPECT_EQ(lines.back(), "cannot render \"" + page + "\": it names no stylesheet that can be read (\"" + xsl +
                                "/census.xsl\": it does not compile)");
    for (const std::string& line : lines)
        EXPECT_NE(line.find(xsl + "/"), std::string::npos) << "names no file: " << line;
}

// A page linked from the one vekopen is handed cannot be rendered, as its
// stylesheet (or one that stylesheet imports) is a pipe: the run says its
// lines, each naming its file, and still opens the page it was handed.
TEST(Vekopen, ALinkedPageThatCannotBeRenderedOnlyAddsItsLines)
{
    const struct {
        const char* pipe;         // the stylesheet made a pipe
        const char* firstLine;    // after the stylesheets folder
    } cases[] = {
        {"reports.xsl", "/reports.xsl\": it is not a regular file"},
        {"frame.xsl", "/frame.xsl\": it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pipe);
        TempDir home;
        const std::string xsl = pageFolder(home);
        const std::string projects = home.file("vek/projects");
        writePage(projects + "/projects.xml", projectIndex(xsl, {{"p", "p"}}));
        writePage(projects + "/p/reports.xml", reportIndex(xsl, {{"census-all.xml", "census-all.xml"}}));
        writePage(projects + "/p/reports/census-all.xml", report(xsl + "/census.xsl", "Census"));
        fs::remove(xsl + "/" + c.pipe);
        makePipe(xsl + "/" + c.pipe);
        const auto run = runOpener(home.path().string(), "file:" + home.file("vek/report/index.html"));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.opened, "1\nfile:" + home.file("vek/report/index.rendered.html") + "\n");
        const std::vector<std::string> lines = linesOf(run.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "cannot read \"" + xsl + c.firstLine);
        for (const std::string& line : lines)
            EXPECT_NE(line.find(home.path().string() + "/"), std::string::npos) << "names no file: " << line;
    }
}

// A home with one project "p" whose report index lists one report; the
// stylesheets folder.
std::string onePageHome(const TempDir& home)
{
    const std::string xsl = pageFolder(home);
    const std::string projects = home.file("vek/projects");
    writePage(projects + "/projects.xml", projectIndex(xsl, {{"p", "p"}}));
    writePage(projects + "/p/reports.xml", reportIndex(xsl, {{"census-all.xml", "census-all.xml"}}));
    writePage(projects + "/p/reports/census-all.xml", report(xsl + "/census.xsl", "Census"));
    return xsl;
}

// The desktop's opener is not there, or fails: the one line names it and
// why, the run ends with status 1, and the rendered pages stay.
TEST(Vekopen, AnOpenerThatCannotShowThePageEndsTheRunWithStatusOne)
{
    const struct {
        vek_test::Opener opener;
        std::string line;
        bool ran;  // the opener was started
    } cases[] = {
        {vek_test::Opener::missing, "cannot start \"xdg-open\": No such file or directory", false},
        {vek_test::Opener::failing, "\"xdg-open\" ended with status 3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir home;
        (void)onePageHome(home);
        const std::string index = home.file("vek/report/index.rendered.html");
        const auto run = runOpener(home.path().string(), "file:" + home.file("vek/report/index.html"), c.opener);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.line + "\n");
        EXPECT_EQ(run.opened, c.ran ? "1\nfile:" + index + "\n" : "");
        EXPECT_EQ(vek_test::visitLinkedPages(index).size(), 4U) << "the rendered pages stay";
    }
}

// A launcher started vekopen with the child-ended signal ignored, a setting
// that carries across exec and has the system reap the opener unasked: the
// opener's end is read all the same, a page shown as a success and an
// opener that fails as the line it always is.
TEST(Vekopen, AnIgnoredChildEndedSignalLeavesTheOpenersEndAsItWas)
{
    const struct {
        vek_test::Opener opener;
        int status;
        std::string err;
    } cases[] = {
        {vek_test::Opener::recording, 0, ""},
        {vek_test::Opener::failing, 1, "\"xdg-open\" ended with status 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        TempDir home;
        (void)onePageHome(home);
        const std::string index = home.file("vek/report/index.rendered.html");
        const auto run =
            runOpener(home.path().string(), "file:" + home.file("vek/report/index.html"), c.opener, {SIGCHLD});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.opened, "1\nfile:" + index + "\n");
    }
}

// The page folder is a link to another disk: the page's links are read
// from the folder it is named in, as a browser reads them, so the project
// index beside that folder is rendered, and every link leads to a page.
TEST(Vekopen, APageFolderThatIsALinkRendersFromWhereItIsNamed)
{
    TempDir home;
    TempDir disk;
    (void)onePageHome(home);
    fs::rename(home.file("vek/report"), disk.file("report"));
    fs::create_directory_symlink(disk.file("report"), home.file("vek/report"));
    const std::string index = home.file("vek/report/index.rendered.html");
    const auto run = runOpener(home.path().string(), "file:" + home.file("vek/report/index.html"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.opened, "1\nfile:" + index + "\n");
    const std::string projects = home.file("vek/projects");
    EXPECT_EQ(vek_test::visitLinkedPages(index),
              (std::set<std::string>{index, projects + "/projects.html", projects + "/p/reports.html",
                                     projects + "/p/reports/census-all.html"}));
}

// A stylesheet of the given version with the given top-level elements;
// doctype goes before it.
std::string stylesheet(const std::string& elements, const std::string& version = "1.0",
                       const std::string& doctype = "")
{
    return "<?xml version=\"1.0\"?>\n" + doctype + "<xsl:stylesheet version=\"" + version +
           "\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n" + elements + "</xsl:stylesheet>\n";
}

// The stylesheet's template for the page, `shown` inside its body.
std::string pageTemplate(const std::string& shown)
{
    return "<xsl:template match=\"/\"><html><body><p>the page</p>" + shown + "</body></html></xsl:template>\n";
}

// A name whose path holds a NUL (%00) names no file, and the system would
// read it cut short at the NUL, "r.xml%00.html" as r.xml: a link to it is
// no link to a report and stays as written, and the page vekopen is handed
// goes to the opener as it came. Nothing is read or written for it, the
// report keeps its bytes, and nothing is said.
TEST(Vekopen, ANameHoldingANulNamesNoFile)
{
    const std::string census = report(kTemplate + "/xsl/census.xsl", "Census");
    const struct {
        const char* name;
        std::map<std::string, std::string> pages;  // the pages beside r.xml, by name
        std::string handed;                        // the name in the URL vekopen is handed
        std::string opened;                        // the name in the URL the opener is handed
        std::set<std::string> written;             // the pages vekopen writes
    } cases[] = {
        {"a page's link to r.xml%00.html",
         {{"index.html", "<!DOCTYPE html>\n<a href=\"r.xml%00.html\">r</a>\n"}}, "index.html", "index.html", {}},
        {"a page's link to r.xml%00.xml",
         {{"index.html", "<!DOCTYPE html>\n<a href=\"r.xml%00.xml\">r</a>\n"}}, "index.html", "index.html", {}},
        {"a report page's link to r.xml%00.html",
         {{"linking.xml", stylesheetInstruction("linking.xsl") + "<ANALYSIS/>\n"},
          {"linking.xsl", stylesheet(pageTemplate("<a href=\"r.xml%00.html\">r</a>"))}},
         "linking.xml", "linking.html", {"linking.html"}},
        {"the page handed, r.xml%00.xml", {}, "r.xml%00.xml", "r.xml%00.xml", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const std::string folder = home.file("pages");
        writePage(folder + "/r.xml", census);
        std::set<std::string> files = c.written;
        files.insert("r.xml");
        for (const auto& [name, text] : c.pages) {
            writePage(folder + "/" + name, text);
            files.insert(name);
        }
        const auto run = runOpener(home.path().string(), "file:" + folder + "/" + c.handed);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.opened, "1\nfile:" + folder + "/" + c.opened + "\n");
        EXPECT_EQ(readFile(folder + "/r.xml"), census) << "the report was written over";
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, files);
    }
}

// The process works in the folder while it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder()
    {
        std::error_code ignored;
        fs::current_path(before_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path before_;  // the working folder until this one
};

// A file this process holds open after it was removed, with its text:
// no name leads to it any more but its link in /proc.
class RemovedFile {
public:
    RemovedFile(const std::string& path, const std::string& text)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600))
    {
        EXPECT_GE(fd_, 0) << path;
        EXPECT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        EXPECT_EQ(::unlink(path.c_str()), 0);
    }
    ~RemovedFile() { ::close(fd_); }
    RemovedFile(const RemovedFile&) = delete;
    RemovedFile& operator=(const RemovedFile&) = delete;

    // Its link in /proc, as any process of the user may follow it.
    std::string procLink() const { return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd_); }

private:
    int fd_;  // -1 when it could not be made
};

// A report's stylesheet reads only files directly in the folder of the
// report and the folder of the stylesheet, writes none and reaches no
// network. What it may not do is refused in one line naming the file; the
// page is not rendered, nothing is opened and the run ends with status 1.
// Folders: reports/ (the report r.xml and beside.xml), xsl/ (its
// stylesheet s.xsl, frame.xsl, data.xml, the link link.xml to the secret,
// the folder link sub/ to secret/, the link proc.xml through /proc to a
// removed secret, the link nowhere.xml into no folder, and the links
// back.xml and absolute.xml that lead to data.xml by way of ".." and by
// its full path), secret/ (the user's files), and other/ (where a write
// would go); a relative write would go to the working folder, which
// vekopen takes from the test: the home, for the test's run.
TEST(Vekopen, AStylesheetReadsOnlyBesideItsReportAndItselfAndWritesNothing)
{
    TempDir home;
    const std::string h = home.path().string();
    const std::string page = h + "/reports/r.xml";
    writePage(page, stylesheetInstruction(h + "/xsl/s.xsl") + "<ANALYSIS><DATA href=\"beside.xml\"/></ANALYSIS>\n");
    writePage(h + "/reports/beside.xml", "<D>beside the report</D>\n");
    writePage(h + "/xsl/data.xml", "<D>beside the stylesheet</D>\n");
    writePage(h + "/xsl/frame.xsl", stylesheet("<xsl:template name=\"frame\">the frame</xsl:template>\n"));
    writePage(h + "/secret/secret.xml", "<D>the user's secret</D>\n");
    writePage(h + "/secret/secret.txt", "the user's secret\n");
    writePage(h + "/secret/evil.xsl", stylesheet("<xsl:template name=\"frame\">the secret</xsl:template>\n"));
    fs::create_symlink(h + "/secret/secret.xml", h + "/xsl/link.xml");
    fs::create_directory_symlink(h + "/secret", h + "/xsl/sub");
    const RemovedFile removed(h + "/secret/removed.xml", "<D>the user's removed secret</D>\n");
    fs::create_symlink(removed.procLink(), h + "/xsl/proc.xml");
    fs::create_symlink(h + "/none/data.xml", h + "/xsl/nowhere.xml");
    fs::create_symlink("../xsl/data.xml", h + "/xsl/back.xml");
    fs::create_symlink(h + "/xsl/data.xml", h + "/xsl/absolute.xml");
    const std::string outside = "\": it is outside the folders of the report and its stylesheet";
    const std::string noFile = "\": it is no file of this machine";
    const std::string writesNone = "\": a stylesheet writes no file";
    const WorkingFolder working(home.path());
    const std::string secretEntity = "<!DOCTYPE xsl:stylesheet [<!ENTITY secret SYSTEM \"" + h +
                                     "/secret/secret.txt\">]>\n";
    const struct {
        const char* name;
        std::string sheet;  // s.xsl
        std::string line;   // the one line said; "" for a page rendered with nothing said
        std::string shown;  // what the rendered page shows
    } cases[] = {
        {"xsl:document elsewhere",
         stylesheet(pageTemplate("<xsl:document href=\"" + h + "/other/pwned.txt\" method=\"text\">pwned"
                                                            "</xsl:document>"),
                    "1.1"),
         "cannot write \"" + h + "/other/pwned.txt" + writesNone, ""},
        {"xsl:document beside",
         stylesheet(pageTemplate("<xsl:document href=\"pwned.txt\" method=\"text\">pwned</xsl:document>"), "1.1"),
         "cannot write \"" + h + "/pwned.txt" + writesNone, ""},
        {"document() of a file elsewhere",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('" + h + "/secret/secret.xml')\"/>")),
         "cannot read \"" + h + "/secret/secret.xml" + outside, ""},
        {"document() through ..",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('../secret/secret.xml')\"/>")),
         "cannot read \"" + h + "/secret/secret.xml" + outside, ""},
        {"document() of a link to a file elsewhere",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('link.xml')\"/>")),
         "cannot read \"" + h + "/xsl/link.xml" + outside, ""},
        {"document() through a link to a folder",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('sub/secret.xml')\"/>")),
         "cannot read \"" + h + "/xsl/sub/secret.xml" + outside, ""},
        {"document() of a link through /proc to a removed file",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('proc.xml')\"/>")),
         "cannot read \"" + h + "/xsl/proc.xml" + outside, ""},
        {"document() of a link that resolves nowhere",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('nowhere.xml')\"/>")),
         "cannot read \"" + h + "/xsl/nowhere.xml" + outside, ""},
        {"document() of a link back into its folder through ..",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('back.xml')\"/>")), "", "beside the stylesheet"},
        {"document() of a link by the full path of a file beside it",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('absolute.xml')\"/>")), "",
         "beside the stylesheet"},
        {"document() of a name holding control letters",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('/x%1b%5b2J%1b%5d0%3bTITLE%07%0afake%20line')\"/>")),
         "cannot read \"/x\\x1b[2J\\x1b]0;TITLE\\x07\\x0afake line" + outside, ""},
        {"document() of the network",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('http://127.0.0.1/x.xml')\"/>")),
         "cannot read \"http://127.0.0.1/x.xml" + noFile, ""},
        {"document() of a file beside the report",
         stylesheet(pageTemplate("<xsl:value-of select=\"document(/ANALYSIS/DATA/@href)\"/>")), "",
         "beside the report"},
        {"document() of a file beside the stylesheet",
         stylesheet(pageTemplate("<xsl:value-of select=\"document('data.xml')\"/>")), "", "beside the stylesheet"},
        {"xsl:import of a file elsewhere",
         stylesheet("<xsl:import href=\"" + h + "/secret/evil.xsl\"/>\n" +
                    pageTemplate("<xsl:call-template name=\"frame\"/>")),
         "cannot read \"" + h + "/secret/evil.xsl" + outside, ""},
        {"xsl:include of a file elsewhere",
         stylesheet("<xsl:include href=\"../secret/evil.xsl\"/>\n" +
                    pageTemplate("<xsl:call-template name=\"frame\"/>")),
         "cannot read \"" + h + "/secret/evil.xsl" + outside, ""},
        {"xsl:import of the network",
         stylesheet("<xsl:import href=\"http://127.0.0.1/frame.xsl\"/>\n" +
                    pageTemplate("<xsl:call-template name=\"frame\"/>")),
         "cannot read \"http://127.0.0.1/frame.xsl" + noFile, ""},
        {"xsl:import of frame.xsl beside",
         stylesheet("<xsl:import href=\"frame.xsl\"/>\n" + pageTemplate("<xsl:call-template name=\"frame\"/>")), "",
         "the frame"},
        {"an entity of a file elsewhere", stylesheet(pageTemplate("&secret;"), "1.0", secretEntity),
         "cannot read \"" + h + "/secret/secret.txt" + outside, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writePage(h + "/xsl/s.xsl", c.sheet);
        fs::remove(h + "/reports/r.html");
        fs::remove(h + "/pwned.txt");
        fs::remove_all(h + "/other");
        fs::create_directories(h + "/other");
        const auto run = runOpener(h, "file:" + page);
        EXPECT_EQ(run.out, "");
        if (c.line.empty()) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.opened, "1\nfile:" + h + "/reports/r.html\n");
            EXPECT_NE(readFile(h + "/reports/r.html").find(c.shown), std::string::npos);
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, c.line + "\n");
            EXPECT_EQ(run.opened, "") << "nothing to open";
            EXPECT_FALSE(fs::exists(h + "/reports/r.html"));
        }
        EXPECT_TRUE(fs::is_empty(h + "/other"));
        EXPECT_FALSE(fs::exists(h + "/pwned.txt"));
    }
}

// A linked report's stylesheet reads a file outside its reach: the run
// stops there with that one line, ends with status 1 and opens nothing,
// though the index it was handed rendered.
TEST(Vekopen, ARefusalInALinkedPageEndsTheRun)
{
    TempDir home;
    const std::string xsl = onePageHome(home);
    const std::string secret = home.file("secret.xml");
    writePage(secret, "<D>the user's secret</D>\n");
    writePage(xsl + "/census.xsl",
              stylesheet(pageTemplate("<xsl:value-of select=\"document('" + secret + "')\"/>")));
    const auto run = runOpener(home.path().string(), "file:" + home.file("vek/report/index.html"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "cannot read \"" + secret + "\": it is outside the folders of the report and its stylesheet\n");
    EXPECT_EQ(run.opened, "");
    EXPECT_FALSE(fs::exists(home.file("vek/projects/p/reports/census-all.html")));
}

// Another program puts a link to the user's secret in the place of a file
// beside the stylesheet just as vekopen opens that file to read it (a
// preloaded library swaps them then, with no timing). What is read is the
// file whose place was checked, never what a link put there meanwhile
// leads to: the file is refused as the link it now is, and the secret
// reaches no page.
TEST(Vekopen, AFileSwappedForALinkAsItIsOpenedIsNotReadThroughTheLink)
{
    TempDir home;
    const std::string h = home.path().string();
    const std::string page = h + "/reports/r.xml";
    writePage(page, stylesheetInstruction(h + "/xsl/s.xsl") + "<ANALYSIS/>\n");
    writePage(h + "/xsl/s.xsl", stylesheet(pageTemplate("<xsl:value-of select=\"document('t.xml')\"/>")));
    writePage(h + "/xsl/t.xml", "<D>beside the stylesheet</D>\n");
    writePage(h + "/secret/secret.xml", "<D>the user's secret</D>\n");
    fs::create_symlink("../secret/secret.xml", h + "/xsl/swapped");
    vek_test::OpenerStart start;
    start.environment = vek_test::preloadEnvironment(VEK_PRELOAD_SWAPPED_BEFORE_READ);
    start.environment.emplace_back("VEK_SWAPPED_NAME", "t.xml");
    start.environment.emplace_back("VEK_SWAPPED_FROM", h + "/xsl/swapped");
    const auto run = runOpener(h, "file:" + page, start);
    EXPECT_TRUE(fs::is_symlink(h + "/xsl/t.xml")) << "the swap was made";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "cannot read \"" + h + "/xsl/t.xml\": it is outside the folders of the report and its stylesheet\n");
    EXPECT_EQ(run.opened, "");
    EXPECT_FALSE(fs::exists(h + "/reports/r.html"));
}

} // namespace

// A page is read to its end whatever bytes it holds, however deep it
// nests, and opens as its copy, whole, with nothing said.
TEST(Vekopen, APageIsCopiedWhole)
{
    using namespace std::string_literals;
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<div>";
    const struct {
        const char* name;
        std::string head;  // the page's head
        std::string body;  // its body, the link to the report put after it
        std::string copy;  // the body as the copy holds it
    } cases[] = {
        {"windows-1251 with 0x98", "<meta charset=\"windows-1251\">", "<p>\x98\xc0</p>", "<p>\xc2\x98\xd0\x90</p>"},
        {"iso-8859-8-i with 0xA1", "<meta charset=\"iso-8859-8-i\">", "<p>\xa1\xe0</p>", "<p>\xef\xbf\xbd\xd7\x90</p>"},
        {"utf-32", "<meta charset=\"utf-32\">", "<p>d\xe9j\xe0</p>", "<p>d\xc3\xa9j\xc3\xa0</p>"},
        {"nested deep", "", nested, nested},
        {"a NUL inside markup", "<meta charset=\"utf-8\">", "<a href=\"census.xml\">r</a><p>one <\0 two</p><p>three</p><h1>four</h1>"s,
         "<a href=\"census.html\">r</a><p>one <\0 two</p><p>three</p><h1>four</h1>"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const std::string xsl = pageFolder(home);
        const std::string page = home.file("pages/index.html");
        writePage(home.file("pages/census.xml"), report(xsl + "/census.xsl", "Census"));
        const std::string html = "<!DOCTYPE html>\n<html><head>" + c.head + "</head><body>\n";
        writePage(page, html + c.body + "<a href=\"census.xml\">census</a></body></html>\n");
        const auto run = runOpener(home.path().string(), "file:" + page);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.opened, "1\nfile:" + home.file("pages/index.rendered.html") + "\n");
        EXPECT_EQ(readFile(home.file("pages/index.rendered.html")),
                  "\xef\xbb\xbf" + html + c.copy + "<a href=\"census.html\">census</a></body></html>\n");
        EXPECT_NE(readFile(home.file("pages/census.html")).find("<h1>Census</h1>"), std::string::npos);
    }
}
