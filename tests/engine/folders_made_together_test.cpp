// Folders two runs on one home make at the same moment: another run makes
// the folder just after this one saw it missing and just before its own
// mkdir (tests/support/preload/made_first.cpp), so the mkdir finds it there.
// A folder that stands counts as made, and the command goes on as if it had
// made it.
#include "engine/engine_support.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::TempDir;

TEST(FoldersMadeTogether, AFolderAnotherRunMadeFirstCountsAsMade)
{
    const struct {
        const char* label;
        const char* folder;   // below HOME; the other run makes it first
        const char* script;
        const char* checked;  // a file the command made, below HOME
    } cases[] = {
        {"the stylesheets' folder of the report page", "vek/report/xsl", "reports\n", "vek/report/xsl/census.xsl"},
        {"a project's folder", "vek/projects/tiger", "create project \"tiger\"\n",
         "vek/projects/tiger/tiger.project"},
        {"a project's subfolder", "vek/projects/tiger/export", "create project \"tiger\"\n",
         "vek/projects/tiger/tiger.project"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        const std::string settings = home.file("Library/Application Support/vek");
        fs::create_directories(settings);
        vek_test::writeFile(settings + "/config.xml",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
                            "<BROWSER data_type='TEXT' describe='Web browser'>/bin/true</BROWSER>\n"
                            "</CONFIGURATION>\n");
        vek_test::EnvChanges env = vek_test::preloading(VEK_PRELOAD_MADE_FIRST);
        env["VEK_MADE_FIRST"] = fs::path(c.folder).filename().string();
        const vek_test::ProgramRun run = vek_test::runScript(home.path().string(), c.script, {}, env);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(fs::exists(home.file(c.checked)));
        // The other run makes its folder private: the folder is its.
        EXPECT_EQ(fs::status(home.file(c.folder)).permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

} // namespace
