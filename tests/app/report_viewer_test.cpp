// The report viewer and the syntax help of the engine: the two indexes and
// the report page folder as the reports command leaves them, the page handed
// to the browser, and the syntax lines the help command finds.
#include "app/vek_engine.h"

#include "support/child_process.h"
#include "support/console_checks.h"
#include "support/engine_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::EngineHome;
using vek_test::readFile;
using vek_test::TempDir;

// Writes the file, making its folders first.
void writeFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    vek_test::writeFile(path, text);
}

// Runs xmllint through the shell with the path in single quotes, so a name holding & (as in the
// r&d case) reaches it whole. Exit status zero means well-formed; any other status, including
// xmllint failing to start, counts as invalid.
bool validXml(const std::string& file)
{
    return std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()) == 0;
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    // Each search restarts one character past the last hit, so overlapping matches count too. For
    // example, count("<REPORT a<REPORT b", "<REPORT ") gives 2. All calls here pass a non-empty
    // part.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// An engine with the program's defaults, a recording browser and the open
// project named, its reports in REPORT_PATH.
struct Viewer {
    Viewer(const std::string& project, const std::string& reportPath)
    {
        // The recording script is written before BROWSER names it, so the key points at a file
        // that already exists when the engine opens a page.
        vek_test::writeRecordingScript(tools.file("browser"), record());
        engine.defaultSettings();
        (void)engine.config.set("BROWSER", tools.file("browser"));
        // Clearing the modified flags after setting keys makes the engine treat the settings, and
        // below the project, as unchanged.
        engine.config.modified = false;
        // With an empty name the engine has no open project; the projects-index case relies on
        // this.
        if (!project.empty()) {
            // The folder opening the project would give it.
            engine.project.path += "/" + project;
            engine.project.setName(project);
            (void)engine.project.set("REPORT_PATH", reportPath);
            engine.project.modified = false;
        }
    }
    // The name is cleared before the engine is destroyed, as the LeopardEngine fixture does at
    // teardown, so no named project is left on the engine.
    ~Viewer() { engine.project.projectName.clear(); }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;
    std::string record() const { return tools.file("record"); }

    // tools is declared before engine, so it is destroyed after it: the browser script and the
    // record stay in place for the whole life of the engine.
    TempDir tools;
    vek::VekEngine engine;
};

struct IndexCase {
    const char* name;
    const char* project;                                   // the open project; "" none
    std::function<std::string(const EngineHome&)> setUp;  // makes the folders; gives REPORT_PATH
    // Runs after the Viewer's scope has closed, so it reads the files as the destroyed engine left
    // them.
    std::function<void(const EngineHome&)> check;
};

TEST(ReportViewer, IndexCases)
{
    const IndexCase cases[] = {
        {"a hidden report is not listed", "tiger",
         [](const EngineHome& home) {
             writeFile(home.file("vek/projects/tiger/reports/census-all.xml"), "<x/>");
             // A name starting with a dot counts as hidden, so only census-all.xml may appear in
             // the index.
             writeFile(home.file("vek/projects/tiger/reports/.old.xml"), "<x/>");
             return home.file("vek/projects/tiger/reports");
         },
         [](const EngineHome& home) {
             const std::string index = readFile(home.file("vek/projects/tiger/reports.xml"));
             EXPECT_EQ(count(index, "<REPORT "), 1u) << index;
             EXPECT_NE(index.find("  <REPORT href=\"census-all.xml\">census-all.xml</REPORT>\n"), std::string::npos)
                 << index;
         }},
        {"a cut report and a part file are not listed", "tiger",
         [](const EngineHome& home) {
             writeFile(home.file("vek/projects/tiger/reports/census-all.xml"), "<x/>");
             // A cut-off XML file, an empty file and a dot-named .part file are all present; only
             // the whole report census-all.xml may be listed.
             writeFile(home.file("vek/projects/tiger/reports/death-all.xml"), "<?xml version=\"1.0\"?>\n<ANALYSIS>\n  <TI");
             writeFile(home.file("vek/projects/tiger/reports/age-all.xml"), "");
             writeFile(home.file("vek/projects/tiger/reports/.lineages.xml.part"), "<x/>");
             return home.file("vek/projects/tiger/reports");
         },
         [](const EngineHome& home) {
             const std::string index = readFile(home.file("vek/projects/tiger/reports.xml"));
             EXPECT_EQ(count(index, "<REPORT "), 1u) << index;
             EXPECT_NE(index.find("  <REPORT href=\"census-all.xml\">census-all.xml</REPORT>\n"), std::string::npos)
                 << index;
         }},
        {"without XML reports the index is empty", "tiger",
         [](const EngineHome& home) {
             writeFile(home.file("vek/projects/tiger/reports/notes.txt"), "x");
             // A stale index naming census-all.xml is written first; the check expects it to be
             // replaced by an empty one because the folder holds no XML report.
             writeFile(home.file("vek/projects/tiger/reports.xml"),
                       "<REPORTS><REPORT>census-all.xml</REPORT></REPORTS>\n");
             return home.file("vek/projects/tiger/reports");
         },
         [](const EngineHome& home) {
             // ends_with is used because the index starts with a declaration and a stylesheet line
             // that hold the home path.
             EXPECT_TRUE(readFile(home.file("vek/projects/tiger/reports.xml")).ends_with("\n<REPORTS>\n</REPORTS>\n"));
         }},
        {"a plain file among the projects is not listed", "",
         [](const EngineHome& home) {
             fs::create_directories(home.file("vek/projects/tiger"));
             fs::create_directories(home.file("vek/projects/lion"));
             writeFile(home.file("vek/projects/plain.txt"), "x");
             // No project is named here, so this REPORT_PATH goes unused and only projects.xml is
             // checked.
             return std::string();
         },
         [](const EngineHome& home) {
             const std::string index = readFile(home.file("vek/projects/projects.xml"));
             EXPECT_EQ(count(index, "<PROJECT "), 2u) << index;
             EXPECT_NE(index.find("  <PROJECT href=\"tiger\">tiger</PROJECT>\n"), std::string::npos) << index;
             EXPECT_NE(index.find("  <PROJECT href=\"lion\">lion</PROJECT>\n"), std::string::npos) << index;
             EXPECT_EQ(index.find("plain"), std::string::npos) << index;
         }},
        {"a project kept elsewhere has no index folder", "far",
         [](const EngineHome& home) {
             // tiger's folder exists under vek/projects, but far's reports live under elsewhere.
             // The check expects no folder to be made for far and no index beside its reports.
             fs::create_directories(home.file("vek/projects/tiger"));
             writeFile(home.file("elsewhere/far/reports/census-all.xml"), "<x/>");
             return home.file("elsewhere/far/reports");
         },
         [](const EngineHome& home) {
             EXPECT_FALSE(fs::exists(home.file("vek/projects/far")));
             EXPECT_FALSE(fs::exists(home.file("elsewhere/far/reports.xml")));
             const std::string index = readFile(home.file("vek/projects/projects.xml"));
             EXPECT_EQ(count(index, "<PROJECT "), 1u) << index;
             EXPECT_NE(index.find("<PROJECT href=\"tiger\">tiger</PROJECT>"), std::string::npos) << index;
         }},
        {"names holding & are escaped", "r&d",
         [](const EngineHome& home) {
             // The & in both the project and the report name must come out percent-encoded in href
             // and as &amp; in the text.
             writeFile(home.file("vek/projects/r&d/reports/a&b.xml"), "<x/>");
             return home.file("vek/projects/r&d/reports");
         },
         [](const EngineHome& home) {
             EXPECT_NE(readFile(home.file("vek/projects/projects.xml"))
                           .find("<PROJECT href=\"r%26d\">r&amp;d</PROJECT>"),
                       std::string::npos);
             EXPECT_NE(readFile(home.file("vek/projects/r&d/reports.xml"))
                           .find("<REPORT href=\"a%26b.xml\">a&amp;b.xml</REPORT>"),
                       std::string::npos);
         }},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own EngineHome, so files from one case cannot show up in the next.
        EngineHome home;
        const std::string reportPath = c.setUp(home);
        {
            Viewer viewer(c.project, reportPath);
            vek_test::VerboseGuard quiet(false);
            EXPECT_TRUE(viewer.engine.viewReports());
            // The browser record must be exactly this text: the file URL of index.html in the
            // vek/report folder under the home.
            EXPECT_EQ(vek_test::waitForRecord(viewer.record()), "1\nfile:" + home.path() + "/vek/report/index.html\n");
        }
        c.check(home);
        // Every index that exists afterwards, apart from the literal bare <REPORTS/> text, must
        // pass xmllint. This includes the r&d paths with & in them.
        for (const char* index : {"vek/projects/projects.xml", "vek/projects/tiger/reports.xml",
                                  "vek/projects/r&d/reports.xml"}) {
            if (fs::exists(home.file(index)) && readFile(home.file(index)) != "<REPORTS/>\n") {
                EXPECT_TRUE(validXml(home.file(index))) << index;
            }
        }
    }
}

TEST(ReportViewer, PageFolderGetsOnlyWhatIsMissing)
{
    EngineHome home;
    Viewer viewer("", "");
    vek_test::VerboseGuard quiet(false);
    // With no project open, doTest must fill the page folder and hand index.html to the browser
    // once.
    EXPECT_TRUE(viewer.engine.doTest());
    EXPECT_EQ(vek_test::waitForRecord(viewer.record()), "1\nfile:" + home.path() + "/vek/report/index.html\n");
    const std::string page = home.file("vek/report");
    for (const char* file : {"index.html", "vek.js", "xsl/frame.xsl", "xsl/reports.xsl", "xsl/projects.xsl",
                             "xsl/census.xsl", "xsl/lethaleqv.xsl"})
        EXPECT_TRUE(fs::exists(page + "/" + file)) << file;

    // Two shipped files are removed and one is edited, to see which ones viewReports restores.
    fs::remove(page + "/index.html");
    fs::remove(page + "/xsl/census.xsl");
    writeFile(page + "/vek.js", "// edited\n");
    // The record is removed so the next one read comes from the second call only.
    fs::remove(viewer.record());
    EXPECT_TRUE(viewer.engine.viewReports());
    EXPECT_EQ(vek_test::waitForRecord(viewer.record()), "1\nfile:" + home.path() + "/vek/report/index.html\n");
    EXPECT_TRUE(fs::exists(page + "/index.html")) << "a missing index page is copied again";
    // The shipped stylesheet is read from Resources/report under the APP folder that
    // defaultSettings set.
    const std::string shipped = readFile(viewer.engine.paths["APP"] + "Resources/report/xsl/census.xsl");
    EXPECT_EQ(readFile(page + "/xsl/census.xsl"), shipped) << "a missing stylesheet is copied into the folder there";
    EXPECT_EQ(readFile(page + "/vek.js"), "// edited\n") << "a copy in place is never replaced";
}

// The lines of the file holding the word, as grep -F finds them.
std::string grepLines(const std::string& file, const std::string& word)
{
    // This is a plain, case-sensitive substring match per line. An empty word matches every line,
    // because find("") returns 0. Every matched line gets a newline, even a final line that lacked
    // one.
    std::ifstream in(file);
    std::string line;
    std::string found;
    while (std::getline(in, line))
        if (line.find(word) != std::string::npos)
            found += line + "\n";
    return found;
}

TEST(SyntaxHelp, PrintsTheLinesHoldingTheWord)
{
    EngineHome home;
    vek::VekEngine engine;
    engine.defaultSettings();
    engine.config.modified = false;
    const std::string syntaxFile = engine.paths["APP"] + "Resources/veksyntax.txt";
    const std::string all = readFile(syntaxFile);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.find("\n\n"), std::string::npos) << "no empty line, so the empty word prints every line";
    // This loop only checks lines ended by a newline. For "ab\ncd" it measures "ab" (length 2) and
    // never reaches "cd".
    std::size_t start = 0;
    for (std::size_t end = all.find('\n'); end != std::string::npos; start = end + 1, end = all.find('\n', start))
        EXPECT_LE(end - start, 254u) << all.substr(start, end - start);

    const struct {
        const char* word;
        bool found;
    } words[] = {{"set", true}, {"Set", false}, {"", true}, {"zzz", false}};
    for (const auto& w : words) {
        SCOPED_TRACE(w.word);
        const std::string lines = grepLines(syntaxFile, w.word);
        EXPECT_EQ(!lines.empty(), w.found);
        // engine.syntax must print the header and then exactly the lines grepLines finds, or the
        // not-found message when there are none.
        vek_test::expectConsole([&] { engine.syntax(w.word); },
                                "Syntax:\n" + (w.found ? lines : "Did not find syntax information\n"));
    }
    // Equality also needs the file to end with a newline, since grepLines ends every line with
    // one.
    EXPECT_EQ(grepLines(syntaxFile, ""), all);
}

TEST(SyntaxHelp, MissingFileAndOverlongLine)
{
    EngineHome home;
    vek::VekEngine engine;
    // APP points into the home, where no syntax file exists yet, so the first lookup finds
    // nothing.
    engine.paths.set("APP", home.file("bundle"));
    vek_test::expectConsole([&] { engine.syntax("set"); }, "Syntax:\nDid not find syntax information\n");
    writeFile(home.file("bundle/Resources/veksyntax.txt"),
              "set verbose on\n" + std::string(255, 's') + "\nset resamples 9");
    vek_test::expectConsole([&] { engine.syntax("set"); }, "Syntax:\nset verbose on\n");
    // A 254-character line and an empty line do not stop the reading. The last line, which has no
    // newline, is printed with one.
    writeFile(home.file("bundle/Resources/veksyntax.txt"), "set verbose on\n" + std::string(254, 's') +
                                                               "\n\nset resamples 9");
    vek_test::expectConsole([&] { engine.syntax("set"); }, "Syntax:\nset verbose on\nset resamples 9\n");
}

} // namespace
