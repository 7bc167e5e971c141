// Times the life-history analyses on a generated studbook of about 20,000
// animals: the generator writes the SPARKS tables, ImportSPARKS makes the
// studbook database and readSPARKS loads it, then the list is ordered and
// the pedigree and breeders built as the engine does after a load. Each
// benchmark runs one analysis the way the engine drives it (initialize,
// analyse, report, quiet), writing its files into a temporary folder, for
// a view of females over the studbook's whole period.
//
// Usage: bench_lifehistory [benchmark options]; the studbook is built once
// in a fresh folder below the system's temporary folder, removed afterwards.
#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "demography/vekfirstbreeding.h"
#include "demography/vekinterval.h"
#include "demography/vekkaplanmeier.h"
#include "demography/veklifespan.h"
#include "demography/veklittersize.h"
#include "demography/vekreproductive.h"
#include "sparks_generator.h"
#include "studbook/vekimportdb.h"
#include "studbook/veksparks.h"
#include "udf/jx_console.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path folder;  // the studbook and every file the analyses write

bool buildStudbook()
{
    sparks_gen::generator_settings settings;
    settings.studbook = "BENCH";
    settings.sites = 24;
    settings.founders = 100;
    settings.capacity = 210;
    sparks_gen::generator_totals totals;
    std::string error;
    if (!sparks_gen::generateSparks(settings, folder.string(), totals, error)) {
        std::cerr << error << "\n";
        return false;
    }
    vek::ImportSPARKS import;
    import.path = folder.string();
    import.studbookName = settings.studbook;
    import.database.Host = folder.string();
    import.database.DatabaseName = "bench.studbook";
    import.scriptPath = std::string(VEK_APP_DIR) + "Resources/sql/sparks";
    import.referenceDatabase = std::string(VEK_APP_DIR) + "Resources/db/sparks.sqlite";
    std::ostringstream out, err;
    std::streambuf* savedOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* savedErr = std::cerr.rdbuf(err.rdbuf());
    const bool imported = import.convertSPARKS();
    std::cout.rdbuf(savedOut);
    std::cerr.rdbuf(savedErr);
    if (!imported || !vek::readSPARKS("bench.studbook", folder.string(), true, false)) {
        std::cerr << err.str() << "the studbook could not be built\n";
        return false;
    }
    (void)vek::Animals.createIndex(vek::SORT_ID);
    (void)vek::Animals.assignIdKeys();
    (void)vek::Animals.populationPedigree();
    (void)vek::Animals.flagBreeders();
    vek::View.sex = vek::SEX_FEMALE;
    vek::LifeHistory.setGestation(90);
    vek::LifeHistory.setBirthDateRange(2);
    std::printf("animals loaded: %zu, period %u to %u\n", vek::Animals.records.size(), vek::View.startDate,
                vek::View.endDate);
    return true;
}

template <typename Analysis>
void drive(Analysis& analysis)
{
    analysis.reportPath = folder.string();
    analysis.exportPath = folder.string();
    if (analysis.initialize() && analysis.analyse())
        analysis.report();
}

template <typename Analysis>
void BM_Analysis(benchmark::State& state)
{
    for (auto _ : state) {
        Analysis analysis;
        drive(analysis);
        benchmark::DoNotOptimize(analysis.records);
    }
}

template <typename Export>
void BM_Export(benchmark::State& state)
{
    for (auto _ : state) {
        Export analysis;
        analysis.exportPath = folder.string();
        const bool ok = analysis.initialize() && analysis.analyse();
        benchmark::DoNotOptimize(ok);
    }
}

BENCHMARK(BM_Analysis<vek::LifeSpan>)->Name("LifeSpan")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis<vek::ReproductiveLifespan>)->Name("ReproductiveLifespan")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis<vek::FirstBreeding>)->Name("FirstBreeding")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis<vek::BirthInterval>)->Name("BirthInterval")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis<vek::LitterSize>)->Name("LitterSize")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<vek::KMSurvival>)->Name("KMSurvival")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<vek::KMFecundity>)->Name("KMFecundity")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::string pattern = (fs::temp_directory_path() / "bench-lifehistory-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    folder = pattern;
    jx_lib::setVerbose(false);
    if (!buildStudbook()) {
        fs::remove_all(folder);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
