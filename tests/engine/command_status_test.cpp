// What a run tells about its commands: error lines on standard error whether
// or not output is verbose (standard output of a quiet run as it was), the
// exit status of a script run made from the commands' results, a settings
// file read at start-up that cannot be parsed named on standard error, an
// index or settings file the end of a script run cannot write failing it in
// one line, a file or folder the run cannot make (a closed folder), an end
// of the help option that cannot write or an option before it that failed,
// a browser that cannot be started (its program missing, or no process to
// be had for it) and a failed save command each failing the run in one line
// said once, and the load of a studbook without management rows as a
// success.
#include "engine/engine_support.h"

#include "support/child_process.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "support/project_files.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

// Runs the script as an ordinary user who owns the whole home but for
// `closed`, a folder below it left read-only; nullopt where root cannot
// become an ordinary user here.
std::optional<vek_test::ProgramRun> runWithClosedFolder(const TempDir& home, const std::string& closed,
                                                        const std::string& script,
                                                        fs::perms open = fs::perms::owner_read | fs::perms::owner_exec |
                                                                         fs::perms::group_read | fs::perms::group_exec |
                                                                         fs::perms::others_read |
                                                                         fs::perms::others_exec)
{
    // The folders a first start makes, there before the run.
    for (const char* folder : {"vek/scripts", "vek/report", "vek/studbooks"})
        fs::create_directories(home.file(folder));
    vek_test::writeFile(home.file("vek/scripts/t.vek"), script);
    if (geteuid() == 0) {
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            EXPECT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
        EXPECT_EQ(::lchown(home.path().c_str(), 65534, 65534), 0);
    }
    fs::permissions(home.file(closed), open);
    const vek_test::OpenToOthers reach(home.path());
    auto run = vek_test::runProgramAsOrdinaryUser(home.path(), {"-s", "t.vek"});
    fs::permissions(home.file(closed), fs::perms::owner_all);
    return run;
}

// A file or folder the run cannot make, its folder closed to the user: the
// line names it with the system's reason, once, and the run fails.
TEST(CommandStatus, AFileTheRunCannotMakeIsNamedOnceAndFailsTheRun)
{
    const struct {
        const char* label;
        const char* closed;  // below HOME
        const char* script;
        std::vector<std::string> lines;  // below HOME, bundle: below the bundle's report folder
        fs::perms open = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    } cases[] = {
        {"the project's folder", "vek/projects/tiger", "reports\n",
         {"cannot write \"{home}/vek/projects/tiger/reports.xml\": Permission denied"}},
        {"the projects folder, at the end", "vek/projects", "get verbose\n",
         {"cannot write \"{home}/vek/projects/projects.xml\": Permission denied"}},
        {"the page folder", "vek/report", "reports\n",
         {"cannot write \"{home}/vek/report/index.html\": Permission denied",
          "cannot write \"{home}/vek/report/vek.js\": Permission denied",
          "cannot write \"{home}/vek/report/xsl\": Permission denied"}},
        {"another project's folder, which has no index yet", "vek/projects/lion", "reports\n",
         {"cannot write \"{home}/vek/projects/lion/reports.xml\": Permission denied"}},
        {"the report folder, which cannot be listed", "vek/projects/tiger/reports", "reports\n",
         {"Couldn't open the directory \"{home}/vek/projects/tiger/reports\": Permission denied"},
         fs::perms::owner_write | fs::perms::owner_exec | fs::perms::others_write | fs::perms::others_exec},
        // Both indexes of the command and the end of the run would list it.
        {"the projects folder, which cannot be listed", "vek/projects", "reports\n",
         {"Couldn't open the directory \"{home}/vek/projects\": Permission denied"},
         fs::perms::owner_write | fs::perms::owner_exec | fs::perms::others_write | fs::perms::others_exec},
        {"the projects folder, which cannot be listed, at the end", "vek/projects", "get verbose\n",
         {"Couldn't open the directory \"{home}/vek/projects\": Permission denied"},
         fs::perms::owner_write | fs::perms::owner_exec | fs::perms::others_write | fs::perms::others_exec},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        tigerHome(home);
        fs::create_directories(home.file("vek/projects/lion"));
        const auto run = runWithClosedFolder(home, c.closed, c.script, c.open);
        if (!run)
            GTEST_SKIP() << "root cannot become an ordinary user here";
        std::string err;
        for (std::string line : c.lines) {
            for (const auto& [mark, text] : {std::pair<std::string, std::string>{"{home}", home.path().string()},
                                             {"{bundle}", std::string(VEK_APP_DIR) + "Resources/report"}})
                for (auto at = line.find(mark); at != std::string::npos; at = line.find(mark))
                    line.replace(at, mark.size(), text);
            err += "ERROR: " + line + "\n";
        }
        EXPECT_EQ(run->err, err);
        EXPECT_EQ(run->status, 1);
    }
}

// The help option writes the end of the run as every other way out does:
// an index it cannot write is said and fails it.
TEST(CommandStatus, TheHelpOptionFailsWhenTheEndCannotWriteAFile)
{
    TempDir home;
    tigerHome(home);
    const vek_test::ProgramRun clean = vek_test::runProgram(home.path(), {"-h"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.err, "");
    const std::string index = home.file("vek/projects/tiger/reports.xml");
    fs::remove(index);
    fs::create_directories(index);
    const vek_test::ProgramRun run = vek_test::runProgram(home.path(), {"-h"});
    EXPECT_EQ(run.out, clean.out);
    EXPECT_EQ(run.err, "ERROR: cannot write \"" + index + "\": it is a folder\n");
    EXPECT_EQ(run.status, 1);
}

// An option before the help option that fails says its line, and the run
// ends with 1 as its words say; the usage is printed all the same.
TEST(CommandStatus, TheHelpOptionEndsWithTheFailureOfAnOptionBeforeIt)
{
    const struct {
        const char* label;
        std::vector<std::string> args;
        const char* err;  // {scripts}: the scripts folder
        int status;
    } cases[] = {
        {"a project that opens", {"-p", "tiger", "-h"}, "", 0},
        {"a project that does not exist", {"-p", "nosuch", "-h"},
         "ERROR: Project nosuch does not exist; no project is open.\n", 1},
        {"a script that does not exist", {"-s", "nosuch.vek", "-h"},
         "{scripts}/nosuch.vek: No such file or directory\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        tigerHome(home);
        const vek_test::ProgramRun clean = vek_test::runProgram(home.path(), {"-h"});
        const vek_test::ProgramRun run = vek_test::runProgram(home.path(), c.args);
        std::string err = c.err;
        if (const auto at = err.find("{scripts}"); at != std::string::npos)
            err.replace(at, 9, home.file("vek/scripts"));
        // The project's file not found is named before the usage.
        EXPECT_TRUE(run.out.ends_with(clean.out)) << run.out;
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.status, c.status);
    }
}

// A browser or help viewer that cannot be started fails its command in one
// line naming it, known without waiting for a browser that starts.
TEST(CommandStatus, ABrowserThatCannotBeStartedFailsTheCommand)
{
    const struct {
        const char* label;
        const char* browser;  // BROWSER of config.xml at the start
        const char* script;
    } cases[] = {
        {"reports, set in the script", "/bin/true", "set configuration \"BROWSER\" \"/no/such/program\"\nreports\n"},
        {"reports", "/no/such/program", "reports\n"},
        {"manual", "/no/such/program", "manual\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        tigerHome(home);
        const std::string config = home.file("Library/Application Support/vek/config.xml");
        std::string text = vek_test::readFile(config);
        text.replace(text.find("/bin/true"), 9, c.browser);
        vek_test::writeFile(config, text);
        const vek_test::ProgramRun run = runScript(home.path(), c.script);
        EXPECT_EQ(run.err, "ERROR: cannot start \"/no/such/program\": No such file or directory\n");
        EXPECT_EQ(run.status, 1);
    }
}

// The intermediate process that starts the browser can make no process,
// and the caller may have started the program with the child-ended signal
// ignored, so that the intermediate's end cannot be waited for: the reports
// command fails all the same, in one line naming the browser and the
// system's reason.
TEST(CommandStatus, ABrowserNoProcessCanBeMadeForFailsTheCommand)
{
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "the child-ended signal ignored" : "the child-ended signal at its default");
        TempDir home;
        tigerHome(home);
        fs::create_directories(home.file("vek/scripts"));
        vek_test::writeFile(home.file("vek/scripts/t.vek"), "reports\n");
        const vek_test::OpenToOthers reach(home.path());
        const std::string folder = home.path().string();
        const auto run = vek_test::runProgramPrepared(folder, {"-s", "t.vek"}, [&] {
            // The run writes its home as the user it becomes.
            if (geteuid() == 0) {
                const uid_t user = vek_test::userOfItsOwn();
                for (const auto& entry : fs::recursive_directory_iterator(folder))
                    if (::lchown(entry.path().c_str(), user, user) != 0)
                        return false;
                if (::lchown(folder.c_str(), user, user) != 0)
                    return false;
            }
            if (!vek_test::forbidGrandchildren())
                return false;
            if (ignored)
                (void)signal(SIGCHLD, SIG_IGN);
            return true;
        });
        if (!run)
            GTEST_SKIP() << "the process limit cannot be set for one child here";
        EXPECT_EQ(run->err, "ERROR: cannot start \"/bin/true\": Resource temporarily unavailable\n");
        EXPECT_EQ(run->status, 1);
    }
}

// A settings file that a save command cannot write is said by the command,
// and the end of the run, which would save the same settings again, says
// nothing more of it; settings changed since are tried and said anew.
TEST(CommandStatus, ASaveThatFailedIsSaidOnceUnlessTheSettingsChangedSince)
{
    const std::string big(5000, 'n');
    const struct {
        const char* label;
        std::string script;
        const char* file;  // below HOME
        int lines;
    } cases[] = {
        {"configuration", "set configuration \"NOTE\" \"" + big + "\"\nsave configuration\n",
         "Library/Application Support/vek/config.xml", 1},
        {"project", "set project \"NOTE\" \"" + big + "\"\nsave project\n", "vek/projects/tiger/tiger.project", 1},
        {"biology", "set common name \"" + big + "\"\nsave biology\n", "vek/projects/tiger/tiger.biology", 1},
        {"configuration changed since", "set configuration \"NOTE\" \"" + big +
                                            "\"\nsave configuration\nset configuration \"MORE\" \"m\"\n",
         "Library/Application Support/vek/config.xml", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        tigerHome(home);
        fs::create_directories(home.file("vek/scripts"));
        vek_test::writeFile(home.file("vek/scripts/save.vek"), c.script);
        vek_test::ProgramRun run;
        {
            vek_test::FileSizeLimit limit(4096);
            run = vek_test::runProgram(home.path(), {"-s", "save.vek"});
        }
        std::string lines;
        for (int i = 0; i < c.lines; ++i)
            lines += "ERROR: cannot write \"" + home.file(c.file) + "\": File too large\n";
        EXPECT_EQ(run.err, lines);
        EXPECT_EQ(run.status, 1);
    }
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
