// Tests of the project settings: the folders and keys of a new project, the
// names and situations create refuses (each leaving the object and the disk
// as they were), construction without HOME, and what the destructor saves.
#include "base/vekproject.h"

#include "frame_test_support.h"
#include "support/console_checks.h"
#include "support/folder_state.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using vek_test::capture;
using vek_test::TempDir;
using vek_test::VerboseGuard;

namespace {

TEST(Project, ConstructedUnnamedUnderHome)
{
    // A default project takes its folder from HOME and starts unnamed, unmodified and with backups
    // on.
    const vek::Project project;
    EXPECT_EQ(project.type, "PROJECT");
    EXPECT_EQ(project.extension, "project");
    EXPECT_EQ(project.path, vek_test::homeDir().string() + "/vek/projects");
    EXPECT_EQ(project.name, "");
    EXPECT_EQ(project.projectName, "");
    EXPECT_FALSE(project.modified);
    EXPECT_TRUE(project.backup);
}

TEST(Project, ConstructedWithoutHomeUsesTheWorkingFolder)
{
    // The value is copied before HOME is unset so that it can be restored afterwards.
    const std::string home = std::getenv("HOME");
    unsetenv("HOME");
    {
        const vek::Project project;
        EXPECT_EQ(project.path, "");
    }
    // Restores HOME for the tests that follow.
    setenv("HOME", home.c_str(), 1);
}

TEST(Project, CreateMakesFoldersAndKeys)
{
    // Pins today so that the CREATED key has a known value.
    frame_test::PinnedToday today;
    frame_test::WorkingFolder cwd;
    TempDir dir;
    const std::string base = dir.path().string();
    const fs::path before = dir.path() / "before";
    fs::create_directory(before);

    vek::Project project;
    project.path = before.string();
    // A named project holding a STUDBOOK key shows that create drops the old keys.
    project.setName("old");
    project.set("STUDBOOK", "TEXT", "lions.db", "Studbook name");
    VerboseGuard verbose(true);
    bool ok = false;
    // The surrounding blanks are trimmed and the inner blank becomes an underscore: "  my project
    // " gives "my_project".
    const auto got = capture([&] { ok = project.create("  my project ", base); });
    ASSERT_TRUE(ok);
    // With verbose on, the project folder and a confirmation go to standard output and nothing
    // goes to standard error.
    EXPECT_EQ(got.out, base + "/my_project\nCreated new project my_project\n");
    EXPECT_EQ(got.err, "");

    const fs::path folder = dir.path() / "my_project";
    for (const char* sub : {"views", "reports", "export", "graphics"})
        EXPECT_TRUE(fs::is_directory(folder / sub)) << sub;
    EXPECT_EQ(fs::current_path(), before);  // back in the folder the settings named before
    EXPECT_EQ(project.projectName, "my_project");
    EXPECT_EQ(project.name, "my_project");
    EXPECT_EQ(project.path, base + "/my_project");
    EXPECT_FALSE(project.modified);

    const std::string p = base + "/my_project";
    // The same keys are expected in the saved file and in memory.
    const std::vector<frame_test::KeyText> keys = {
        {"NAME", "TEXT", "my_project", "Name of project"},
        {"CREATED", "DATE", "2019-03-05 14:07:09", "Date project was created (iso8601 format)"},
        {"DB_SYSTEM", "TEXT", "SQLITE3", "Database system"},
        {"EXPORT_PATH", "TEXT", p + "/export", "Export path"},
        {"REPORT_FORMAT", "TEXT", "XML", "Report format"},
        {"REPORT_DEVICE", "TEXT", "REPORT_FILE", "Report device"},
        {"REPORT_PATH", "TEXT", p + "/reports", "Report path"},
        {"STUDBOOK_FORMAT", "TEXT", "SPARKS", "Studbook format"},
        {"STUDBOOK_PATH", "TEXT", "~/vek/studbooks", "Studbook path"},
        {"VIEW_PATH", "TEXT", p + "/views", "View path"},
        {"LAST_FILTER_ID", "INTEGER", "0", "Last filter ID"},
        {"LOAD_LOCATION", "BOOLEAN", "TRUE", "Load locations"},
        {"AGE_BASED", "BOOLEAN", "TRUE", "Age or Stage based model"},
        {"TIMESTAMP", "BOOLEAN", "FALSE", "Use timestamp in dates"},
    };
    const jx_lib::config_map saved = frame_test::readSettings((folder / "my_project.project").string());
    EXPECT_EQ(saved.size(), keys.size() + 1);  // and UPDATE, added by the save
    EXPECT_TRUE(saved.count("UPDATE"));
    frame_test::expectKeys(saved, keys);
    frame_test::expectKeys(project.elements, keys);
    EXPECT_FALSE(project.elements.count("STUDBOOK"));  // the old project's keys are gone
    // create must leave the time flag off after writing its keys.
    EXPECT_FALSE(jx_lib::isUseTime());                 // the time flag is given back
}

// Every refusal leaves the object as it was; only an existing project (a
// folder with its project file) prints the fixed "Project already exists"
// line.
TEST(Project, CreateRefusals)
{
    frame_test::WorkingFolder cwd;
    TempDir dir;
    const std::string base = dir.path().string();
    fs::create_directory(dir.path() / "taken");
    vek_test::writeFile(dir.file("taken/taken.project"), "");
    vek_test::writeFile(dir.file("plain"), "");
    const std::string prefix = "ERROR: cannot create project \"";
    // The message shared by every name that is not a single plain folder name.
    const std::string oneFolder =
        "\": a project name is one folder name (no \"/\" or \"\\\", not \".\" or \"..\", no control character)\n";
    const struct {
        const char* label;
        std::string name;
        std::string path;
        std::string error;
    } cases[] = {
        {"empty", "", base, prefix + "\": no project name given\n"},
        {"blank", "   ", base, prefix + "\": no project name given\n"},
        {"control character", "a\tb", base, prefix + "a\tb" + oneFolder},
        {"slash", "a/b", base, prefix + "a/b" + oneFolder},
        {"backslash", "a\\b", base, prefix + "a\\b" + oneFolder},
        {"dot", " . ", base, prefix + "." + oneFolder},
        {"dot dot", "..", base, prefix + ".." + oneFolder},
        {"exists", "taken", base, "ERROR: Project already exists\n"},
        {"a file of the name", "plain", base, prefix + "plain\": \"" + base + "/plain\" is not a folder\n"},
        {"no project path", "new", base + "/missing",
         prefix + "new\": cannot enter \"" + base + "/missing\": No such file or directory\n"},
        {"name a file cannot hold", "bad\xff", base, ""},  // the save's own line, checked below
    };
    // Each case uses a fresh project named "kept", with any change mark cleared, so that every
    // field can be compared after the refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        vek::Project project;
        project.setName("kept");
        project.modified = false;
        const auto keysBefore = project.elements.size();
        const std::string pathBefore = project.path;
        VerboseGuard verbose(true);
        bool ok = true;
        const auto got = capture([&] { ok = project.create(c.name, c.path); });
        EXPECT_FALSE(ok);
        // For a name with byte 0xFF the message comes from the save itself, so only its "cannot
        // save" part is checked.
        if (std::string(c.label) == "name a file cannot hold")
            EXPECT_NE(got.err.find("cannot save"), std::string::npos) << got.err;
        else
            EXPECT_EQ(got.err, c.error);
        EXPECT_EQ(project.projectName, "kept");
        EXPECT_EQ(project.name, "kept");
        EXPECT_EQ(project.path, pathBefore);
        EXPECT_EQ(project.elements.size(), keysBefore);
        EXPECT_FALSE(project.modified);
    }
    // Only what was there before is left.
    std::size_t entries = 0;
    // No refused case may leave a new folder or file beside "taken" and "plain".
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_TRUE(entry.path().filename() == "taken" || entry.path().filename() == "plain") << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 2u);
    // The existing project folder keeps only its project file.
    EXPECT_EQ(vek_test::folderNames(dir.path() / "taken"), "taken.project");
}

// A folder without its project file, as a creation killed before the save
// leaves it, is completed; a failed completion removes the folders it made
// and nothing that was there.
TEST(Project, CreateCompletesAFolderWithoutItsProjectFile)
{
    frame_test::WorkingFolder cwd;
    TempDir dir;
    const std::string base = dir.path().string();
    // Each half-made folder holds user files that create must keep.
    for (const std::string name : {"half", "bad\xff"}) {
        fs::create_directories(dir.path() / name / "reports");
        vek_test::writeFile(dir.file(name + "/reports/kept.xml"), "kept");
        vek_test::writeFile(dir.file(name + "/notes.txt"), "kept");
    }

    vek::Project project;
    VerboseGuard quiet(false);
    ASSERT_TRUE(project.create("half", base));
    EXPECT_EQ(project.projectName, "half");
    // create adds the missing folders and the project file next to the user's notes and reports.
    EXPECT_EQ(vek_test::folderNames(dir.path() / "half"), "export graphics half.project notes.txt reports views");
    EXPECT_EQ(vek_test::readFile(dir.file("half/reports/kept.xml")), "kept");
    EXPECT_EQ(vek_test::readFile(dir.file("half/notes.txt")), "kept");

    vek::Project failing;
    bool ok = true;
    // This folder name cannot hold a project file, so the completion fails.
    const auto got = capture([&] { ok = failing.create("bad\xff", base); });
    EXPECT_FALSE(ok);
    EXPECT_NE(got.err.find("cannot save"), std::string::npos) << got.err;
    // The failed completion removed the export, graphics and views folders it made, but kept
    // reports, which existed before.
    EXPECT_EQ(vek_test::folderNames(dir.path() / "bad\xff"), "notes.txt reports");
    EXPECT_EQ(vek_test::readFile(dir.file("bad\xff/reports/kept.xml")), "kept");
}

TEST(Project, ExistingProjectLeavesTheProcessInTheProjectPath)
{
    frame_test::WorkingFolder cwd;
    TempDir dir;
    fs::create_directory(dir.path() / "taken");
    vek_test::writeFile(dir.file("taken/taken.project"), "");
    vek::Project project;
    EXPECT_FALSE(project.create("taken", dir.path().string()));
    // After this refusal the working folder stays at the project path instead of going back.
    EXPECT_EQ(fs::current_path(), dir.path());
}

TEST(Project, RemoveNamesTheFolderAndKeepsTheFiles)
{
    frame_test::WorkingFolder cwd;
    TempDir dir;
    vek::Project project;
    ASSERT_TRUE(project.create("zoo", dir.path().string()));
    vek_test::expectRefusal([&] { return project.remove(); },
                            "ERROR: cannot remove project \"zoo\": the program deletes no project; "
                            "delete its folder \"" + dir.path().string() + "/zoo\" yourself\n");
    // The refusal leaves both the project file and the object's name in place.
    EXPECT_TRUE(fs::exists(dir.path() / "zoo" / "zoo.project"));
    EXPECT_EQ(project.projectName, "zoo");
}

TEST(Project, DestructorSavesOnlyANamedChangedProject)
{
    TempDir dir;
    {
        vek::Project unnamed;
        unnamed.path = dir.path().string();
        unnamed.set("STUDBOOK", "TEXT", "lions.db", "Studbook name");
    }
    // The unnamed project was changed but left no file.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    {
        vek::Project named;
        named.path = dir.path().string();
        named.setName("zoo");
        named.set("STUDBOOK", "TEXT", "lions.db", "Studbook name");
    }
    // The named project was saved on destruction to its path under the name plus ".project".
    const auto saved = frame_test::readSettings(dir.file("zoo.project"));
    ASSERT_TRUE(saved.count("STUDBOOK"));
    EXPECT_EQ(saved.at("STUDBOOK").value, "lions.db");
    EXPECT_EQ(saved.at("NAME").value, "zoo");
}

} // namespace
