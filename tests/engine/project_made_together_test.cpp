// One project two runs on one home create at the same moment. The first run
// is held still at a fixed point of its creation (tests/support/preload/
// hold_placing.cpp): just before it makes the project's folder, a subfolder,
// or gives the project's file its name. Meanwhile a second run creates the
// project whole, or something else takes a name. A project another run made
// is never replaced, a link never followed out of the projects folder, and
// a failed creation removes only what it made itself.
#include "engine/engine_support.h"

#include "support/folder_state.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::StartedRun;
using vek_test::TempDir;

// A home as a first start leaves it, with `create project 'tiger'` as the
// script of the run to be held.
void prepareHome(const TempDir& home)
{
    for (const char* folder : {"vek/studbooks", "vek/projects", "vek/report", "vek/scripts"})
        fs::create_directories(home.path() / folder);
    vek_test::writeFile(home.file("vek/scripts/first.vek"), "create project 'tiger'\n");
}

// The names in the folder, sorted, without the hidden ones (a held run's
// part file, which it takes away itself).
std::string visibleNames(const fs::path& folder)
{
    std::istringstream names(vek_test::folderNames(folder));
    std::string visible;
    for (std::string name; names >> name;)
        if (name.front() != '.')
            visible += (visible.empty() ? "" : " ") + name;
    return visible;
}

// Runs `create project 'tiger'` held just before it makes the folder
// `making` or names the file `placing` (one of them ""), acts while it is
// held, then lets it go on and waits for its end.
ProgramRun runHeld(const TempDir& home, const std::string& making, const std::string& placing, bool refuseFlags,
                   const std::function<void()>& meanwhile)
{
    TempDir signals;
    vek_test::EnvChanges env = vek_test::preloading(VEK_PRELOAD_HOLD_PLACING);
    env[making.empty() ? "VEK_HOLD_PLACING" : "VEK_HOLD_MAKING"] = making.empty() ? placing : making;
    env["VEK_HOLD_SIGNALS"] = signals.path().string();
    if (refuseFlags)
        env["VEK_REFUSE_RENAME_FLAGS"] = "1";
    StartedRun first(home.path().string(), {"-s", "first.vek"}, env);
    while (!fs::exists(signals.path() / "held") && !first.ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!fs::exists(signals.path() / "held")) {
        ADD_FAILURE() << "the run ended unheld";
        return first.finish();
    }
    meanwhile();
    vek_test::writeFile((signals.path() / "go").string(), "");
    return first.finish();
}

// The second run creates the project whole, with a key of its own, while
// the first is held before its folder is made or before its file takes its
// name. The first says the project exists, fails, and leaves the second's
// project as it was, byte for byte, with nothing added.
TEST(ProjectMadeTogether, AProjectAnotherRunMadeMeanwhileIsKept)
{
    const struct {
        const char* label;
        const char* making;   // the folder the first run is held before making; "" for none
        const char* placing;  // the file it is held before naming; "" for none
        bool refuseFlags;     // renameat2 refuses RENAME_NOREPLACE (EINVAL), as on NFS
    } cases[] = {
        {"held before its folder is made", "tiger", "", false},
        {"held before its file is named", "", "tiger.project", false},
        {"held before its file is named, renameat2 without flags", "", "tiger.project", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        prepareHome(home);
        const fs::path folder = home.path() / "vek/projects/tiger";
        const std::string file = (folder / "tiger.project").string();
        ProgramRun second;
        std::string made;     // the second run's project file
        std::string entries;  // the second run's project folder
        const ProgramRun first = runHeld(home, c.making, c.placing, c.refuseFlags, [&] {
            second = vek_test::runScript(home.path().string(),
                                         "create project 'tiger'\nset project \"STUDBOOK\" \"leopard.studbook\"\n");
            made = vek_test::readFile(file);
            entries = visibleNames(folder);
        });
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_NE(made.find(">leopard.studbook</STUDBOOK>"), std::string::npos) << made;
        EXPECT_EQ(first.err, "ERROR: Project already exists\n");
        EXPECT_EQ(first.status, 1);
        EXPECT_EQ(vek_test::readFile(file), made) << "the other run's project was replaced";
        EXPECT_EQ(vek_test::folderNames(folder), entries);
    }
}

// A link that takes the project's name between the look and the mkdir is
// refused as one standing before the command is, and so is one that takes
// the place of the folder while its subfolders are made: nothing is written
// where it leads, and the link stays.
TEST(ProjectMadeTogether, ALinkComingToTheProjectsNameIsNotFollowed)
{
    const struct {
        const char* label;
        const char* making;    // the folder the run is held before making
        bool folderMovedAway;  // the folder the run made is renamed before the link comes
    } cases[] = {
        {"before the folder is made", "tiger", false},
        {"in the place of the folder made", "graphics", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        TempDir elsewhere;
        prepareHome(home);
        const fs::path link = home.path() / "vek/projects/tiger";
        const ProgramRun run = runHeld(home, c.making, "", false, [&] {
            if (c.folderMovedAway)
                fs::rename(link, home.path() / "vek/projects/moved");
            fs::create_directory_symlink(elsewhere.path(), link);
        });
        EXPECT_EQ(run.err, "ERROR: cannot create project \"tiger\": \"" + link.string() + "\" is a symbolic link\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::is_empty(elsewhere.path())) << vek_test::folderNames(elsewhere.path());
    }
}

// The creation fails at its last subfolder, whose name another process
// took with a file, after that process put entries of its own into the
// project's folder. The failed creation removes the empty subfolders it
// made, and nothing of the other's: the folder stays with what it holds.
TEST(ProjectMadeTogether, AFailedCreationRemovesOnlyWhatItMade)
{
    TempDir home;
    prepareHome(home);
    const fs::path folder = home.path() / "vek/projects/tiger";
    const ProgramRun run = runHeld(home, "graphics", "", false, [&] {
        vek_test::writeFile((folder / "graphics").string(), "not a folder");
        vek_test::writeFile((folder / "notes.txt").string(), "kept");
        vek_test::writeFile((folder / "reports/other.xml").string(), "kept");
    });
    EXPECT_EQ(run.err, "ERROR: cannot create project \"tiger\": cannot make \"" + (folder / "graphics").string() +
                           "\": File exists\n");
    EXPECT_EQ(run.status, 1);
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(vek_test::folderNames(folder), "graphics notes.txt reports");
    EXPECT_EQ(vek_test::readFile((folder / "notes.txt").string()), "kept");
    EXPECT_EQ(vek_test::readFile((folder / "reports/other.xml").string()), "kept");
    EXPECT_EQ(vek_test::readFile((folder / "graphics").string()), "not a folder");
}

} // namespace
