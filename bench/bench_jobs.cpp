// Times two whole jobs on a generated SPARKS studbook and leaves a home for
// timing the program itself on them: the generator writes a studbook (24
// sites, 100 founders, the given capacity per site), ImportSPARKS makes
// <home>/vek/studbooks/bench.studbook, and a project "bench" naming it
// becomes the last project, with its exports going to <home>/export. Then
// the load (readSPARKS) and the compute-kinship job with its two files
// (mean_kinship.csv, mating_table.csv) each run five times in this process
// and the best time counts. <home>/vek/scripts holds load.vek and
// kinship.vek, so that
//     HOME=<home> vekengine -s load.vek     (or kinship.vek)
// times the same jobs as whole program runs, old and new binary alike.
//
// Usage: bench_jobs <home> [capacity [load]]. A capacity of 600 gives about
// 10,000 living animals (the kinship goal: under 0.5 s), 1,350 about
// 100,000 animals (the load goal; "load" leaves the kinship job out, whose
// table would hold 400 million cells). Without a capacity, or with 0, a
// home made before is timed again as it is.
#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base/vekusefilter.h"
#include "genetics/founders.h"
#include "genetics/kinship_matrix.h"
#include "bench_home.h"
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

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Runs fn with both console streams discarded; returns its result.
template <typename Fn>
bool quietly(Fn fn)
{
    std::ostringstream out, err;
    std::streambuf* savedOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* savedErr = std::cerr.rdbuf(err.rdbuf());
    const bool ok = fn();
    std::cout.rdbuf(savedOut);
    std::cerr.rdbuf(savedErr);
    if (!ok)
        std::cerr << err.str();
    return ok;
}

// The project "bench" on the imported studbook, the last project, and the
// two scripts.
void writeProject(const fs::path& home)
{
    writeBenchProject(home);
    for (const char* folder : {"vek/report", "export"})
        fs::create_directories(home / folder);
    writeText(home / "vek/scripts/load.vek", "load studbook\n");
    writeText(home / "vek/scripts/kinship.vek", "load studbook\nset project \"EXPORT_PATH\" \"" +
                                                    (home / "export").string() + "\"\ncompute kinship\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_jobs <home> [capacity]\n";
        return 2;
    }
    const fs::path home = fs::absolute(argv[1]);
    sparks_gen::generator_settings settings;
    settings.studbook = "BENCH";
    settings.sites = 24;
    settings.founders = 100;
    jx_lib::setVerbose(false);
    settings.capacity = argc > 2 ? std::atoi(argv[2]) : 0;
    if (settings.capacity > 0) {
        sparks_gen::generator_totals totals;
        std::string error;
        if (!sparks_gen::generateSparks(settings, (home / "sparks").string(), totals, error)) {
            std::cerr << error << "\n";
            return 1;
        }
        fs::create_directories(home / "vek/studbooks");
        fs::remove(home / "vek/studbooks/bench.studbook");
        vek::ImportSPARKS import;
        import.path = (home / "sparks").string();
        import.studbookName = settings.studbook;
        import.database.Host = (home / "vek/studbooks").string();
        import.database.DatabaseName = "bench.studbook";
        import.scriptPath = std::string(VEK_APP_DIR) + "Resources/sql/sparks";
        import.referenceDatabase = std::string(VEK_APP_DIR) + "Resources/db/sparks.sqlite";
        if (!quietly([&] { return import.convertSPARKS(); }))
            return 1;
        writeProject(home);
    }

    double bestLoad = 1e9, bestKinship = 1e9;
    std::size_t living = 0;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = Clock::now();
        if (!quietly([&] { return vek::readSPARKS("bench.studbook", (home / "vek/studbooks").string(), true, false); }))
            return 1;
        const auto t1 = Clock::now();
        bestLoad = std::min(bestLoad, seconds(t0, t1));
    }
    const bool loadOnly = argc > 3 && std::string(argv[3]) == "load";
    for (int run = 0; run < (loadOnly ? 0 : 5); ++run) {
        vek::Founders.clear();
        vek::KinshipMatrix matrix;
        matrix.exportPath = (home / "export").string();
        const auto t0 = Clock::now();
        if (!quietly([&] {
                return matrix.initialize() && matrix.createMatrix() && matrix.computeMatrix() &&
                       matrix.founderRepresentation(false) && matrix.meanKinship() && matrix.kinshipList() &&
                       matrix.matingMatrix();
            }))
            return 1;
        const auto t1 = Clock::now();
        bestKinship = std::min(bestKinship, seconds(t0, t1));
        living = matrix.populationSize;
    }
    std::printf("records loaded                %zu\n", vek::Animals.records.size());
    std::printf("load (readSPARKS)             %7.3f s\n", bestLoad);
    if (loadOnly)
        return 0;
    std::printf("living in the kinship view    %zu\n", living);
    std::printf("mating table                  %.1f MB\n",
                static_cast<double>(fs::file_size(home / "export/mating_table.csv")) / 1e6);
    std::printf("kinship job, files included   %7.3f s\n", bestKinship);
    return 0;
}
