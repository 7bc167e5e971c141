// Fuzz target of SQL script files. The script runner must split a script
// as SQLite itself does: run in one transaction, a script ends with the
// same verdict and leaves the same tables, with the same numbers of rows,
// as SQLite's own runner (sqlite3_exec) on a second database. Compared are
// scripts that SQLite calls complete and that hold no '#' (the runner's
// comment mark, which SQLite does not know); every other script must only
// run without harm.
#include "fuzz/fuzz_support.h"

#include "db/sqlite3.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace {

// Virtual-machine steps one side may take before the comparison is given
// up (an endless recursive query must not hang the fuzzer).
constexpr long kMaxSteps = 20000000;

struct Budget {
    long steps = 0;          // progress calls so far, in units of 1000 steps
    bool exhausted = false;  // the budget ran out and a statement was stopped
};

int spend(void* budget)
{
    auto& b = *static_cast<Budget*>(budget);
    if (++b.steps * 1000 < kMaxSteps)
        return 0;
    b.exhausted = true;
    return 1;
}

// Bounds a connection's time and the size of its values.
void bound(sqlite3* db, Budget& budget)
{
    sqlite3_progress_handler(db, 1000, spend, &budget);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000000);
}

// Every table of the database (not SQLite's own) with its definition and
// row count, one line each in name order.
std::string tablesOf(sqlite3* db)
{
    std::string listing;
    sqlite3_stmt* tables = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1,
                           &tables, nullptr) != SQLITE_OK)
        return "unreadable schema";
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        const unsigned char* sql = sqlite3_column_text(tables, 1);
        listing += name + ": " + (sql ? reinterpret_cast<const char*>(sql) : "") + ": ";
        sqlite3_stmt* count = nullptr;
        char* quoted = sqlite3_mprintf("SELECT count(*) FROM \"%w\"", name.c_str());
        if (sqlite3_prepare_v2(db, quoted, -1, &count, nullptr) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW)
            listing += std::to_string(sqlite3_column_int64(count, 0));
        else
            listing += "?";
        sqlite3_finalize(count);
        sqlite3_free(quoted);
        listing += "\n";
    }
    sqlite3_finalize(tables);
    return listing;
}

// A script that could reach other files (attaching a database, vacuuming
// into one) is not run at all.
bool reachesFiles(std::string script)
{
    std::transform(script.begin(), script.end(), script.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return script.find("attach") != std::string::npos || script.find("vacuum") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string script = fuzz_support::text(data, size);
    if (reachesFiles(script))
        return 0;
    fuzz_support::QuietConsole quiet;
    const std::string path = fuzz_support::writeFile("script.sql", script);
    for (const char* name : {"runner.db", "runner.db-journal", "sqlite.db", "sqlite.db-journal"})
        fuzz_support::removeFile(name);

    Budget runnerBudget;
    jx_lib::SQLite3 runner;
    runner.Host = fuzz_support::workFolder().string();
    if (!runner.openDatabase("runner.db", true, "UTF-8"))
        return 0;
    bound(runner.Connection, runnerBudget);
    runner.beginTransaction();
    const bool ran = runner.importSqlFile(path);
    if (ran)
        runner.endTransaction();
    else
        runner.rollback();
    (void)runner.finalize();  // a statement left from the script; the comparison below decides

    const bool comparable = script.find('#') == std::string::npos && script.find('\0') == std::string::npos
                            && sqlite3_complete(script.c_str()) != 0;
    if (!comparable || runnerBudget.exhausted)
        return 0;

    Budget ownBudget;
    sqlite3* own = nullptr;
    const std::string ownPath = (fuzz_support::workFolder() / "sqlite.db").string();
    if (sqlite3_open(ownPath.c_str(), &own) != SQLITE_OK) {
        sqlite3_close(own);
        return 0;
    }
    bound(own, ownBudget);
    sqlite3_exec(own, "BEGIN TRANSACTION", nullptr, nullptr, nullptr);
    const bool executed = sqlite3_exec(own, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(own, executed ? "END TRANSACTION" : "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
    if (!ownBudget.exhausted) {
        // The counts below must not run out of a budget half spent.
        sqlite3_progress_handler(runner.Connection, 0, nullptr, nullptr);
        sqlite3_progress_handler(own, 0, nullptr, nullptr);
        fuzz_support::check(ran == executed, std::string("the runner ") + (ran ? "accepts" : "refuses")
                                                 + " a script SQLite " + (executed ? "runs" : "refuses"));
        fuzz_support::check(tablesOf(runner.Connection) == tablesOf(own),
                            "the runner leaves the tables SQLite leaves");
    }
    sqlite3_close(own);
    return 0;
}
