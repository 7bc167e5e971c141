// An import whose studbook cannot be written, through the program: into a
// studbooks folder the user may not write, and onto a disk that fills up on
// the way. Each fails in one line naming the file and the system's reason,
// and leaves no studbook and nothing of its own.
#include "engine/engine_support.h"

#include "support/file_size_limit.h"
#include "support/folder_state.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::TempDir;

// A home after a first start, with LEOPARD in its default SPARKS folder.
void leopardHome(const TempDir& home)
{
    const fs::path sparks = home.path() / "ISISdosbox/SPARKS";
    fs::create_directories(sparks);
    fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", sparks / "LEOPARD", fs::copy_options::recursive);
    ASSERT_EQ(vek_test::runProgram(home.path().string(), {"-h"}).status, 0);
}

// Room for every table script LEOPARD's import writes into ~/tmp (the
// largest, of MOVES, takes some 130 kB) but not for its studbook (some 245 kB).
constexpr rlim_t kRoom = 200 * 1024;

bool emptyOrMissing(const fs::path& folder) { return !fs::exists(folder) || fs::is_empty(folder); }

// As root, the home and all it holds become nobody's, so a run as an
// ordinary user writes everything but what a test takes away from it.
void handToOrdinaryUser(const fs::path& home)
{
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::lchown(home.c_str(), 65534, 65534), 0);
    for (const auto& entry : fs::recursive_directory_iterator(home))
        ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
}

TEST(ImportWriteFaults, AStudbooksFolderThatCannotBeWrittenIsNamedWithTheReason)
{
    TempDir home;
    leopardHome(home);
    handToOrdinaryUser(home.path());
    const fs::path studbooks = home.path() / "vek/studbooks";
    fs::permissions(studbooks, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(home.path() / "vek/scripts");
    vek_test::writeFile((home.path() / "vek/scripts/import.vek").string(), "import sparks 'LEOPARD'\n");
    const vek_test::OpenToOthers reach(home.path());
    const std::optional<ProgramRun> ran =
        vek_test::runProgramAsOrdinaryUser(home.path().string(), {"-s", "import.vek"});
    fs::permissions(studbooks, fs::perms::owner_all);
    if (!ran)
        GTEST_SKIP() << "root cannot become an ordinary user here";
    EXPECT_EQ(ran->err, "ERROR: cannot import SPARKS studbook \"LEOPARD\": cannot write \"" +
                            (studbooks / ".leopard.studbook.lock").string() + "\": Permission denied\n");
    EXPECT_EQ(ran->status, 1);
    EXPECT_EQ(vek_test::folderNames(studbooks), "");
    EXPECT_TRUE(emptyOrMissing(home.path() / "tmp")) << vek_test::folderNames(home.path() / "tmp");
}

// The studbook outgrows the room left while its tables go in: the one line
// names the studbook, not the script that was running, with the system's
// reason.
TEST(ImportWriteFaults, AFullDiskNamesTheStudbookWithTheReason)
{
    TempDir home;
    leopardHome(home);
    const fs::path studbooks = home.path() / "vek/studbooks";
    ProgramRun run;
    {
        vek_test::FileSizeLimit limit(kRoom);
        run = vek_test::runScript(home.path().string(), "import sparks 'LEOPARD'\n");
    }
    EXPECT_EQ(run.err, "ERROR: cannot write \"" + (studbooks / "leopard.studbook").string() + "\": File too large\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.find("done"), std::string::npos) << run.out;
    EXPECT_EQ(vek_test::folderNames(studbooks), "");
    EXPECT_TRUE(emptyOrMissing(home.path() / "tmp")) << vek_test::folderNames(home.path() / "tmp");
}

// A table script outgrows the room in ~/tmp before the studbook does: the
// one line names the script with the system's reason.
TEST(ImportWriteFaults, ATableScriptThatDoesNotFitIsNamedWithTheReason)
{
    TempDir home;
    leopardHome(home);
    ProgramRun run;
    {
        vek_test::FileSizeLimit limit(2048);
        run = vek_test::runScript(home.path().string(), "import sparks 'LEOPARD'\n");
    }
    const std::string head = "ERROR: cannot write table script \"" + (home.path() / "tmp/").string();
    const std::string tail = "/MASTER.sql\": File too large\n";
    EXPECT_TRUE(run.err.starts_with(head) && run.err.ends_with(tail) &&
                run.err.find('\n') == run.err.size() - 1)
        << run.err;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(vek_test::folderNames(home.path() / "vek/studbooks"), "");
    EXPECT_TRUE(emptyOrMissing(home.path() / "tmp")) << vek_test::folderNames(home.path() / "tmp");
}

} // namespace
