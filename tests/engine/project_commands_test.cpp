// The project commands run from scripts: the project's keys, opening,
// creating, reading again, saving and removing projects with the files they
// leave, the last project opened at start-up, and the report index written
// at exit for a named project.
#include "engine/engine_support.h"

#include "support/folder_state.h"
#include "support/ordinary_user.h"
#include "support/project_files.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::PtySession;
using vek_test::runScript;
using vek_test::TempDir;
using vek_test::writeProject;

// The folder PROJECT_PATH names by default (the work folder ends in "/").
std::string projects(const TempDir& home) { return home.path().string() + "/vek/projects"; }

std::string key(const std::string& name, const std::string& value)
{
    return "<" + name + " data_type='TEXT' describe='" + name + "'>" + value + "</" + name + ">\n";
}

bool holds(const std::string& file, const std::string& text)
{
    return fs::exists(file) && vek_test::readFile(file).find(text) != std::string::npos;
}

void writeBiology(const TempDir& home, const std::string& project, const std::string& commonName)
{
    vek_test::writeFile(home.file("vek/projects/" + project + "/" + project + ".biology"),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='BIOLOGY'>\n" +
                            key("COMMON_NAME", commonName) + "</CONFIGURATION>\n");
}

std::size_t filesWithExtension(const TempDir& home, const std::string& extension)
{
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        count += entry.path().extension() == extension ? 1 : 0;
    return count;
}

TEST(ProjectCommands, KeysOfAnUnnamedProjectAreKeptInMemoryOnly)
{
    const struct {
        const char* set;
        const char* get;
        const char* out;
    } cases[] = {
        {"set project \"my key\" \"a & b\"", "get project \"MY_KEY\"", "a & b"},
        {"set studbook database \"lion.studbook\"", "get project \"STUDBOOK\"", "lion.studbook"},
        {"set studbook path \"~/books\"", "get project \"STUDBOOK_PATH\"", "~/books"},
        {"set studbook format sparks", "get project \"STUDBOOK_FORMAT\"", "SPARKS"},
        {"", "get project \"STUDBOOK\"", ""},
        {"set project \"x\" \"1\"", "get project name", ""},
    };
    for (const auto& c : cases) {
        TempDir home;
        const auto run = runScript(home.path(), std::string(c.set) + "\n" + c.get + "\n");
        EXPECT_EQ(run.out, std::string(c.out) + "\n") << c.set;
        EXPECT_EQ(run.err, "") << c.set;
        EXPECT_EQ(filesWithExtension(home, ".project"), 0u) << c.set;
    }
}

TEST(ProjectCommands, OpeningReadsTheProjectAndItsBiologyAndNamesIt)
{
    for (const char* open : {"load project \"tiger\"", "set project name \"tiger\""}) {
        TempDir home;
        writeProject(home.path(), "tiger", key("STUDBOOK", "tiger.studbook"));
        writeBiology(home, "tiger", "Tiger");
        const auto run =
            runScript(home.path(), std::string(open) + "\nget project name get project \"STUDBOOK\" get common name\n");
        EXPECT_EQ(run.out, "tiger\ntiger.studbook\nTiger\n") << open;
        EXPECT_EQ(run.err, "") << open;
        EXPECT_TRUE(holds(home.file("Library/Application Support/vek/config.xml"),
                          "<PROJECT data_type='TEXT' describe='Name of project'>tiger</PROJECT>"))
            << open;
        EXPECT_EQ(runScript(home.path(), "get project name get common name\n").out, "tiger\nTiger\n")
            << "the next start opens it again";
    }
}

TEST(ProjectCommands, TheSettingsFileIsNamedByTheNameWithoutItsExtension)
{
    for (const char* name : {"tiger.old"}) {
        TempDir home;
        writeProject(home.path(), name, key("STUDBOOK", name));
        const auto run = runScript(home.path(), "load project \"" + std::string(name) +
                                                    "\" get project name get project \"STUDBOOK\"\n");
        EXPECT_EQ(run.out, "tiger\n" + std::string(name) + "\n") << name;
    }
}

// A project opens again by the text it was made with, through the project
// option, load project, set project name and as the last project at the
// next start, and its settings are saved into the file they came from. A
// folder made by hand whose settings file is named without the folder's
// extension opens as before and is named by that file.
TEST(ProjectCommands, AProjectOpensAgainByTheNameItWasMadeWith)
{
    const struct {
        const char* name;   // given to create project and to every open
        const char* file;   // the settings file, below the projects folder
        const char* named;  // the project's name once opened
        bool byHand;        // the folder made by hand, not by create project
    } cases[] = {
        {"v1.2", "v1.2/v1.2.project", "v1.2", false},
        {"my view", "my_view/my_view.project", "my_view", false},
        {"a.b.c", "a.b.c/a.b.c.project", "a.b.c", false},
        {"tiger.old", "tiger.old/tiger.project", "tiger", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const std::string name = c.name;
        const std::string named = c.named;
        const std::string file = projects(home) + "/" + c.file;
        if (c.byHand) {
            writeProject(home.path(), name, key("STUDBOOK", "s"));
        } else {
            const auto create = runScript(home.path(), "create project '" + name + "'\n");
            ASSERT_EQ(create.err, "");
            ASSERT_EQ(create.status, 0);
        }
        ASSERT_TRUE(fs::exists(file));

        const auto option = runScript(home.path(), "get project name set project \"K\" \"option\"\n", {"-p", name});
        EXPECT_EQ(option.out, named + "\n");
        EXPECT_EQ(option.err, "");
        EXPECT_EQ(option.status, 0);
        EXPECT_TRUE(holds(file, key("K", "option")));
        for (const std::string open : {"load project", "set project name"}) {
            const auto run =
                runScript(home.path(), open + " '" + name + "'\nget project name set project \"K\" \"" + open + "\"\n");
            EXPECT_EQ(run.out, named + "\n") << open;
            EXPECT_EQ(run.err, "") << open;
            EXPECT_EQ(run.status, 0) << open;
            EXPECT_TRUE(holds(file, key("K", open))) << open;
        }
        const auto next = runScript(home.path(), "get project name get project \"K\"\n");
        EXPECT_EQ(next.out, named + "\nset project name\n") << "the last project opens at the next start";
        EXPECT_EQ(filesWithExtension(home, ".project"), 1u) << "no other settings file";
    }
}

TEST(ProjectCommands, AProjectThatCannotBeOpenedLeavesNoProjectOpen)
{
    TempDir home;
    writeProject(home.path(), "tiger", key("STUDBOOK", "tiger.studbook"));
    const auto run = runScript(home.path(),
                               "load project \"tiger\" set project \"K\" \"1\"\nload project \"lion\"\n"
                               "set project name \"\"\nget project name get project \"STUDBOOK\" get project \"K\"\n",
                               {"-v"});
    EXPECT_EQ(run.out, projects(home) + "/lion/lion.project\n\n\n\nBye\n");
    EXPECT_EQ(run.err, "ERROR: Project lion does not exist; no project is open.\nERROR: No project name provided\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(holds(home.file("vek/projects/tiger/tiger.project"), key("K", "1"))) << "saved as its own file";
    EXPECT_FALSE(fs::exists(home.file("vek/projects/lion")));
}

// A project that cannot be opened by the project option fails the script
// run as the command would, and the script still runs, with no project open.
// Only a project file that is not there makes a project that does not
// exist; one that cannot be opened for another cause is named with the
// reason, and a link that loops with where it leads.
TEST(ProjectCommands, AProjectOptionThatFailsFailsTheScriptRun)
{
    const struct {
        const char* project;
        int status;
        const char* out;  // after the project file's path, for a missing one
        const char* err;  // "" or its one line, "%s" standing for the project's file
    } cases[] = {
        {"tiger", 0, "tiger\n", ""},
        {"nosuch", 1, "\n", "ERROR: Project nosuch does not exist; no project is open.\n"},
        {"damaged", 1, "\n", "ERROR: cannot read \"%s\": no element found at line 2, column 1\n"},
        {"looped", 1, "\n",
         "ERROR: cannot open project \"looped\": its settings file \"%s\" leads nowhere: it is a link to \"%s\": Too "
         "many levels of symbolic links\n"},
        {"locked", 1, "\n", "ERROR: cannot read \"%s\": Permission denied\n"},
    };
    for (const auto& c : cases) {
        const std::string name = c.project;
        TempDir home;
        writeProject(home.path(), "tiger", key("STUDBOOK", "tiger.studbook"));
        fs::create_directories(home.file("vek/projects/damaged"));
        vek_test::writeFile(home.file("vek/projects/damaged/damaged.project"),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        fs::create_directories(home.file("vek/projects/looped"));
        fs::create_symlink("looped.project", home.file("vek/projects/looped/looped.project"));
        writeProject(home.path(), "locked", key("STUDBOOK", "tiger.studbook"));
        fs::permissions(home.file("vek/projects/locked"), fs::perms::owner_read | fs::perms::owner_write);
        const std::string projectFile = projects(home) + "/" + name + "/" + name + ".project";
        // Root searches every folder: the locked project is opened as an
        // ordinary user, who may search the home and write the project index.
        const vek_test::OpenToOthers reach(home.path());
        std::optional<vek_test::ProgramRun> ran;
        if (name == "locked") {
            fs::create_directories(home.file("vek/scripts"));
            vek_test::writeFile(home.file("vek/scripts/test.vek"), "get project name\n");
            fs::permissions(projects(home), fs::perms::others_all, fs::perm_options::add);
            ran = vek_test::runProgramAsOrdinaryUser(home.path(), {"-s", "test.vek", "-p", c.project});
        } else {
            ran = runScript(home.path(), "get project name\n", {"-p", c.project});
        }
        fs::permissions(home.file("vek/projects/locked"), fs::perms::owner_all);
        if (!ran)
            continue;  // root cannot become an ordinary user here
        const vek_test::ProgramRun& run = *ran;
        EXPECT_EQ(run.out, (name == "nosuch" ? projectFile + "\n" : "") + c.out) << c.project;
        std::string err = c.err;
        for (auto at = err.find("%s"); at != std::string::npos; at = err.find("%s", at + projectFile.size()))
            err.replace(at, 2, projectFile);
        EXPECT_EQ(run.err, err) << c.project;
        EXPECT_EQ(run.status, c.status) << c.project;
    }
}

// A damaged project file opens no project, and neither the file nor the
// project open before is written over with the other's settings.
TEST(ProjectCommands, ADamagedProjectFileIsNotOpenedAndStaysAsItWas)
{
    TempDir home;
    writeProject(home.path(), "a", key("STUDBOOK", "a.studbook"));
    const std::string damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='PROJECT'>\n" +
                                key("STUDBOOK", "tiger.studbook") + "<BROKEN & </CONFIGURATION>\n";
    const std::string file = projects(home) + "/tiger/tiger.project";
    fs::create_directories(home.file("vek/projects/tiger"));
    vek_test::writeFile(file, damaged);
    const auto run = runScript(home.path(), "load project \"a\" set project \"K\" \"x\"\nload project \"tiger\"\n"
                                            "get project name get project \"STUDBOOK\" get project \"K\"\n");
    EXPECT_EQ(run.out, "\n\n\n");
    EXPECT_EQ(run.err, "ERROR: cannot read \"" + file + "\": not well-formed (invalid token) at line 4, column 9\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(vek_test::readFile(file), damaged);
    EXPECT_FALSE(fs::exists(file + "~"));
    EXPECT_TRUE(holds(home.file("vek/projects/a/a.project"), key("K", "x"))) << "saved before the other was read";
}

// A failed create project or load project leaves no project open: what the
// script sets afterwards goes into no project, and the project open before
// stays as it was on disk, byte for byte.
TEST(ProjectCommands, AFailedProjectCommandWritesNothingIntoTheProjectOpenBefore)
{
    for (const char* failing : {"create project 'demo'", "load project 'lion'"}) {
        TempDir home;
        writeProject(home.path(), "demo", key("STUDBOOK", "demo.studbook") + key("REPORT_PATH", "~/r"));
        vek_test::writeLastProject(home.path(), "demo");
        const std::string file = home.file("vek/projects/demo/demo.project");
        const std::string before = vek_test::readFile(file);
        const auto run = runScript(home.path(), std::string(failing) +
                                                    "\ncompute census\nset project 'REPORT_PATH' '~/elsewhere'\n"
                                                    "set studbook database 'other.studbook' set common name 'Other'\n"
                                                    "save project save biology get project name\n");
        EXPECT_EQ(run.status, 1) << failing;
        for (const char* line : {"ERROR: cannot run \"Census\": REPORT_PATH of the project is empty\n",
                                 "ERROR: cannot save the project: no project is open\n"})
            EXPECT_NE(run.err.find(line), std::string::npos) << failing << "\n" << run.err;
        EXPECT_TRUE(run.out == "\n" || run.out.ends_with("/lion/lion.project\n\n")) << failing << ": no project name\n"
                                                                                 << run.out;
        EXPECT_EQ(vek_test::readFile(file), before) << failing;
        EXPECT_FALSE(fs::exists(home.file("vek/projects/demo/demo.biology"))) << failing;
    }
}

TEST(ProjectCommands, TheOpenProjectAndItsBiologyAreSavedBeforeAnotherIsOpened)
{
    TempDir home;
    writeProject(home.path(), "a", key("STUDBOOK", "a.studbook"));
    writeProject(home.path(), "b", key("STUDBOOK", "b.studbook"));
    const std::string before = vek_test::readFile(home.file("vek/projects/b/b.project"));
    const auto run = runScript(home.path(), "load project \"a\" set project \"K\" \"x\" set common name \"Cat A\"\n"
                                            "load project \"b\" get common name get project \"STUDBOOK\"\n"
                                            "get project \"K\"\n");
    // A key that b lacks keeps a's value in memory.
    EXPECT_EQ(run.out, "\nb.studbook\nx\n");
    EXPECT_TRUE(holds(home.file("vek/projects/a/a.project"), key("K", "x")));
    EXPECT_TRUE(holds(home.file("vek/projects/a/a.biology"), "<COMMON_NAME data_type='TEXT' describe='English name'>Cat A"));
    EXPECT_EQ(vek_test::readFile(home.file("vek/projects/b/b.project")), before) << "b was not changed";
    EXPECT_FALSE(fs::exists(home.file("vek/projects/b/b.biology"))) << "default biology is written only once changed";
}

TEST(ProjectCommands, CreateMakesTheProjectAndBindsTheBiologyToIt)
{
    TempDir home;
    const auto run = runScript(home.path(), "create project \"snow leopard\"\nget project name\n"
                                            "get project \"VIEW_PATH\" set common name \"Snow leopard\"\n");
    EXPECT_EQ(run.out, "snow_leopard\n" + projects(home) + "/snow_leopard/views\n");
    EXPECT_EQ(run.err, "");
    const std::string folder = home.file("vek/projects/snow_leopard");
    for (const char* sub : {"views", "reports", "export", "graphics"})
        EXPECT_TRUE(fs::is_directory(folder + "/" + sub)) << sub;
    EXPECT_TRUE(holds(folder + "/snow_leopard.project", "<NAME data_type='TEXT' describe='Name of project'>snow_leopard"));
    EXPECT_TRUE(holds(folder + "/snow_leopard.biology", ">Snow leopard</COMMON_NAME>"));
}

TEST(ProjectCommands, CreateSavesTheOpenProjectFirstAndRefusesAnExistingOne)
{
    TempDir home;
    writeProject(home.path(), "a", key("STUDBOOK", "a.studbook"));
    const auto run = runScript(home.path(),
                               "load project \"a\" set project \"K\" \"x\" create project \"a\" get project name\n"
                               "create project \"c\" get project name get project \"K\"\n",
                               {"-v"});
    EXPECT_EQ(run.err, "ERROR: Project already exists\n");
    // The failed create leaves no project open, so get project name answers "".
    EXPECT_EQ(run.out, "\n" + projects(home) + "/c\nCreated new project c\nc\n\nBye\n");
    EXPECT_TRUE(holds(home.file("vek/projects/a/a.project"), key("K", "x")));
}

// A name taken by something that is no folder is no project: create names
// what is there and why it cannot be the project's folder, and leaves it.
TEST(ProjectCommands, CreateNamesWhatTakesTheProjectsNameWhenItIsNoFolder)
{
    const struct {
        const char* label;
        void (*make)(const std::string& path);
        const char* why;
    } cases[] = {
        {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "is not a folder"},
        {"a file", [](const std::string& path) { vek_test::writeFile(path, "mine"); }, "is not a folder"},
        {"a link to a folder",
         [](const std::string& path) {
             fs::create_directory(path + ".real");
             fs::create_directory_symlink(path + ".real", path);
         },
         "is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        ASSERT_EQ(vek_test::runProgram(home.path(), {"-h"}).status, 0);
        const std::string taken = home.file("vek/projects/tiger");
        c.make(taken);
        const auto run = runScript(home.path(), "create project \"tiger\"\nget project name\n");
        EXPECT_EQ(run.err, "ERROR: cannot create project \"tiger\": \"" + taken + "\" " + c.why + "\n");
        EXPECT_EQ(run.out, "\n") << "no project is open";
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(fs::exists(fs::symlink_status(taken)));
        EXPECT_FALSE(fs::exists(taken + "/tiger.project"));
    }
}

// A folder that holds a settings file opening its name would find is a
// project, whichever of the two names the file has: create refuses it and
// writes nothing, so no second file is made beside it that opening the name
// would never read.
TEST(ProjectCommands, CreateRefusesAFolderHoldingTheFileThatOpeningItFinds)
{
    const struct {
        const char* name;  // the folder, given to create project
        const char* file;  // the settings file in it
    } cases[] = {
        {"tiger.old", "tiger.project"},
        {"tiger.old", "tiger.old.project"},
        {"v1.2", "v1.project"},
        {"tiger", "tiger.project"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " holding " + c.file);
        TempDir home;
        ASSERT_EQ(vek_test::runProgram(home.path(), {"-h"}).status, 0);
        const std::string folder = home.file("vek/projects/" + std::string(c.name));
        fs::create_directories(folder + "/views");
        vek_test::writeFile(folder + "/" + c.file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                   "<CONFIGURATION type='PROJECT'>\n" +
                                                       key("STUDBOOK", "s") + "</CONFIGURATION>\n");
        const std::string before = vek_test::folderState(folder);
        const auto run = runScript(home.path(), "create project \"" + std::string(c.name) + "\"\nget project name\n");
        EXPECT_EQ(run.err, "ERROR: Project already exists\n");
        EXPECT_EQ(run.out, "\n") << "no project is open";
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(vek_test::folderState(folder), before);
    }
}

// A folder whose settings file (the one opening the name finds) is a link
// to a file not yet made, in a folder that is there: create project writes
// the settings through the link, which stays a link, and the project then
// opens by its name.
TEST(ProjectCommands, CreateWritesThroughASettingsFileLinkToAFileYetToBeMade)
{
    TempDir home;
    ASSERT_EQ(vek_test::runProgram(home.path(), {"-h"}).status, 0);
    const std::string folder = home.file("vek/projects/tiger.old");
    fs::create_directories(folder + "/views");
    fs::create_directories(home.file("dotfiles"));
    const fs::path link = folder + "/tiger.project";
    const fs::path target = home.file("dotfiles/tiger.project");
    fs::create_symlink(target, link);

    const auto create = runScript(home.path(), "create project \"tiger.old\"\nget project name\n");
    EXPECT_EQ(create.err, "");
    EXPECT_EQ(create.out, "tiger\n");
    EXPECT_EQ(create.status, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    std::error_code notLink;
    EXPECT_EQ(fs::read_symlink(link, notLink), target);
    EXPECT_TRUE(holds(target.string(), "<NAME data_type='TEXT' describe='Name of project'>tiger</NAME>"))
        << vek_test::readFile(target.string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/tiger.old.project")));

    const auto load = runScript(home.path(), "load project \"tiger.old\"\nget project \"VIEW_PATH\"\n");
    EXPECT_EQ(load.err, "");
    EXPECT_EQ(load.out, projects(home) + "/tiger.old/views\n");
    EXPECT_EQ(load.status, 0);
}

// A settings file that is a link leading nowhere a file can be (into a
// folder that is not there, round in a loop, to a folder) is said in one
// line naming where it leads, by create project and by load project alike,
// and nothing is written.
TEST(ProjectCommands, CreateAndLoadSayASettingsFileLinkLeadsNowhere)
{
    const struct {
        const char* label;
        const char* to;     // the link's text; "{home}" stands for the home
        const char* where;  // the line's end after the file's name; "{file}" stands for the link
    } cases[] = {
        {"into a missing folder", "{home}/gone/tiger.project",
         "leads nowhere: it is a link to \"{home}/gone/tiger.project\", whose folder does not exist"},
        {"round in a loop", "tiger.project",
         "leads nowhere: it is a link to \"{file}\": Too many levels of symbolic links"},
        {"to a folder", "{home}/dotfiles",
         "leads nowhere: it is a link to \"{home}/dotfiles\", which is not a regular file"},
    };
    const auto fill = [](std::string text, const std::string& name, const std::string& value) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        ASSERT_EQ(vek_test::runProgram(home.path(), {"-h"}).status, 0);
        const std::string folder = home.file("vek/projects/tiger.old");
        fs::create_directories(folder + "/views");
        fs::create_directories(home.file("dotfiles"));
        fs::create_symlink(fill(c.to, "{home}", home.path().string()), folder + "/tiger.project");
        const std::string before = vek_test::folderState(folder) + vek_test::folderState(home.file("dotfiles"));
        const std::string file = projects(home) + "/tiger.old/tiger.project";
        const std::string where = fill(fill(c.where, "{home}", home.path().string()), "{file}", file);

        const auto create = runScript(home.path(), "create project \"tiger.old\"\nget project name\n");
        EXPECT_EQ(create.err, "ERROR: cannot create project \"tiger.old\": its settings file \"" + file + "\" " +
                                  where + "\n");
        EXPECT_EQ(create.out, "\n") << "no project is open";
        EXPECT_EQ(create.status, 1);
        const auto load = runScript(home.path(), "load project \"tiger.old\"\nget project name\n");
        EXPECT_EQ(load.err, "ERROR: cannot open project \"tiger.old\": its settings file \"" + file + "\" " +
                                where + "\n");
        EXPECT_EQ(load.out, "\n") << "no project is open";
        EXPECT_EQ(load.status, 1);
        EXPECT_EQ(vek_test::folderState(folder) + vek_test::folderState(home.file("dotfiles")), before);
        EXPECT_FALSE(fs::exists(home.file("gone")));
    }
}

// What a kill during create project leaves: the folder with some of its
// folders, the user's files and the part of the settings file, but no
// settings file. create project completes it and keeps every file the
// folder holds; the part of the killed writer goes, as every dead writer's
// part goes when its file is next written. Then the project loads.
TEST(ProjectCommands, CreateCompletesAFolderThatHoldsNoProjectFile)
{
    TempDir home;
    ASSERT_EQ(vek_test::runProgram(home.path(), {"-h"}).status, 0);
    const std::string folder = home.file("vek/projects/tiger");
    fs::create_directories(folder + "/export");
    fs::create_directories(folder + "/reports");
    vek_test::writeFile(folder + "/reports/census.xml", "report");
    vek_test::writeFile(folder + "/export/census.csv", "export");
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string part = folder + "/.tiger.project." + std::to_string(dead) + ".0.part";
    vek_test::writeFile(part, "<?xml");

    const auto create = runScript(home.path(), "create project 'tiger'\nget project name\n", {"-v"});
    EXPECT_EQ(create.status, 0);
    EXPECT_EQ(create.err, "");
    EXPECT_EQ(create.out, projects(home) + "/tiger\nCreated new project tiger\ntiger\nBye\n");
    for (const char* sub : {"views", "reports", "export", "graphics"})
        EXPECT_TRUE(fs::is_directory(folder + "/" + sub)) << sub;
    EXPECT_EQ(vek_test::readFile(folder + "/reports/census.xml"), "report");
    EXPECT_EQ(vek_test::readFile(folder + "/export/census.csv"), "export");
    EXPECT_FALSE(fs::exists(part));
    EXPECT_TRUE(holds(folder + "/tiger.project", "<NAME data_type='TEXT' describe='Name of project'>tiger"));

    const auto load = runScript(home.path(), "load project 'tiger'\nget project name\nget project \"VIEW_PATH\"\n");
    EXPECT_EQ(load.status, 0);
    EXPECT_EQ(load.err, "");
    EXPECT_EQ(load.out, "tiger\n" + projects(home) + "/tiger/views\n");
    const auto again = runScript(home.path(), "create project 'tiger'\n");
    EXPECT_EQ(again.err, "ERROR: Project already exists\n") << "a whole project is never made anew";
}

TEST(ProjectCommands, LoadProjectCurrentReadsTheFileAgain)
{
    TempDir home;
    writeProject(home.path(), "tiger", key("STUDBOOK", "tiger.studbook"));
    const auto run = runScript(home.path(), "load project \"tiger\" set project \"STUDBOOK\" \"other\"\n"
                                            "load project current get project \"STUDBOOK\"\n");
    EXPECT_EQ(run.out, "tiger.studbook\n");
    EXPECT_TRUE(holds(home.file("vek/projects/tiger/tiger.project"), key("STUDBOOK", "tiger.studbook")));
}

// Reading a settings file again after it was damaged (here by a shell
// command of the script) fails with the reader's one line and takes none of
// its keys, not even those before the damage: the settings in force stay,
// but are never written over the damaged file, neither when asked nor at
// exit, and no backup is made of it.
TEST(ProjectCommands, ReadingADamagedSettingsFileAgainFailsAndKeepsTheSettingsInForce)
{
    const std::string damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='X'>\n" +
                                key("K", "from the file") + "<BROKEN & </CONFIGURATION>\n";
    const struct {
        const char* label;
        const char* set;   // the setting in force before the load
        const char* load;
        const char* get;
        const char* save;
        const char* file;  // below the home folder, as the program names it
        const char* advice;
    } cases[] = {
        {"program settings", "set configuration \"K\" \"in force\"", "load configuration",
         "get configuration \"K\"", "save configuration", "Library/Application Support/vek/config.xml",
         "; repair or remove it"},
        {"project", "load project \"tiger\" set project \"K\" \"in force\"", "load project current",
         "get project \"K\"", "save project", "vek/projects/tiger/tiger.project", ""},
    };
    for (const auto& c : cases) {
        TempDir home;
        writeProject(home.path(), "tiger", key("STUDBOOK", "tiger.studbook"));
        vek_test::writeFile(home.file("damaged.xml"), damaged);
        const std::string file = home.file(c.file);
        const auto run = runScript(home.path(), std::string(c.set) + "\nshell \"cp '" +
                                                    home.file("damaged.xml") + "' '" + file + "'\"\n" + c.load +
                                                    "\n" + c.get + "\n" + c.save + "\n");
        EXPECT_EQ(run.out, "in force\n") << c.label;
        EXPECT_EQ(run.err, "ERROR: cannot read \"" + file + "\": not well-formed (invalid token) at line 4, column 9" +
                               c.advice + "\nERROR: cannot save \"" + file +
                               "\": the file could not be read; repair or remove it\n")
            << c.label;
        EXPECT_EQ(run.status, 1) << c.label;
        EXPECT_EQ(vek_test::readFile(file), damaged) << c.label;
        EXPECT_FALSE(fs::exists(file + "~")) << c.label;
    }
}

// A project whose biology file cannot be read is not opened, as one whose
// project file cannot be read: one line names the file, its line and
// column; no project is open after it, the project open before was saved
// as its own and stays the last project, and no later command of the run
// writes the biology file.
TEST(ProjectCommands, ADamagedBiologyFileIsNotOpenedAndStaysAsItWas)
{
    const std::string damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='BIOLOGY'>\n" +
                                key("GESTATION", "105.00") + "<BROKEN & </CONFIGURATION>\n";
    // create project completes a folder without its project file, and such
    // a folder may hold a biology file too.
    for (const char* open : {"load project \"tiger\"", "set project name \"tiger\"", "create project \"tiger\""}) {
        TempDir home;
        writeProject(home.path(), "a", key("STUDBOOK", "a.studbook"));
        writeProject(home.path(), "tiger", key("STUDBOOK", "tiger.studbook"));
        if (std::string(open).starts_with("create"))
            fs::remove(projects(home) + "/tiger/tiger.project");
        const std::string file = projects(home) + "/tiger/tiger.biology";
        vek_test::writeFile(file, damaged);
        const auto run = runScript(home.path(), "load project \"a\" set project \"K\" \"x\"\n" + std::string(open) +
                                                    "\nget project name get project \"STUDBOOK\"\n"
                                                    "set gestation length 99.0 days\nquit\n");
        EXPECT_EQ(run.out, "\n\n") << open;
        EXPECT_EQ(run.err, "ERROR: cannot read \"" + file + "\": not well-formed (invalid token) at line 4, column 9\n")
            << open;
        EXPECT_EQ(run.status, 1) << open;
        EXPECT_EQ(vek_test::readFile(file), damaged) << open;
        EXPECT_FALSE(fs::exists(file + "~")) << open;
        EXPECT_TRUE(holds(home.file("vek/projects/a/a.project"), key("K", "x"))) << open;
        EXPECT_EQ(runScript(home.path(), "get project name\n").out, "a\n") << open;
        EXPECT_EQ(vek_test::readFile(file), damaged) << open;
    }
}

// A project or biology file that is no regular file (a folder, a pipe)
// refuses the project as a damaged file does, at once: one line names the
// file, no project is open after it, the project open before stays the
// last one, and nothing is written in the file's place or beside it.
TEST(ProjectCommands, AProjectOrBiologyFileThatIsNoFileIsNotOpened)
{
    const struct {
        const char* extension;
        bool pipe;  // else a folder
    } cases[] = {{"project", false}, {"project", true}, {"biology", false}, {"biology", true}};
    for (const auto& c : cases) {
        const std::string label = std::string(c.extension) + (c.pipe ? " a pipe" : " a folder");
        TempDir home;
        writeProject(home.path(), "a", key("STUDBOOK", "a.studbook"));
        writeProject(home.path(), "tiger", key("STUDBOOK", "tiger.studbook"));
        const std::string file = projects(home) + "/tiger/tiger." + c.extension;
        fs::remove(file);
        if (c.pipe) {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else {
            fs::create_directories(file);
            vek_test::writeFile(file + "/keep.txt", "mine");
        }
        const std::string before = vek_test::folderState(home.file("vek/projects/tiger"));
        const auto run = runScript(home.path(), "load project \"a\" set project \"K\" \"x\"\nload project \"tiger\"\n"
                                                "get project name\nset gestation length 99.0 days\nquit\n");
        EXPECT_EQ(run.out, "\n") << label;
        EXPECT_EQ(run.err, "ERROR: cannot read \"" + file + "\": " +
                               (c.pipe ? "it is not a regular file" : "it is a folder") + "\n")
            << label;
        EXPECT_EQ(run.status, 1) << label;
        EXPECT_EQ(vek_test::folderState(home.file("vek/projects/tiger")), before) << label;
        EXPECT_TRUE(holds(home.file("vek/projects/a/a.project"), key("K", "x"))) << label;
        EXPECT_EQ(runScript(home.path(), "get project name\n").out, "a\n") << label;
    }
}

// The program settings, a project and its biology kept as links into a
// folder of dotfiles stay links through the saves of a run: the files in
// the dotfiles folder get the settings, and each backup beside its link is
// a file of its own with the settings as they were.
TEST(ProjectCommands, SettingsFilesThatAreLinksAreWrittenThroughThem)
{
    const struct {
        const char* file;    // below the home
        const char* script;  // sets and saves a setting of that file
        const char* saved;   // what the file holds after
    } cases[] = {
        {"Library/Application Support/vek/config.xml", "set sparks path '/data/SPARKS'\n",
         ">/data/SPARKS</SPARKS_PATH>"},
        {"vek/projects/demo/demo.project", "set project \"K\" \"now\" save project\n", ">now</K>"},
        {"vek/projects/demo/demo.biology", "set common name \"Now\" save biology\n", ">Now</COMMON_NAME>"},
    };
    for (const auto& c : cases) {
        TempDir home;
        writeProject(home.path(), "demo", key("STUDBOOK", "demo.studbook"));
        writeBiology(home, "demo", "Then");
        vek_test::writeLastProject(home.path(), "demo");
        const fs::path file = home.file(c.file);
        const fs::path kept = home.path() / "dotfiles" / file.filename();
        fs::create_directories(kept.parent_path());
        fs::rename(file, kept);
        fs::create_symlink(kept, file);
        const std::string before = vek_test::readFile(kept.string());

        const auto run = runScript(home.path(), c.script);
        EXPECT_EQ(run.status, 0) << c.file << "\n" << run.err;
        EXPECT_EQ(run.err, "") << c.file;
        EXPECT_TRUE(fs::is_symlink(file)) << c.file;
        std::error_code notLink;
        EXPECT_EQ(fs::read_symlink(file, notLink), kept) << c.file;
        EXPECT_TRUE(holds(kept.string(), c.saved)) << c.file << "\n" << vek_test::readFile(kept.string());
        const fs::path backup = file.string() + "~";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(backup))) << c.file;
        EXPECT_EQ(vek_test::readFile(backup.string()), before) << c.file;
        EXPECT_EQ(vek_test::folderNames(kept.parent_path()), file.filename().string()) << c.file;
    }
}

// A save keeps the permissions of the settings file it replaces, of the
// file a link leads to where it is one: a private file stays private, a
// read-only one is still saved and stays read-only, and so does its backup.
// A settings file made anew gets 0666 less the umask.
TEST(ProjectCommands, ASaveKeepsTheSettingsFilesPermissions)
{
    const mode_t umaskNow = ::umask(022);
    ::umask(umaskNow);
    const struct {
        const char* file;    // below the home
        bool linked;         // a link to the file, kept in a folder of dotfiles
        const char* script;  // sets and saves a setting of that file
        const char* saved;   // what the file holds after
        bool madeBySave;     // the save makes the file when it is not there
    } files[] = {
        {"Library/Application Support/vek/config.xml", false, "set sparks path '/data/SPARKS'\n",
         ">/data/SPARKS</SPARKS_PATH>", true},
        {"Library/Application Support/vek/config.xml", true, "set sparks path '/data/SPARKS'\n",
         ">/data/SPARKS</SPARKS_PATH>", true},
        {"vek/projects/demo/demo.project", false, "set project \"K\" \"now\" save project\n", ">now</K>", false},
        {"vek/projects/demo/demo.project", true, "set project \"K\" \"now\" save project\n", ">now</K>", false},
    };
    for (const auto& f : files) {
        for (const int mode : {0600, 0640, 0444, -1}) {
            if (mode < 0 && !f.madeBySave)
                continue;
            SCOPED_TRACE(std::string(f.file) + (f.linked ? " through a link" : "") + ", mode " +
                         (mode < 0 ? "none: a new file" : std::to_string(mode)));
            TempDir home;
            writeProject(home.path(), "demo", key("STUDBOOK", "demo.studbook"));
            vek_test::writeLastProject(home.path(), "demo");
            const fs::path file = home.file(f.file);
            fs::path kept = file;
            if (f.linked) {
                kept = home.path() / "dotfiles" / file.filename();
                fs::create_directories(kept.parent_path());
                fs::permissions(kept.parent_path(), fs::perms::owner_all);
                fs::rename(file, kept);
                fs::create_symlink(kept, file);
            }
            if (mode < 0)
                fs::remove(kept);
            else
                ASSERT_EQ(::chmod(kept.c_str(), static_cast<mode_t>(mode)), 0);

            const auto run = runScript(home.path(), f.script);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(fs::is_symlink(file), f.linked);
            EXPECT_TRUE(holds(kept.string(), f.saved)) << vek_test::readFile(kept.string());
            const mode_t expected = mode < 0 ? (0666 & ~umaskNow) : static_cast<mode_t>(mode);
            struct stat info {};
            ASSERT_EQ(::stat(kept.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, expected);
            if (mode >= 0) {
                ASSERT_EQ(::stat((file.string() + "~").c_str(), &info), 0) << "a backup is kept";
                EXPECT_EQ(info.st_mode & 07777, expected) << "the backup";
            }
        }
    }
}

// Runs the script from the home as `user`, the home and all below it
// being the user's. nullopt where root cannot become the user.
std::optional<vek_test::ProgramRun> runScriptAs(const TempDir& home, const std::string& script,
                                                const vek_test::UserIds& user)
{
    vek_test::writeFile(home.file("vek/scripts/test.vek"), script);
    return vek_test::runProgramPrepared(home.path().string(), {"-s", "test.vek"},
                                        [&] { return vek_test::becomeUser(user).empty(); });
}

// A save keeps the owner and group of the settings file it replaces, and
// so does its backup: root saving a user's program settings leaves them
// the user's, whose next run reads them, and a user saving a project file
// of another of its groups leaves it that group's. The home is user 4800's,
// of group 4801; the user is also in group 4802.
TEST(ProjectCommands, ASaveKeepsTheSettingsFilesOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the settings files must be another user's";
    const vek_test::UserIds user{4800, 4801, {4801, 4802}};
    const struct {
        const char* label;
        const char* file;    // below the home
        gid_t group;         // the file's group; its owner is the user
        mode_t mode;
        bool byRoot;         // saved by root, else by the user
        const char* script;  // sets and saves a setting of that file
        const char* saved;   // what the file holds after
    } cases[] = {
        {"root saves the user's program settings", "Library/Application Support/vek/config.xml", 4801, 0600, true,
         "set sparks path '/data/SPARKS'\n", ">/data/SPARKS</SPARKS_PATH>"},
        {"the user saves a project file of its other group", "vek/projects/demo/demo.project", 4802, 0640, false,
         "set project \"K\" \"now\" save project\n", ">now</K>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        writeProject(home.path(), "demo", key("STUDBOOK", "demo.studbook"));
        vek_test::writeLastProject(home.path(), "demo");
        fs::create_directories(home.file("vek/scripts"));
        const vek_test::OpenToOthers reach(home.path());
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            ASSERT_EQ(::lchown(entry.path().c_str(), user.uid, user.gid), 0) << entry.path();
        ASSERT_EQ(::lchown(home.path().c_str(), user.uid, user.gid), 0);
        const std::string file = home.file(c.file);
        ASSERT_EQ(::chown(file.c_str(), user.uid, c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);

        std::optional<vek_test::ProgramRun> run;
        if (c.byRoot)
            run = runScript(home.path(), c.script);
        else
            run = runScriptAs(home, c.script, user);
        ASSERT_TRUE(run) << "root cannot become user 4800 here";
        EXPECT_EQ(run->err, "");
        EXPECT_EQ(run->status, 0);
        EXPECT_TRUE(holds(file, c.saved)) << vek_test::readFile(file);
        for (const std::string& kept : {file, file + "~"}) {
            struct stat info {};
            ASSERT_EQ(::stat(kept.c_str(), &info), 0) << kept;
            EXPECT_EQ(info.st_uid, user.uid) << kept;
            EXPECT_EQ(info.st_gid, c.group) << kept;
            EXPECT_EQ(info.st_mode & 07777, c.mode) << kept;
        }

        // The user's next run reads and saves the settings as ever.
        const auto next = runScriptAs(home, c.script, user);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->err, "");
        EXPECT_EQ(next->status, 0);
    }
}

TEST(ProjectCommands, SaveProjectAndSaveBiologyWriteAtOnce)
{
    TempDir home;
    writeProject(home.path(), "tiger", key("STUDBOOK", "tiger.studbook"));
    PtySession session(home.path(), {"-p", "tiger"});
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    session.sendLine("set project \"K\" \"now\" save project set common name \"Now\" save biology");
    ASSERT_TRUE(session.expect("vek # ")) << session.output();
    EXPECT_TRUE(holds(home.file("vek/projects/tiger/tiger.project"), key("K", "now")));
    EXPECT_TRUE(holds(home.file("vek/projects/tiger/tiger.biology"), ">Now</COMMON_NAME>"));
    session.sendEnd();
    EXPECT_EQ(session.finish(), 0);
}

TEST(ProjectCommands, RemoveProjectRemovesNothingAndSaysWhereTheFolderIs)
{
    TempDir home;
    writeProject(home.path(), "tiger", key("STUDBOOK", "tiger.studbook"));
    const auto run = runScript(home.path(), "load project \"tiger\" remove project\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ERROR: cannot remove project \"tiger\": the program deletes no project; delete its folder \"" +
                           projects(home) + "/tiger\" yourself\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(fs::exists(home.file("vek/projects/tiger/tiger.project")));
    TempDir fresh;
    const auto none = runScript(fresh.path(), "remove project\n");
    EXPECT_EQ(none.err, "ERROR: cannot remove the project: no project is open\n");
    EXPECT_EQ(none.status, 1);
}

TEST(ProjectCommands, StartUpNamesTheLastProjectOnlyWhenItOpens)
{
    TempDir home;
    writeProject(home.path(), "tiger", key("STUDBOOK", "tiger.studbook"));
    vek_test::writeLastProject(home.path(), "tiger");
    EXPECT_EQ(runScript(home.path(), "get project name get project \"STUDBOOK\"\n").out, "tiger\ntiger.studbook\n");

    TempDir gone;
    vek_test::writeLastProject(gone.path(), "gone");
    const auto run = runScript(gone.path(), "set project \"K\" \"v\" get project name\n");
    EXPECT_EQ(run.out, projects(gone) + "/gone/gone.project\n\n");
    EXPECT_EQ(filesWithExtension(gone, ".project"), 0u) << "no stray settings file holding just the name";
}

// A renamed copy of a project (the folder tiger.old holding tiger.project)
// keeps its report index in its own folder; the project tiger's folder,
// named as the copy's project is, keeps its own index as it was.
TEST(ProjectCommands, ARenamedCopyWritesItsReportIndexIntoItsOwnFolder)
{
    TempDir home;
    const std::string copy = home.file("vek/projects/tiger.old");
    writeProject(home.path(), "tiger", key("REPORT_PATH", home.file("vek/projects/tiger/reports")));
    writeProject(home.path(), "tiger.old", key("REPORT_PATH", copy + "/reports"));
    fs::create_directories(copy + "/reports");
    vek_test::writeFile(copy + "/reports/census-all.xml", "<x/>");
    vek_test::writeFile(home.file("vek/projects/tiger/reports.xml"), "tiger's own index");
    for (const std::string open : {"-p", "load project"}) {
        SCOPED_TRACE(open);
        fs::remove(copy + "/reports.xml");
        const auto run = open == "-p" ? runScript(home.path(), "get project name\n", {"-p", "tiger.old"})
                                      : runScript(home.path(), "load project \"tiger.old\"\nget project name\n");
        EXPECT_EQ(run.out, "tiger\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(holds(copy + "/reports.xml", "  <REPORT href=\"census-all.xml\">census-all.xml</REPORT>\n"));
        EXPECT_EQ(vek_test::readFile(home.file("vek/projects/tiger/reports.xml")), "tiger's own index");
    }
}

TEST(ProjectCommands, TheReportIndexIsWrittenAtExitForANamedProject)
{
    TempDir home;
    writeProject(home.path(), "tiger", key("REPORT_PATH", home.file("reports")));
    fs::create_directories(home.file("reports"));
    vek_test::writeFile(home.file("reports/census-all.xml"), "<x/>");
    ASSERT_EQ(runScript(home.path(), "", {"-p", "tiger"}).status, 0);
    // The reports are kept outside the project: the entry leads there.
    EXPECT_TRUE(holds(home.file("vek/projects/tiger/reports.xml"),
                      "  <REPORT href=\"../../../reports/census-all.xml\">census-all.xml</REPORT>\n"));
    EXPECT_TRUE(holds(home.file("vek/projects/projects.xml"), "  <PROJECT href=\"tiger\">tiger</PROJECT>\n"));

    fs::remove(home.file("vek/projects/tiger/reports.xml"));
    fs::remove(home.file("Library/Application Support/vek/config.xml"));  // it names tiger as the last project
    ASSERT_EQ(runScript(home.path(), "").status, 0);
    EXPECT_FALSE(fs::exists(home.file("vek/projects/tiger/reports.xml"))) << "no project is named";
}

} // namespace
