// What a killed run leaves below ~/tmp, through the program: the import's
// private folder and the bootstrap's sample file. The next import, or the
// next bootstrap, removes those of a run that is gone and keeps those of a
// run that goes on (held still with SIGSTOP while the next one works).
#include "engine/engine_support.h"

#include "support/folder_state.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::StartedRun;
using vek_test::TempDir;

bool isImportFolder(const fs::path& entry)
{
    const std::string name = entry.filename().string();
    return name.size() == 13 && name.starts_with("import-") && fs::is_directory(entry);
}

bool isSampleFile(const fs::path& entry)
{
    const std::string name = entry.filename().string();
    return name.starts_with("results-") && name.ends_with(".resample");
}

// The run's entry of `tmp` that `isOurs` picks, other than `other`, once it
// is at work: a folder once it holds a file, a file once it holds a byte.
// Empty when the run ended first.
fs::path entryAtWork(StartedRun& run, const fs::path& tmp, const std::function<bool(const fs::path&)>& isOurs,
                     const fs::path& other = {})
{
    for (;;) {
        std::error_code ec;
        for (fs::directory_iterator entry(tmp, ec), end; !ec && entry != end; entry.increment(ec)) {
            const fs::path path = entry->path();
            if (path == other || !isOurs(path))
                continue;
            const bool atWork = fs::is_directory(path, ec) ? !fs::is_empty(path, ec) : fs::file_size(path, ec) > 0;
            if (!ec && atWork)
                return path;
        }
        if (run.ended())
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Kills the run once its entry is at work; the entry it leaves, or empty.
fs::path killedAtWork(const std::string& home, const std::vector<std::string>& args, const fs::path& tmp,
                      const std::function<bool(const fs::path&)>& isOurs)
{
    StartedRun run(home, args);
    const fs::path left = entryAtWork(run, tmp, isOurs);
    kill(run.pid(), SIGKILL);
    (void)run.finish();
    return left;
}

TEST(TemporaryLeftovers, AnImportRemovesTheFolderOfAKilledImportAndKeepsARunningOnes)
{
    TempDir home;
    const std::string path = home.path().string();
    const fs::path sparks = home.path() / "ISISdosbox/SPARKS";
    fs::create_directories(sparks);
    fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", sparks / "LEOPARD", fs::copy_options::recursive);
    // A second name, so the running import holds no name the next one needs.
    fs::create_directory_symlink("LEOPARD", sparks / "SPOTTED");
    ASSERT_EQ(vek_test::runProgram(path, {"-h"}).status, 0);
    vek_test::writeFile(home.file("vek/scripts/leopard.vek"), "import sparks 'LEOPARD'\n");
    vek_test::writeFile(home.file("vek/scripts/spotted.vek"), "import sparks 'SPOTTED'\n");
    const fs::path tmp = home.path() / "tmp";

    const fs::path killed = killedAtWork(path, {"-s", "leopard.vek"}, tmp, isImportFolder);
    ASSERT_FALSE(killed.empty()) << "the import ended before its folder was seen at work";
    ASSERT_TRUE(fs::exists(killed));

    StartedRun running(path, {"-s", "spotted.vek"});
    const fs::path kept = entryAtWork(running, tmp, isImportFolder, killed);
    ASSERT_FALSE(kept.empty()) << "the import ended before its folder was seen at work: " << running.finish().err;
    ASSERT_EQ(kill(running.pid(), SIGSTOP), 0);

    const ProgramRun next = vek_test::runScript(path, "import sparks 'LEOPARD'\n");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(vek_test::folderNames(tmp), kept.filename().string()) << "the killed import's folder stays, or the "
                                                                        "running one's went";

    ASSERT_EQ(kill(running.pid(), SIGCONT), 0);
    const ProgramRun ran = running.finish();
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.out.find("done\n"), std::string::npos) << ran.out;
    EXPECT_EQ(vek_test::folderNames(tmp), "");
    EXPECT_EQ(vek_test::folderNames(home.path() / "vek/studbooks"), "leopard.studbook spotted.studbook");
}

TEST(TemporaryLeftovers, ABootstrapRemovesTheSampleFileOfAKilledRunAndKeepsARunningOnes)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string fecundity = home.outputFolders() + "set sex female\nset resamples ";
    // More resamples than any run finishes before it is killed.
    vek_test::writeFile(home.file("vek/scripts/long.vek"),
                        "load studbook\n" + fecundity + "100000000\ncompute fecundity\n");
    const fs::path tmp = home.path() + "/tmp";

    const fs::path killed = killedAtWork(home.path(), {"-s", "long.vek"}, tmp, isSampleFile);
    ASSERT_FALSE(killed.empty()) << "the bootstrap ended before its sample file was seen at work";
    ASSERT_TRUE(fs::exists(killed));

    StartedRun running(home.path(), {"-s", "long.vek"});
    const fs::path kept = entryAtWork(running, tmp, isSampleFile, killed);
    ASSERT_FALSE(kept.empty()) << "the bootstrap ended before its sample file was seen: " << running.finish().err;
    ASSERT_EQ(kill(running.pid(), SIGSTOP), 0);

    const ProgramRun next = home.run(fecundity + "10\ncompute fecundity\n");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(vek_test::folderNames(tmp), kept.filename().string()) << "the killed run's file stays, or the "
                                                                        "running one's went";
}

} // namespace
