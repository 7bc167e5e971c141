// Tests of the help viewer. The viewer program is a stub script in a
// temporary folder that records the one argument it is started with, so no
// window or browser is ever opened.
#include "report/help_viewer.h"

#include "support/child_process.h"
#include "support/test_home.h"
#include "udf/jx_console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The URL is "file:" plus the path, with "#" and the anchor added only when the anchor is not
// empty. Path and anchor are both percent-encoded byte by byte with uppercase hex. Letters,
// digits, "/" and -_.~ stay as they are, while '#', '?', '%', '&', "'", blanks and non-ASCII bytes
// are encoded.
TEST(FileUrl, PercentEncodesPathAndAnchor)
{
    const struct {
        const char* label;
        std::string path;
        std::string anchor;
        std::string url;
    } cases[] = {
        {"plain", "/help/syntax.html", "life_table", "file:/help/syntax.html#life_table"},
        {"no anchor", "/help/index.html", "", "file:/help/index.html"},
        {"blank in folder", "/Library/Application Support/vek/help.html", "",
         "file:/Library/Application%20Support/vek/help.html"},
        {"reserved characters", "/a#b?c%d&e'f.html", "x#y z", "file:/a%23b%3Fc%25d%26e%27f.html#x%23y%20z"},
        {"non-ASCII", "/Z\xc3\xbcrich/p.html", "\xc3\xa9t\xc3\xa9", "file:/Z%C3%BCrich/p.html#%C3%A9t%C3%A9"},
        {"unreserved kept", "/a-b_c.d~e/f.html", "", "file:/a-b_c.d~e/f.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jx_lib::fileUrl(c.path, c.anchor), c.url) << c.label;
}

// The cases show that tabs and newlines at the ends are trimmed but blanks are not. Each remaining
// blank becomes an underscore, and the result is lower-cased.
TEST(ViewHelp, TagIsUnderscoredTrimmedAndLowerCased)
{
    const struct {
        const char* label;
        std::string topic;
        std::string tag;
    } cases[] = {
        {"two words", "Life Table", "life_table"},
        {"surrounding blanks become underscores", " Life Table ", "_life_table_"},
        {"trailing tab trimmed", "Census\t", "census"},
        {"leading newline trimmed", "\nKinship", "kinship"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        jx_lib::ViewHelp help;
        help.setHtmlTag(c.topic);
        EXPECT_EQ(help.htmlTag(), c.tag) << c.label;
    }
}

TEST(ViewHelp, Defaults)
{
    const jx_lib::ViewHelp help;
    EXPECT_EQ(help.name, "help");
    EXPECT_EQ(help.extension, "html");
    EXPECT_EQ(help.htmlTag(), "");
#if defined(__linux__)
    // The default viewer is checked only on Linux.
    EXPECT_EQ(help.viewer(), "xdg-open");
#endif
}

TEST(ViewHelp, SetViewerExpandsTheHome)
{
    jx_lib::ViewHelp help;
    EXPECT_TRUE(help.setViewer("~/bin/browser"));
    // A leading "~" is replaced by the home folder, and an absolute path is kept unchanged.
    EXPECT_EQ(help.viewer(), vek_test::homeDir().string() + "/bin/browser");
    EXPECT_TRUE(help.setViewer("/usr/bin/firefox"));
    EXPECT_EQ(help.viewer(), "/usr/bin/firefox");
}

class ViewHelpStarted : public ::testing::Test {
protected:
    void SetUp() override
    {
        record = dir.file("argument.txt");
        stub = dir.file("viewer.sh");
        // The stub writes its argument count and then each argument, one per line, to record. This
        // is where the "1\n" in the expected texts comes from.
        vek_test::writeRecordingScript(stub, record);
        // A help folder with a blank in its name, as the settings folder has.
        folder = dir.path() / "Application Support" / "help";
        fs::create_directories(folder);
    }

    // The viewer's arguments, once the stub has run; "" when it never did.
    std::string viewerArguments()
    {
        // The viewer runs as a separate process, so the record may appear only after showHelp has
        // returned. The wait is bounded so that a viewer that never ran yields "".
        const std::string text = vek_test::waitForRecord(record, std::chrono::seconds(10));
        // Removing the record makes the next case wait for a fresh write instead of reading the
        // previous one.
        fs::remove(record);
        return text;
    }

    vek_test::TempDir dir;
    std::string record;
    std::string stub;
    fs::path folder;
};

// showHelp(page, topic) opens page.html in the folder of the object's own file. showHelp(topic)
// opens the object's own page. Order matters here: "tag kept" reuses the tag set by the case
// before it, and "tag cleared" depends on that tag being there to clear.
TEST_F(ViewHelpStarted, ShowHelpStartsTheViewerWithOneFileUrl)
{
    const std::string encodedFolder = "file:" + dir.path().string() + "/Application%20Support/help/";
    jx_lib::ViewHelp help;
    help.setViewer(stub);
    help.setFileName(folder.string() + "/manual.html");

    const struct {
        const char* label;
        std::function<bool()> show;
        std::string argument;
    } cases[] = {
        {"page and topic", [&] { return help.showHelp("syntax", "Life Table"); }, encodedFolder + "syntax.html#life_table"},
        {"page without topic", [&] { return help.showHelp("index", ""); }, encodedFolder + "index.html"},
        {"own page at a topic", [&] { return help.showHelp("Gene Drop"); }, encodedFolder + "manual.html#gene_drop"},
        {"own page, tag kept", [&] { return help.showHelp(); }, encodedFolder + "manual.html#gene_drop"},
        {"own page, tag cleared", [&] { return help.showHelp(""); }, encodedFolder + "manual.html"},
    };
    for (const auto& c : cases) {
        // Verbose is on so that any message from a successful start would show up in the captured
        // streams. The cases expect both streams to stay empty.
        jx_lib::setVerbose(true);
        bool started = false;
        const auto captured = vek_test::capture([&] { started = c.show(); });
        EXPECT_TRUE(started) << c.label;
        EXPECT_EQ(captured.out, "") << c.label;
        EXPECT_EQ(captured.err, "") << c.label;
        EXPECT_EQ(viewerArguments(), "1\n" + c.argument + "\n") << c.label;
        // Opening another page leaves the object's own page as it was.
        EXPECT_EQ(help.getFileName(), folder.string() + "/manual.html") << c.label;
    }
    // Verbose is a global setting, so it is reset to keep later tests from printing.
    jx_lib::setVerbose(false);
}

TEST_F(ViewHelpStarted, HelpFolderBelowTheHomeIsExpandedInTheUrl)
{
    const std::string home = vek_test::homeDir().string();
    // The expected URL copies the home path unencoded, so the test refuses to run when that path
    // would need percent-encoding.
    ASSERT_EQ(home.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/"),
              std::string::npos)
        << "the expected URL below assumes a home path that needs no encoding";
    jx_lib::ViewHelp help;
    help.setViewer(stub);
    help.setFileName("~/vek help/index.html");
    EXPECT_TRUE(help.showHelp("syntax", "Age Classes"));
    EXPECT_EQ(viewerArguments(), "1\nfile:" + home + "/vek%20help/syntax.html#age_classes\n");
    // Only the URL gets the expanded home. The stored path keeps "~" and the blank, and the name
    // loses its extension.
    EXPECT_EQ(help.path, "~/vek help/");
    EXPECT_EQ(help.name, "index");
}

TEST_F(ViewHelpStarted, ViewerThatCannotBeStartedIsSaidAndFails)
{
    jx_lib::ViewHelp help;
    help.setViewer(dir.file("no-such-viewer"));
    help.setFileName(folder.string() + "/index.html");
    jx_lib::setVerbose(true);
    bool started = true;
    const auto captured = vek_test::capture([&] { started = help.showHelp("index", ""); });
    jx_lib::setVerbose(false);
    EXPECT_FALSE(started);
    EXPECT_EQ(captured.out, "");
    // The error line ends with the system's text for a missing file.
    EXPECT_EQ(captured.err,
              "ERROR: cannot start \"" + dir.file("no-such-viewer") + "\": No such file or directory\n");
}

TEST_F(ViewHelpStarted, NoProcessMeansFalseAndOneErrorLine)
{
    // EXPECT_EXIT runs the block in a child process, so the ban on new processes stays in that
    // child only. Exit code 2 marks a ban that could not be set. _exit ends the child without
    // running gtest's teardown. The expected error carries the system's text for EAGAIN.
    EXPECT_EXIT(
        {
            if (!vek_test::forbidNewProcesses())
                _exit(2);
            jx_lib::ViewHelp help;
            help.setViewer(stub);
            jx_lib::setVerbose(true);
            bool started = true;
            const auto captured = vek_test::capture([&] { started = help.showHelp("index", ""); });
            _exit(!started && captured.out.empty() &&
                          captured.err == "ERROR: cannot start \"" + stub + "\": Resource temporarily unavailable\n"
                      ? 0
                      : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
