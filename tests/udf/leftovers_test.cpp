// The sweep of held entries: what no process holds goes, whole; what a
// process holds, a link, and names of another kind stay; and no sweep runs
// while a run makes an entry under the folder's shared lock.
#include "udf/leftovers.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::TempDir;
using vek_test::writeFile;

bool isKind(const std::string& name) { return name.starts_with("run-"); }

TEST(Leftovers, ASweepRemovesOnlyTheEntriesNoProcessHolds)
{
    TempDir dir;
    fs::create_directories(dir.file("run-folder/inner"));
    writeFile(dir.file("run-folder/inner/data"), "x");
    fs::create_directories(dir.file("run-held-folder"));
    writeFile(dir.file("run-file"), "x");
    writeFile(dir.file("run-held-file"), "x");
    writeFile(dir.file("other"), "x");
    fs::create_directory_symlink(dir.file("run-folder"), dir.file("run-link"));
    jx_lib::HeldEntry folder;
    jx_lib::HeldEntry file;
    ASSERT_TRUE(folder.hold(dir.file("run-held-folder")));
    ASSERT_TRUE(file.hold(dir.file("run-held-file")));
    EXPECT_FALSE(jx_lib::unheld(dir.file("run-held-file")));

    // A sweep at work elsewhere leaves this folder to a later sweep.
    {
        jx_lib::FolderLock making;
        ASSERT_TRUE(making.share(dir.path().string()));
        jx_lib::removeUnheldEntries(dir.path().string(), isKind);
        EXPECT_TRUE(fs::exists(dir.file("run-file"))) << "swept while a run was making an entry";
    }

    jx_lib::removeUnheldEntries(dir.path().string(), isKind);
    EXPECT_FALSE(fs::exists(dir.file("run-folder")));
    EXPECT_FALSE(fs::exists(dir.file("run-file")));
    for (const char* kept : {"run-held-folder", "run-held-file", "other"})
        EXPECT_TRUE(fs::exists(dir.file(kept))) << kept;
    EXPECT_TRUE(fs::is_symlink(dir.file("run-link"))) << "a link is no run's own";

    folder.release();
    jx_lib::removeUnheldEntries(dir.path().string(), isKind);
    EXPECT_FALSE(fs::exists(dir.file("run-held-folder"))) << "released, it is a leftover";
    EXPECT_TRUE(fs::exists(dir.file("run-held-file")));
}

} // namespace
