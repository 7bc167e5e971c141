// Times the gene drop: 10,000 runs over a pedigree view of about 5,000
// animals (a studbook of 6,100 in overlapping generations from 120 wild
// founders, parents drawn mostly from the generation before, the last three
// generations living; the counters give the view and the living). The draws are the simulation's own, two engine
// outputs per coin; the export and the run file go to a temporary home.
//
// BM_GeneDropRun times one run on views of about 5,000, 20,000 and 80,000.
//
// Usage: bench_genedrop [Google Benchmark options].
#include "bench_support.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "genetics/founders.h"
#include "genetics/gene_drop.h"
#include "udf/jx_console.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kDay0 = 2433283;  // 1950-01-01
constexpr std::uint32_t kGeneration = 4 * 365;

// `size` animals into Animals: 120 wild founders, then generations of
// size / 12 animals whose sire and dam come from the generation before (one
// parent in five from two generations back); every generation but the last
// three has died.
void buildPedigree(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<vek::master_data> records;
    std::vector<std::vector<std::size_t>> generations(1);
    const std::size_t perGeneration = size / 12;
    const auto add = [&](const std::string& sire, const std::string& dam, std::uint32_t born) {
        vek::master_data m{};
        vek::initializeMaster(m);
        m.id = std::to_string(records.size() + 1);
        m.sire = sire;
        m.dam = dam;
        m.sex = records.size() % 2 == 0 ? vek::SEX_MALE : vek::SEX_FEMALE;
        m.origin = sire == "WILD" ? vek::ORIGIN_WILD : vek::ORIGIN_CAPTIVE;
        m.birth.date = born;
        records.push_back(m);
        generations.back().push_back(records.size() - 1);
    };
    for (int f = 0; f < 120; ++f)
        add("WILD", "WILD", kDay0);
    for (std::uint32_t g = 1; records.size() < size; ++g) {
        generations.emplace_back();
        const std::size_t count = std::min(perGeneration, size - records.size());
        const auto parent = [&](bool male) {
            const auto& pool = generations[generations.size() - (g > 1 && random() % 5 == 0 ? 3 : 2)];
            for (;;) {
                const std::size_t pick = pool[random() % pool.size()];
                if ((records[pick].sex == vek::SEX_MALE) == male)
                    return records[pick].id;
            }
        };
        for (std::size_t k = 0; k < count; ++k) {
            const std::string sire = parent(true), dam = parent(false);
            add(sire, dam, kDay0 + g * kGeneration + static_cast<std::uint32_t>(k % 300));
        }
    }
    const std::size_t living = generations.size() - 3;
    for (std::size_t g = 0; g < living; ++g)
        for (const std::size_t r : generations[g])
            records[r].death.date = records[r].birth.date + 3 * kGeneration;

    bench_support::loadAnimals(records);
    (void)vek::Animals.flagBreeders();
    vek::View.monitorDate = records.back().birth.date + 1;
    vek::Founders.clear();
}

void BM_GeneDrop(benchmark::State& state)
{
    buildPedigree(static_cast<std::size_t>(state.range(0)), 11);
    const fs::path exports = fs::path(std::getenv("HOME")) / "export";
    fs::create_directories(exports);
    std::uint64_t inView = 0, living = 0;
    for (auto _ : state) {
        vek::GeneDrop drop;
        bool ran = false;
        bench_support::quietly([&] {
            const bool ok = drop.initialize();
            drop.exportPath = exports.string();
            drop.runs = 10000;
            ran = ok && drop.simulate();
        });
        if (!ran)
            state.SkipWithError("the gene drop did not run");
        living = drop.living;
        inView = 0;
        for (const vek::master_data& r : vek::Animals.records)
            inView += r.selected ? 1 : 0;
    }
    state.counters["view"] = static_cast<double>(inView);
    state.counters["living"] = static_cast<double>(living);
    state.counters["runs"] = 10000;
}

BENCHMARK(BM_GeneDrop)->Arg(6100)->Unit(benchmark::kMillisecond)->Iterations(3);

// One run (the drop and its counts, no run file) on pedigrees four and
// sixteen times larger: animals per second stays the same when a run's cost
// is linear in the view.
void BM_GeneDropRun(benchmark::State& state)
{
    buildPedigree(static_cast<std::size_t>(state.range(0)), 11);
    vek::GeneDrop drop;
    bool ok = false;
    bench_support::quietly([&] { ok = drop.initialize(); });
    if (!ok) {
        state.SkipWithError("the gene drop did not start");
        return;
    }
    std::uint64_t inView = 0;
    for (const vek::master_data& r : vek::Animals.records)
        inView += r.selected ? 1 : 0;
    for (auto _ : state) {
        (void)drop.samplePedigree();
        (void)drop.runResult();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inView));
    state.counters["view"] = static_cast<double>(inView);
    state.counters["living"] = static_cast<double>(drop.living);
}

BENCHMARK(BM_GeneDropRun)->Arg(6100)->Arg(24400)->Arg(97600)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The run file goes to ~/tmp and the export beside it: a home of our own.
    std::string home = (fs::temp_directory_path() / "vek-bench-XXXXXX").string();
    if (mkdtemp(home.data()) == nullptr)
        return 1;
    setenv("HOME", home.c_str(), 1);
    jx_lib::setVerbose(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(home, ec);
    return 0;
}
