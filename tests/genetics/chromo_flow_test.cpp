// The chromosome flow: Haldane's map function, recombinant strands of many
// meioses against the recombination fraction, parents without homologues,
// the files it refuses, the founder generation's heterozygosity, and whole
// runs over the example files of the bundle from a temporary home.
#include "gene_flow_test_support.h"

#include "genetics/chromo_flow.h"
#include "genetics/generation.h"
#include "stat/random.h"

#include <filesystem>

namespace {

using namespace genetics_test;
using vek_test::TempDir;
namespace fs = std::filesystem;

// Haldane's function takes map distance in centimorgans here and gives r = (1 − e^(−2d)) / 2 with
// d in Morgans. For 10 cM that is (1 − e^(−0.2)) / 2 ≈ 0.0906, and 1000 cM saturates at 0.5. The
// last check pins the exact formula at 10 cM, beyond the table's 5e-5 tolerance.
TEST(ChromoFlow, MapFunction)
{
    const struct {
        double centimorgan;
        double fraction;
    } cases[] = {{0, 0.0}, {10, 0.0906}, {20, 0.1648}, {30, 0.2256}, {1000, 0.5}};
    for (const auto& c : cases)
        EXPECT_NEAR(vek::MorganToFrequency(c.centimorgan), c.fraction, 5e-5) << c.centimorgan;
    EXPECT_DOUBLE_EQ(vek::MorganToFrequency(10), 0.5 * (1 - std::exp(-0.2)));
}

class ChromoFlowTest : public GeneticsTest {
protected:
    // The base fixture's setup runs first, then the shared generator is initialized, so each test
    // starts from a freshly initialized random stream.
    void SetUp() override
    {
        GeneticsTest::SetUp();
        jx_lib::Random.initialize();
    }

    // Writes a genome map and a genes file and reads them into the flow.
    void readFiles(vek::ChromoFlow& flow, const std::string& genome, const std::string& genes)
    {
        // Both files live in the fixture's temporary directory, so each test writes its own
        // copies.
        flow.genomeMap.fileName = files.file("test.genome");
        flow.sourceGenes.fileName = files.file("test.genes");
        vek_test::writeFile(flow.genomeMap.fileName, "<GENOME>" + genome + "</GENOME>");
        vek_test::writeFile(flow.sourceGenes.fileName, "<GENES>" + genes + "</GENES>");
        // Read results are discarded: a bad file is expected to surface later as a refusal from
        // flow.initialize(), which is what RefusedFiles checks.
        VerboseGuard quiet(false);
        (void)capture([&] {
            (void)flow.genomeMap.readGenomeFile();
            (void)flow.sourceGenes.readGenesFile();
        });
    }

    // Generation numbers are computed before the flow is initialized in every call, since the
    // founder heterozygosity output depends on them. Output is captured, and the result is
    // flow.initialize()'s alone.
    bool initialize(vek::ChromoFlow& flow)
    {
        VerboseGuard quiet(false);
        bool ok = false;
        (void)capture([&] {
            (void)vek::computeGeneration();
            ok = flow.initialize();
        });
        return ok;
    }

    // Gene ids run from 0 to loci − 1 at sites g × step. For example, chromosome(1, 2, 10) places
    // gene 0 at 0 and gene 1 at 10.
    static std::string chromosome(int id, int loci, double step)
    {
        std::string out = "<ID>" + std::to_string(id) + "</ID>";
        for (int g = 0; g < loci; ++g)
            out += "<GENE_ID>" + std::to_string(g) + "</GENE_ID><SITE>" + std::to_string(g * step) + "</SITE>";
        return out;
    }

    static std::string locus(int id, const std::string& alleles)
    {
        return "<LOCUS><ID>" + std::to_string(id) + "</ID>" + alleles + "</LOCUS>";
    }

    TempDir files;
};

TEST_F(ChromoFlowTest, RecombinantsOccurAtTheRecombinationFraction)
{
    for (const double distance : {10.0, 20.0}) {
        SCOPED_TRACE(distance);
        vek::ChromoFlow flow;
        // Two loci, at 0 and at the distance, on chromosome 1.
        flow.genomeMap.chromosomes[1].loci = {{0, 0.0}, {1, distance}};
        // One homologue carries allele 0 at both loci and the other allele 1. A passed strand with
        // unequal alleles is therefore exactly a recombinant.
        const int first = flow.genePool.addHomologue(vek::homologue{0, 0});
        const int second = flow.genePool.addHomologue(vek::homologue{1, 1});
        const std::vector<std::int32_t> parent{first, second};
        const int meioses = 20000;
        int recombinant = 0;
        for (int m = 0; m < meioses; ++m) {
            const int passed = flow.crossOver4Strands(parent, 1);
            const vek::homologue& h = flow.genePool.homologues.at(static_cast<std::size_t>(passed));
            recombinant += h[0] != h[1];
            // A new homologue only when a crossover took place.
            if (passed == first || passed == second) {
                ASSERT_EQ(h[0], h[1]);
            }
        }
        const double r = vek::MorganToFrequency(distance);
        const double rate = static_cast<double>(recombinant) / meioses;
        // The tolerance is three binomial standard deviations. At 10 cM, r ≈ 0.0906, and
        // sqrt(0.0906 × 0.9094 / 20000) ≈ 0.0020, so the rate must fall within about ±0.0061.
        EXPECT_NEAR(rate, r, 3 * std::sqrt(r * (1 - r) / meioses));
    }
}

// A parent whose slots are both −1 passes −1 from either crossover routine. It adds no homologue
// and leaves the draw counter unchanged.
TEST_F(ChromoFlowTest, AParentWithoutHomologuesPassesMinusOne)
{
    vek::ChromoFlow flow;
    flow.genomeMap.chromosomes[1].loci = {{0, 0.0}, {1, 50.0}, {2, 100.0}};
    const unsigned long long draws = jx_lib::Random.getDraws();
    for (int m = 0; m < 100; ++m) {
        EXPECT_EQ(flow.crossOver4Strands({-1, -1}, 1), -1);
        EXPECT_EQ(flow.crossOver2Strands({-1, -1}, 1), -1);
    }
    EXPECT_TRUE(flow.genePool.homologues.empty());
    EXPECT_EQ(jx_lib::Random.getDraws(), draws);  // Mendel only: no counted draw
}

TEST_F(ChromoFlowTest, RefusedFiles)
{
    const std::string genome = "<PLOIDY>2</PLOIDY>" + chromosome(1, 2, 10);
    const std::string genes = locus(0, "<ALLELE>0.5</ALLELE>") + locus(1, "<ALLELE>0.5</ALLELE>");
    std::string many;
    // The loop builds 257 allele entries for the "257 alleles" case below.
    for (int i = 0; i < 257; ++i)
        many += "<ALLELE>0</ALLELE>";
    const struct {
        const char* name;
        std::string genome, genes;
        bool genomeFile;  // the line names the genome map, else the genes file
        std::string why;
    } cases[] = {
        {"PLOIDY 1", "<PLOIDY>1</PLOIDY>" + chromosome(1, 2, 10), genes, true, "ploidy 1, the simulation needs 2"},
        {"chromosomes from 2", "<PLOIDY>2</PLOIDY>" + chromosome(2, 2, 10), genes, true,
         "chromosome ids are not 1 to 1"},
        {"genes from 1", "<PLOIDY>2</PLOIDY><ID>1</ID><GENE_ID>1</GENE_ID><SITE>0</SITE><GENE_ID>2</GENE_ID><SITE>5</SITE>",
         genes, true, "gene ids of chromosome 1 are not 0 to 1"},
        {"a letter as ALLELE", genome, locus(0, "<ALLELE>a</ALLELE>"), false, "allele frequency \"a\" is not a number"},
        {"a letter as ID", genome, "<LOCUS><ID>x1</ID><ALLELE>1</ALLELE></LOCUS>", false,
         "locus id \"x1\" is not a number"},
        {"257 alleles", genome, locus(1, many), false, "locus 1 has 258 alleles, at most 256 are possible"},
    };
    // An offspring X gives initialize() an animal to fill. After each refusal, X's genome must
    // stay empty and the gene pool must hold no homologues.
    loadAnimals(R"(
        A WILD WILD M 1990-01-01
        B WILD WILD F 1990-01-01
        X A B F 1995-01-01)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vek::ChromoFlow flow;
        readFiles(flow, c.genome, c.genes);
        // The refusal message names whichever of the two files the case breaks.
        const std::string file = c.genomeFile ? flow.genomeMap.fileName : flow.sourceGenes.fileName;
        vek_test::expectRefusal([&] { return flow.initialize(); },
                                "ERROR: cannot read \"" + file + "\": " + c.why + "\n");
        EXPECT_TRUE(flow.genePool.homologues.empty());
        EXPECT_TRUE(animal("X").genome.empty());
    }
}

// Founder Fi owns homologues 2i and 2i+1, as F0's genome {0, 1} shows. The loop writes ten founder
// rows, and X is added as an offspring of F0 and F1.
TEST_F(ChromoFlowTest, FounderGenerationHeterozygosityByHand)
{
    // Ten wild-born founders of generation 0, five loci on one chromosome.
    std::string table;
    for (int i = 0; i < 10; ++i)
        table += "F" + std::to_string(i) + " WILD WILD U 1990-01-01\n";
    // A dead offspring, so generation numbers reach past the founders.
    loadAnimals(table + "X F0 F1 U 1995-01-01 2000-01-01\n");
    vek::ChromoFlow flow;
    std::string genes;
    for (int l = 0; l < 5; ++l)
        genes += locus(l, "<ALLELE>0.5</ALLELE>");
    readFiles(flow, "<PLOIDY>2</PLOIDY>" + chromosome(1, 5, 10), genes);
    ASSERT_TRUE(initialize(flow));
    // Every founder of the list, F0 ... F9 first, has two homologues of five
    // alleles 0 before any run.
    ASSERT_EQ(flow.genePool.homologues.size(), 2 * vek::Founders.list.size());
    // F0 holds homologue indexes 0 and 1 for chromosome 1.
    EXPECT_EQ(animal("F0").genome, (std::vector<std::vector<std::int32_t>>{{0, 1}}));
    for (vek::homologue& h : flow.genePool.homologues)
        EXPECT_EQ(h, vek::homologue(5, 0));
    // 5 + 5 + 2 heterozygous loci.
    flow.genePool.homologues[1] = {1, 1, 1, 1, 1};
    flow.genePool.homologues[3] = {1, 1, 1, 1, 1};
    flow.genePool.homologues[5] = {0, 1, 0, 1, 0};
    VerboseGuard quiet(false);
    const Captured got = capture([&] { (void)flow.runResult(); });
    EXPECT_EQ(got.out, "Initial heterozygoty in founder population: 0.24\n");

    // Without generation numbers nothing is written.
    vek::Animals.maxGeneration = -1;
    EXPECT_EQ(capture([&] { (void)flow.runResult(); }).out, "");
}

class ExampleFilesTest : public ChromoFlowTest {
protected:
    // The bundle's example files in ~/vek/input, as the README says.
    void SetUp() override
    {
        ChromoFlowTest::SetUp();
        // The files are copied with overwrite, so a copy left by an earlier test is replaced.
        const fs::path input = vek_test::homeDir() / "vek" / "input";
        fs::create_directories(input);
        for (const char* name : {"example.genome", "example.genes"})
            fs::copy_file(fs::path(VEK_APP_DIR) / "Resources" / "input" / name, input / name,
                          fs::copy_options::overwrite_existing);
        loadAnimals(kPedigree);
        // After this setup, the runs below expect b5's first slot to hold −1 on every chromosome.
        makeWildParent("b5", true);
    }

    // Reads the example files through "~" as the engine names them.
    void readExamples(vek::ChromoFlow& flow)
    {
        // The "~" prefix must resolve to the home directory used by the setup for these reads to
        // find the copies.
        flow.genomeMap.fileName = "~/vek/input/example.genome";
        flow.sourceGenes.fileName = "~/vek/input/example.genes";
        (void)flow.genomeMap.readGenomeFile();
        (void)flow.sourceGenes.readGenesFile();
    }

    // The lines the runs printed; each must be the heterozygosity line.
    static std::vector<double> heterozygosityLines(const std::string& out)
    {
        std::vector<double> values;
        std::istringstream lines(out);
        const std::string head = "Initial heterozygoty in founder population: ";
        // Empty lines are skipped. Each other line must begin with the head, which rfind(head, 0)
        // == 0 tests, and the remainder is parsed as a double.
        for (std::string line; std::getline(lines, line);) {
            if (line.empty())
                continue;
            EXPECT_EQ(line.rfind(head, 0), 0U) << line;
            values.push_back(std::stod(line.substr(head.size())));
        }
        return values;
    }
};

// The same example input runs once without crossing over and once with it.
TEST_F(ExampleFilesTest, OneLinePerRun)
{
    const struct {
        const char* name;
        bool crossingOver;
    } cases[] = {{"Mendel", false}, {"crossing over", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vek::ChromoFlow flow;
        readExamples(flow);
        EXPECT_EQ(flow.genomeMap.chromosomes.size(), 2U);
        EXPECT_EQ(flow.sourceGenes.frequencies.size(), 5U);
        ASSERT_TRUE(initialize(flow));
        flow.crossingOver = c.crossingOver;
        const std::size_t founderHomologues = flow.genePool.homologues.size();
        // The example genome has 2 chromosomes, so each founder starts with 2 × 2 homologues.
        EXPECT_EQ(founderHomologues, 2 * 2 * vek::Founders.list.size());
        flow.runs = 25;
        VerboseGuard quiet(false);
        bool ok = false;
        const Captured got = capture([&] { ok = flow.simulate(); });
        EXPECT_TRUE(ok);
        const std::vector<double> values = heterozygosityLines(got.out);
        // One heterozygosity line is expected per run.
        EXPECT_EQ(values.size(), 25U);
        for (double h : values)
            EXPECT_TRUE(h >= 0 && h <= 1) << h;
        // The wild sire passes nothing.
        for (const auto& slots : animal("b5").genome)
            EXPECT_EQ(slots[0], -1);
        for (const auto& slots : animal("c1").genome)
            EXPECT_TRUE(slots[0] >= 0 && slots[1] >= 0);
        // Crossing over adds recombinant homologues to the pool. Without it, offspring only
        // reference the founders' homologues, so the pool size stays unchanged.
        if (c.crossingOver) {
            EXPECT_GT(flow.genePool.homologues.size(), founderHomologues);
        } else {
            EXPECT_EQ(flow.genePool.homologues.size(), founderHomologues);
        }
        // No allele index may reach 4 in any homologue.
        for (const vek::homologue& h : flow.genePool.homologues)
            for (std::size_t l = 0; l < h.size(); ++l)
                EXPECT_LT(h[l], 4) << "an allele past the example's lists";
    }
}

// With zero runs, simulate() prints no heterozygosity line and takes no counted random draw.
TEST_F(ExampleFilesTest, NoRunsNoLine)
{
    vek::ChromoFlow flow;
    readExamples(flow);
    ASSERT_TRUE(initialize(flow));
    flow.runs = 0;
    const unsigned long long draws = jx_lib::Random.getDraws();
    VerboseGuard quiet(false);
    const Captured got = capture([&] { (void)flow.simulate(); });
    EXPECT_TRUE(heterozygosityLines(got.out).empty());
    EXPECT_EQ(jx_lib::Random.getDraws(), draws);
}

} // namespace
