// What a run tells about its commands: error lines on standard error whether
// or not output is verbose (standard output of a quiet run as it was), the
// exit status of a script run made from the commands' results, a settings
// file read at start-up that cannot be parsed named on standard error, an
// index or settings file the end of a script run cannot write failing it in
// one line, and the load of a studbook without management rows as a
// success.
#include "engine/engine_support.h"

#include "support/file_size_limit.h"
#include "support/project_files.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using vek_test::runScript;
using vek_test::TempDir;

TEST(CommandStatus, AScriptRunEndsWithTheResultOfItsCommands)
{
    const struct {
        const char* label;
        const char* script;
        int status;
        const char* out;  // quiet standard output
        const char* err;  // standard error, the same with -v
    } cases[] = {
        {"clean", "get verbose\nset sex 1 get sex\n", 0, "Verbose is off\nmale\n", ""},
        {"clean, then quit", "get verbose\nquit\nget verbose\n", 0, "Verbose is off\n", ""},
        {"an analysis without a project", "compute census\nget verbose\n", 1, "Verbose is off\n",
         "ERROR: cannot run \"Census\": REPORT_PATH of the project is empty\n"},
        {"a failure before quit", "compute census\nquit\n", 1, "",
         "ERROR: cannot run \"Census\": REPORT_PATH of the project is empty\n"},
        // A number outside the enumeration is refused: the view keeps every sex.
        {"a refused setting before exit", "set sex 9\nget sex\nexit\n", 1, "all\n",
         "ERROR: cannot set \"sex\": 9 is no sex (0 female, 1 male, 2 hermaphrodite, 3 abnormal, 4 unknown, 5 all)\n"},
        {"a refused date", "set begin date 2017-02-30\n", 1, "",
         "ERROR: cannot set \"begin date\": \"2017-02-30\" is no calendar date\n"},
        {"a syntax error", "get verbose\nset\nget verbose\n", 1,
         "Verbose is off\nLine #3: syntax error at get\nLine #3: syntax error at verbose\n", ""},
        {"a listing without animals", "list living\n", 1, "", "ERROR: No animals in list\n"},
        {"a project that does not exist", "load project 'lion'\n", 1, "", nullptr},
    };
    for (const auto& c : cases) {
        TempDir home;
        const vek_test::ProgramRun quiet = runScript(home.path(), c.script);
        EXPECT_EQ(quiet.status, c.status) << c.label;
        if (c.err != nullptr) {
            EXPECT_EQ(quiet.out, c.out) << c.label;
            EXPECT_EQ(quiet.err, c.err) << c.label;
        }
        TempDir verboseHome;
        const vek_test::ProgramRun verbose = runScript(verboseHome.path(), c.script, {"-v"});
        EXPECT_EQ(verbose.status, c.status) << c.label << " (verbose)";
        EXPECT_EQ(verbose.err, quiet.err) << c.label << ": the same lines, once, with or without -v";
    }
}

TEST(CommandStatus, AnInteractiveRunEndsWithZeroAfterAFailure)
{
    TempDir home;
    vek_test::PtySession session(home.path(), {"-p", "none"});
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    session.sendLine("compute census");
    ASSERT_TRUE(session.expect("REPORT_PATH of the project is empty")) << session.output();
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    session.sendEnd();
    EXPECT_EQ(session.finish(), 0);
}

// A settings file that cannot be read at start-up is named in one line. A
// broken config.xml stops the run before its first command; the last
// project's broken settings or biology file only leaves no project open.
TEST(CommandStatus, ASettingsFileThatCannotBeReadAtStartUpIsNamed)
{
    const struct {
        const char* label;
        const char* file;  // below HOME
        const char* text;
        const char* out;
        int status;
    } cases[] = {
        {"program settings", "Library/Application Support/vek/config.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n<PROJECT data_ty", "", 1},
        {"last project", "vek/projects/tiger/tiger.project",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='PROJECT'>\n<STUDBOOK data_type='TEXT' "
         "describe='Studbook'>tiger.stud",
         "Verbose is off\n", 0},
        {"last project's biology", "vek/projects/tiger/tiger.biology",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='BIOLOGY'>\n<GESTATION data_type='REAL' "
         "describe='Gestation length'>10",
         "Verbose is off\n", 0},
    };
    for (const auto& c : cases) {
        TempDir home;
        vek_test::writeProject(home.path().string(), "tiger", "");
        vek_test::writeLastProject(home.path().string(), "tiger");
        vek_test::writeFile(home.file(c.file), c.text);
        const vek_test::ProgramRun run = runScript(home.path(), "get verbose\n");
        EXPECT_EQ(run.out, c.out) << c.label;
        const std::string name = fs::path(c.file).filename().string();
        EXPECT_EQ(run.err.rfind("ERROR: cannot read \"", 0), 0U) << c.label << run.err;
        EXPECT_NE(run.err.find("/" + name + "\": "), std::string::npos) << c.label << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.label << ": one line\n" << run.err;
        EXPECT_EQ(run.status, c.status) << c.label;
        EXPECT_EQ(vek_test::readFile(home.file(c.file)), c.text) << c.label;
    }
}

// A home whose last project is tiger, with its reports in its own folder
// "reports" and a browser that opens nothing.
void tigerHome(const TempDir& home)
{
    const std::string projects = home.file("vek/projects");
    vek_test::writeProject(home.path().string(), "tiger",
                           "<REPORT_PATH data_type='TEXT' describe='Report path'>" + projects +
                               "/tiger/reports</REPORT_PATH>\n");
    fs::create_directories(projects + "/tiger/reports");
    vek_test::writeFile(projects + "/tiger/reports/census-all.xml", "<ANALYSIS/>\n");
    fs::create_directories(home.file("Library/Application Support/vek"));
    vek_test::writeFile(home.file("Library/Application Support/vek/config.xml"),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
                        "<PROJECT data_type='TEXT' describe='Name of project'>tiger</PROJECT>\n"
                        "<BROWSER data_type='TEXT' describe='Web browser'>/bin/true</BROWSER>\n</CONFIGURATION>\n");
}

// A folder or a pipe in the place of the open project's report index: the
// reports command that cannot write it fails, and so does the end of a
// script run, by the end of the input or by quit. The line is said once,
// though both the command and the end would write the index.
TEST(CommandStatus, AReportIndexThatCannotBeWrittenFailsTheScriptRunInOneLine)
{
    const struct {
        const char* kind;
        const char* why;
    } kinds[] = {{"folder", "it is a folder"}, {"pipe", "it is not a regular file"}};
    const char* scripts[] = {"reports\n", "get verbose\n", "get verbose\nquit\n", "reports\nexit\n"};
    for (const auto& k : kinds) {
        for (const char* script : scripts) {
            SCOPED_TRACE(std::string(k.kind) + ", " + script);
            TempDir home;
            tigerHome(home);
            const std::string index = home.file("vek/projects/tiger/reports.xml");
            if (std::string(k.kind) == "folder")
                fs::create_directories(index);
            else
                ASSERT_EQ(mkfifo(index.c_str(), 0600), 0);
            const vek_test::ProgramRun run = runScript(home.path(), script);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "ERROR: cannot write \"" + index + "\": " + k.why + "\n");
            EXPECT_TRUE(fs::exists(home.file("vek/projects/projects.xml")));
        }
    }
}

// The indexes and the settings on a disk too small for them: the reports
// command fails after one line for each index, though it would write the
// open project's missing index twice, and the end of the run, which would
// write the same indexes again, adds only the line of the settings file it
// cannot save; the run ends with 1.
TEST(CommandStatus, IndexesAndSettingsOnAFullDiskFailTheScriptRunOnceEach)
{
    TempDir home;
    tigerHome(home);
    // The page folder is there already, as after any earlier reports.
    ASSERT_EQ(runScript(home.path(), "reports\n").status, 0);
    // Indexes and settings too large for the disk, the lines on the error
    // stream not: long names of projects, each with its report index.
    const std::string projects = home.file("vek/projects");
    for (char c : std::string("abcd")) {
        const std::string name = std::string(200, c);
        fs::create_directories(projects + "/" + name);
        vek_test::writeFile(projects + "/" + name + "/reports.xml", "<REPORTS/>\n");
        vek_test::writeFile(projects + "/tiger/reports/" + name + ".xml", "<ANALYSIS/>\n");
    }
    // Missing, so the command's sweep for missing indexes would write it too.
    fs::remove(projects + "/tiger/reports.xml");
    vek_test::writeFile(home.file("vek/scripts/full.vek"),
                        "reports\nset configuration \"NOTE\" \"" + std::string(300, 'n') + "\"\n");
    vek_test::ProgramRun run;
    {
        vek_test::FileSizeLimit limit(1024);
        run = vek_test::runProgram(home.path(), {"-s", "full.vek"});
    }
    EXPECT_EQ(run.status, 1);
    std::string lines;
    for (const std::string& file : {projects + "/projects.xml", projects + "/tiger/reports.xml",
                                   home.file("Library/Application Support/vek/config.xml")})
        lines += "ERROR: cannot write \"" + file + "\": File too large\n";
    EXPECT_EQ(run.err, lines);
}

// A studbook without management rows, the usual case, loads as a success
// with a note for the verbose run only.
TEST(CommandStatus, NoManagementRowsIsANoteNotAnError)
{
    if (std::system("command -v sqlite3 > /dev/null") != 0)
        GTEST_FAIL() << "sqlite3 is not installed (scripts/setup-debian.sh installs it)";
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string studbook = home.file("vek/studbooks/leopard.studbook");
    ASSERT_EQ(std::system(("sqlite3 '" + studbook + "' 'DELETE FROM management;'").c_str()), 0);
    const vek_test::ProgramRun quiet = runScript(home.path(), "load studbook\n");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    const vek_test::ProgramRun verbose = runScript(home.path(), "load studbook\n", {"-v"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_EQ(verbose.err, "");
    EXPECT_NE(verbose.out.find("\nNo SPARKS management data\n"), std::string::npos) << verbose.out;
}

} // namespace
