// The gene drop's outputs kept byte for byte: on a generated studbook of a
// few hundred animals (wild founders dead and living, unknown and group
// parents, single wild parents, a parent made the wild pseudo parent,
// overlapping generations), every run record at full precision, the founder
// contributions, the last run's genotype counts, the R export and the
// console summary are compared with tests/data/genedrop/generated.txt.
// VEK_WRITE_GOLDEN=1 in the environment rewrites that file instead.
#include "gene_flow_test_support.h"

#include "genetics/gene_drop.h"
#include "stat/random.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace genetics_test;
using vek_test::TempDir;

const std::string kGolden = std::string(VEK_SOURCE_DIR) + "/tests/data/genedrop/generated.txt";

// The studbook as a table: 18 wild founders born 1980 (four never die),
// three wild-born animals of 1998 that breed, two of 2012 that do not,
// then eight generations of 36 four years apart whose parents come from
// the generation before (one in five from two back); now and then an
// unknown sire, a group dam or a single wild sire. The first five
// generations die at ten years, later animals one in six early.
std::string generatedTable()
{
    std::mt19937 random(20260101);
    std::string table;
    std::vector<std::vector<std::pair<std::string, bool>>> generations(1);  // id, male
    const auto date = [](int year, unsigned k) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, 1 + k % 12, 1 + k % 28);
        return std::string(text);
    };
    const auto add = [&](const std::string& id, const std::string& sire, const std::string& dam, bool male,
                         const std::string& birth, const std::string& death) {
        table += id + " " + sire + " " + dam + " " + (male ? "M " : "F ") + birth + " " + death + "\n";
    };
    for (unsigned f = 0; f < 18; ++f) {
        const std::string id = "F" + std::to_string(f + 1);
        add(id, "WILD", "WILD", f % 2 == 0, date(1980, f), f < 14 ? date(1992, f) : "-");
        generations[0].push_back({id, f % 2 == 0});
    }
    std::vector<std::pair<std::string, bool>> late;
    for (unsigned f = 0; f < 3; ++f) {
        const std::string id = "W" + std::to_string(f + 1);
        add(id, "WILD", "WILD", f % 2 == 0, date(1998, f), date(2012, f));
        late.push_back({id, f % 2 == 0});
    }
    add("W4", "WILD", "WILD", true, date(2012, 4), "-");
    add("W5", "WILD", "WILD", false, date(2012, 5), "-");
    for (unsigned g = 1; g <= 8; ++g) {
        generations.emplace_back();
        const auto parent = [&](bool male) {
            std::vector<std::pair<std::string, bool>> pool =
                generations[g - (g > 1 && random() % 5 == 0 ? 2 : 1)];
            if (g >= 6)
                pool.insert(pool.end(), late.begin(), late.end());
            for (;;) {
                const auto& pick = pool[random() % pool.size()];
                if (pick.second == male)
                    return pick.first;
            }
        };
        for (unsigned k = 0; k < 36; ++k) {
            const std::string id = "g" + std::to_string(g) + "_" + std::to_string(k);
            std::string sire = parent(true), dam = parent(false);
            const unsigned odd = random() % 40;
            if (odd == 0)
                sire = "UNK";
            else if (odd == 1)
                dam = "MULT";
            else if (odd == 2)
                sire = "WILD";
            const int born = 1980 + 4 * static_cast<int>(g);
            std::string death = "-";
            if (g <= 5)
                death = date(born + 10, k);
            else if (random() % 6 == 0)
                death = date(born + 2, k);
            add(id, sire, dam, k % 2 == 0, date(born, k), death);
            generations[g].push_back({id, k % 2 == 0});
        }
    }
    return table;
}

std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

class GeneDropGolden : public GeneticsTest {
protected:
    // A fresh model and generator, the generated studbook with one living
    // animal's dam made the wild pseudo parent, and an initialized drop.
    void start(vek::GeneDrop& drop)
    {
        resetModel();
        jx_lib::Random.initialize();
        loadAnimals(generatedTable());
        makeWildParent("g7_3", false);
        VerboseGuard quiet(false);
        bool ok = false;
        (void)capture([&] { ok = drop.initialize(); });
        ASSERT_TRUE(ok);
        drop.exportPath = exports.path().string();
    }

    TempDir exports;
};

TEST_F(GeneDropGolden, OutputsStayByteForByte)
{
    std::string got;
    {
        // The runs by hand: the run file's records at full precision.
        vek::GeneDrop drop;
        start(drop);
        got += "living " + std::to_string(drop.living) + " founders " + std::to_string(drop.founderCount) + "\n";
        drop.runs = 60;
        ASSERT_TRUE(drop.fileOpen());
        for (std::uint64_t run = 0; run < drop.runs; ++run) {
            (void)drop.samplePedigree();
            (void)drop.runResult();
        }
        (void)drop.fileClose();
        std::ifstream file(drop.runFileName.getFileName(), std::ios::binary);
        char bytes[56];
        got += "# run records\n";
        while (file.read(bytes, sizeof bytes)) {
            std::int32_t id = 0;
            double values[6];
            std::memcpy(&id, bytes, sizeof id);
            std::memcpy(values, bytes + 8, sizeof values);
            got += std::to_string(id);
            for (const double v : values)
                got += "\t" + number(v);
            got += "\n";
        }
        got += "# genotypes of the last run\n";
        for (const auto& [genotype, copies] : drop.genotypeCounts())
            got += genotype + "\t" + std::to_string(copies) + "\n";
        drop.founderRepresentation();
        got += "# founders\n";
        for (const vek::founder_data& f : vek::Founders.list)
            got += f.id + "\t" + (f.inView ? "in" : "out") + "\t" + number(f.contribution) + "\t" +
                   number(f.fraction) + "\n";
        got += "founders in view " + std::to_string(drop.founderCount) + "\n";
        drop.removeRunFile();
    }
    {
        // The whole simulation: its summary and its export.
        vek::GeneDrop drop;
        start(drop);
        drop.runs = 60;
        VerboseGuard verbose(true);
        bool ok = false;
        const Captured printed = capture([&] { ok = drop.simulate(); });
        ASSERT_TRUE(ok);
        EXPECT_EQ(printed.err, "");
        const std::string out = printed.out;
        const std::size_t summary = out.find(std::string(70, '='));
        ASSERT_NE(summary, std::string::npos) << out;
        got += "# summary\n" + out.substr(summary);
        got += "# export\n" + vek_test::readFile(exports.file("genedrop-all.csv"));
    }

    if (const char* write = std::getenv("VEK_WRITE_GOLDEN"); write != nullptr && *write == '1') {
        std::ofstream(kGolden, std::ios::binary) << got;
        GTEST_SKIP() << "wrote " << kGolden;
    }
    const std::string expected = vek_test::readFile(kGolden);
    ASSERT_FALSE(expected.empty()) << kGolden;
    EXPECT_EQ(got, expected);
}

} // namespace
