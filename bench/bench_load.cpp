// Times the road of a whole SPARKS studbook: the generator writes a studbook
// of about 20,000 animals, ImportSPARKS turns its six dBase tables into a new
// studbook database (conversion, table scripts, setup scripts) and
// readSPARKS loads that database into the data model. The sqlite3 shell
// then runs the same generated table scripts and setup scripts into another
// new database, each table script in one transaction as the import runs it.
// Each road runs three times and the best time counts.
//
// Usage: bench_load [capacity] [folder]; the capacity per site (default
// 210, with 24 sites and 100 founders) sets the size; the folder defaults to
// a fresh one below the system's temporary folder, removed afterwards.
#include "base/vekanimals.h"
#include "sparks_generator.h"
#include "studbook/vekimportdb.h"
#include "studbook/veksparks.h"
#include "udf/jx_console.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kSetupScripts[] = {"sparks_index", "sparks_genetic", "sparks_site", "sparks_moves"};
const char* const kAttachedScripts[] = {"sparks_gis", "sparks_view"};
const char* const kTables[] = {"MASTER", "MOVES", "SPECIALS", "UDF", "MASTMULT", "METAFILE"};

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The shell knows no '#' comments; the setup scripts hold them only as
// whole lines.
std::string withoutComments(const fs::path& script)
{
    std::ifstream in(script);
    std::string text, line;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] != '#')
            text += line + "\n";
    return text;
}

// Runs the import quietly (it reports on the console streams whatever the
// verbose flag); false after the import's own error text.
bool importStudbook(const fs::path& dir, const std::string& name)
{
    vek::ImportSPARKS import;
    import.path = dir.string();
    import.studbookName = name;
    import.database.Host = dir.string();
    import.database.DatabaseName = "bench.studbook";
    import.scriptPath = std::string(VEK_APP_DIR) + "Resources/sql/sparks";
    import.referenceDatabase = std::string(VEK_APP_DIR) + "Resources/db/sparks.sqlite";
    std::ostringstream out, err;
    std::streambuf* savedOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* savedErr = std::cerr.rdbuf(err.rdbuf());
    const bool ok = import.convertSPARKS();
    std::cout.rdbuf(savedOut);
    std::cerr.rdbuf(savedErr);
    if (!ok)
        std::cerr << err.str();
    return ok;
}

// The shell's run of the table scripts the import left beside the dBase
// files and of the setup scripts, in the import's order.
bool shellStudbook(const fs::path& dir, const std::string& name)
{
    std::ofstream wrapper(dir / "wrapper.sql");
    for (const char* table : kTables)
        wrapper << "BEGIN;\n.read '" << (dir / name / (std::string(table) + ".sql")).string() << "'\nCOMMIT;\n";
    const fs::path scripts = fs::path(VEK_APP_DIR) / "Resources/sql/sparks";
    for (const char* script : kSetupScripts)
        wrapper << withoutComments(scripts / (std::string(script) + ".sql"));
    wrapper << "ATTACH DATABASE '" << VEK_APP_DIR << "Resources/db/sparks.sqlite' AS sparks;\n";
    for (const char* script : kAttachedScripts)
        wrapper << withoutComments(scripts / (std::string(script) + ".sql"));
    wrapper.close();
    const std::string command =
        "sqlite3 -bail '" + (dir / "shell.studbook").string() + "' < '" + (dir / "wrapper.sql").string() + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    sparks_gen::generator_settings settings;
    settings.studbook = "BENCH";
    settings.sites = 24;
    settings.founders = 100;
    settings.capacity = argc > 1 ? std::atoi(argv[1]) : 210;
    fs::path folder;
    bool temporary = false;
    if (argc > 2) {
        folder = argv[2];
    } else {
        std::string pattern = (fs::temp_directory_path() / "bench-load-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return 1;
        folder = pattern;
        temporary = true;
    }
    jx_lib::setVerbose(false);

    const auto g0 = Clock::now();
    sparks_gen::generator_totals totals;
    std::string error;
    if (!sparks_gen::generateSparks(settings, folder.string(), totals, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    const double generate = seconds(g0, Clock::now());

    double bestImport = 1e9, bestLoad = 1e9, bestShell = 1e9;
    std::size_t records = 0;
    for (int run = 0; run < 3; ++run) {
        fs::remove(folder / "bench.studbook");
        fs::remove(folder / "shell.studbook");
        const auto t0 = Clock::now();
        if (!importStudbook(folder, settings.studbook))
            return 1;
        const auto t1 = Clock::now();
        vek::Animals.clearStudbook();
        if (!vek::readSPARKS("bench.studbook", folder.string(), true, false)) {
            std::cerr << "the load failed\n";
            return 1;
        }
        const auto t2 = Clock::now();
        records = vek::Animals.records.size();
        if (!shellStudbook(folder, settings.studbook)) {
            std::cerr << "the sqlite3 shell failed\n";
            return 1;
        }
        const auto t3 = Clock::now();
        bestImport = std::min(bestImport, seconds(t0, t1));
        bestLoad = std::min(bestLoad, seconds(t1, t2));
        bestShell = std::min(bestShell, seconds(t2, t3));
    }

    std::printf("animals / events (MOVES.DBF) %llu / %llu\n", static_cast<unsigned long long>(totals.animals),
                static_cast<unsigned long long>(totals.events));
    std::printf("records loaded               %zu (pseudo parents and founders included)\n", records);
    std::printf("generate                     %7.3f s\n", generate);
    std::printf("import (ImportSPARKS)        %7.3f s\n", bestImport);
    std::printf("load (readSPARKS)            %7.3f s\n", bestLoad);
    std::printf("import + load                %7.3f s\n", bestImport + bestLoad);
    std::printf("sqlite3 shell, same scripts  %7.3f s\n", bestShell);
    std::printf("ratio (ours / shell)         %7.2f  (goal: at most 3)\n", (bestImport + bestLoad) / bestShell);
    if (temporary)
        fs::remove_all(folder);
    return 0;
}
