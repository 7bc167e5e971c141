// The engine object: work and settings folders, the program defaults and
// their application, the start-up display and the indexes written at exit.
#include "app/vek_engine.h"

#include "support/console_checks.h"
#include "support/engine_home.h"
#include "support/test_home.h"
#include "udf/jx_datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::TempDir;

using vek_test::EngineHome;

TEST(VekEngine, ConstructionSetsVersionFoldersAndSettingsFile)
{
    EngineHome home;
    vek::VekEngine engine;
    EXPECT_EQ(engine.version, "1.0.2");
    // The engine's folders fall under home.path(), as these expectations show. The settings folder
    // already exists right after construction.
    EXPECT_EQ(engine.paths["WORK"], home.path() + "/vek/");
    EXPECT_EQ(engine.config.getConfigurationFile(), home.path() + "/Library/Application Support/vek/config.xml");
    EXPECT_TRUE(fs::is_directory(home.file("Library/Application Support/vek")));
    // No settings elements exist until defaults are loaded.
    EXPECT_TRUE(engine.config.elements.empty());
    EXPECT_TRUE(engine.bootstrap);
    EXPECT_EQ(engine.resamples, 999u);
    EXPECT_EQ(engine.reportFormat, jx_lib::REPORT_FORMAT::XML);
    EXPECT_EQ(engine.projectName(), "");
}

TEST(VekEngine, ProgramSettingsApplyTheKeys)
{
    EngineHome home;
    vek::VekEngine engine;
    engine.defaultSettings();
    EXPECT_EQ(engine.reportFormat, jx_lib::REPORT_FORMAT::XML);
    (void)engine.config.set("WORK_PATH", "/elsewhere/work");
    (void)engine.config.set("HELP_PATH", "/help");
    (void)engine.config.set("HELP_PAGE", "start");
    (void)engine.config.set("TIMESTAMP", "yes");
    (void)engine.config.set("REPORT_DEVICE", "CONSOLE");
    // WORK_PATH gains a trailing slash. The help file is HELP_PATH, "/", HELP_PAGE and ".html":
    // "/help" and "start" give "/help/start.html".
    engine.programSettings();
    EXPECT_EQ(engine.paths["WORK"], "/elsewhere/work/");
    EXPECT_EQ(engine.help.getFileName(), "/help/start.html");
    EXPECT_TRUE(jx_lib::isUseTime());
    EXPECT_EQ(engine.reportFormat, jx_lib::REPORT_FORMAT::UNKNOWN) << "absent REPORT_FORMAT names no format";
    EXPECT_EQ(engine.reportDevice, jx_lib::REPORT_DEVICE::CONSOLE);
    EXPECT_EQ(engine.projectName(), "") << "no project is named before one is opened";
    // Timestamp use is state of jx_lib shared by all tests, so it is switched off again here.
    jx_lib::setUseTime(false);
    engine.config.modified = false;
}

TEST(VekEngine, ShowStudbookWithNothingSet)
{
    EngineHome home;
    vek::VekEngine engine;
    // With no project and no studbook, every field prints empty.
    vek_test::expectConsole([&] { engine.showStudbook(); }, "\nProject  : \nStudbook :  []\n");
}

TEST(VekEngine, ReportIndexListsTheVisibleXmlReports)
{
    EngineHome home;
    fs::create_directories(home.file("vek/projects/tiger"));
    fs::create_directories(home.file("reports"));
    for (const char* name : {"census-all.xml", ".old.xml", "notes.txt", "a&b.xml"})
        vek_test::writeFile(home.file("reports/") + name, "<x/>");
    // A reader that holds the old index (the browser's renderer while the
    // program exits) keeps it whole: the new one replaces it in one step.
    vek_test::writeFile(home.file("vek/projects/tiger/reports.xml"), "old index");
    // The hard link shares the old index's file. Writing in place would change held.xml too, so
    // the check below shows the new index is a separate file put in its place.
    fs::create_hard_link(home.file("vek/projects/tiger/reports.xml"), home.file("held.xml"));
    {
        vek::VekEngine engine;
        engine.project.setName("tiger");
        engine.project.path = home.file("vek/projects/tiger");
        (void)engine.project.set("REPORT_PATH", "~/reports");
        engine.project.modified = false;
        EXPECT_TRUE(engine.reportList());
    }
    const std::string index = vek_test::readFile(home.file("vek/projects/tiger/reports.xml"));
    EXPECT_EQ(index.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                          "<?xml-stylesheet type=\"text/xsl\" href=\"" + home.path() +
                          "/vek/report/xsl/reports.xsl\"?>\n<REPORTS>\n", 0),
              0u)
        << index;
    // The reports are kept outside the project: each entry leads there
    // from the index's folder.
    EXPECT_NE(index.find("  <REPORT href=\"../../../reports/census-all.xml\">census-all.xml</REPORT>\n"),
              std::string::npos)
        << index;
    EXPECT_NE(index.find("  <REPORT href=\"../../../reports/a%26b.xml\">a&amp;b.xml</REPORT>\n"), std::string::npos)
        << index;
    // .old.xml is hidden and notes.txt is not XML, so neither may be listed.
    EXPECT_EQ(index.find("old"), std::string::npos) << index;
    EXPECT_EQ(index.find("notes"), std::string::npos) << index;
    EXPECT_TRUE(index.ends_with("</REPORTS>\n")) << index;
    EXPECT_EQ(vek_test::readFile(home.file("held.xml")), "old index");
    // No temporary file may be left beside the index after it has been replaced.
    for (const auto& entry : fs::directory_iterator(home.file("vek/projects/tiger")))
        EXPECT_EQ(entry.path().filename(), "reports.xml") << "nothing left beside the index";
}

// An index says what the report folder holds now: one that holds no whole
// report or is not there gives the empty index in place of one that lists
// reports deleted since. Without the key the index is left as it is.
TEST(VekEngine, ReportIndexWithoutReportsIsEmpty)
{
    EngineHome home;
    fs::create_directories(home.file("vek/projects/tiger"));
    fs::create_directories(home.file("reports"));
    vek_test::writeFile(home.file("reports/notes.txt"), "x");
    // "<ANALYSIS>" is not a whole report, so this folder counts as holding none.
    vek_test::writeFile(home.file("reports/cut.xml"), "<ANALYSIS>");
    const std::string index = home.file("vek/projects/tiger/reports.xml");
    const std::string old = "<REPORTS><REPORT>census-all.xml</REPORT></REPORTS>\n";
    const std::string empty = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                              "<?xml-stylesheet type=\"text/xsl\" href=\"" + home.path() +
                              "/vek/report/xsl/reports.xsl\"?>\n<REPORTS>\n</REPORTS>\n";
    const struct {
        std::string folder;    // REPORT_PATH
        std::string expected;  // the index afterwards
    } cases[] = {{home.file("reports"), empty}, {home.file("no-such-folder"), empty}, {"", old}};
    vek::VekEngine engine;
    engine.project.setName("tiger");
    engine.project.path = home.file("vek/projects/tiger");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The stale index is written again for each case, so every case starts from the same
        // content.
        vek_test::writeFile(index, old);
        (void)engine.project.set("REPORT_PATH", c.folder);
        engine.project.modified = false;
        EXPECT_TRUE(engine.reportList());
        EXPECT_EQ(vek_test::readFile(index), c.expected);
    }
    // The name is cleared before the engine is destroyed, as the Viewer does.
    engine.project.projectName.clear();
}

TEST(VekEngine, ProjectIndexNeedsAFolder)
{
    EngineHome home;
    vek::VekEngine engine;
    // With no vek/projects folder, projectList succeeds and writes nothing.
    EXPECT_TRUE(engine.projectList()) << "no project folder yet: nothing to write is no failure";
    EXPECT_FALSE(fs::exists(home.file("vek/projects/projects.xml")));
}

TEST(VekEngine, NegativeResamplesRefused)
{
    EngineHome home;
    vek::VekEngine engine;
    vek_test::expectRefusal([&] { return engine.setResamples(-1); }, "ERROR: cannot set \"resamples\": -1 is negative\n");
    // After the refusal, the constructed value of 999 is kept.
    EXPECT_EQ(engine.resamples, 999u);
    // Zero is accepted: only negative values are refused.
    EXPECT_TRUE(engine.setResamples(0));
    EXPECT_EQ(engine.resamples, 0u);
}

} // namespace
