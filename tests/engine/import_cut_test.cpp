// An import killed at any moment: the program is run verbosely with its
// output on a pipe and killed (SIGKILL) as soon as a chosen progress line
// arrives, once for every line the import prints before "done", so every
// table conversion and every setup script is cut in turn. A kill leaves
// either no studbook of that name or a whole one (a kill can land only
// after the last lines' work is done), and the next import of the same name
// makes the whole studbook. An import refused because the studbook is there
// removes a killed import's leftovers all the same.
#include "engine/engine_support.h"

#include "support/folder_state.h"
#include "support/test_home.h"
#include "udf/jx_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::TempDir;

struct CutRun {
    std::vector<std::string> lines;  // every whole line the program wrote, also after the kill was sent
    bool killed = false;             // false: the program ended before the line came
};

// Runs `vekengine -v -s <script>` with HOME at `home` and standard output on
// a pipe, and kills it the moment its line number `at` (from 1) has been
// read; 0 lets it run to its end. Standard error is dropped.
CutRun runAndKillAtLine(const std::string& home, const std::string& script, std::size_t at)
{
    CutRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        if (chdir(home.c_str()) != 0 || null < 0 || dup2(null, 0) < 0 || dup2(null, 2) < 0 || dup2(out[1], 1) < 0)
            _exit(126);
        close(out[0]);
        const std::string program = vek_test::programPath();
        execl(program.c_str(), program.c_str(), "-v", "-s", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string pending;
    char buffer[4096];
    pollfd wait {out[0], POLLIN, 0};
    while (poll(&wait, 1, 60000) > 0) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            run.lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            if (run.lines.size() == at) {
                kill(pid, SIGKILL);
                run.killed = true;
            }
        }
    }
    kill(pid, SIGKILL);  // no-op unless the program stopped talking without ending
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return run;
}


TEST(ImportCut, AKilledImportLeavesNoStudbookAndTheNextOneIsWhole)
{
    TempDir home;
    const std::string path = home.path().string();
    fs::create_directories(home.file("ISISdosbox/SPARKS"));
    fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", home.file("ISISdosbox/SPARKS/LEOPARD"),
             fs::copy_options::recursive);
    ASSERT_EQ(vek_test::runProgram(path, {"-h"}).status, 0);
    ASSERT_EQ(vek_test::runScript(path, "create project 'leopard'\nset studbook database 'leopard.studbook'\n"
                                        "load project 'leopard'\n").err,
              "");
    const fs::path studbooks = home.file("vek/studbooks");
    const fs::path studbook = studbooks / "leopard.studbook";

    // What an uncut import prints, and a load of its studbook.
    const ProgramRun imported = vek_test::runScript(path, "import sparks 'LEOPARD'\n");
    ASSERT_EQ(imported.err, "");
    ASSERT_NE(imported.out.find("done\n"), std::string::npos) << imported.out;
    ASSERT_EQ(vek_test::folderNames(studbooks), "leopard.studbook");
    const std::string loadAndList = "load studbook\nlist studbook all\n";
    const ProgramRun loaded = vek_test::runScript(path, loadAndList);
    ASSERT_EQ(loaded.err, "");
    fs::remove(studbook);

    // Every progress line of a verbose import, up to its "done".
    vek_test::writeFile(home.file("vek/scripts/cut.vek"), "import sparks 'LEOPARD'\n");
    const CutRun uncut = runAndKillAtLine(path, "cut.vek", 0);
    ASSERT_FALSE(uncut.killed);
    std::size_t done = 0;
    while (done < uncut.lines.size() && uncut.lines[done] != "done")
        ++done;
    ASSERT_LT(done, uncut.lines.size()) << "the import did not end in done";
    ASSERT_GT(done, 20U) << "every table and setup script says a line";
    fs::remove(studbook);

    std::size_t cutShort = 0;  // kills that landed before the import was complete
    for (std::size_t at = 1; at <= done; ++at) {
        const std::string stage = uncut.lines[at - 1];
        SCOPED_TRACE("killed at \"" + stage + "\"");
        const CutRun cut = runAndKillAtLine(path, "cut.vek", at);
        ASSERT_TRUE(cut.killed);
        if (fs::exists(studbook)) {
            // The kill came after the rename: the studbook must be whole.
            const ProgramRun late = vek_test::runScript(path, loadAndList);
            EXPECT_EQ(late.err, "");
            EXPECT_EQ(vek_test::maskTimes(late.out), vek_test::maskTimes(loaded.out));
        } else {
            ++cutShort;
            const ProgramRun again = vek_test::runScript(path, "import sparks 'LEOPARD'\n");
            EXPECT_EQ(again.err, "");
            EXPECT_EQ(again.out, imported.out);
            const ProgramRun load = vek_test::runScript(path, loadAndList);
            EXPECT_EQ(load.err, "");
            EXPECT_EQ(vek_test::maskTimes(load.out), vek_test::maskTimes(loaded.out));
        }
        EXPECT_EQ(vek_test::folderNames(studbooks), "leopard.studbook") << "a cut run's file outlived the next import";
        fs::remove(studbook);
    }
    // Only the last lines' work is short enough to end before the kill.
    EXPECT_GT(cutShort, done / 3);
}

// An import killed while it holds its part and its folder under ~/tmp
// (held still just before it names its studbook,
// tests/support/preload/hold_placing.cpp), then a studbook of that name put
// there by the user: the next import of the name is refused, and removes
// the killed one's part, lock file and folder on its way out, leaving the
// studbook as it was.
TEST(ImportCut, AnImportRefusedForAnExistingStudbookRemovesAKilledImportsLeftovers)
{
    TempDir home;
    TempDir signals;
    const std::string path = home.path().string();
    fs::create_directories(home.file("ISISdosbox/SPARKS"));
    fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", home.file("ISISdosbox/SPARKS/LEOPARD"),
             fs::copy_options::recursive);
    ASSERT_EQ(vek_test::runProgram(path, {"-h"}).status, 0);
    const fs::path studbooks = home.file("vek/studbooks");
    const fs::path studbook = studbooks / "leopard.studbook";
    const fs::path tmp = home.file("tmp");
    vek_test::writeFile(home.file("vek/scripts/import.vek"), "import sparks 'LEOPARD'\n");

    vek_test::EnvChanges env = vek_test::preloading(VEK_PRELOAD_HOLD_PLACING);
    env["VEK_HOLD_PLACING"] = "leopard.studbook";
    env["VEK_HOLD_SIGNALS"] = signals.path().string();
    {
        vek_test::StartedRun killed(path, {"-s", "import.vek"}, env);
        while (!fs::exists(signals.path() / "held") && !killed.ended())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(fs::exists(signals.path() / "held")) << "the import ended unheld: " << killed.finish().err;
        ASSERT_EQ(kill(killed.pid(), SIGKILL), 0);
        (void)killed.finish();
    }
    bool partLeft = false;
    for (const auto& entry : fs::directory_iterator(studbooks))
        partLeft = partLeft || jx_lib::isPartNameOf(entry.path().string(), studbook.string());
    ASSERT_TRUE(partLeft) << vek_test::folderNames(studbooks);
    ASSERT_NE(vek_test::folderNames(tmp), "");
    ASSERT_FALSE(fs::exists(studbook));
    vek_test::writeFile(studbook.string(), "a studbook of the user's");

    const ProgramRun refused = vek_test::runScript(path, "import sparks 'LEOPARD'\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "ERROR: Database " + studbook.string() + " already exists.\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(vek_test::folderNames(studbooks), "leopard.studbook");
    EXPECT_EQ(vek_test::folderNames(tmp), "");
    EXPECT_EQ(vek_test::readFile(studbook.string()), "a studbook of the user's");
}

} // namespace
