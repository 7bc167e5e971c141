// Times the road of a studbook table into SQLite: a generated dBase table of
// 100,000 records is converted into a table script and run into a new
// database through the script runner, inside one transaction as the import
// does. The sqlite3 shell then runs the same script file, also inside one
// transaction, into another new database; both databases must end up with
// the same rows. Each road runs three times and the best time counts.
//
// Usage: bench_import [records] [folder]; the folder defaults to a fresh one
// below the system's temporary folder, removed afterwards.
#include "db/sqlite3.h"
#include "db/xbase2sql.h"
#include "support/dbf_writer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A studbook-like table: numbers, text with apostrophes and blanks, dates,
// logicals and a number with decimals; every 50th record is flagged deleted.
bool writeTable(const std::string& path, unsigned records)
{
    dbf_test::Table table;
    table.columns = {
        {"STUD_ID", 'N', 6},   {"SEX", 'C', 1},  {"SIRE", 'C', 6},      {"DAM", 'C', 6},
        {"BIRTH", 'D', 8},     {"NAME", 'C', 30}, {"WEIGHT", 'N', 8, 2}, {"WILD", 'L', 1},
        {"LOCATION", 'C', 10}, {"NOTE", 'C', 40},
    };
    table.year = 124;
    table.month = 5;
    table.day = 17;
    table.rows.reserve(records);
    for (unsigned r = 1; r <= records; ++r) {
        const std::string id = std::to_string(r);
        table.rows.push_back({{id, r % 2 ? "M" : "F", r > 2 ? std::to_string(r / 2) : "",
                               r > 3 ? std::to_string(r / 3) : "UNK",
                               r % 7 == 0 ? "" : std::to_string(1950 + r % 70) + "0" + std::to_string(1 + r % 9) + "1" +
                                                     std::to_string(r % 10),
                               r % 5 == 0 ? "O'Neil #" + id + "; the 'second'" : "Animal " + id,
                               std::to_string(r % 400) + "." + std::to_string(10 + r % 90), r % 3 ? "T" : "F",
                               r % 11 == 0 ? "" : "ZOO" + std::to_string(r % 97),
                               r % 13 == 0 ? "  note with -- and /* and `ticks`" : ""},
                              r % 50 == 0});
    }
    return table.write(path);
}

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

long long countRows(const std::string& path)
{
    jx_lib::SQLite3 db;
    db.Host.clear();
    if (!db.useDatabase(path))
        return -1;
    return db.getRecords("bench");
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned records = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 100000;
    std::filesystem::path folder;
    bool temporary = false;
    if (argc > 2) {
        folder = argv[2];
    } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-import-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return 1;
        folder = pattern;
        temporary = true;
    }
    const std::string dir = folder.string();
    if (!writeTable(dir + "/BENCH.dbf", records)) {
        std::cerr << "cannot write " << dir << "/BENCH.dbf\n";
        return 1;
    }

    double best_convert = 1e9, best_import = 1e9, best_ours = 1e9, best_shell = 1e9;
    std::string script;
    for (int run = 0; run < 3; ++run) {
        std::filesystem::remove(dir + "/ours.db");
        std::filesystem::remove(dir + "/shell.db");

        const auto t0 = Clock::now();
        jx_lib::xBase2Sql table("BENCH");
        table.DatabaseName = dir;
        table.WriteRecords = true;
        table.PrimaryKey = "pk_id";
        table.TrimValues = false;
        script = table.convert();
        const auto t1 = Clock::now();
        if (script.empty()) {
            std::cerr << "conversion failed\n";
            return 1;
        }
        jx_lib::SQLite3 db;
        db.Host = dir;
        if (!db.createDatabase("ours.db"))
            return 1;
        db.beginTransaction();
        const bool imported = db.importSqlFile(script);
        db.endTransaction();
        const auto t2 = Clock::now();
        if (!imported) {
            std::cerr << "import failed: " << db.ErrorText << "\n";
            return 1;
        }

        std::ofstream(dir + "/wrapper.sql") << "BEGIN;\n.read '" << script << "'\nCOMMIT;\n";
        const std::string command = "/usr/bin/sqlite3 '" + dir + "/shell.db' < '" + dir + "/wrapper.sql'";
        const auto t3 = Clock::now();
        if (std::system(command.c_str()) != 0) {
            std::cerr << "the sqlite3 shell failed\n";
            return 1;
        }
        const auto t4 = Clock::now();

        best_convert = std::min(best_convert, seconds(t0, t1));
        best_import = std::min(best_import, seconds(t1, t2));
        best_ours = std::min(best_ours, seconds(t0, t2));
        best_shell = std::min(best_shell, seconds(t3, t4));
    }

    const long long ours = countRows(dir + "/ours.db");
    const long long shell = countRows(dir + "/shell.db");
    const auto script_size = std::filesystem::file_size(script);
    std::printf("records in the dBase table   %u (%lld kept, deleted ones skipped)\n", records, ours);
    std::printf("script size                  %.1f MB\n", static_cast<double>(script_size) / 1e6);
    std::printf("conversion (dBase -> SQL)    %7.3f s\n", best_convert);
    std::printf("import (importSqlFile)       %7.3f s\n", best_import);
    std::printf("conversion + import          %7.3f s  %10.0f records/s\n", best_ours, records / best_ours);
    std::printf("sqlite3 shell, script alone  %7.3f s  %10.0f records/s\n", best_shell, records / best_shell);
    std::printf("ratio (ours / shell)         %7.2f  (goal: at most 2)\n", best_ours / best_shell);
    std::printf("import alone / shell         %7.2f\n", best_import / best_shell);
    if (ours != shell) {
        std::printf("row counts differ: %lld and %lld\n", ours, shell);
        return 1;
    }
    if (temporary)
        std::filesystem::remove_all(folder);
    return 0;
}
