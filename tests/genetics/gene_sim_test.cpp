// The simulation frame: the Mendelian coin against the standard engine,
// founder homologues in founder-list order, unknown-origin homologues,
// inheritance past the wild pseudo parent, and the run file with its means
// and its R export.
#include "gene_flow_test_support.h"

#include "genetics/gene_sim.h"
#include "stat/random.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace {

using namespace genetics_test;
using vek_test::TempDir;
namespace fs = std::filesystem;

// The frame alone: the runs are the test's to make.
class FrameSim : public vek::GeneSim {
public:
    bool samplePedigree() override { return true; }
    bool simulate() override { return true; }
    bool runResult() override { return true; }
    using vek::GeneSim::writeRunRecord;
};

// u of two engine outputs, the first the low half.
double fraction(std::mt19937& engine)
{
    const double low = static_cast<double>(engine());
    const double high = static_cast<double>(engine());
    return (low + high * 4294967296.0) / 18446744073709551616.0;
}

TEST(GeneSim, MendelianTakesTwoEngineOutputsAndNoCountedDraw)
{
    jx_lib::Random.initialize();
    std::mt19937 reference(0);
    reference.discard(999);
    const unsigned long long draws = jx_lib::Random.getDraws();
    const std::vector<std::int32_t> slots{7, 9};
    int nines = 0;
    for (int i = 0; i < 1000; ++i) {
        const int expected = fraction(reference) < 0.5 ? 9 : 7;
        ASSERT_EQ(vek::Mendelian(slots), expected) << "call " << i;
        nines += expected == 9;
    }
    EXPECT_EQ(jx_lib::Random.getDraws(), draws);
    EXPECT_EQ(jx_lib::Random.engineOutput(), reference());  // exactly 2000 outputs were taken
    EXPECT_GT(nines, 400);
    EXPECT_LT(nines, 600);
}

class GeneSimTest : public GeneticsTest {
protected:
    // Two wild founders, a bred UNK, a pseudo founder WILD12, and their
    // offspring; E's sire is made the wild pseudo parent.
    void loadFamily()
    {
        loadAnimals(R"(
            A WILD WILD M 1990-01-01 2000-01-01
            B WILD WILD F 1990-01-01
            WILD12 WILD WILD F 1990-01-01
            C A UNK F 1995-01-01
            D A B M 1995-01-01
            E A B M 1996-01-01
            G WILD12 B F 1996-01-01)");
        makeWildParent("E", true);
    }
    // Founder list, view and gene pool as a simulation's initialize makes them.
    void prepare(vek::GeneSim& sim)
    {
        VerboseGuard quiet(false);
        (void)capture([&] {
            ASSERT_TRUE(sim.Genetics::initialize());
            ASSERT_TRUE(vek::Founders.initialize() && vek::Founders.createList());
            (void)vek::Founders.createFounderCode();
            (void)sim.pedigreeView();
            (void)vek::Founders.setView();
        });
        sim.founderCount = vek::Founders.getNumber(true);
        sim.genomeMap.ploidy = 2;
        sim.genomeMap.chromosomes[1] = vek::chromosome_map{};
    }
};

TEST_F(GeneSimTest, FoundersGetHomologuesInListOrder)
{
    loadFamily();
    FrameSim sim;
    prepare(sim);
    ASSERT_TRUE(sim.createGenepool());
    (void)sim.initializeDescendants();
    // The founder list by id. Validation makes C's dam UNK the unknown dam
    // UNKF; UNKM is bred as the sire the model gives the pseudo parent MULT.
    const std::vector<std::pair<std::string, std::vector<std::int32_t>>> expected = {
        {"A", {0, 1}}, {"B", {2, 3}}, {"UNKF", {4, 5}}, {"UNKM", {6, 7}}, {"WILD12", {8, 9}}};
    ASSERT_EQ(vek::Founders.list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(vek::Founders.list[i].id, expected[i].first);
        EXPECT_EQ(animal(expected[i].first).genome, (std::vector<std::vector<std::int32_t>>{expected[i].second}));
    }
    EXPECT_EQ(sim.founderCount, 4U);  // A, B, UNKF, WILD12
    EXPECT_EQ(sim.genePool.homologues.size(), 10U);
    EXPECT_EQ(sim.unknownHomologues, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_TRUE(sim.isUnknownHomologue(5));
    EXPECT_FALSE(sim.isUnknownHomologue(3));
    EXPECT_FALSE(sim.isUnknownHomologue(-1));
    for (const char* id : {"C", "D", "E", "G"})
        EXPECT_EQ(animal(id).genome, (std::vector<std::vector<std::int32_t>>{{-1, -1}})) << id;
}

TEST_F(GeneSimTest, UnknownOriginIsAGroupIdOrMult)
{
    const struct {
        const char* id;
        bool unknown;
    } cases[] = {{"UNK", true},     {"UNKM", true},  {"UNKF", true}, {"UNK7", true}, {"MULT", true},
                 {"MULTI", true},   {"MULT3", true}, {"GROUP1", true}, {"COLONY2", true}, {"HERD9", true},
                 {"WILD12", false}, {"P12", false},  {"A1", false}};
    for (const auto& c : cases) {
        FrameSim sim;
        sim.genomeMap.ploidy = 2;
        sim.genomeMap.chromosomes[1] = vek::chromosome_map{};
        sim.genomeMap.chromosomes[2] = vek::chromosome_map{};
        vek::master_data record{};
        record.id = c.id;
        EXPECT_TRUE(sim.createFounderGenome(record));
        EXPECT_EQ(record.genome, (std::vector<std::vector<std::int32_t>>{{0, 1}, {2, 3}})) << c.id;
        EXPECT_EQ(sim.unknownHomologues.size(), c.unknown ? 4U : 0U) << c.id;
    }
}

TEST_F(GeneSimTest, NoHomologuesDefined)
{
    loadFamily();
    FrameSim sim;
    prepare(sim);
    sim.founderCount = 0;
    vek_test::expectRefusal([&] { return sim.createGenepool(); }, "ERROR: No homologues defined\n");
    EXPECT_TRUE(sim.genePool.homologues.empty());
}

TEST_F(GeneSimTest, WildPassesNothingAPseudoFounderPassesItsGenes)
{
    loadFamily();
    FrameSim sim;
    prepare(sim);
    ASSERT_TRUE(sim.createGenepool());
    (void)sim.initializeDescendants();
    for (vek::pedigree_record& record : vek::Animals.pedigree) {
        const std::string& id = record.animal->id;
        if (id == "E" || id == "G" || id == "D")
            (void)sim.inheritance(record);
    }
    const auto& e = animal("E").genome[0];
    EXPECT_EQ(e[0], -1);                     // sire WILD: slot 0 untouched
    EXPECT_TRUE(e[1] == 2 || e[1] == 3);     // from B
    const auto& g = animal("G").genome[0];
    EXPECT_TRUE(g[0] == 8 || g[0] == 9);     // from the pseudo founder WILD12
    EXPECT_TRUE(g[1] == 2 || g[1] == 3);
    const auto& d = animal("D").genome[0];
    EXPECT_TRUE((d[0] == 0 || d[0] == 1) && (d[1] == 2 || d[1] == 3));
}

// The records of the run-file tests: id and six values.
vek::genetic_variation record(double base)
{
    return vek::genetic_variation{2020, base, base + 1, 0, 0, base + 2, base / 2};
}

TEST_F(GeneSimTest, RunFileMeansAndExport)
{
    TempDir exports;
    fs::remove_all(vek_test::homeDir() / "tmp");
    FrameSim sim;
    sim.reportName = "genedrop";
    sim.exportPath = exports.path().string();
    ASSERT_TRUE(sim.fileOpen());  // ~/tmp is made when missing
    const std::string runFile = sim.runFileName.getFileName();
    EXPECT_EQ(fs::path(runFile).parent_path(), vek_test::homeDir() / "tmp");
    EXPECT_EQ(fs::path(runFile).extension(), ".runs");
    sim.writeRunRecord(record(0.25));
    sim.writeRunRecord(record(0.5));
    (void)sim.fileClose();
    EXPECT_EQ(fs::file_size(runFile), 2 * 56U);

    sim.runs = 2;
    EXPECT_TRUE(sim.simulationResult());
    EXPECT_DOUBLE_EQ(sim.result.geneDiversity, 0.375);
    EXPECT_DOUBLE_EQ(sim.result.heterozygosity, 1.375);
    EXPECT_DOUBLE_EQ(sim.result.genomeTypes, 2.375);
    EXPECT_DOUBLE_EQ(sim.result.known, 0.1875);
    sim.runs = 4;  // records lost: still divided by the runs asked for
    EXPECT_TRUE(sim.simulationResult());
    EXPECT_DOUBLE_EQ(sim.result.geneDiversity, 0.1875);

    EXPECT_TRUE(sim.exportToR());
    EXPECT_EQ(vek_test::readFile(exports.file("genedrop-all.csv")),
              "\"ID\"\t\"HETEROZYGOSITY\"\t\"GENE_DIVERSITY\"\t\"POLYMORPHISM\"\t\"ALLELES\"\t\"GENOME\"\t\"KNOWN\"\n"
              "2020\t1.250\t0.250\t0.000\t0.000\t2.250\t0.125\n"
              "2020\t1.500\t0.500\t0.000\t0.000\t2.500\t0.250\n");

    sim.removeRunFile();
    EXPECT_FALSE(fs::exists(runFile));
    // Without records the means are 0 and there is nothing to export.
    sim.result = record(9);
    EXPECT_FALSE(sim.simulationResult());
    EXPECT_EQ(sim.result.geneDiversity + sim.result.heterozygosity + sim.result.genomeTypes + sim.result.known, 0.0);
    EXPECT_FALSE(sim.exportToR());
}

TEST_F(GeneSimTest, NoRunsGiveNaNMeansAndAHeaderOnly)
{
    TempDir exports;
    FrameSim sim;
    sim.exportPath = exports.path().string();
    ASSERT_TRUE(sim.fileOpen());
    (void)sim.fileClose();
    sim.runs = 0;
    EXPECT_TRUE(sim.simulationResult());
    EXPECT_TRUE(std::isnan(sim.result.geneDiversity));
    EXPECT_TRUE(sim.exportToR());
    EXPECT_EQ(vek_test::readFile(exports.file("genesim-all.csv")),
              "\"ID\"\t\"HETEROZYGOSITY\"\t\"GENE_DIVERSITY\"\t\"POLYMORPHISM\"\t\"ALLELES\"\t\"GENOME\"\t\"KNOWN\"\n");
}

TEST_F(GeneSimTest, EverySimulationHasARunFileOfItsOwnAndLeavesNone)
{
    const fs::path tmp = vek_test::homeDir() / "tmp";
    std::string first, second;
    {
        FrameSim a, b;
        ASSERT_TRUE(a.fileOpen());
        ASSERT_TRUE(b.fileOpen());
        first = a.runFileName.getFileName();
        second = b.runFileName.getFileName();
        EXPECT_NE(first, second);
        EXPECT_TRUE(fs::exists(first) && fs::exists(second));
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST_F(GeneSimTest, RunFileNotCreatable)
{
    const fs::path tmp = vek_test::homeDir() / "tmp";
    fs::remove_all(tmp);
    vek_test::writeFile(tmp.string(), "a file where the folder should be");
    FrameSim sim;
    VerboseGuard quiet(false);  // the line does not depend on the verbose flag
    bool ok = true;
    const vek_test::Captured got = capture([&] { ok = sim.fileOpen(); });
    fs::remove(tmp);
    EXPECT_FALSE(ok);
    const std::string wanted = "vekengine-genesim-" + std::to_string(getpid()) + "-XXXXXX.runs";
    EXPECT_EQ(got.err, "ERROR: Could not create temporary file \"" + (tmp / wanted).string() +
                           "\": Not a directory\n");
    EXPECT_FALSE(sim.simulationResult());
}

} // namespace
