// Ctrl-C at a terminal and SIGTERM end the program the way quit does: the
// command at work stops, the changed project settings are saved, the
// temporary run files are gone, and the status is 128 plus the signal.
#include "engine/engine_support.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vek_test::readFile;
using vek_test::TempDir;
using vek_test::writeFile;

// Sets a project key, loads the studbook and starts gene drops long enough
// that the signal always lands before the script could end on its own.
std::string geneDropScript(const vek_test::LeopardHome& home)
{
    const std::string exports = home.file("vek/projects/leopard/export");
    fs::create_directories(exports);
    return "set project 'EXPORT_PATH' '" + exports + "'\nset project 'INTERRUPTED' 'kept'\nload studbook\n" +
           "gene drop 200000\ngene drop 200000\ngene drop 200000\n";
}

const char* const kGeneDropTitle = "[GeneDrop simulation model with 200000 runs..]";

// What quit leaves: the key set before the signal saved into the project's
// file, and no temporary file of the run.
void expectEndedAsQuit(const vek_test::LeopardHome& home, const std::string& label)
{
    EXPECT_NE(readFile(home.file("vek/projects/leopard/leopard.project")).find(">kept</INTERRUPTED>"),
              std::string::npos)
        << label;
    const std::string tmp = home.file("tmp");
    EXPECT_TRUE(!fs::exists(tmp) || fs::is_empty(tmp)) << label << ": files left in ~/tmp";
}

TEST(Interrupt, CtrlCAtTheTerminalEndsAGeneDropAsQuitDoes)
{
    if (std::system("command -v tmux > /dev/null") != 0)
        GTEST_FAIL() << "tmux is not installed (scripts/setup-debian.sh --tests installs it)";
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    writeFile(home.file("vek/scripts/interrupt.vek"), geneDropScript(home));
    TempDir tools;
    const std::string tmux = "tmux -S '" + tools.file("socket") + "' ";
    const std::string status = tools.file("status");
    // bash goes on after a child that handled the interrupt itself, so the
    // status line is written whatever the program did with it.
    writeFile(tools.file("run.sh"), "env HOME='" + home.path() + "' '" + vek_test::programPath() +
                                        "' -v -s interrupt.vek\necho $? > '" + status + "'\n");
    ASSERT_EQ(std::system((tmux + "new-session -d -x 120 -y 40 \"bash '" + tools.file("run.sh") + "'\"").c_str()), 0);
    bool sent = false;
    for (int i = 0; i < 600 && !fs::exists(status); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (sent)
            continue;
        const std::string pane = tools.file("pane");
        if (std::system((tmux + "capture-pane -p -S - > '" + pane + "' 2> /dev/null").c_str()) != 0)
            continue;
        if (readFile(pane).find(kGeneDropTitle) != std::string::npos) {
            ASSERT_EQ(std::system((tmux + "send-keys C-c").c_str()), 0);
            sent = true;
        }
    }
    (void)std::system((tmux + "kill-server 2> /dev/null").c_str());
    ASSERT_TRUE(sent) << "the gene drop never started";
    EXPECT_EQ(readFile(status), "130\n");
    expectEndedAsQuit(home, "SIGINT");
}

TEST(Interrupt, SigtermEndsAGeneDropAsQuitDoes)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    writeFile(home.file("vek/scripts/interrupt.vek"), geneDropScript(home));
    const vek_test::ProgramRun run =
        vek_test::runProgramSignalled(home.path(), {"-v", "-s", "interrupt.vek"}, kGeneDropTitle, SIGTERM);
    EXPECT_NE(run.out.find(kGeneDropTitle), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 143) << run.err;
    expectEndedAsQuit(home, "SIGTERM");
}

} // namespace
