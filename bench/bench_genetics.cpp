// Times the relationship core on seeded studbook-shaped pedigrees: sites
// that breed mostly among their own animals, wild-caught founders entering
// every year, transfers between sites, 15 to 25 generations. The inbreeding
// command runs over 100,000 animals; mean kinship, founder contributions and
// the mating table over the pedigree view (living animals and ancestors) of
// a studbook of some 10,000; the whole kinship job, mating table included,
// over a view of some 10,000 living animals. A closed random-mating
// population is timed as well, with no goal: its ancestries grow with the
// population.
//
// Usage: bench_genetics [Google Benchmark options].
#include "bench_support.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base/vekusefilter.h"
#include "genetics/additive_matrix.h"
#include "genetics/founders.h"
#include "genetics/kinship_matrix.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using bench_support::quietly;

constexpr std::uint32_t kDay0 = 2415021;  // 1900-01-01
constexpr std::uint32_t kYear = 365;

struct living {
    std::string id;
    bool male = false;
    std::uint32_t born = 0, dies = 0;
    int site = 0;
};

vek::master_data record(const std::string& id, const std::string& sire, const std::string& dam, bool male,
                        std::uint32_t born, std::uint32_t dies, bool wild)
{
    vek::master_data m{};
    vek::initializeMaster(m);
    m.id = id;
    m.sire = sire;
    m.dam = dam;
    m.sex = male ? vek::SEX_MALE : vek::SEX_FEMALE;
    m.origin = wild ? vek::ORIGIN_WILD : vek::ORIGIN_CAPTIVE;
    m.birth.date = born;
    m.death.date = dies;
    return m;
}

// A studbook of about `size` animals into Animals, over some 90 years: sites
// in four regions, each year a few pairs per site; four in ten young die
// in their first year; a young animal moves to another site one time in
// ten, nearly always within its region; wild-caught animals join every
// year. closed: one site, the founders of the first year only.
void buildStudbook(std::size_t size, bool closed, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<vek::master_data> records;
    std::vector<living> alive;
    const int sites = closed ? 1 : static_cast<int>(size / 800) + 8;
    const int regions = closed ? 1 : 4;
    const std::size_t perYear = std::max<std::size_t>(size / 90, 50);
    int next = 1;
    const auto lifespan = [&]() {
        return static_cast<std::uint32_t>((u(random) < 0.4 ? u(random) : 1 + u(random) * 14) * kYear);
    };
    const auto addWild = [&](std::uint32_t year, int site) {
        living a{std::to_string(next++), u(random) < 0.5, year - 3 * kYear, 0, site};
        a.dies = year + lifespan();
        records.push_back(record(a.id, "WILD", "WILD", a.male, a.born, a.dies, true));
        alive.push_back(a);
    };
    const auto otherSite = [&](int site) {
        const int region = site % regions;
        if (u(random) < 0.05)
            return static_cast<int>(random() % static_cast<unsigned>(sites));
        const int inRegion = (sites - region + regions - 1) / regions;
        return region + regions * static_cast<int>(random() % static_cast<unsigned>(inRegion));
    };
    for (int f = 0; f < (closed ? 200 : sites * 4); ++f)
        addWild(kDay0, f % sites);
    for (std::uint32_t year = kDay0 + kYear; records.size() < size; year += kYear) {
        std::erase_if(alive, [&](const living& a) { return a.dies <= year; });
        std::vector<std::vector<const living*>> males(static_cast<std::size_t>(sites)), females(males.size());
        for (const living& a : alive)
            if (year - a.born >= 2 * kYear)
                (a.male ? males : females)[static_cast<std::size_t>(a.site)].push_back(&a);
        std::vector<living> born;
        std::size_t births = 0;
        for (int s = 0; births < perYear && s < sites * 8; ++s) {
            const auto site = static_cast<std::size_t>(random() % static_cast<unsigned>(sites));
            if (males[site].empty() || females[site].empty())
                continue;
            const living* sire = males[site][random() % males[site].size()];
            const living* dam = females[site][random() % females[site].size()];
            const int litter = 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < litter; ++k, ++births) {
                living a{std::to_string(next++), u(random) < 0.5, year + static_cast<std::uint32_t>(k), 0,
                         static_cast<int>(site)};
                a.dies = a.born + lifespan();
                if (!closed && u(random) < 0.1)
                    a.site = otherSite(a.site);
                records.push_back(record(a.id, sire->id, dam->id, a.male, a.born, a.dies, false));
                born.push_back(a);
            }
        }
        if (!closed)
            for (int w = 0; w < sites / 4 + 1; ++w)
                addWild(year, static_cast<int>(random() % static_cast<unsigned>(sites)));
        alive.insert(alive.end(), born.begin(), born.end());
    }
    // One selected deme where every animal lives, so the pedigree view is
    // the living animals.
    bench_support::loadAnimals(records);
    vek::View.monitorDate = records.back().birth.date;
}

void inbreeding(benchmark::State& state, bool closed)
{
    buildStudbook(static_cast<std::size_t>(state.range(0)), closed, 11);
    for (auto _ : state) {
        vek::InbreedingMatrix matrix;
        bool ok = false;
        quietly([&] { ok = matrix.initialize() && matrix.createList() && matrix.computeMatrix(); });
        if (!ok)
            state.SkipWithError("inbreeding failed");
    }
    state.counters["animals"] = static_cast<double>(vek::Animals.records.size());
}

void BM_InbreedingStudbook(benchmark::State& state) { inbreeding(state, false); }

// The list alone: pedigree, birth order, parent positions.
void BM_RelationshipList(benchmark::State& state)
{
    buildStudbook(static_cast<std::size_t>(state.range(0)), false, 11);
    for (auto _ : state) {
        vek::Animals.pedigree.clear();
        vek::InbreedingMatrix matrix;
        bool ok = false;
        quietly([&] { ok = matrix.initialize() && matrix.createList(); });
        if (!ok)
            state.SkipWithError("list failed");
    }
}
void BM_InbreedingClosed(benchmark::State& state) { inbreeding(state, true); }

// The kinship steps of the mean-kinship command on the view of a studbook.
struct KinshipRun {
    explicit KinshipRun(std::size_t size)
    {
        buildStudbook(size, false, 23);
        folder = std::filesystem::temp_directory_path() / "vek_bench_genetics";
        std::filesystem::create_directories(folder);
    }
    ~KinshipRun() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

// The steps of compute kinship on the run's studbook, quietly; with files
// also the mean-kinship list and the mating table, as the command writes them.
bool runKinship(vek::KinshipMatrix& matrix, const KinshipRun& run, bool files)
{
    vek::Founders.clear();
    matrix.exportPath = run.folder.string();
    bool ok = false;
    quietly([&] {
        ok = matrix.initialize() && matrix.createMatrix() && matrix.computeMatrix() &&
             matrix.founderRepresentation(false) && matrix.meanKinship() &&
             (!files || (matrix.kinshipList() && matrix.matingMatrix()));
    });
    return ok;
}

void BM_KinshipView(benchmark::State& state)
{
    KinshipRun run(static_cast<std::size_t>(state.range(0)));
    std::size_t view = 0, living = 0;
    for (auto _ : state) {
        vek::KinshipMatrix matrix;
        if (!runKinship(matrix, run, false))
            state.SkipWithError("kinship failed");
        view = matrix.list.size();
        living = matrix.populationSize;
        // The mating-table values without the file: one product per female.
        std::vector<double> unit(view, 0.0), column;
        double sum = 0;
        for (const vek::kinship_record& e : matrix.list)
            if (e.row != 0 && e.animal->sex == vek::SEX_FEMALE && vek::isLiving(*e.animal, vek::View.monitorDate) &&
                e.animal->selected) {
                unit[e.row] = 1;
                matrix.relationship().multiply(unit, column);
                unit[e.row] = 0;
                sum += column[1];
            }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["view"] = static_cast<double>(view);
    state.counters["living"] = static_cast<double>(living);
}

void BM_KinshipFiles(benchmark::State& state)
{
    KinshipRun run(static_cast<std::size_t>(state.range(0)));
    vek::Founders.clear();
    vek::KinshipMatrix matrix;
    matrix.exportPath = run.folder.string();
    bool ok = false;
    quietly([&] {
        ok = matrix.initialize() && matrix.createMatrix() && matrix.computeMatrix() && matrix.meanKinship();
    });
    if (!ok)
        state.SkipWithError("kinship failed");
    for (auto _ : state) {
        quietly([&] {
            ok = matrix.founderRepresentation(false) && matrix.kinshipList() && matrix.matingMatrix();
        });
        if (!ok)
            state.SkipWithError("files failed");
    }
    state.counters["view"] = static_cast<double>(matrix.list.size());
}

// The whole compute-kinship job as the command runs it, its two files
// included, on a studbook whose pedigree view holds about 10,000 living
// animals: a mating table of some 5,000 by 5,000 cells. Goal: under 0.5 s.
void BM_KinshipJob(benchmark::State& state)
{
    KinshipRun run(static_cast<std::size_t>(state.range(0)));
    std::size_t living = 0;
    for (auto _ : state) {
        vek::KinshipMatrix matrix;
        if (!runKinship(matrix, run, true))
            state.SkipWithError("kinship failed");
        living = matrix.populationSize;
    }
    state.counters["living"] = static_cast<double>(living);
    state.counters["table_MB"] =
        static_cast<double>(std::filesystem::file_size(run.folder / "mating_table.csv")) / 1e6;
}

} // namespace

BENCHMARK(BM_InbreedingStudbook)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelationshipList)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InbreedingClosed)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KinshipView)->Arg(36000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KinshipFiles)->Arg(36000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KinshipJob)->Arg(170000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    jx_lib::setVerbose(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
