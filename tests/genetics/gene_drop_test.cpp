// The gene drop: a full-sib family whose every run is known, a pedigree of
// two dozen animals against the relationship core (gene diversity, observed
// heterozygosity and founder contributions are the expectations the runs
// estimate), the draws replayed with the standard engine, the counts of one
// run set by hand, and the run file and export around the runs.
#include "gene_flow_test_support.h"

#include "genetics/gene_drop.h"
#include "genetics/kinship_matrix.h"
#include "base/vekusefilter.h"
#include "stat/random.h"
#include "support/file_size_limit.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace genetics_test;
using vek_test::TempDir;
namespace fs = std::filesystem;

// Header of genedrop-all.csv: seven tab-separated quoted columns, so each run row of the export
// also splits into seven cells; SameStartSameExport expects the export to begin with exactly this
// line.
const char* const kHeader =
    "\"ID\"\t\"HETEROZYGOSITY\"\t\"GENE_DIVERSITY\"\t\"POLYMORPHISM\"\t\"ALLELES\"\t\"GENOME\"\t\"KNOWN\"";

// Fixture for the gene drop: every test starts with the generator just initialized and exports
// into its own temporary folder, which exportRows reads back.
class GeneDropTest : public GeneticsTest {
protected:
    void SetUp() override
    {
        GeneticsTest::SetUp();
        // The generator is put back to its initial state before each test, so a test's draws do
        // not depend on what earlier tests drew; DrawsReplayWithTheStandardEngine relies on that
        // state matching std::mt19937 seeded 0 with 999 outputs discarded.
        jx_lib::Random.initialize();
    }

    // Runs drop.initialize with its messages captured and not printed, then points the export at
    // the fixture's folder; exportPath is set even when initialize fails, and the caller gets
    // initialize's result.
    bool initialize(vek::GeneDrop& drop)
    {
        VerboseGuard quiet(false);
        bool ok = false;
        (void)capture([&] { ok = drop.initialize(); });
        drop.exportPath = exports.path().string();
        return ok;
    }

    // simulate with the given runs; what it printed.
    Captured simulate(vek::GeneDrop& drop, std::uint64_t runs, bool verbose, bool* ok = nullptr)
    {
        // simulate reads runs, so it must be set before the call; the row count of the export
        // follows from it (runs + 1).
        drop.runs = runs;
        // Verbosity decides whether simulate prints its summary; the export is written either way.
        VerboseGuard guard(verbose);
        bool result = false;
        Captured got = capture([&] { result = drop.simulate(); });
        // ok is optional; with nullptr the caller gets only the captured output.
        if (ok != nullptr)
            *ok = result;
        return got;
    }

    // The rows of genedrop-all.csv, split at the tabs, header first.
    std::vector<std::vector<std::string>> exportRows() const
    {
        // Header row first, so rows.size() is the number of runs plus one; an empty line gives a
        // row with no cells.
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(vek_test::readFile(exports.file("genedrop-all.csv")));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            std::istringstream fields(line);
            for (std::string cell; std::getline(fields, cell, '\t');)
                cells.push_back(cell);
            rows.push_back(cells);
        }
        return rows;
    }

    // The run file lives under the home folder's tmp; a missing or empty tmp means no run file was
    // left behind.
    static bool tmpIsEmpty()
    {
        const fs::path tmp = vek_test::homeDir() / "tmp";
        return !fs::exists(tmp) || fs::is_empty(tmp);
    }

    TempDir exports;
};

// kFullSibs is two founders, D and S, with four living offspring k1 to k4, so every run's
// heterozygosity and ancestry are fixed and only the genotype mix varies.
TEST_F(GeneDropTest, FullSibsEveryRunKnown)
{
    loadAnimals(kFullSibs);
    vek::GeneDrop drop;
    ASSERT_TRUE(initialize(drop));
    EXPECT_EQ(drop.founderCount, 2U);
    // Two homologues for every founder of the list; those of D and S first.
    EXPECT_EQ(drop.genePool.homologues.size(), 2 * vek::Founders.list.size());
    // Founder homologues are numbered in pairs in list order: D gets 0 and 1, S gets 2 and 3.
    EXPECT_EQ(animal("D").genome[0], (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(animal("S").genome[0], (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(drop.living, 4U);
    (void)simulate(drop, 999, false);

    const auto rows = exportRows();
    // 999 runs plus the header give 1000 rows.
    ASSERT_EQ(rows.size(), 1000U);  // header and one line per run
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 7U);
        EXPECT_EQ(rows[r][0], "2020");   // the monitor year
        EXPECT_EQ(rows[r][1], "1.000");  // one allele of each parent
        EXPECT_EQ(rows[r][6], "1.000");
        // GENOME is the number of distinct genotypes among the four offspring; each offspring has
        // one of D's two homologues and one of S's two, so at most four, written with three
        // decimals.
        const int types = std::stoi(rows[r][5]);
        EXPECT_TRUE(types >= 1 && types <= 4) << rows[r][5];
        EXPECT_EQ(rows[r][5], std::to_string(types) + ".000");
    }
    // Each of the four offspring carries exactly one homologue of D and one of S: 4 copies halved
    // gives contribution 2.0, and 2 of the total 4 gives fraction 0.5.
    for (const char* id : {"D", "S"}) {
        const vek::founder_data& founder = *vek::Founders.findFounder(id);
        EXPECT_TRUE(founder.inView) << id;
        EXPECT_EQ(founder.contribution, 2.0) << id;
        EXPECT_EQ(founder.fraction, 0.5) << id;
    }
    EXPECT_EQ(drop.founderCount, 2U);
}

// The warning must appear at 998 runs and not at 999. Founder gene diversity 0.75 is 1 - 4 *
// (1/4)^2 for four equally frequent homologues; observed heterozygosity is 1 because every
// offspring pairs a homologue of D with one of S.
TEST_F(GeneDropTest, ConsoleSummaryAndTheRunsWarning)
{
    const struct {
        std::uint64_t runs;
        bool warned;
    } cases[] = {{998, true}, {999, false}};
    for (const auto& c : cases) {
        // Each case starts from a clean model so the two studbooks and drops do not mix.
        resetModel();
        loadAnimals(kFullSibs);
        vek::GeneDrop drop;
        ASSERT_TRUE(initialize(drop));
        const Captured got = simulate(drop, c.runs, true);
        EXPECT_EQ(got.out.find("Less than 999 runs is not recommended\n") != std::string::npos, c.warned) << c.runs;
        EXPECT_EQ(got.err, "");
        const std::string rule(70, '=');
        // The summary is checked as two separate blocks, each found anywhere in the output, not as
        // one whole text.
        for (const std::string& line :
             {rule + "\nGenedrop simulation results\n" + rule + "\nGene drop runs            : " +
                  std::to_string(c.runs) + "\nNumber of founders        : 2\nGene diversity in founders: 0.75\n"
                  "Living animals            : 4\nAncestry known            : 100%\n",
              std::string("Observed heterozygosity   : 1\nAverage inbreeding        : 0\n\nGenome diversity\n") +
                  std::string(70, '-') + "\nPotential genome types    : 16\nFraction of potential     : 0.25\n"})
            EXPECT_NE(got.out.find(line), std::string::npos) << got.out;
    }
    // Quiet: no summary, the export all the same.
    resetModel();
    loadAnimals(kFullSibs);
    vek::GeneDrop drop;
    ASSERT_TRUE(initialize(drop));
    // Five quiet runs: no summary, yet the export has the header and five rows.
    const Captured quiet = simulate(drop, 5, false);
    EXPECT_EQ(quiet.out.find("Genedrop"), std::string::npos) << quiet.out;
    EXPECT_EQ(exportRows().size(), 6U);
}

// ALLELES counts the distinct founder homologues among the living in one run, POLYMORPHISM is
// 1.000 just when that count is above one. Through a single pair a x b at most four founder
// homologues can reach the grandchildren, and the living may all inherit the same one.
TEST_F(GeneDropTest, FounderAllelesRetainedAndPolymorphism)
{
    const struct {
        const char* name;
        const char* table;
        int fewest, most;  // ALLELES of every run
    } cases[] = {
        {"two founders, four living offspring", kFullSibs, 2, 4},
        // Every living animal descends from S and D through the pair a x b.
        {"one founder pair through one offspring pair", R"(
            S WILD WILD M 1980-01-01 1990-01-01
            D WILD WILD F 1980-01-01 1990-01-01
            a S D M 1985-01-01 1995-01-01
            b S D F 1985-01-01 1995-01-01
            c a b M 1990-01-01 2000-01-01
            d a b F 1990-01-01 2000-01-01
            e c d M 1995-01-01
            f c d F 1995-01-01
            g c d M 1996-01-01
            h c d F 1996-01-01)", 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        loadAnimals(c.table);
        vek::GeneDrop drop;
        ASSERT_TRUE(initialize(drop));
        const Captured got = simulate(drop, 999, true);
        const auto rows = exportRows();
        ASSERT_EQ(rows.size(), 1000U);
        // Summed over the rows so the means can be compared with those the summary prints.
        double alleles = 0, polymorphic = 0;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const int n = std::stoi(rows[r][4]);
            EXPECT_EQ(rows[r][4], std::to_string(n) + ".000");
            EXPECT_TRUE(n >= c.fewest && n <= c.most) << rows[r][4];
            EXPECT_EQ(rows[r][3], n > 1 ? "1.000" : "0.000");
            alleles += n;
            polymorphic += n > 1 ? 1 : 0;
        }
        // The summary shows the means over the runs.
        std::ostringstream means;
        // Default stream formatting (six significant digits), so the summary must print these
        // means the same way for the text to be found.
        means << "Founder alleles retained  : " << alleles / 999 << "\nPolymorphism              : "
              << polymorphic / 999 << "\n";
        EXPECT_NE(got.out.find(means.str()), std::string::npos) << got.out;
        // With the full sibs, every run has at least one homologue of D and one of S, hence every
        // run is polymorphic.
        if (c.fewest == 2) {
            EXPECT_EQ(polymorphic, 999);
        }
    }
}

// Runs the gene drop's steps by hand, keeping each run's record and each
// founder's copies of that run.
struct run_samples {
    // One record per run, read back from the run file.
    std::vector<vek::genetic_variation> records;
    std::map<std::string, std::vector<double>> halfCopies;  // founder id -> copies / 2 per run
};

// Drives the steps simulate uses (fileOpen, a samplePedigree and runResult per run, fileClose)
// and, since homologueCopies keeps adding over runs, takes each founder's copies of one run as the
// difference before and after runResult.
run_samples runByHand(vek::GeneDrop& drop, std::uint64_t runs)
{
    run_samples samples;
    drop.runs = runs;
    EXPECT_TRUE(drop.fileOpen());
    for (std::uint64_t run = 0; run < runs; ++run) {
        std::map<std::string, std::uint64_t> before;
        for (const vek::founder_data& f : vek::Founders.list)
            before[f.id] = drop.homologueCopies[f.animal->genome[0][0]] + drop.homologueCopies[f.animal->genome[0][1]];
        (void)drop.samplePedigree();
        (void)drop.runResult();
        for (const vek::founder_data& f : vek::Founders.list) {
            const std::uint64_t now =
                drop.homologueCopies[f.animal->genome[0][0]] + drop.homologueCopies[f.animal->genome[0][1]];
            samples.halfCopies[f.id].push_back(0.5 * static_cast<double>(now - before[f.id]));
        }
    }
    (void)drop.fileClose();
    // Each record is 56 bytes: a 4-byte id at offset 0, bytes 4 to 7 not read, then six doubles
    // from offset 8.
    std::ifstream file(drop.runFileName.getFileName(), std::ios::binary);
    char bytes[56];
    while (file.read(bytes, sizeof bytes)) {
        vek::genetic_variation record;
        std::memcpy(&record.id, bytes, 4);
        // The 48 bytes fill geneDiversity and the fields after it, so this needs genetic_variation
        // to hold six doubles in a row from geneDiversity on.
        std::memcpy(&record.geneDiversity, bytes + 8, 48);
        samples.records.push_back(record);
    }
    // Run after the records are taken; the test expects each founder's contribution to equal the
    // mean of its halved copies per run.
    drop.founderRepresentation();
    return samples;
}

// Mean and standard error of the mean.
std::pair<double, double> meanAndError(const std::vector<double>& values)
{
    // Standard error as sqrt(sample variance / n); needs at least two values. Example: 1 and 3
    // give mean 2, squares 2, error sqrt(2 / 1 / 2) = 1.
    double sum = 0, squares = 0;
    for (double v : values)
        sum += v;
    const double n = static_cast<double>(values.size());
    const double mean = sum / n;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return {mean, std::sqrt(squares / (n - 1) / n)};
}

// The kinship matrix gives the exact expectations; the gene drop's 2000 runs must land within four
// standard errors of them.
TEST_F(GeneDropTest, AgreesWithTheRelationshipCore)
{
    loadAnimals(kPedigree);
    // The expectations: 1 - mean kinship of the living analysed animals
    // (self included), 1 - their mean F, and each founder's sum of A[i][f].
    vek::KinshipMatrix kinship;
    kinship.exportPath = exports.path().string();
    {
        VerboseGuard quiet(false);
        (void)capture([&] {
            // An ASSERT inside the lambda leaves only the lambda, so a failure skips the later
            // kinship steps but the test goes on and fails at the comparisons.
            ASSERT_TRUE(kinship.initialize());
            (void)kinship.createMatrix();
            ASSERT_TRUE(kinship.computeMatrix());
            ASSERT_TRUE(kinship.meanKinship());
            ASSERT_TRUE(kinship.founderRepresentation(false));
        });
    }
    std::map<std::string, double> contribution;
    for (const vek::founder_data& f : vek::Founders.list)
        if (f.inView)
            contribution[f.id] = f.contribution;
    // Cleared so the gene drop builds its own founder list and the values compared are its own,
    // not those left by the kinship matrix.
    vek::Founders.clear();

    vek::GeneDrop drop;
    ASSERT_TRUE(initialize(drop));
    // Both count the same living analysed animals.
    EXPECT_EQ(drop.living, kinship.descendants);
    EXPECT_EQ(drop.living, 11U);
    const run_samples samples = runByHand(drop, 2000);
    ASSERT_EQ(samples.records.size(), 2000U);

    std::vector<double> diversity, heterozygosity;
    for (const vek::genetic_variation& r : samples.records) {
        diversity.push_back(r.geneDiversity);
        heterozygosity.push_back(r.heterozygosity);
    }
    const auto [gd, gdError] = meanAndError(diversity);
    const auto [ho, hoError] = meanAndError(heterozygosity);
    // Gene diversity estimates 1 - group kinship, observed heterozygosity 1 - average inbreeding.
    EXPECT_NEAR(gd, 1 - kinship.groupKinship, 4 * gdError);
    EXPECT_NEAR(ho, 1 - kinship.averageInbreeding, 4 * hoError);
    EXPECT_GT(kinship.averageInbreeding, 0.01);  // the fixture does inbreed

    // F5 lives and bred, F7 is a potential founder: neither carries genes of
    // a living descendant of its own but F5.
    for (const vek::founder_data& f : vek::Founders.list) {
        SCOPED_TRACE(f.id);
        const auto expected = contribution.find(f.id);
        // A founder with no or zero kinship contribution must end up out of view in the gene drop.
        if (expected == contribution.end() || expected->second == 0) {
            EXPECT_FALSE(f.inView);
            continue;
        }
        const auto [mean, error] = meanAndError(samples.halfCopies.at(f.id));
        // Exact equality: the contribution is the mean of the per-run half copies runByHand
        // collected.
        EXPECT_DOUBLE_EQ(f.contribution, mean);
        EXPECT_NEAR(f.contribution, expected->second, 4 * error);
    }
    EXPECT_EQ(drop.founderCount, 6U);  // F1 ... F6
}

// Replays one samplePedigree with a std::mt19937 started where the initialized generator starts,
// and expects the same genomes and the same next engine output.
TEST_F(GeneDropTest, DrawsReplayWithTheStandardEngine)
{
    loadAnimals(kPedigree);
    vek::GeneDrop drop;
    ASSERT_TRUE(initialize(drop));
    std::map<std::string, std::vector<std::int32_t>> expected;
    for (const vek::master_data& r : vek::Animals.records)
        if (!r.genome.empty())
            expected[r.id] = r.genome[0];

    jx_lib::Random.initialize();
    const unsigned long long draws = jx_lib::Random.getDraws();
    std::mt19937 engine(0);
    engine.discard(999);
    (void)drop.samplePedigree();
    drop.storeGenomes();
    // The draw counter must not move during samplePedigree and storeGenomes.
    EXPECT_EQ(jx_lib::Random.getDraws(), draws);

    const auto coin = [&engine] {
        const double low = static_cast<double>(engine());
        const double high = static_cast<double>(engine());
        // Two 32-bit outputs make one value in [0, 1): low + high * 2^32 over 2^64. With low 0 and
        // high 2^31 the value is 0.5, which is not below 0.5 and picks slot 0.
        return (low + high * 4294967296.0) / 18446744073709551616.0;
    };
    // A parent whose id starts with WILD passes nothing unless it is a pseudo founder; the
    // offspring's slot then keeps its initialized value.
    const auto passes = [](const std::string& id) { return id.rfind("WILD", 0) != 0 || vek::isPseudoFounder(id); };
    // The replay walks Animals.pedigree in order and reads parents' already replayed genomes, so
    // it matches only if samplePedigree draws in that order, sire before dam.
    for (const vek::pedigree_record& p : vek::Animals.pedigree) {
        const vek::master_data& a = *p.animal;
        // Animals skipped here keep their initialized genomes and take no draw.
        if (!a.selected || vek::isPseudoIndividual(a.id) || vek::isFounder(a) || vek::isPotentialFounder(a, kMonitor) ||
            vek::isLostFounder(a, kMonitor))
            continue;
        if (passes(p.sire->id)) {
            const auto& s = expected.at(p.sire->id);
            // The sire fills slot 0, the dam slot 1.
            expected[a.id][0] = coin() < 0.5 ? s[1] : s[0];
        }
        if (passes(p.dam->id)) {
            const auto& d = expected.at(p.dam->id);
            expected[a.id][1] = coin() < 0.5 ? d[1] : d[0];
        }
    }
    for (const vek::master_data& r : vek::Animals.records) {
        if (!r.genome.empty()) {
            EXPECT_EQ(r.genome[0], expected.at(r.id)) << r.id;
        }
    }
    // Equal next outputs show both used the same number of engine outputs.
    EXPECT_EQ(jx_lib::Random.engineOutput(), engine());
}

// Two identical starts must give byte-identical exports, each beginning with the header, with no
// draw counted by simulate.
TEST_F(GeneDropTest, SameStartSameExport)
{
    std::string first;
    for (int round = 0; round < 2; ++round) {
        resetModel();
        jx_lib::Random.initialize();
        loadAnimals(kPedigree);
        vek::GeneDrop drop;
        ASSERT_TRUE(initialize(drop));
        const unsigned long long draws = jx_lib::Random.getDraws();
        (void)simulate(drop, 50, false);
        EXPECT_EQ(jx_lib::Random.getDraws(), draws);
        const std::string text = vek_test::readFile(exports.file("genedrop-all.csv"));
        EXPECT_EQ(text.rfind(std::string(kHeader) + "\n", 0), 0U);
        EXPECT_EQ(text.find("###"), std::string::npos);
        if (round == 0) {
            first = text;
        } else {
            EXPECT_EQ(text, first);
        }
    }
}

TEST_F(GeneDropTest, OneRunCountedByHand)
{
    loadAnimals(kFullSibs);
    vek::GeneDrop drop;
    ASSERT_TRUE(initialize(drop));
    // k1 homozygous by descent, k3 with an unassigned slot.
    animal("k1").genome[0] = {0, 0};
    animal("k2").genome[0] = {2, 0};
    animal("k3").genome[0] = {-1, 3};
    animal("k4").genome[0] = {1, 3};
    // The hand-set genomes reach the drop's counts only after loadGenomes.
    drop.loadGenomes();
    drop.runs = 1;
    ASSERT_TRUE(drop.fileOpen());
    (void)drop.runResult();
    // k3, with an unassigned slot, appears in no count, while the denominators stay 8 slots and 4
    // animals: run 1 has copies 3, 1, 1, 1 of homologues 0 to 3 and two heterozygotes, k2 and k4.
    EXPECT_EQ(drop.genotypeCounts(), (std::map<std::string, std::uint64_t>{{"0|0", 1}, {"0|2", 1}, {"1|3", 1}}));
    EXPECT_EQ(drop.homologueFrequency[0].observed, 3U);
    // 3 copies of homologue 0 over 8 slots.
    EXPECT_DOUBLE_EQ(drop.homologueFrequency[0].rate, 3.0 / 8);

    // The next run clears what this one counted.
    animal("k1").genome[0] = {1, 2};
    drop.loadGenomes();
    (void)drop.runResult();
    (void)drop.fileClose();
    EXPECT_EQ(drop.genotypeCounts(), (std::map<std::string, std::uint64_t>{{"0|2", 1}, {"1|2", 1}, {"1|3", 1}}));
    // homologueFrequency holds only the latest run, while homologueCopies keeps totals: homologue
    // 0 has 3 + 1 = 4.
    EXPECT_EQ(drop.homologueFrequency[0].observed, 1U);
    EXPECT_EQ(std::vector<std::uint64_t>(drop.homologueCopies.begin(), drop.homologueCopies.begin() + 4),
              (std::vector<std::uint64_t>{4, 3, 3, 2}));

    drop.runs = 2;
    // Averages the per-run values over runs, here the two runs above.
    EXPECT_TRUE(drop.simulationResult());
    // Run 1: p = 3/8, 1/8, 1/8, 1/8; run 2: 1/8, 2/8, 2/8, 1/8.
    EXPECT_DOUBLE_EQ(drop.result.geneDiversity, ((1 - 12.0 / 64) + (1 - 10.0 / 64)) / 2);
    EXPECT_DOUBLE_EQ(drop.result.heterozygosity, (0.5 + 0.75) / 2);
    // Three genotypes in each run.
    EXPECT_DOUBLE_EQ(drop.result.genomeTypes, 3.0);
    EXPECT_DOUBLE_EQ(drop.result.known, 1.0);
}

// Single wild, unknown and group parents change what an offspring inherits and how much of its
// ancestry is known; every run of a case gives the same row values.
TEST_F(GeneDropTest, WildAndUnknownParents)
{
    const struct {
        const char* name;
        const char* table;
        const char* wildDam;  // the animal whose dam is made WILD; "" none
        const char* heterozygosity;
        const char* known;
    } cases[] = {
        // X's wild dam passes nothing: X lives but adds no count.
        {"one wild parent", R"(
            A WILD WILD M 1990-01-01 2000-01-01
            B WILD WILD F 1990-01-01 2000-01-01
            X A B F 1995-01-01
            Y A B M 1995-01-01
            Z A B F 1995-01-01)", "X", "0.667", "1.000"},
        // The loader's pseudo founder for a single wild parent passes genes.
        {"pseudo founder for a wild dam", R"(
            A WILD WILD M 1990-01-01 2000-01-01
            X A WILD F 1995-01-01)", "", "1.000", "1.000"},
        {"unknown dam", R"(
            A WILD WILD M 1990-01-01 2000-01-01
            X A UNK F 1995-01-01)", "", "1.000", "0.500"},
        {"group dam", R"(
            A WILD WILD M 1990-01-01 2000-01-01
            X A MULT F 1995-01-01)", "", "1.000", "0.500"},
        {"group id dam", R"(
            A WILD WILD M 1990-01-01 2000-01-01
            GROUP7 WILD WILD F 1990-01-01 2000-01-01
            X A GROUP7 F 1995-01-01)", "", "1.000", "0.500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        loadAnimals(c.table);
        // "" leaves every parent as loaded.
        if (*c.wildDam != '\0')
            makeWildParent(c.wildDam, false);
        vek::GeneDrop drop;
        ASSERT_TRUE(initialize(drop));
        (void)simulate(drop, 20, false);
        const auto rows = exportRows();
        ASSERT_EQ(rows.size(), 21U);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r][1], c.heterozygosity);
            EXPECT_EQ(rows[r][6], c.known);
        }
    }
}

// A founder whose only descendant died drops out of view, and the values set beforehand must
// survive the drop untouched.
TEST_F(GeneDropTest, FounderWhoseGenesAreLost)
{
    // C lives and is in view, but its only offspring died.
    loadAnimals(R"(
        A WILD WILD M 1990-01-01 2000-01-01
        B WILD WILD F 1990-01-01 2000-01-01
        C WILD WILD M 1990-01-01
        D WILD WILD F 1990-01-01 2000-01-01
        X A B F 1995-01-01
        Y C D M 1995-01-01 1996-01-01)");
    {
        VerboseGuard quiet(false);
        // The list and codes are built first so C's contribution and fraction can be set before
        // the drop starts.
        ASSERT_TRUE(vek::Founders.initialize() && vek::Founders.createList());
        (void)vek::Founders.createFounderCode();
    }
    vek::Founders.findFounder("C")->contribution = 0.125;
    vek::Founders.findFounder("C")->fraction = 0.25;
    vek::GeneDrop drop;
    ASSERT_TRUE(initialize(drop));
    // living counts X alone: C is alive but a founder, Y is dead.
    EXPECT_EQ(drop.founderCount, 3U);  // A, B and the living C
    (void)simulate(drop, 10, false);
    const vek::founder_data& c = *vek::Founders.findFounder("C");
    EXPECT_FALSE(c.inView);
    EXPECT_EQ(c.contribution, 0.125);
    EXPECT_EQ(c.fraction, 0.25);
    EXPECT_EQ(drop.founderCount, 2U);
    EXPECT_EQ(drop.living, 1U);
}

TEST_F(GeneDropTest, RunFileComesAndGoes)
{
    loadAnimals(kFullSibs);
    // tmp is removed first so simulate has to create it; afterwards it exists and is empty again.
    fs::remove_all(vek_test::homeDir() / "tmp");
    vek::GeneDrop drop;
    ASSERT_TRUE(initialize(drop));
    bool ok = false;
    (void)simulate(drop, 10, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fs::is_directory(vek_test::homeDir() / "tmp"));
    EXPECT_TRUE(tmpIsEmpty());
    EXPECT_EQ(exportRows().size(), 11U);
}

// A run file cut by a full disk would average fewer runs over all of them:
// the simulation fails with one line, and neither the run file nor an
// export is left.
TEST_F(GeneDropTest, RunsThatCannotAllBeWrittenGiveNoResult)
{
    loadAnimals(kFullSibs);
    vek::GeneDrop drop;
    ASSERT_TRUE(initialize(drop));
    bool ok = true;
    Captured got;
    {
        const vek_test::FileSizeLimit limit(4096);  // fewer than 100 of the 56-byte run records
        got = simulate(drop, 1000, false, &ok);
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(got.err.find("cannot write the gene drop's runs to"), std::string::npos) << got.err;
    EXPECT_TRUE(tmpIsEmpty());
    EXPECT_FALSE(fs::exists(exports.file("genedrop-all.csv")));
}

// Each refusal must leave no run file and no export; with no export folder the genomes stay as
// initialized, so nothing was drawn.
TEST_F(GeneDropTest, Refusals)
{
    // No export folder: nothing runs, nothing is written.
    loadAnimals(kFullSibs);
    {
        vek::GeneDrop drop;
        ASSERT_TRUE(initialize(drop));
        drop.exportPath.clear();
        const std::vector<std::int32_t> before = animal("k1").genome[0];
        vek_test::expectRefusal([&] { return drop.simulate(); },
                                "ERROR: cannot write \"genedrop-all.csv\": no export folder (EXPORT_PATH)\n");
        EXPECT_EQ(animal("k1").genome[0], before);
        EXPECT_TRUE(tmpIsEmpty());
    }
    // Nobody alive: no founder in view, no homologues.
    resetModel();
    loadAnimals(R"(
        A WILD WILD M 1990-01-01 2000-01-01
        B WILD WILD F 1990-01-01 2000-01-01
        X A B F 1995-01-01 2001-01-01)");
    {
        vek::GeneDrop drop;
        VerboseGuard verbose(true);
        bool ok = false;
        // initialize succeeds yet reports no homologues; simulate then refuses and writes no
        // export.
        const Captured got = capture([&] { ok = drop.initialize(); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(got.err, "ERROR: No homologues defined\n");
        drop.exportPath = exports.path().string();
        vek_test::expectRefusal([&] { return drop.simulate(); }, "ERROR: No genepool with homologues was created\n");
        EXPECT_FALSE(fs::exists(exports.file("genedrop-all.csv")));
    }
    // No animals at all.
    resetModel();
    {
        vek::GeneDrop drop;
        // With nothing loaded, initialize itself refuses.
        vek_test::expectRefusal([&] { return drop.initialize(); }, "ERROR: No animals in list\n");
    }
}

} // namespace
