// Imports that run at the same time, through the program: two imports of
// one SPARKS folder under two names give two whole studbooks and leave the
// folder as it was; a second import of a name whose import is running is
// refused in one line, and the first goes on to a whole studbook, also when
// the first is held at the very moment it puts its studbook in place; a
// studbook that comes into the place meanwhile by another way is kept. Where
// the file system keeps no locks, an import fails in one line naming the
// lock file, and leaves no lock file of its own. A pipe at the lock file's
// name is never opened: the import fails naming it, and it stays.
#include "engine/engine_support.h"

#include "db/sqlite3.h"
#include "support/folder_state.h"
#include "support/foreign_run.h"
#include "support/open_watch.h"
#include "support/test_home.h"
#include "udf/jx_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using vek_test::ProgramRun;
using vek_test::StartedRun;
using vek_test::TempDir;

// A home after a first start, with LEOPARD in its default SPARKS folder.
fs::path leopardHome(const TempDir& home)
{
    const fs::path sparks = home.path() / "ISISdosbox/SPARKS";
    fs::create_directories(sparks);
    fs::copy(fs::path(VEK_SOURCE_DIR) / "tests/data/sparks/LEOPARD", sparks / "LEOPARD", fs::copy_options::recursive);
    EXPECT_EQ(vek_test::runProgram(home.path().string(), {"-h"}).status, 0);
    return sparks;
}

// The lines of a kind in LEOPARD's truth file.
std::size_t truthCount(const std::string& kind)
{
    std::ifstream in(std::string(VEK_SOURCE_DIR) + "/tests/data/sparks/LEOPARD.truth.tsv");
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.rfind(kind + "\t", 0) == 0;
    return count;
}

// Every row of every table of a studbook, table by table; or why not.
std::string everyRow(const fs::path& studbook)
{
    jx_lib::SQLite3 db;
    db.Host = studbook.parent_path().string();
    if (!db.useDatabase(studbook.filename().string()))
        return "cannot open " + studbook.string() + ": " + db.ErrorText;
    std::vector<std::string> tables;
    if (!db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;"))
        return db.ErrorText;
    while (db.fetchRow())
        tables.push_back(db.QueryFields.getData(0UL));
    (void)db.finalize();
    std::string text;
    for (const std::string& table : tables) {
        text += "[" + table + "]\n";
        if (!db.query("SELECT * FROM \"" + table + "\" ORDER BY rowid;"))
            return db.ErrorText;
        while (db.fetchRow()) {
            for (std::size_t i = 0; i < db.QueryFields.size(); ++i)
                text += (i ? "|" : "") + db.QueryFields[i]->getValue();
            text += "\n";
        }
        (void)db.finalize();
    }
    return text;
}

// The number of rows of a table of a studbook; -1 when it cannot be read.
long rowCount(const fs::path& studbook, const std::string& table)
{
    jx_lib::SQLite3 db;
    db.Host = studbook.parent_path().string();
    if (!db.useDatabase(studbook.filename().string()))
        return -1;
    const long count = static_cast<long>(db.getRecords(table));
    return db.ErrorText.empty() ? count : -1;
}

bool emptyOrMissing(const fs::path& folder) { return !fs::exists(folder) || fs::is_empty(folder); }

// Adds the table "kept" of one row to the studbook, made anew when `make`
// is set: what a user keeps there; false when it cannot be written.
bool addKeptTable(const fs::path& studbook, bool make)
{
    jx_lib::SQLite3 db;
    db.Host = studbook.parent_path().string();
    const std::string name = studbook.filename().string();
    return (make ? db.createDatabase(name) : db.useDatabase(name)) &&
           db.execute("CREATE TABLE kept (note TEXT);") && db.execute("INSERT INTO kept VALUES ('a user''s own');") &&
           db.disconnect();
}

// The run of `script` in a pid namespace of its own (and so in another
// process world, as from a container sharing the home), or, where no such
// namespace can be made, in this one.
ProgramRun runFromAnotherNamespace(const TempDir& home, const std::string& script)
{
    const fs::path record = home.path() / "foreign-run";
    fs::create_directories(record);
    bool ran = false;  // the child's own copy: it runs the script in its first round only
    vek_test::ForeignRun foreign([&] {
        if (ran)
            return;
        ran = true;
        const ProgramRun run = vek_test::runScript(home.path().string(), script);
        vek_test::writeFile((record / "status").string(), std::to_string(run.status));
        vek_test::writeFile((record / "out").string(), run.out);
        vek_test::writeFile((record / "err").string(), run.err);
    });
    if (!foreign.ready()) {
        fs::remove_all(record);
        return vek_test::runScript(home.path().string(), script);
    }
    EXPECT_TRUE(foreign.finish());
    ProgramRun run;
    run.status = std::stoi(vek_test::readFile((record / "status").string()));
    run.out = vek_test::readFile((record / "out").string());
    run.err = vek_test::readFile((record / "err").string());
    fs::remove_all(record);
    return run;
}

// Two names of one folder (a link, as one folder shared under two names)
// imported at once: each studbook whole, the two alike, and the folder only
// read.
TEST(ImportTogether, TwoNamesOfOneFolderAtOnceGiveTwoWholeStudbooks)
{
    TempDir home;
    const fs::path sparks = leopardHome(home);
    fs::create_directory_symlink("LEOPARD", sparks / "SPOTTED");
    const std::string before = vek_test::folderState(sparks / "LEOPARD");
    vek_test::writeFile(home.file("vek/scripts/leopard.vek"), "import sparks 'LEOPARD'\n");
    vek_test::writeFile(home.file("vek/scripts/spotted.vek"), "import sparks 'SPOTTED'\n");

    StartedRun first(home.path().string(), {"-s", "leopard.vek"});
    StartedRun second(home.path().string(), {"-s", "spotted.vek"});
    const ProgramRun runs[] = {first.finish(), second.finish()};
    for (const ProgramRun& run : runs) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("done\n\n"), std::string::npos) << run.out;
    }

    const fs::path studbooks = home.path() / "vek/studbooks";
    EXPECT_EQ(vek_test::folderNames(studbooks), "leopard.studbook spotted.studbook");
    for (const char* file : {"leopard.studbook", "spotted.studbook"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(rowCount(studbooks / file, "master"), static_cast<long>(truthCount("animal")));
        EXPECT_EQ(rowCount(studbooks / file, "moves"), static_cast<long>(truthCount("event")));
    }
    EXPECT_EQ(everyRow(studbooks / "spotted.studbook"), everyRow(studbooks / "leopard.studbook"));
    EXPECT_EQ(vek_test::folderState(sparks / "LEOPARD"), before);
    EXPECT_TRUE(emptyOrMissing(home.path() / "tmp")) << vek_test::folderNames(home.path() / "tmp");
}

// The first import is held still while it holds its name (its part file
// made, its lock file there), so the second one always meets it running.
TEST(ImportTogether, ASecondImportOfANameWhoseImportRunsIsRefused)
{
    TempDir home;
    leopardHome(home);
    const fs::path studbooks = home.path() / "vek/studbooks";
    const fs::path studbook = studbooks / "leopard.studbook";
    const fs::path lock = studbooks / ".leopard.studbook.lock";
    vek_test::writeFile(home.file("vek/scripts/import.vek"), "import sparks 'LEOPARD'\n");

    // The part file of the first import, once it is there; "" when the
    // import ended first.
    const auto partOf = [&](StartedRun& run) {
        for (;;) {
            for (const auto& entry : fs::directory_iterator(studbooks))
                if (jx_lib::isPartNameOf(entry.path().string(), studbook.string()))
                    return entry.path();
            if (run.ended())
                return fs::path();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // A stop can land after the import put its studbook in place, its part
    // gone; then the import is let go and started again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        StartedRun first(home.path().string(), {"-s", "import.vek"});
        const fs::path part = partOf(first);
        ASSERT_FALSE(part.empty()) << "the import ended before its part file was seen: " << first.finish().err;
        ASSERT_EQ(kill(first.pid(), SIGSTOP), 0);
        if (!fs::exists(lock) || !fs::exists(part)) {
            kill(first.pid(), SIGCONT);
            ASSERT_EQ(first.finish().status, 0);
            fs::remove(studbook);
            continue;
        }

        const ProgramRun second = vek_test::runScript(home.path().string(), "import sparks 'LEOPARD'\n");
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.err, "ERROR: an import of 'LEOPARD' is running\n");
        EXPECT_EQ(second.out, "");
        EXPECT_TRUE(fs::exists(part)) << "the running import's part was taken for a leftover";

        ASSERT_EQ(kill(first.pid(), SIGCONT), 0);
        const ProgramRun run = first.finish();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("done\n\n"), std::string::npos) << run.out;
        EXPECT_EQ(vek_test::folderNames(studbooks), "leopard.studbook");
        EXPECT_EQ(rowCount(studbook, "master"), static_cast<long>(truthCount("animal")));
        EXPECT_EQ(rowCount(studbook, "moves"), static_cast<long>(truthCount("event")));
        EXPECT_TRUE(emptyOrMissing(home.path() / "tmp")) << vek_test::folderNames(home.path() / "tmp");
        return;
    }
    FAIL() << "the import was never caught while it held its name";
}

// The first import is held in the call that puts its studbook in place
// (tests/support/preload/hold_placing.cpp), its studbook whole; meanwhile
// either a second import of the name runs, from another pid namespace, or
// a user puts a studbook of that name there. Whatever studbook is there is
// given a table of the user's before the first goes on. No studbook said
// done, nor one of the user's, is ever replaced: the second import is
// refused while the first holds the name, and the first fails on a studbook
// it finds in its place, removing only its own part. Each case also where
// the file system refuses renameat2's flags and a link takes the name.
TEST(ImportTogether, AStudbookComingIntoThePlaceMeanwhileIsNeverReplaced)
{
    struct PlacingCase {
        const char* label;
        bool userStudbook;  // the user's studbook comes; else a second import tries
        bool refuseFlags;   // renameat2 refuses RENAME_NOREPLACE (EINVAL)
    };
    const PlacingCase cases[] = {
        {"a second import", false, false},
        {"a second import, renameat2 without flags", false, true},
        {"a user's studbook", true, false},
        {"a user's studbook, renameat2 without flags", true, true},
    };
    for (const PlacingCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        TempDir signals;
        leopardHome(home);
        const fs::path studbooks = home.path() / "vek/studbooks";
        const fs::path studbook = studbooks / "leopard.studbook";
        vek_test::writeFile(home.file("vek/scripts/import.vek"), "import sparks 'LEOPARD'\n");
        vek_test::EnvChanges env = vek_test::preloading(VEK_PRELOAD_HOLD_PLACING);
        env["VEK_HOLD_PLACING"] = "leopard.studbook";
        env["VEK_HOLD_SIGNALS"] = signals.path().string();
        if (c.refuseFlags)
            env["VEK_REFUSE_RENAME_FLAGS"] = "1";

        StartedRun first(home.path().string(), {"-s", "import.vek"}, env);
        while (!fs::exists(signals.path() / "held") && !first.ended())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(fs::exists(signals.path() / "held")) << "the import ended unheld: " << first.finish().err;

        ProgramRun second;
        if (c.userStudbook) {
            ASSERT_TRUE(addKeptTable(studbook, true));
        } else {
            second = runFromAnotherNamespace(home, "import sparks 'LEOPARD'\n");
        }
        const bool kept = fs::exists(studbook) && (c.userStudbook || addKeptTable(studbook, false));
        vek_test::writeFile((signals.path() / "go").string(), "");
        const ProgramRun run = first.finish();

        if (c.userStudbook) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "ERROR: Database " + studbook.string() + " already exists.\n");
            EXPECT_EQ(run.out.find("done"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(second.status, 1) << second.out;
            EXPECT_EQ(second.err, "ERROR: an import of 'LEOPARD' is running\n");
            EXPECT_EQ(second.out, "");
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_NE(run.out.find("done\n\n"), std::string::npos) << run.out;
            EXPECT_EQ(rowCount(studbook, "master"), static_cast<long>(truthCount("animal")));
        }
        EXPECT_EQ(kept, c.userStudbook) << "a studbook was there before the first import placed its own";
        if (kept) {
            EXPECT_EQ(rowCount(studbook, "kept"), 1) << "the studbook in place was replaced";
        }
        EXPECT_EQ(vek_test::folderNames(studbooks), "leopard.studbook");
        EXPECT_TRUE(emptyOrMissing(home.path() / "tmp")) << vek_test::folderNames(home.path() / "tmp");
    }
}

// On a file system that keeps no locks (every flock refused with ENOLCK,
// tests/support/preload/no_locks.cpp) no import can hold its name: it fails
// in one line naming the lock file and the system's reason, and leaves
// nothing of its own: the lock file it made goes again, while one that was
// there before stays.
TEST(ImportTogether, WithoutLocksTheImportNamesTheLockFileAndTheReason)
{
    const struct {
        const char* label;
        bool lockFileBefore;  // a lock file is there before the import
    } cases[] = {
        {"no lock file before", false},
        {"a lock file before", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        leopardHome(home);
        const fs::path studbooks = home.path() / "vek/studbooks";
        const fs::path lock = studbooks / ".leopard.studbook.lock";
        if (c.lockFileBefore)
            vek_test::writeFile(lock.string(), "");
        const ProgramRun run = vek_test::runScript(home.path().string(), "import sparks 'LEOPARD'\n", {},
                                                   vek_test::preloading(VEK_PRELOAD_NO_LOCKS));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "ERROR: cannot import SPARKS studbook \"LEOPARD\": cannot lock \"" + lock.string() +
                               "\": No locks available\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(vek_test::folderNames(studbooks), c.lockFileBefore ? ".leopard.studbook.lock" : "");
        EXPECT_TRUE(emptyOrMissing(home.path() / "tmp")) << vek_test::folderNames(home.path() / "tmp");
    }
}

// A pipe at the lock file's name (a user's, or what a tool left) is looked
// at, never opened, and kept: the import fails in one line naming it and
// makes no studbook.
TEST(ImportTogether, APipeAtTheLockFilesNameIsNeverOpenedAndStays)
{
    TempDir home;
    leopardHome(home);
    const fs::path studbooks = home.path() / "vek/studbooks";
    const fs::path lock = studbooks / ".leopard.studbook.lock";
    ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0) << std::strerror(errno);
    vek_test::OpenWatch opens;
    ASSERT_EQ(opens.why(), "");
    ASSERT_EQ(opens.watch(lock.string(), "the pipe"), "");

    const ProgramRun run = vek_test::runScript(home.path().string(), "import sparks 'LEOPARD'\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "ERROR: cannot import SPARKS studbook \"LEOPARD\": \"" + lock.string() +
                           "\" is not a regular file\n");
    EXPECT_EQ(run.out.find("done"), std::string::npos) << run.out;
    EXPECT_TRUE(opens.opened().empty()) << "the pipe was opened";
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(lock)));
    EXPECT_EQ(vek_test::folderNames(studbooks), ".leopard.studbook.lock");
    EXPECT_TRUE(emptyOrMissing(home.path() / "tmp")) << vek_test::folderNames(home.path() / "tmp");
}

} // namespace
