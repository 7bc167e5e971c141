// Names that a command turns into a file or folder of a known folder (views,
// deme lists, projects, scripts, the studbook database) stay one name in
// that folder: a path is refused with one line and fails the run, and no
// file outside the folder, nor inside it, is read, made or changed. A view
// command without a view folder is refused the same way.
#include "engine/engine_support.h"

#include "support/project_files.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::runProgram;
using vek_test::runScript;
using vek_test::TempDir;

const std::string kRule = " name (no \"/\" or \"\\\", not \".\" or \"..\", no control character)\n";

std::string key(const std::string& name, const std::string& value)
{
    return "<" + name + " data_type='TEXT' describe='" + name + "'>" + value + "</" + name + ">\n";
}

// A home whose last project, tiger, keeps its views in its own folder, and
// where the user keeps a view file and a project of their own outside the
// program's folders (~/elsewhere/notes.view, a deme list notes.fed beside
// it and ~/elsewhere/x/x.project) and a
// script beside the scripts folder (~/vek/x.vek).
struct UserHome {
    UserHome()
    {
        vek_test::writeProject(path(), "tiger", key("VIEW_PATH", file("vek/projects/tiger/views")));
        vek_test::writeLastProject(path(), "tiger");
        for (const char* folder : {"elsewhere/x", "vek/studbooks", "vek/report", "vek/scripts"})
            fs::create_directories(file(folder));
        vek_test::writeFile(file("vek/scripts/test.vek"), "");
        vek_test::writeFile(file("elsewhere/notes.view"),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='VIEW'>\n"
                            "<SEX data_type='INTEGER' describe='Selected Sex group'>1</SEX>\n</CONFIGURATION>\n");
        vek_test::writeFile(file("elsewhere/notes.fed"), "Africa\n");
        vek_test::writeFile(file("elsewhere/x/x.project"),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='PROJECT'>\n" +
                                key("STUDBOOK", "mine.studbook") + "</CONFIGURATION>\n");
        vek_test::writeFile(file("vek/x.vek"), "set sex male\n");
    }
    std::string path() const { return dir.path().string(); }
    std::string file(const std::string& name) const { return dir.file(name); }

    // Every folder and file of the home with the file's bytes, but for what
    // every run writes at its end (the program settings and their backup,
    // the project index) and the test script.
    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            const std::string name = fs::relative(entry.path(), dir.path()).string();
            if (name.starts_with("Library") || name == "vek/projects/projects.xml" || name == "vek/scripts/test.vek")
                continue;
            all[name] = entry.is_directory() ? "<folder>" : vek_test::readFile(entry.path().string());
        }
        return all;
    }

    TempDir dir;
};

// Each name through each command that takes a view or project name: one
// line naming the command and the rule, status 1, and the home as it was,
// the user's files byte for byte.
TEST(NameRule, ViewAndProjectNamesAreOneNameInTheirFolder)
{
    const struct {
        const char* command;
        const char* script;  // %s stands for the name
        bool projectOption;  // the name goes to -p; the script follows it
        const char* line;    // the refusal up to the name
        const char* rule;    // what the name must be
    } commands[] = {
        {"save view", "save view \"%s\"\n", false, "cannot save view \"", "a view name is one file"},
        {"load view", "load view \"%s\"\n", false, "cannot load view \"", "a view name is one file"},
        {"load project", "load project \"%s\" set project \"K\" \"1\"\n", false, "cannot open project \"",
         "a project name is one folder"},
        {"set project name", "set project name \"%s\" set project \"K\" \"1\"\n", false, "cannot open project \"",
         "a project name is one folder"},
        {"-p", "set project \"K\" \"1\"\n", true, "cannot open project \"", "a project name is one folder"},
    };
    UserHome sample;
    const std::vector<std::string> names = {
        "..", ".", "../x", "a/b", "a\\b",
        "../../../../elsewhere/notes",  // from the views folder to the user's view file
        "../../elsewhere/x",            // from the project folder to the user's project
        sample.file("elsewhere/notes"), sample.file("elsewhere/x"),
    };
    for (const auto& c : commands) {
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(c.command) + " " + name);
            UserHome home;
            // The names that lead to the user's files name this home's.
            std::string used = name;
            if (used.starts_with(sample.path()))
                used = home.path() + used.substr(sample.path().size());
            std::string script = c.script;
            if (const auto at = script.find("%s"); at != std::string::npos)
                script.replace(at, 2, used);
            const auto before = home.contents();
            const auto run = c.projectOption ? runScript(home.path(), script, {"-p", used})
                                             : runScript(home.path(), script);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "ERROR: " + std::string(c.line) + used + "\": " + c.rule + kRule);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(home.contents(), before);
        }
    }
}

// The other names of a known folder: a script of the scripts folder, by the
// script option or a run line, a deme list of the views folder and the
// studbook database of the studbook folder.
TEST(NameRule, ScriptDemeListAndStudbookNamesAreOneNameInTheirFolder)
{
    const struct {
        const char* label;
        std::vector<std::string> args;  // the script option with its name, after the test script's
        const char* script;
        const char* err;
    } cases[] = {
        {"script option", {"-s", "../x.vek"}, "get sex\n",
         "ERROR: cannot run script \"../x.vek\": a script name is one file"},
        {"run line", {}, "run \"../x.vek\"\nget sex\n", "ERROR: cannot run script \"../x.vek\": a script name is one file"},
        {"deme list", {}, "load location \"../../../../elsewhere/notes\" \"Region\"\n",
         "ERROR: cannot load location \"../../../../elsewhere/notes\": a deme list name is one file"},
        {"studbook database", {}, "set studbook database '../../elsewhere/x/x.project'\nget project \"STUDBOOK\"\n",
         "ERROR: cannot set \"studbook database\": a studbook database name is one file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UserHome home;
        const auto before = home.contents();
        const auto run = runScript(home.path(), c.script, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err + kRule);
        EXPECT_EQ(run.out, std::string(c.label) == "studbook database" ? "\n" : "");
        EXPECT_EQ(home.contents(), before);
    }
}

// The studbook database the project file names (written there by hand, or
// by `set project "STUDBOOK"`) is taken as one name of the studbook folder
// too: the commands that open it refuse a path, and the user's file it
// leads to is neither read as a studbook nor written.
TEST(NameRule, AStudbookKeyThatLeavesItsFolderIsRefusedWhereItIsUsed)
{
    const std::string name = "../../elsewhere/x/mine.studbook";
    const struct {
        const char* command;
        const char* operation;
    } cases[] = {
        {"load studbook", "load studbook"},
        {"set gis location 'SITE' 4.5 50.25", "set gis location"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        UserHome home;
        vek_test::writeProject(home.path(), "tiger",
                               key("VIEW_PATH", home.file("vek/projects/tiger/views")) + key("DB_SYSTEM", "SQLITE3") +
                                   key("STUDBOOK_FORMAT", "SPARKS") +
                                   key("STUDBOOK_PATH", home.file("vek/studbooks")) + key("STUDBOOK", name));
        vek_test::writeFile(home.file("elsewhere/x/mine.studbook"), "the user's notes\n");
        const auto before = home.contents();
        const auto run = runScript(home.path(), std::string(c.command) + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "ERROR: cannot run \"" + std::string(c.operation) + "\": STUDBOOK of the project is \"" +
                               name + "\"; a studbook database name is one file" + kRule);
        EXPECT_EQ(home.contents(), before);
    }
}

// A NUL byte in a quoted name or folder: the command reader takes it as a
// control character (SUB) rather than the end of the text, so every
// command that turns the text into a file or folder refuses it with one
// line and fails, where once the name was cut at the NUL ("ab.view").
TEST(NameRule, ANulByteInANameOrFolderIsRefused)
{
    const std::string name("ab\0x", 4);
    const std::string shown = "ab\x1a" "x";
    const std::string folderRule = "\": a folder path holds no control character\n";
    const struct {
        const char* script;  // %s stands for the name
        std::string err;
    } cases[] = {
        {"save view \"%s\"", "ERROR: cannot save view \"" + shown + "\": a view name is one file" + kRule},
        {"load view \"%s\"", "ERROR: cannot load view \"" + shown + "\": a view name is one file" + kRule},
        {"load location \"%s\" \"Region\"",
         "ERROR: cannot load location \"" + shown + "\": a deme list name is one file" + kRule},
        {"create project \"%s\"", "ERROR: cannot create project \"" + shown + "\": a project name is one folder" + kRule},
        {"load project \"%s\"", "ERROR: cannot open project \"" + shown + "\": a project name is one folder" + kRule},
        {"set project name \"%s\"",
         "ERROR: cannot open project \"" + shown + "\": a project name is one folder" + kRule},
        {"set studbook database \"%s\"", "ERROR: cannot set \"studbook database\": a studbook database name is one file" + kRule},
        {"import sparks \"%s\"", "ERROR: cannot import SPARKS studbook \"" + shown + "\": a studbook name is one folder" + kRule},
        {"run \"%s\"", "ERROR: cannot run script \"" + shown + "\": a script name is one file" + kRule},
        {"set studbook path \"%s\"", "ERROR: cannot set \"studbook path" + folderRule},
        {"set sparks path \"%s\"", "ERROR: cannot set \"sparks path" + folderRule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        UserHome home;
        std::string script = c.script;
        script.replace(script.find("%s"), 2, name);
        const auto before = home.contents();
        const auto run = runScript(home.path(), script + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(home.contents(), before);
        // The folder set sparks path names is kept with the program
        // settings, which every run writes: it is still the default.
        EXPECT_NE(vek_test::readFile(home.file("Library/Application Support/vek/config.xml"))
                      .find("'SPARKS path'>~/ISISdosbox/SPARKS</SPARKS_PATH>"),
                  std::string::npos);
    }
}

// A view command whose project names no view folder (an empty VIEW_PATH, or
// no project open after a failed create project) refuses as every operation
// with an empty folder key does, and reads and writes nothing in the folder
// the process happens to be in.
TEST(NameRule, ViewCommandsWithoutAViewFolderAreRefused)
{
    const struct {
        const char* label;
        const char* before;  // the commands that leave no view folder
        const char* command;
        const char* err;     // the lines before the refusal
    } cases[] = {
        {"empty VIEW_PATH, save", "", "save view 'v4'", ""},
        {"empty VIEW_PATH, load", "", "load view 'v4'", ""},
        {"empty VIEW_PATH, deme list", "", "load location 'v4' 'Region'", ""},
        {"failed create, save", "create project 'tiger'\n", "save view 'v4'", "ERROR: Project already exists\n"},
        {"failed create, load", "create project 'tiger'\n", "load view 'v4'", "ERROR: Project already exists\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        TempDir work;
        vek_test::writeProject(home.path().string(), "tiger", key("VIEW_PATH", ""));
        vek_test::writeLastProject(home.path().string(), "tiger");
        // What the view commands would read or write over in the folders the
        // process is in: the one it started in and, after the failed create,
        // the project folder.
        const std::string view = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<CONFIGURATION type='VIEW'>\n</CONFIGURATION>\n";
        const std::vector<std::string> folders = {work.path().string(), home.file("vek/projects")};
        for (const std::string& folder : folders) {
            vek_test::writeFile(folder + "/v4.view", view);
            vek_test::writeFile(folder + "/v4.fed", "Africa\n");
        }
        fs::create_directories(home.file("vek/scripts"));
        vek_test::writeFile(home.file("vek/scripts/test.vek"), std::string(c.before) + c.command + "\n");
        const auto run = runProgram(home.path().string(), {"-s", "test.vek"}, "/dev/null", {}, work.path().string());
        const std::string operation = std::string(c.command).substr(0, std::string(c.command).find(" '"));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string(c.err) + "ERROR: cannot run \"" + operation +
                               "\": VIEW_PATH of the project is empty\n");
        for (const std::string& folder : folders) {
            EXPECT_EQ(vek_test::readFile(folder + "/v4.view"), view) << folder;
            EXPECT_FALSE(fs::exists(folder + "/v4.view~")) << folder << ": nothing written over";
        }
    }
}

} // namespace
