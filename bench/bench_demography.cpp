// Times the analyses of age classes, litters and seasons on a generated
// SPARKS studbook of about 20,000 animals (generated, imported and loaded
// once, as bench_load does): forming the litters, the seasons of births,
// litters and deaths with their R exports, the age distribution, the
// fecundity (female view) and mortality tables: observed, and with their
// bootstraps of 999 resamples (their sample files go to ~/tmp and are
// removed); and the life-history analyses (life span, reproductive life
// span, first breeding, birth interval, litter size, Kaplan-Meier data) as
// the engine drives them, for a view of females.
//
// Usage: bench_demography [benchmark options]; best run from a Release
// build. Reports and exports go to a temporary folder, removed afterwards.
#include "bench_support.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "demography/vekagedist.h"
#include "demography/vekfecundity.h"
#include "demography/vekfirstbreeding.h"
#include "demography/vekinterval.h"
#include "demography/vekkaplanmeier.h"
#include "demography/veklifespan.h"
#include "demography/veklitter.h"
#include "demography/veklittersize.h"
#include "demography/vekmortality.h"
#include "demography/vekreproductive.h"
#include "demography/vekseason.h"
#include "sparks_generator.h"
#include "stat/random.h"
#include "studbook/vekimportdb.h"
#include "studbook/veksparks.h"
#include "udf/jx_console.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <type_traits>

namespace {

using bench_support::quietly;

namespace fs = std::filesystem;

fs::path folder;  // the generated studbook, its database and the reports

// Generates, imports and loads the studbook; false after a line on why.
bool loadStudbook()
{
    std::string pattern = (fs::temp_directory_path() / "bench-demography-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return false;
    folder = pattern;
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
    const bool loaded = imported && vek::readSPARKS("bench.studbook", folder.string(), true, false);
    std::cout.rdbuf(savedOut);
    std::cerr.rdbuf(savedErr);
    if (!loaded) {
        std::cerr << err.str() << "the import or the load failed\n";
        return false;
    }
    // What the engine does after a load.
    (void)vek::Animals.assignIdKeys();
    (void)vek::Animals.flagBreeders();
    vek::View.clearView();
    vek::View.origin = vek::ORIGIN_ALL;
    vek::View.startDate = 0;
    vek::LifeHistory.setBirthDateRange(2);
    vek::LifeHistory.setNeonatalAge(30);
    std::cerr << "animals loaded: " << vek::Animals.records.size() << "\n";
    return true;
}

template <typename Analysis>
void prepare(Analysis& analysis)
{
    analysis.reportPath = folder.string();
    analysis.exportPath = folder.string();
}

struct Litters : vek::Litter {};

void BM_ExtractLitters(benchmark::State& state)
{
    std::size_t litters = 0;
    for (auto _ : state) {
        Litters mixin;
        quietly([&] { (void)mixin.extractLitters(); });
        litters = mixin.litters.size();
    }
    state.counters["litters"] = static_cast<double>(litters);
}

template <typename Season>
void runSeason(benchmark::State& state)
{
    std::int32_t events = 0;
    for (auto _ : state) {
        Season season;
        prepare(season);
        quietly([&] {
            if (season.initialize())
                (void)season.analyse();
        });
        events = season.records;
    }
    state.counters["events"] = events;
}

void BM_BirthSeason(benchmark::State& state) { runSeason<vek::BirthSeason>(state); }
void BM_LitterSeason(benchmark::State& state) { runSeason<vek::LitterSeason>(state); }
void BM_DeathSeason(benchmark::State& state) { runSeason<vek::DeathSeason>(state); }

void BM_AgeDistribution(benchmark::State& state)
{
    std::int32_t counted = 0;
    for (auto _ : state) {
        vek::AgeDistribution age;
        prepare(age);
        quietly([&] {
            if (age.initialize())
                (void)age.analyse();
        });
        counted = age.records;
    }
    state.counters["animals"] = counted;
}

// One table run in the female view (fecundity) or of all sexes
// (mortality); mode -1 is no bootstrap, else the fecundity bootstrap mode.
template <typename Table>
void runTable(benchmark::State& state, vek::SEX sex, bool bootstrap, std::uint32_t mode)
{
    vek::View.sex = sex;
    std::uint64_t cohort = 0;
    for (auto _ : state) {
        jx_lib::Random.initialize();
        Table table;
        prepare(table);
        table.bootstrap = bootstrap;
        table.exportResults = false;
        if constexpr (std::is_same_v<Table, vek::FecundityTable>)
            table.bootstrapMode = mode;
        quietly([&] {
            if (!table.initialize())
                return;
            if constexpr (std::is_same_v<Table, vek::MortalityTable>)
                (void)table.createCohort();
            (void)table.analyse();
        });
        cohort = table.cohortSize;
    }
    state.counters["cohort"] = static_cast<double>(cohort);
    vek::View.sex = vek::SEX_ALL;
}

void BM_FecundityObserved(benchmark::State& state) { runTable<vek::FecundityTable>(state, vek::SEX_FEMALE, false, 1); }
void BM_FecundityBootstrapRisk(benchmark::State& state) { runTable<vek::FecundityTable>(state, vek::SEX_FEMALE, true, 1); }
void BM_FecundityBootstrapBirth(benchmark::State& state) { runTable<vek::FecundityTable>(state, vek::SEX_FEMALE, true, 0); }
void BM_MortalityObserved(benchmark::State& state) { runTable<vek::MortalityTable>(state, vek::SEX_ALL, false, 0); }
void BM_MortalityBootstrap(benchmark::State& state) { runTable<vek::MortalityTable>(state, vek::SEX_ALL, true, 0); }
// One life-history analysis: initialize, analyse and, when both succeed,
// report (nothing to report for the Kaplan-Meier files), with its exports.
template <typename Analysis>
void runLifeHistory(benchmark::State& state)
{
    vek::View.sex = vek::SEX_FEMALE;
    vek::LifeHistory.setGestation(90);
    for (auto _ : state) {
        Analysis analysis;
        prepare(analysis);
        quietly([&] {
            if (analysis.initialize() && analysis.analyse())
                analysis.report();
        });
    }
    vek::View.sex = vek::SEX_ALL;
}

void BM_LifeSpan(benchmark::State& state) { runLifeHistory<vek::LifeSpan>(state); }
void BM_ReproductiveLifespan(benchmark::State& state) { runLifeHistory<vek::ReproductiveLifespan>(state); }
void BM_FirstBreeding(benchmark::State& state) { runLifeHistory<vek::FirstBreeding>(state); }
void BM_BirthInterval(benchmark::State& state) { runLifeHistory<vek::BirthInterval>(state); }
void BM_LitterSize(benchmark::State& state) { runLifeHistory<vek::LitterSize>(state); }
void BM_KMSurvival(benchmark::State& state) { runLifeHistory<vek::KMSurvival>(state); }
void BM_KMFecundity(benchmark::State& state) { runLifeHistory<vek::KMFecundity>(state); }

BENCHMARK(BM_ExtractLitters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BirthSeason)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitterSeason)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeathSeason)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgeDistribution)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FecundityObserved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FecundityBootstrapRisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FecundityBootstrapBirth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MortalityObserved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MortalityBootstrap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LifeSpan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReproductiveLifespan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBreeding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BirthInterval)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitterSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KMSurvival)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KMFecundity)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    jx_lib::setVerbose(false);
    benchmark::Initialize(&argc, argv);
    if (!loadStudbook())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
