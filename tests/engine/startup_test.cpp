// Start-up of the program: the usage text, the first start on an empty
// home, a start after a first start that was cut short, a missing HOME, the
// script option, the program settings read from config.xml and applied, a
// config.xml that cannot be read, and what is written at exit.
#include "engine/engine_support.h"

#include "support/folder_state.h"
#include "support/ordinary_user.h"
#include "support/project_files.h"
#include "support/test_home.h"
#include "udf/jx_shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::runProgram;
using vek_test::runScript;
using vek_test::TempDir;

const std::string kUsage =
    "Usage: vekengine [options]\n"
    "  -h, --help              Show this help message\n"
    "  -p, --project <name>    Name of project (studbook)\n"
    "  -s, --script <file>     Execute file with script commands\n"
    "  -v, --verbose           Switch verbose mode on (default: off)\n"
    "\n";

std::string settingsFile(const TempDir& home) { return home.file("Library/Application Support/vek/config.xml"); }

TEST(Startup, HelpOptionPrintsTheUsageAndExits)
{
    for (const char* option : {"-h", "--help"}) {
        TempDir home;
        const auto run = runProgram(home.path(), {option, "-s", "never-read.vek"});
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.out, kUsage) << option;
        EXPECT_EQ(run.err, "") << option;
    }
}

TEST(Startup, FirstStartMakesTheWorkAndSettingsFoldersButWritesNoSettings)
{
    // Interactive with no input: the start-up question reads the end of
    // input as "no" and the run ends at once.
    TempDir home;
    const auto run = runProgram(home.path(), {});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.ends_with("vek # Bye\n")) << run.out;
    EXPECT_EQ(run.err, "");
    for (const char* folder : {"vek/studbooks", "vek/projects", "vek/report", "vek/scripts",
                               "Library/Application Support/vek"})
        EXPECT_TRUE(fs::is_directory(home.file(folder))) << folder;
    EXPECT_FALSE(fs::exists(settingsFile(home))) << "defaults alone are never written back";
}

// What a first start cut short while it made the work folder leaves: the
// next start makes the folders that are missing, keeps what is there, and
// the projects and scripts folders work from then on.
TEST(Startup, AStartMakesTheMissingWorkFoldersAndKeepsWhatIsThere)
{
    const std::vector<std::vector<std::string>> cuts = {{}, {"studbooks"}, {"studbooks", "projects", "report"}};
    for (const auto& made : cuts) {
        TempDir home;
        SCOPED_TRACE(std::to_string(made.size()) + " folders made before the cut");
        fs::create_directories(home.file("vek"));
        for (const std::string& folder : made)
            fs::create_directories(home.file("vek/" + folder));
        vek_test::writeFile(home.file("vek/mine.txt"), "kept");
        if (!made.empty())
            vek_test::writeFile(home.file("vek/studbooks/mine.studbook"), "kept");

        const auto start = runProgram(home.path(), {});
        EXPECT_EQ(start.status, 0);
        EXPECT_EQ(start.err, "");
        for (const char* folder : {"vek/studbooks", "vek/projects", "vek/report", "vek/scripts"})
            EXPECT_TRUE(fs::is_directory(home.file(folder))) << folder;
        EXPECT_EQ(vek_test::readFile(home.file("vek/mine.txt")), "kept");
        if (!made.empty()) {
            EXPECT_EQ(vek_test::readFile(home.file("vek/studbooks/mine.studbook")), "kept");
        }

        // The script is put into the folder the start made, not by runScript.
        ASSERT_TRUE(fs::is_directory(home.file("vek/scripts")));
        const auto create = runScript(home.path(), "create project 'tiger'\nload project 'tiger'\nget project name\n");
        EXPECT_EQ(create.status, 0);
        EXPECT_EQ(create.err, "");
        EXPECT_EQ(create.out, "tiger\n");
    }
}

TEST(Startup, WithoutHomeOneErrorAndNothingCreated)
{
    TempDir cwd;
    const auto run = runProgram(cwd.path(), {"-s", "x.vek"}, "/dev/null", {{"HOME", std::nullopt}}, cwd.path());
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "cannot start \"vekengine\": HOME is not set\n");
    EXPECT_TRUE(fs::is_empty(cwd.path()));
}

TEST(Startup, MissingScriptPrintsItsPathAndReasonAndEndsTheRun)
{
    TempDir home;
    const auto run = runProgram(home.path(), {"-s", "missing.vek", "-v"});
    EXPECT_EQ(run.status, 1) << "a script that cannot be opened fails the run";
    EXPECT_EQ(run.err, home.file("vek/scripts") + "/missing.vek: No such file or directory\n");
    EXPECT_EQ(run.out, "Bye\n");
}

TEST(Startup, ByeOnlyWithTheVerboseOption)
{
    TempDir home;
    EXPECT_EQ(runScript(home.path(), "get verbose\n").out, "Verbose is off\n");
    EXPECT_EQ(runScript(home.path(), "get verbose\n", {"-v"}).out, "Verbose is on\nBye\n");
    EXPECT_EQ(runScript(home.path(), "get verbose\n", {"-g"}).out, "Verbose is off\n") << "-g does nothing";
}

TEST(Startup, DefaultsNameTheBundleTheWorkFolderAndTheDocumentOpener)
{
    TempDir home;
    const std::string h = home.path().string();
    const std::string script = "get configuration \"HELP_PATH\"\nget configuration \"PROJECT_PATH\"\n"
                               "get configuration \"WORK_PATH\"\nget configuration \"BROWSER\"\n"
                               "get configuration \"EDITOR\"\nget configuration \"PDFVIEW\"\n"
                               "get configuration \"HELP_PAGE\"\nget configuration \"SPARKS_PATH\"\n"
                               "get configuration \"TIMESTAMP\"\n";
    const std::string opener = jx_lib::defaultDocumentOpener();
    // The browser is the bundle's renderer; editor and PDF viewer the desktop's opener.
    const auto rest = [&](const std::string& bundle) {
        return h + "/vek/projects\n" + h + "/vek/\n" + bundle + "/bin/vekopen\n" + opener + "\n" + opener +
               "\nsyntax\n~/ISISdosbox/SPARKS\nFALSE\n";
    };
    const std::string built = VEK_BINARY_DIR;
    EXPECT_EQ(runScript(home.path(), script).out, built + "/Resources/doc/html\n" + rest(built));
    EXPECT_EQ(runScript(home.path(), script, {}, {{"VEK_APP_DIR", std::string("/opt/bundle/")}}).out,
              "/opt/bundle/Resources/doc/html\n" + rest("/opt/bundle"));
}

TEST(Startup, SettingsFileValuesReplaceTheDefaultsAndWorkPathMovesTheScripts)
{
    TempDir home;
    TempDir other;
    fs::create_directories(fs::path(settingsFile(home)).parent_path());
    vek_test::writeFile(settingsFile(home),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
                        "<HELP_PAGE data_type='TEXT' describe='First html help page'>start</HELP_PAGE>\n"
                        "<WORK_PATH data_type='TEXT' describe='Work path'>" + other.path().string() +
                        "</WORK_PATH>\n<EXTRA data_type='TEXT' describe='x'>kept</EXTRA>\n</CONFIGURATION>\n");
    fs::create_directories(other.file("scripts"));
    vek_test::writeFile(other.file("scripts/test.vek"),
                        "get configuration \"HELP_PAGE\" get configuration \"EXTRA\" get configuration \"HELP_PATH\"\n");
    const auto run = runProgram(home.path(), {"-s", "test.vek"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "start\nkept\n" + std::string(VEK_BINARY_DIR) + "/Resources/doc/html\n");
    EXPECT_EQ(run.err, "");
}

// A config.xml that cannot be read (here one broken character on line 5 of
// a file naming a last project) stops every kind of run before its first
// command, in one line, with status 1, and writes nothing at all: not the
// defaults over the file, no backup of it, no project and no index at exit.
TEST(Startup, AnUnreadableSettingsFileStopsTheRunAndIsLeftAsItIs)
{
    const std::string damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
                                "<PROJECT data_type='TEXT' describe='Name of project'>tiger</PROJECT>\n"
                                "<SPARKS_PATH data_type='TEXT' describe='SPARKS path'>/srv/studbooks</SPARKS_PATH>\n"
                                "<TIMESTAMP data_type='BOOLEAN' describe='Use time in dates'>FALSE&/TIMESTAMP>\n"
                                "</CONFIGURATION>\n";
    const struct {
        const char* label;
        std::vector<std::string> args;
    } cases[] = {
        {"script", {"-s", "change.vek"}},
        {"project option", {"-p", "tiger", "-s", "change.vek"}},
        {"interactive", {}},
    };
    for (const auto& c : cases) {
        TempDir home;
        vek_test::writeProject(home.path(), "tiger",
                               "<STUDBOOK data_type='TEXT' describe='s'>tiger.studbook</STUDBOOK>\n");
        // A whole work folder: every start makes the folders it misses.
        for (const char* folder : {"vek/scripts", "vek/studbooks", "vek/report"})
            fs::create_directories(home.file(folder));
        vek_test::writeFile(home.file("vek/scripts/change.vek"),
                            "set sparks path \"/srv/other\"\nset project \"K\" \"v\"\nsave configuration\n");
        fs::create_directories(fs::path(settingsFile(home)).parent_path());
        vek_test::writeFile(settingsFile(home), damaged);
        const std::string before = vek_test::folderState(home.path());
        const auto run = runProgram(home.path(), c.args);
        EXPECT_EQ(run.status, 1) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        EXPECT_EQ(run.err, "ERROR: cannot read \"" + settingsFile(home) +
                               "\": not well-formed (invalid token) at line 5, column 67; repair or remove it\n")
            << c.label;
        EXPECT_EQ(vek_test::readFile(settingsFile(home)), damaged) << c.label;
        EXPECT_EQ(vek_test::folderState(home.path()), before) << c.label;
    }
}

// Only a config.xml that is not there is missing. One that cannot be
// reached for another cause may hold the user's settings, so the run stops
// as for a broken file: one line naming the file and why, status 1,
// nothing written (no defaults saved at exit, no project index).
TEST(Startup, ASettingsFileThatCannotBeReachedStopsTheRun)
{
    const struct {
        const char* label;
        const char* why;
    } cases[] = {
        {"settings folder without search permission", "Permission denied"},
        {"config.xml a link to itself", "Too many levels of symbolic links"},
        {"a file in the place of the settings folder", "Not a directory"},
    };
    for (const auto& c : cases) {
        const std::string why = c.why;
        TempDir home;
        const vek_test::OpenToOthers reach(home.path());
        for (const char* folder : {"vek/scripts", "vek/studbooks", "vek/projects", "vek/report"})
            fs::create_directories(home.file(folder));
        vek_test::writeFile(home.file("vek/scripts/change.vek"), "set sparks path \"/srv/other\"\n");
        const fs::path settings = fs::path(settingsFile(home)).parent_path();
        fs::create_directories(settings.parent_path());
        if (why == "Not a directory") {
            vek_test::writeFile(settings.string(), "mine");
        } else {
            fs::create_directories(settings);
            if (why == "Permission denied")
                vek_test::writeFile(settingsFile(home), "<CONFIGURATION type='SYSTEM'></CONFIGURATION>\n");
            else
                fs::create_symlink("config.xml", settingsFile(home));
        }
        if (why == "Permission denied")
            fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);
        const std::string before = vek_test::folderState(home.path());
        // Root searches every folder: the run without permission is made as
        // an ordinary user, the home open to its search.
        const std::vector<std::string> args = {"-s", "change.vek"};
        const std::optional<vek_test::ProgramRun> ran = why == "Permission denied"
                                                            ? vek_test::runProgramAsOrdinaryUser(home.path(), args)
                                                            : runProgram(home.path(), args);
        if (why == "Permission denied")
            fs::permissions(settings, fs::perms::owner_all);
        if (!ran)
            continue;  // root cannot become an ordinary user here
        const vek_test::ProgramRun& run = *ran;
        EXPECT_EQ(run.status, 1) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        EXPECT_EQ(run.err, "ERROR: cannot read \"" + settingsFile(home) + "\": " + why + "; repair or remove it\n")
            << c.label;
        EXPECT_EQ(vek_test::folderState(home.path()), before) << c.label;
    }
}

// A config.xml that is no regular file (a folder, a pipe, a device) holds
// no settings a run may write over, so it stops the run as a broken file
// does: one line, status 1, nothing written. A pipe is never waited on: the
// run ends at once, not when the harness gives up on it.
TEST(Startup, ASettingsFileThatIsNoFileStopsTheRun)
{
    const struct {
        const char* label;
        const char* why;
    } kinds[] = {
        {"folder", "it is a folder"},
        {"pipe", "it is not a regular file"},
        {"device", "it is not a regular file"},
    };
    const std::vector<std::vector<std::string>> runs = {{"-s", "change.vek"}, {}};
    for (const auto& c : kinds) {
        for (const auto& args : runs) {
            const std::string label = std::string(c.label) + (args.empty() ? ", interactive" : ", script");
            const std::string kind = c.label;
            TempDir home;
            for (const char* folder : {"vek/scripts", "vek/studbooks", "vek/projects", "vek/report"})
                fs::create_directories(home.file(folder));
            vek_test::writeFile(home.file("vek/scripts/change.vek"), "set sparks path \"/srv/other\"\n");
            const std::string file = settingsFile(home);
            fs::create_directories(fs::path(file).parent_path());
            if (kind == "folder") {
                fs::create_directories(file);
                vek_test::writeFile(file + "/keep.txt", "mine");
            } else if (kind == "pipe") {
                ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
            } else {
                fs::create_symlink("/dev/null", file);
            }
            const std::string before = vek_test::folderState(home.path());
            const auto run = runProgram(home.path(), args);
            EXPECT_EQ(run.status, 1) << label;
            EXPECT_EQ(run.out, "") << label;
            EXPECT_EQ(run.err, "ERROR: cannot read \"" + file + "\": " + c.why + "; repair or remove it\n") << label;
            EXPECT_EQ(vek_test::folderState(home.path()), before) << label;
        }
    }
}

TEST(Startup, ProjectIndexWrittenAtExitListsOnlyFolders)
{
    TempDir home;
    for (const char* folder : {"vek/projects/tiger", "vek/projects/lion", "vek/projects/a&b", "vek/scripts"})
        fs::create_directories(home.file(folder));
    vek_test::writeFile(home.file("vek/projects/notes.txt"), "not a project");
    ASSERT_EQ(runScript(home.path(), "").status, 0);
    const std::string index = vek_test::readFile(home.file("vek/projects/projects.xml"));
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                             "<?xml-stylesheet type=\"text/xsl\" href=\"" +
                             home.path().string() + "/vek/report/xsl/projects.xsl\"?>\n<PROJECTS>\n";
    ASSERT_EQ(index.rfind(head, 0), 0u) << index;
    for (const char* line : {"  <PROJECT href=\"tiger\">tiger</PROJECT>\n",
                             "  <PROJECT href=\"lion\">lion</PROJECT>\n",
                             "  <PROJECT href=\"a%26b\">a&amp;b</PROJECT>\n"})
        EXPECT_NE(index.find(line), std::string::npos) << line;
    EXPECT_EQ(index.find("notes"), std::string::npos);
    std::size_t entries = 0;
    for (std::size_t at = index.find("<PROJECT "); at != std::string::npos; at = index.find("<PROJECT ", at + 1))
        ++entries;
    EXPECT_EQ(entries, 3u) << index;
    EXPECT_TRUE(index.ends_with("</PROJECTS>\n")) << index;
}

} // namespace
