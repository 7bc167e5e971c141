// The report page folder the reports command fills from the bundle: on a
// disk too small for some of its files (a file-size limit the program
// inherits, SIGXFSZ ignored, so a write answers EFBIG as a full disk answers
// ENOSPC), and after a run killed while it put a stylesheet in place. Each
// file is there whole under its name or not at all, each that could not be
// put there is named and fails the command, and the next reports completes
// the folder, leaving what is there as it is.
#include "engine/engine_support.h"

#include "support/file_size_limit.h"
#include "support/folder_state.h"
#include "support/test_home.h"
#include "udf/jx_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::readFile;
using vek_test::TempDir;

const fs::path kBundle = fs::path(VEK_APP_DIR) / "Resources/report";

// Program settings whose browser opens nothing.
void quietBrowser(const TempDir& home)
{
    const std::string folder = home.file("Library/Application Support/vek");
    fs::create_directories(folder);
    vek_test::writeFile(folder + "/config.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
                        "<BROWSER data_type='TEXT' describe='Web browser'>/bin/true</BROWSER>\n</CONFIGURATION>\n");
}

// The bundle's page files, relative to its folder, sorted.
std::vector<std::string> pageFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kBundle))
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(kBundle).string());
    std::sort(files.begin(), files.end());
    return files;
}

// The lines of the text, sorted: a folder's files come in the order the
// system lists them.
std::multiset<std::string> linesOf(const std::string& text)
{
    std::multiset<std::string> lines;
    for (std::size_t start = 0, end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start))
        lines.insert(text.substr(start, end - start));
    return lines;
}

TEST(ReportPageFiles, WhatDidNotFitIsSaidAndTheNextReportsPutsItInPlace)
{
    // Room for the page, its script and the small stylesheets, not for the
    // frame and index stylesheets.
    constexpr rlim_t kRoom = 1024;
    TempDir home;
    quietBrowser(home);
    const std::string page = home.file("vek/report");
    std::multiset<std::string> tooLarge;
    for (const std::string& file : pageFiles())
        if (fs::file_size(kBundle / file) > kRoom)
            tooLarge.insert("ERROR: cannot write \"" + page + "/" + file + "\": File too large");
    ASSERT_FALSE(tooLarge.empty());
    ASSERT_LT(tooLarge.size(), pageFiles().size());

    ProgramRun cut;
    {
        vek_test::FileSizeLimit limit(kRoom);
        cut = vek_test::runScript(home.path(), "reports\n");
    }
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(linesOf(cut.err), tooLarge) << cut.err;
    std::string edited;
    for (const std::string& file : pageFiles()) {
        if (fs::file_size(kBundle / file) > kRoom) {
            EXPECT_FALSE(fs::exists(page + "/" + file)) << file;
            continue;
        }
        EXPECT_EQ(readFile(page + "/" + file), readFile(kBundle / file)) << file;
        if (edited.empty() && file.starts_with("xsl/"))
            edited = file;
    }
    EXPECT_EQ(vek_test::folderNames(page + "/xsl").find(".part"), std::string::npos) << "no part is left";

    // A stylesheet in place is the user's to change.
    ASSERT_FALSE(edited.empty());
    vek_test::writeFile(page + "/" + edited, "<!-- edited -->\n");
    const ProgramRun next = vek_test::runScript(home.path(), "reports\n");
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.err, "");
    for (const std::string& file : pageFiles())
        EXPECT_EQ(readFile(page + "/" + file), file == edited ? "<!-- edited -->\n" : readFile(kBundle / file))
            << file;
    EXPECT_EQ(vek_test::folderNames(page + "/xsl"), vek_test::folderNames(kBundle / "xsl"));
}

// What stands in the stylesheets' folder's place and is no folder takes
// their place as it would a page file's: said with the system's reason, and
// left as it is; the command fails.
TEST(ReportPageFiles, WhatTakesTheStylesheetsFolderIsSaidAsAPageFileThatCannotBeWritten)
{
    const struct {
        const char* label;
        void (*make)(const fs::path& place);
        const char* reason;
    } cases[] = {
        {"a file", [](const fs::path& place) { vek_test::writeFile(place.string(), "mine"); }, "Not a directory"},
        {"a link leading nowhere", [](const fs::path& place) { fs::create_symlink(place.string() + ".gone", place); },
         "File exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        quietBrowser(home);
        fs::create_directories(home.file("vek/report"));
        const fs::path xsl = home.file("vek/report/xsl");
        c.make(xsl);
        const ProgramRun run = vek_test::runScript(home.path(), "reports\n");
        EXPECT_EQ(run.err, "ERROR: cannot write \"" + xsl.string() + "\": " + c.reason + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(fs::exists(fs::symlink_status(xsl)));
        EXPECT_FALSE(fs::is_directory(xsl));
        EXPECT_EQ(readFile(home.file("vek/report/index.html")), readFile(kBundle / "index.html"));
    }
}

// A run killed while it puts a stylesheet in place (held still just before
// it names it, tests/support/preload/hold_placing.cpp) leaves no stylesheet
// under the name, only its hidden part; the next reports puts the whole one
// there, and the part goes.
TEST(ReportPageFiles, AStylesheetOfAKilledRunIsPutInPlaceWholeByTheNext)
{
    TempDir home;
    TempDir signals;
    quietBrowser(home);
    fs::create_directories(home.file("vek/scripts"));
    vek_test::writeFile(home.file("vek/scripts/reports.vek"), "reports\n");
    vek_test::EnvChanges env = vek_test::preloading(VEK_PRELOAD_HOLD_PLACING);
    env["VEK_HOLD_PLACING"] = "census.xsl";
    env["VEK_HOLD_SIGNALS"] = signals.path().string();
    {
        vek_test::StartedRun killed(home.path().string(), {"-s", "reports.vek"}, env);
        while (!fs::exists(signals.path() / "held") && !killed.ended())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(fs::exists(signals.path() / "held")) << "the copy ended unheld: " << killed.finish().err;
        ASSERT_EQ(kill(killed.pid(), SIGKILL), 0);
        (void)killed.finish();
    }
    const std::string xsl = home.file("vek/report/xsl");
    const std::string census = xsl + "/census.xsl";
    EXPECT_FALSE(fs::exists(census));
    bool partLeft = false;
    for (const auto& entry : fs::directory_iterator(xsl))
        partLeft = partLeft || jx_lib::isPartNameOf(entry.path().string(), census);
    ASSERT_TRUE(partLeft) << vek_test::folderNames(xsl);

    const ProgramRun next = vek_test::runScript(home.path(), "reports\n");
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(readFile(census), readFile(kBundle / "xsl/census.xsl"));
    EXPECT_EQ(vek_test::folderNames(xsl), vek_test::folderNames(kBundle / "xsl"));
}

} // namespace
