// What a killed run leaves below ~/tmp, through the program: the import's
// private folder, the bootstrap's sample file and the gene drop's run file.
// The next import, the next bootstrap or the next gene drop removes those of
// a run that is gone and keeps those of a run that goes on (held still with
// SIGSTOP while the next one works), with its locks on descriptors that NFS
// would lock too. Nothing else in ~/tmp is touched, however like the
// program's own it is named.
#include "engine/engine_support.h"

#include "support/folder_state.h"
#include "support/held_locks.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::StartedRun;
using vek_test::TempDir;

// What the folder holds, as folderState lists it, without its own line.
std::string entriesOf(const fs::path& folder)
{
    const std::string state = vek_test::folderState(folder);
    return state.substr(state.find('\n') + 1);
}

bool isImportFolder(const fs::path& entry)
{
    return entry.filename().string().starts_with("vekengine-import-") && fs::is_directory(entry);
}

bool isSampleFile(const fs::path& entry)
{
    const std::string name = entry.filename().string();
    return name.starts_with("vekengine-results-") && name.ends_with(".resample");
}

// The run's entry of `tmp` that `isOurs` picks, other than `other`, once it
// is at work: a folder once it holds a file besides its lock file, a file
// once it holds a byte. Empty when the run ended first.
fs::path entryAtWork(StartedRun& run, const fs::path& tmp, const std::function<bool(const fs::path&)>& isOurs,
                     const fs::path& other = {})
{
    for (;;) {
        std::error_code ec;
        for (fs::directory_iterator entry(tmp, ec), end; !ec && entry != end; entry.increment(ec)) {
            const fs::path path = entry->path();
            if (path == other || !isOurs(path))
                continue;
            bool atWork = false;
            if (fs::is_directory(path, ec)) {
                for (fs::directory_iterator inside(path, ec), last; !ec && inside != last; inside.increment(ec))
                    atWork = atWork || inside->path().filename() != ".lock";
            } else {
                atWork = fs::file_size(path, ec) > 0;
            }
            if (!ec && atWork)
                return path;
        }
        if (run.ended())
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Kills the run once its entry is at work; the entry it leaves, or empty.
// The entry's name carries the run's process id.
fs::path killedAtWork(const std::string& home, const std::vector<std::string>& args, const fs::path& tmp,
                      const std::function<bool(const fs::path&)>& isOurs, const std::string& head)
{
    StartedRun run(home, args);
    const fs::path left = entryAtWork(run, tmp, isOurs);
    kill(run.pid(), SIGKILL);
    (void)run.finish();
    EXPECT_TRUE(left.empty() || left.filename().string().starts_with(head + std::to_string(run.pid()) + "-"))
        << left;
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

    const fs::path killed = killedAtWork(path, {"-s", "leopard.vek"}, tmp, isImportFolder, "vekengine-import-");
    ASSERT_FALSE(killed.empty()) << "the import ended before its folder was seen at work";
    ASSERT_TRUE(fs::exists(killed));

    StartedRun running(path, {"-s", "spotted.vek"});
    const fs::path kept = entryAtWork(running, tmp, isImportFolder, killed);
    ASSERT_FALSE(kept.empty()) << "the import ended before its folder was seen at work: " << running.finish().err;
    ASSERT_EQ(kill(running.pid(), SIGSTOP), 0);
    // The studbook's name, its part and the folder: each lock on a
    // descriptor open for writing.
    const std::string pid = std::to_string(running.pid());
    const fs::path studbooks = home.path() / "vek/studbooks";
    EXPECT_EQ(vek_test::readOnlyExclusiveLocks(pid), "");
    EXPECT_EQ(vek_test::exclusiveLocksOn(kept / ".lock", pid), "writable");
    EXPECT_EQ(vek_test::exclusiveLocksOn(studbooks / ".spotted.studbook.lock", pid), "writable");
    fs::path part;
    for (const auto& entry : fs::directory_iterator(studbooks))
        if (entry.path().filename().string().starts_with(".spotted.studbook." + pid + ".") &&
            entry.path().extension() == ".part")
            part = entry.path();
    EXPECT_EQ(vek_test::exclusiveLocksOn(part, pid), "writable") << "the studbook's part " << part;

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

    const fs::path killed = killedAtWork(home.path(), {"-s", "long.vek"}, tmp, isSampleFile, "vekengine-results-");
    ASSERT_FALSE(killed.empty()) << "the bootstrap ended before its sample file was seen at work";
    ASSERT_TRUE(fs::exists(killed));

    StartedRun running(home.path(), {"-s", "long.vek"});
    const fs::path kept = entryAtWork(running, tmp, isSampleFile, killed);
    ASSERT_FALSE(kept.empty()) << "the bootstrap ended before its sample file was seen: " << running.finish().err;
    ASSERT_EQ(kill(running.pid(), SIGSTOP), 0);
    const std::string pid = std::to_string(running.pid());
    EXPECT_EQ(vek_test::readOnlyExclusiveLocks(pid), "");
    EXPECT_EQ(vek_test::exclusiveLocksOn(kept, pid), "writable");

    const ProgramRun next = home.run(fecundity + "10\ncompute fecundity\n");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(vek_test::folderNames(tmp), kept.filename().string()) << "the killed run's file stays, or the "
                                                                        "running one's went";
}

// A gene drop killed outright leaves its run file; the next gene drop
// removes it, so ~/tmp holds again what it held before the killed run, a
// user's file named like the program's run files of old included.
TEST(TemporaryLeftovers, AGeneDropRemovesTheRunFileOfAKilledOne)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const fs::path tmp = home.path() + "/tmp";
    fs::create_directories(tmp);
    vek_test::writeFile((tmp / "genedrop-a1B2c3.runs").string(), "a user's runs");
    const auto entries = [&] { return entriesOf(tmp); };
    const std::string before = entries();
    // More runs than any gene drop finishes before it is killed.
    vek_test::writeFile(home.file("vek/scripts/long.vek"),
                        "load studbook\n" + home.outputFolders() + "gene drop 100000000\n");
    const auto isRunFile = [&](const fs::path& entry) {
        return entry.extension() == ".runs" && entry.filename() != "genedrop-a1B2c3.runs";
    };

    const fs::path killed = killedAtWork(home.path(), {"-s", "long.vek"}, tmp, isRunFile, "vekengine-genedrop-");
    ASSERT_FALSE(killed.empty()) << "the gene drop ended before its run file was seen at work";
    ASSERT_TRUE(fs::exists(killed));

    const ProgramRun next = home.run(home.outputFolders() + "gene drop 10\n");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(entries(), before);
}

// In a container the program runs with the same process id each time (1,
// the first of its pid namespace), so the run file a killed gene drop left
// there carries the id of the next gene drop in a container, and, seen from
// the host, the id of a process that always runs (the host's own first
// process): the next gene drop removes it all the same, in a container or
// on the host.
TEST(TemporaryLeftovers, AGeneDropRemovesTheRunFileOfOneKilledAsTheFirstProcessOfAContainer)
{
    for (const bool nextInContainer : {true, false}) {
        SCOPED_TRACE(nextInContainer ? "the next in a container" : "the next on the host");
        vek_test::LeopardHome home;
        ASSERT_TRUE(home.ready()) << home.why();
        const fs::path tmp = home.path() + "/tmp";
        fs::create_directories(tmp);
        const auto entries = [&] { return entriesOf(tmp); };
        const std::string before = entries();
        // More runs than any gene drop finishes before it is killed.
        vek_test::writeFile(home.file("vek/scripts/long.vek"),
                            "load studbook\n" + home.outputFolders() + "gene drop 100000000\n");
        vek_test::writeFile(home.file("vek/scripts/short.vek"),
                            "load studbook\n" + home.outputFolders() + "gene drop 10\n");
        const auto isRunFile = [](const fs::path& entry) { return entry.extension() == ".runs"; };

        fs::path killed;
        {
            StartedRun run(StartedRun::InOwnPidNamespace{}, home.path(), {"-s", "long.vek"});
            if (!run.started())
                GTEST_SKIP() << "no pid namespace can be made here";
            killed = entryAtWork(run, tmp, isRunFile);
            kill(run.pid(), SIGKILL);
            (void)run.finish();
        }
        ASSERT_FALSE(killed.empty()) << "the gene drop ended before its run file was seen at work";
        ASSERT_TRUE(fs::exists(killed));
        EXPECT_TRUE(killed.filename().string().starts_with("vekengine-genedrop-1-")) << killed;

        const ProgramRun ran = nextInContainer
                                   ? StartedRun(StartedRun::InOwnPidNamespace{}, home.path(), {"-s", "short.vek"})
                                         .finish()
                                   : vek_test::runProgram(home.path(), {"-s", "short.vek"});
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ran.err, "");
        EXPECT_FALSE(fs::exists(killed));
        EXPECT_EQ(entries(), before);
    }
}

// A user's entries of ~/tmp named like the program's temporary ones, among
// them another program's folder of the same template, survive an import and
// a bootstrap with all they hold, both in a ~/tmp of the user's own and in
// one that is a link to a folder shared with other programs.
TEST(TemporaryLeftovers, EntriesNotMadeByTheProgramSurviveAnImportAndABootstrap)
{
    // A process that has ended and been reaped.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "~/tmp a link to a shared folder" : "~/tmp a folder");
        vek_test::LeopardHome home;
        ASSERT_TRUE(home.ready()) << home.why();
        const fs::path sparks = fs::path(home.path()) / "ISISdosbox/SPARKS";
        fs::create_directories(sparks);
        fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", sparks / "SPOTTED",
                 fs::copy_options::recursive);
        const fs::path tmp = fs::path(home.path()) / "tmp";
        fs::remove_all(tmp);
        const fs::path shared = linked ? fs::path(home.path()) / "shared" : tmp;
        fs::create_directories(shared);
        if (linked)
            fs::create_directory_symlink(shared, tmp);

        fs::create_directory(shared / "import-photos");
        vek_test::writeFile((shared / "import-photos/lion.jpg").string(), "a photo");
        vek_test::writeFile((shared / "import-notes1").string(), "notes");
        vek_test::writeFile((shared / "results-2024q1.resample").string(), "results");
        // Names of the templates the program once used, made as another
        // program makes them.
        std::string folder = (shared / "import-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        vek_test::writeFile(folder + "/work", "another program's work");
        std::string file = (shared / "results-XXXXXX.resample").string();
        const int fd = mkstemps(file.data(), 9);
        ASSERT_GE(fd, 0);
        close(fd);
        vek_test::writeFile(file, "another program's samples");
        // The program's name and a gone process's id, but no lock file.
        const fs::path marked = shared / ("vekengine-import-" + std::to_string(gone) + "-a1B2c3");
        fs::create_directory(marked);
        vek_test::writeFile((marked / "notes.txt").string(), "a user's notes");
        const auto entries = [&] { return entriesOf(shared); };
        const std::string before = entries();

        const ProgramRun imported = vek_test::runScript(home.path(), "import sparks 'SPOTTED'\n");
        EXPECT_EQ(imported.status, 0) << imported.err;
        EXPECT_NE(imported.out.find("done\n"), std::string::npos) << imported.out;
        EXPECT_EQ(entries(), before) << "after an import";
        const ProgramRun bootstrap =
            home.run(home.outputFolders() + "set sex female\nset resamples 10\ncompute fecundity\n");
        EXPECT_EQ(bootstrap.status, 0) << bootstrap.err;
        EXPECT_EQ(bootstrap.err, "");
        EXPECT_EQ(entries(), before) << "after a bootstrap";
        EXPECT_EQ(fs::is_symlink(tmp), linked);
    }
}

} // namespace
