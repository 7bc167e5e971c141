// The version and manual commands.
#include "engine/engine_support.h"

#include "support/child_process.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <expat.h>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::runScript;
using vek_test::TempDir;

// Runs the version command with -v and checks the output against the library versions reported at
// run time by the linked Expat, SQLite and zlib, rather than the versions in their headers.
TEST(EngineCommands, VersionNamesTheLibrariesThisProcessRunsWith)
{
    TempDir home;
    const auto run = runScript(home.path(), "version\n", {"-v"});
    const XML_Expat_Version expat = XML_ExpatVersionInfo();
    const std::string expatVersion =
        std::to_string(expat.major) + "." + std::to_string(expat.minor) + "." + std::to_string(expat.micro);
    const std::string head = "VEK - demographic and genetic analysis of studbook populations version 1.0.2\n"
                             "This program uses the following external software:\n[Expat " +
                             expatVersion + "]\n";
    // rfind with position 0 can only match at the start, so this checks that the output begins
    // with the whole head.
    ASSERT_EQ(run.out.rfind(head, 0), 0u) << run.out;
    // Only the presence of these headers is checked, not their order.
    for (const std::string& header : {std::string("\n[XMLParser]\n"), "\n[SQLite " + std::string(sqlite3_libversion()) + "]\n",
                                     "\n[ZLIB library " + std::string(zlibVersion()) + "]\n"})
        EXPECT_NE(run.out.find(header), std::string::npos) << header;
    EXPECT_TRUE(run.out.ends_with("\nBye\n"));
    // Four headers: Expat with three notice lines, the others with one.
    std::size_t lines = 0;
    for (char c : run.out)
        lines += c == '\n';
    // Newlines: 2 title lines, 4 headers, 3 Expat notice lines, one notice each for the other
    // three, and the closing Bye, which makes 13.
    EXPECT_EQ(lines, 2u + 4u + 3u + 1u + 1u + 1u + 1u) << run.out;
}

TEST(EngineCommands, VersionIsQuietWithoutVerbose)
{
    TempDir home;
    // Without -v the command prints nothing, not even the Bye line.
    EXPECT_EQ(runScript(home.path(), "version\n").out, "");
}

TEST(EngineCommands, ManualOpensTheIndexPageInTheBrowser)
{
    TempDir home;
    TempDir help;
    const std::string browser = help.file("browser.sh");
    const std::string record = help.file("record");
    vek_test::writeRecordingScript(browser, record);
    // The settings name the recording script as the browser and set HELP_PAGE to syntax; the
    // expected record still names index.html under HELP_PATH.
    const std::string settings = home.file("Library/Application Support/vek/config.xml");
    fs::create_directories(fs::path(settings).parent_path());
    vek_test::writeFile(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
                                  "<BROWSER data_type='TEXT' describe='Web browser'>" + browser + "</BROWSER>\n"
                                  "<HELP_PATH data_type='TEXT' describe='Help'>" + help.path().string() +
                                  "</HELP_PATH>\n<HELP_PAGE data_type='TEXT' describe='Page'>syntax</HELP_PAGE>\n"
                                  "</CONFIGURATION>\n");
    const auto run = runScript(home.path(), "manual\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(vek_test::waitForRecord(record), "1\nfile:" + help.path().string() + "/index.html\n");
}

// The shipped manual through the default browser program, which renders
// what needs rendering: the help pages open as they are and nothing is
// written into the program's folder, which an installed program cannot
// write to.
TEST(EngineCommands, ManualWritesNothingIntoTheProgramFolder)
{
    // These are the help pages from the build tree, the ones the default browser program is
    // expected to open directly.
    const std::string pages = std::string(VEK_BINARY_DIR) + "/Resources/doc/html";
    const auto listing = [&pages] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(pages))
            names.insert(entry.path().filename().string());
        return names;
    };
    // Only file names are compared, so the check catches added or removed files but not changed
    // contents.
    const std::set<std::string> before = listing();
    TempDir home;
    TempDir tools;
    vek_test::writeRecordingScript(tools.file("xdg-open"), tools.file("record"));
    const char* path = std::getenv("PATH");
    // Putting the tools folder first on PATH makes its recording xdg-open the one found; when PATH
    // is unset, a plain system path is used after it.
    const auto run = runScript(home.path(), "manual\n", {},
                               {{"PATH", tools.path().string() + ":" + (path ? path : "/usr/bin:/bin")}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(vek_test::waitForRecord(tools.file("record")), "1\nfile:" + pages + "/index.html\n");
    EXPECT_EQ(listing(), before);
}

} // namespace
