// A run's private entries and the sweep of a shared folder: an entry goes
// only when its name carries the run's mark and id and nobody holds its
// lock, whatever process has that id; anything else, however like a run's
// it is named, stays, and only a regular file is ever opened. The locks are
// held on descriptors open for writing, as NFS needs, and from before each
// entry has its name, so a sweeper that cannot see the run takes nothing of
// it, nor a sweep of the run's own.
#include "udf/leftovers.h"

#include "udf/jx_files.h"

#include "support/foreign_run.h"
#include "support/held_locks.h"
#include "support/open_watch.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::readFile;
using vek_test::TempDir;
using vek_test::writeFile;

// The id of a process that has ended and been reaped.
pid_t goneProcess()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return pid;
}

TEST(Leftovers, ASweepRemovesOnlyTheEntriesOfRunsThatAreGone)
{
    TempDir dir;
    const pid_t gone = goneProcess();
    ASSERT_GT(gone, 0);
    const std::string dead = std::to_string(gone);
    const std::string live = std::to_string(getppid());
    const std::string self = std::to_string(getpid());
    // A run's folder holds its lock file and a file; the others as named.
    enum Kind { runFolder, heldFolder, emptyFolder, folderWithoutLock, file, heldFile, link };
    // An entry has its marked name only once its lock is held, so an unheld
    // one is a gone run's, whatever process has its id now: one that runs
    // (pid 1, the first process of a container as its host sees it), this
    // one, or none. A staging folder is seen before its lock file: while
    // empty it goes by rmdir alone, and its maker makes another.
    struct {
        const char* label;
        std::string name;
        Kind kind;
        bool kept;
    } cases[] = {
        {"a killed run's folder", "prog-run-" + dead + "-aB3dE9", runFolder, false},
        {"a killed run's file", "prog-run-" + dead + "-AbCdEf.resample", file, false},
        {"a folder held by a run the sweep cannot see", "prog-run-" + dead + "-held01", heldFolder, true},
        {"a file held by a run the sweep cannot see", "prog-run-" + dead + "-held02.resample", heldFile, true},
        {"an unheld folder of a running process's id", "prog-run-" + live + "-aaaaaa", runFolder, false},
        {"an unheld file of a running process's id", "prog-run-" + live + "-aaaaaa.resample", file, false},
        {"an unheld folder of pid 1", "prog-run-1-qqqqqq", runFolder, false},
        {"an unheld file of pid 1", "prog-run-1-qqqqqq.resample", file, false},
        {"an earlier run's folder of this process's id", "prog-run-" + self + "-bbbbbb", runFolder, false},
        {"an earlier run's file of this process's id", "prog-run-" + self + "-bbbbbb.resample", file, false},
        {"a folder this process holds", "prog-run-" + self + "-held03", heldFolder, true},
        {"a file this process holds", "prog-run-" + self + "-held04.resample", heldFile, true},
        {"a killed maker's staging folder", "prog-run-" + live + "-rrrrrr.new", runFolder, false},
        {"an empty staging folder", "prog-run-1-ssssss.new", emptyFolder, false},
        {"a held staging folder", "prog-run-" + self + "-held05.new", heldFolder, true},
        {"a staging folder with a file and no lock file", "prog-run-" + dead + "-tttttt.new", folderWithoutLock,
         true},
        {"a folder of a run's name without its lock file, empty", "prog-run-" + dead + "-cccccc", emptyFolder,
         true},
        {"an empty folder of this process's id without its lock file", "prog-run-" + self + "-cccccc", emptyFolder,
         true},
        {"a folder with a file and no lock file", "prog-run-" + dead + "-dddddd", folderWithoutLock, true},
        {"a link named like a run's folder", "prog-run-" + dead + "-eeeeee", link, true},
        {"a file named like a run's folder", "prog-run-" + dead + "-ffffff", file, true},
        {"a folder named like a run's file", "prog-run-" + dead + "-gggggg.resample", runFolder, true},
        {"a user's folder", "prog-run-photos", runFolder, true},
        {"a user's file", "prog-run-2024q1.resample", file, true},
        {"a name of mkdtemp's shape", "prog-run-hhhhhh", runFolder, true},
        {"another program's folder", "other-run-" + dead + "-iiiiii", runFolder, true},
        {"seven random characters", "prog-run-" + dead + "-jjjjjjj", runFolder, true},
        {"a random character no template gives", "prog-run-" + dead + "-kk.kkk", runFolder, true},
        {"no process id", "prog-run--llllll", runFolder, true},
        {"no process id a process can have", "prog-run-0-mmmmmm", runFolder, true},
        {"an id with leading zeros, which no run writes", "prog-run-000" + dead + "-nnnnnn", runFolder, true},
        {"a file of an id with a leading zero", "prog-run-0" + dead + "-oooooo.resample", file, true},
        {"an id with a sign", "prog-run-+" + dead + "-pppppp", runFolder, true},
    };
    jx_lib::HeldEntry held[5];
    int holders = 0;
    fs::create_directory(dir.file("elsewhere"));
    writeFile(dir.file("elsewhere/.lock"), "");
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        switch (c.kind) {
        case emptyFolder:
            fs::create_directory(path);
            break;
        case folderWithoutLock:
            fs::create_directory(path);
            writeFile(path + "/photo.jpg", c.label);
            break;
        case runFolder:
        case heldFolder:
            fs::create_directory(path);
            writeFile(path + "/.lock", "");
            writeFile(path + "/photo.jpg", c.label);
            if (c.kind == heldFolder) {
                ASSERT_TRUE(held[holders++].hold(path + "/.lock")) << c.label;
            }
            break;
        case file:
        case heldFile:
            writeFile(path, c.label);
            if (c.kind == heldFile) {
                ASSERT_TRUE(held[holders++].hold(path)) << c.label;
            }
            break;
        case link:
            fs::create_directory_symlink(dir.file("elsewhere"), path);
            break;
        }
    }

    jx_lib::removeDeadRunFolders(dir.path().string(), "prog-run");
    jx_lib::removeDeadRunFiles(dir.path().string(), "prog-run", ".resample");
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir.file(c.name))), c.kept) << c.label;
    EXPECT_TRUE(fs::exists(dir.file("elsewhere/.lock"))) << "a sweep followed a link";

    // Released, a held entry of a run that is gone is a leftover.
    held[0].release();
    jx_lib::removeDeadRunFolders(dir.path().string(), "prog-run");
    EXPECT_FALSE(fs::exists(dir.file("prog-run-" + dead + "-held01")));
    EXPECT_TRUE(fs::exists(dir.file("prog-run-" + dead + "-held02.resample")));
}

// A file that goes with a dead writer's file, as SQLite's journal with its
// part, is removed under that file's lock, and only as a regular file: a
// folder, a link or a pipe of its name is a user's, and stays with all it
// holds and all it leads to, the dead part beside it or not.
TEST(Leftovers, AnEntryHeldByAnotherFilesLockGoesOnlyAsARegularFile)
{
    TempDir dir;
    const std::string part = dir.file(".leopard.studbook.99999.1.part");
    const std::string journal = part + "-journal";
    writeFile(dir.file("elsewhere"), "what a link leads to");
    enum Kind { regular, folder, link, pipe };
    const struct {
        const char* label;
        Kind kind;
    } cases[] = {
        {"a journal", regular},
        {"a folder", folder},
        {"a link", link},
        {"a pipe", pipe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(part, "a dead writer's part");
        switch (c.kind) {
        case regular:
            writeFile(journal, "half a journal");
            break;
        case folder:
            fs::create_directory(journal);
            writeFile(journal + "/notes.txt", "a user's notes");
            break;
        case link:
            fs::create_symlink(dir.file("elsewhere"), journal);
            break;
        case pipe:
            ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0);
            break;
        }
        EXPECT_EQ(jx_lib::removeHeld(journal, part), c.kind == regular);
        EXPECT_EQ(fs::exists(fs::symlink_status(journal)), c.kind != regular);
        if (c.kind == folder) {
            EXPECT_EQ(readFile(journal + "/notes.txt"), "a user's notes");
        }
        EXPECT_EQ(readFile(part), "a dead writer's part") << "the lock's file goes as an entry of its own";
        fs::remove_all(journal);
    }
    EXPECT_EQ(readFile(dir.file("elsewhere")), "what a link leads to");
}

// A program in a container runs with the same id each time, so what a
// killed run left carries the id of the run that sweeps. The sweeps of a
// run keep every entry it holds itself, made by its own makers, and take
// those of its id that nobody holds.
TEST(Leftovers, ARunsOwnSweepsKeepItsLiveEntriesAndTakeAnEarlierRunsOfItsId)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    const auto sweep = [&] {
        jx_lib::removeDeadRunFolders(folder, "prog-run");
        jx_lib::removeDeadRunFiles(folder, "prog-run", ".runs");
        const jx_lib::PartFile next(folder + "/next.csv");  // its making sweeps the dead writers' parts
    };
    jx_lib::HeldEntry folderLock;
    jx_lib::HeldEntry fileLock;
    jx_lib::HeldEntry partLock;
    const std::string made = jx_lib::makeRunFolder(folder, "prog-run", folderLock);
    const std::string file = jx_lib::makeRunFile(folder, "prog-run", ".runs", fileLock);
    const std::string part = jx_lib::createPartName(folder + "/table.csv", partLock);
    ASSERT_FALSE(made.empty() || file.empty() || part.empty()) << std::strerror(errno);
    writeFile(made + "/script.sql", "work");
    const std::string lockFile = made + "/" + jx_lib::kRunLockName;
    const struct {
        const char* label;
        std::string path;  // the entry
        std::string held;  // the file its lock is on
        jx_lib::HeldEntry& lock;
    } entries[] = {
        {"run folder", made, lockFile, folderLock},
        {"run file", file, file, fileLock},
        {"part file", part, part, partLock},
    };

    sweep();
    for (const auto& e : entries) {
        EXPECT_TRUE(fs::exists(e.path)) << "this run's own " << e.label << " went";
        EXPECT_EQ(vek_test::exclusiveLocksOn(e.held), "writable") << e.label;
    }
    EXPECT_EQ(readFile(made + "/script.sql"), "work");

    // Let go, as a killed run's are: each is an earlier run's of this id.
    for (const auto& e : entries)
        e.lock.release();
    sweep();
    for (const auto& e : entries)
        EXPECT_FALSE(fs::exists(e.path)) << "an unheld " << e.label << " of this process's id stays";
}

// The sweeps look at an entry before they open it: only a regular file is
// opened (and so locked and removed). A pipe or a device named like a dead
// run's entry, or in the place of a dead run's lock file, is never opened,
// since an open can act on a device; it stays. The opens are seen as the
// system reports them (inotify), and a dead run's regular file beside them
// shows that an open would be seen.
TEST(Leftovers, ASweepOpensOnlyRegularFiles)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    const std::string dead = std::to_string(goneProcess());
    fs::create_directory(dir.file("prog-run-" + dead + "-aaaaaa"));
    fs::create_directory(dir.file("prog-run-" + dead + "-bbbbbb"));
    enum Kind { pipe, device, regular };
    const struct {
        const char* label;
        std::string name;
        Kind kind;
    } cases[] = {
        {"a pipe named like a dead writer's part", ".x.csv." + dead + ".0.part", pipe},
        {"a device named like a dead writer's part", ".y.csv." + dead + ".0.part", device},
        {"a pipe named like a dead run's file", "prog-run-" + dead + "-cccccc.runs", pipe},
        {"a pipe as a dead run folder's lock file", "prog-run-" + dead + "-aaaaaa/.lock", pipe},
        {"a device as a dead run folder's lock file", "prog-run-" + dead + "-bbbbbb/.lock", device},
        {"a dead writer's part", ".z.csv." + dead + ".0.part", regular},
    };
    vek_test::OpenWatch watch;
    ASSERT_EQ(watch.why(), "");
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        if (c.kind == regular)
            writeFile(path, c.label);
        else if (c.kind == pipe)
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << c.label;
        else if (mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            continue;  // no device can be made here (an ordinary user)
        ASSERT_EQ(watch.watch(path, c.label), "") << c.label;
    }

    // A pipe opened without waiting, a device, anything opened for writing
    // would be: none may hang the test.
    alarm(20);
    jx_lib::removeDeadRunFolders(folder, "prog-run");
    jx_lib::removeDeadRunFiles(folder, "prog-run", ".runs");
    { const jx_lib::PartFile next(folder + "/next.csv"); }
    for (const auto& c : cases)
        EXPECT_FALSE(jx_lib::unheld(dir.file(c.name))) << c.label;
    alarm(0);

    const std::set<std::string> opened = watch.opened();
    for (const auto& c : cases) {
        if (c.kind == device && !fs::exists(fs::symlink_status(dir.file(c.name))))
            continue;  // not made
        EXPECT_EQ(opened.count(c.label), c.kind == regular ? 1u : 0u) << c.label;
        EXPECT_EQ(fs::exists(fs::symlink_status(dir.file(c.name))), c.kind != regular) << c.label;
    }
}

// Each entry a run makes carries its id in its name and is held, by its lock
// file for a folder, on a descriptor open for writing; given up, it is a
// leftover once its run is gone.
TEST(Leftovers, ARunsEntriesCarryItsMarkAndALockNFSWouldGrant)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    jx_lib::HeldEntry folderLock;
    jx_lib::HeldEntry fileLock;
    const std::string made = jx_lib::makeRunFolder(folder, "prog-run", folderLock);
    const std::string file = jx_lib::makeRunFile(folder, "prog-run", ".resample", fileLock);
    ASSERT_FALSE(made.empty()) << std::strerror(errno);
    ASSERT_FALSE(file.empty()) << std::strerror(errno);
    EXPECT_EQ(jx_lib::runOfName(fs::path(made).filename().string(), "prog-run"), getpid()) << made;
    EXPECT_EQ(jx_lib::runOfName(fs::path(file).filename().string(), "prog-run", ".resample"), getpid()) << file;
    EXPECT_EQ(fs::path(made).parent_path(), dir.path());
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);
    const std::string lockFile = made + "/" + jx_lib::kRunLockName;
    EXPECT_EQ(vek_test::exclusiveLocksOn(lockFile), "writable");
    EXPECT_EQ(vek_test::exclusiveLocksOn(file), "writable");
    EXPECT_FALSE(jx_lib::unheld(lockFile));
    EXPECT_FALSE(jx_lib::unheld(file));

    writeFile(dir.file("held"), "");
    jx_lib::HeldEntry entry;
    ASSERT_TRUE(entry.hold(dir.file("held")));
    EXPECT_EQ(vek_test::exclusiveLocksOn(dir.file("held")), "writable");
    jx_lib::HeldEntry again;
    EXPECT_FALSE(again.hold(dir.file("held")));
    EXPECT_EQ(errno, EWOULDBLOCK);
    entry.release();
    EXPECT_EQ(vek_test::exclusiveLocksOn(dir.file("held")), "");
    EXPECT_TRUE(jx_lib::unheld(dir.file("held")));

    folderLock.release();
    fileLock.release();
    EXPECT_TRUE(jx_lib::unheld(lockFile));
    EXPECT_TRUE(jx_lib::unheld(file));

    // A folder that refuses a new entry makes none.
    writeFile(dir.file("not-a-folder"), "");
    jx_lib::HeldEntry none;
    EXPECT_EQ(jx_lib::makeRunFolder(dir.file("not-a-folder"), "prog-run", none), "");
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(jx_lib::makeRunFile(dir.file("not-a-folder"), "prog-run", ".resample", none), "");
    EXPECT_EQ(errno, ENOTDIR);
}

// A run that cannot see this process (another pid namespace) sweeps the
// folder all the time while this one makes its entries there: a run folder,
// a run file and a part file, each kept and held from its making on, the
// moment before its lock included, and until it is removed. Given up, an
// entry goes.
TEST(Leftovers, ASweeperThatCannotSeeARunTakesNoneOfItsEntries)
{
    constexpr int kRounds = 3000;
    TempDir dir;
    const std::string folder = dir.path().string();
    vek_test::ForeignRun sweeper([&] {
        jx_lib::removeDeadRunFolders(folder, "prog-run");
        jx_lib::removeDeadRunFiles(folder, "prog-run", ".runs");
        const jx_lib::PartFile sweep(folder + "/sweep.csv");  // its making sweeps the dead writers' parts
    });
    if (!sweeper.ready())
        GTEST_SKIP() << "no pid namespace can be made here";
    {
        jx_lib::HeldEntry lock;
        const std::string given = jx_lib::makeRunFile(folder, "prog-run", ".runs", lock);
        ASSERT_FALSE(given.empty()) << std::strerror(errno);
        lock.release();
        for (int wait = 0; wait < 60000 && fs::exists(given); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(fs::exists(given)) << "the sweeper sees this process";
    }

    int folders = 0;  // rounds whose entry of that kind went or was not held
    int files = 0;
    int parts = 0;
    for (int round = 0; round < kRounds; ++round) {
        jx_lib::HeldEntry folderLock;
        jx_lib::HeldEntry fileLock;
        const std::string made = jx_lib::makeRunFolder(folder, "prog-run", folderLock);
        const std::string file = jx_lib::makeRunFile(folder, "prog-run", ".runs", fileLock);
        jx_lib::PartFile part(folder + "/table.csv");
        ASSERT_FALSE(made.empty() || file.empty() || part.name().empty()) << std::strerror(errno);
        const std::string lockFile = made + "/" + jx_lib::kRunLockName;
        folders += fs::exists(lockFile) && !jx_lib::unheld(lockFile) ? 0 : 1;
        files += fs::exists(file) && !jx_lib::unheld(file) ? 0 : 1;
        parts += fs::exists(part.name()) && !jx_lib::unheld(part.name()) ? 0 : 1;
        std::error_code ec;
        fs::remove_all(made, ec);
        fs::remove(file, ec);
    }
    EXPECT_EQ(folders, 0) << "run folders lost or unheld in " << kRounds << " rounds";
    EXPECT_EQ(files, 0) << "run files lost or unheld in " << kRounds << " rounds";
    EXPECT_EQ(parts, 0) << "part files lost or unheld in " << kRounds << " rounds";
    EXPECT_TRUE(sweeper.finish());
}

} // namespace
