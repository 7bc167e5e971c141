// The genes file: a table of files with the loci and model they give or the
// reason they cannot be used, the element rules, and the allele draw.
#include "genetics/source_genes.h"

#include "stat/random.h"

#include "support/console_checks.h"
#include "support/test_home.h"
#include "support/xml_blocks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vek_test::TempDir;

// Builds a LOCUS element. The alleles text is inserted as it is, so an empty string gives a locus
// with no ALLELE elements.
std::string locus(const std::string& id, const std::string& alleles)
{
    return "<LOCUS><ID>" + id + "</ID>" + alleles + "</LOCUS>";
}

// Gives n ALLELE elements with the same text, used to push a locus up to or past the allele limit.
std::string alleles(int n, const std::string& value)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "<ALLELE>" + value + "</ALLELE>";
    return out;
}

// The expected list is what the reader keeps after completing each locus. A last allele of 1 minus
// the sum is added when the sum is below 1, and an allele that overshoots is cut to what is left.
// So {0.6, 0.6} becomes {0.6, 0.4}, and an empty locus becomes {1.0}.
struct genes_case {
    const char* name;
    std::string body;                 // inside <GENES>
    vek::locus_frequencies expected;  // when the file is usable
    std::string problem;              // "" = usable
};

// Allele counts include the completing allele. 255 zeros plus 1.0 make 256, the most allowed,
// while 257 zeros make 258 and are refused.
const genes_case kCases[] = {
    {"completed frequencies",
     locus("1", "<ALLELE>0.5</ALLELE><ALLELE>0.25</ALLELE>") + locus("2", "<ALLELE>0.6</ALLELE><ALLELE>0.6</ALLELE>") +
         locus("3", "<ALLELE>0.7</ALLELE>") + locus("4", "<ALLELE>1.0</ALLELE>") + locus("5", ""),
     {{1, {0.5, 0.25, 0.25}}, {2, {0.6, 0.4}}, {3, {0.7, 0.3}}, {4, {1.0}}, {5, {1.0}}},
     ""},
    {"repeated ID: the later locus wins",
     locus("8", "<ALLELE>0.9</ALLELE><ALLELE>0.1</ALLELE>") + locus("8", "<ALLELE>0.2</ALLELE><ALLELE>0.8</ALLELE>"),
     {{8, {0.2, 0.8}}},
     ""},
    {"white space and text after a closing tag",
     "<LOCUS>\n  <ID>\n 6</ID>\n  <ALLELE>  0.25 </ALLELE>\n</LOCUS>", {{6, {0.25, 0.75}}}, ""},
    {"no ID is locus 0", "<LOCUS><ALLELE>0.5</ALLELE></LOCUS>", {{0, {0.5, 0.5}}}, ""},
    {"255 alleles and the rest: 256", locus("1", alleles(255, "0")), {}, ""},
    {"a letter as ALLELE", locus("1", "<ALLELE>x</ALLELE>"), {}, "allele frequency \"x\" is not a number"},
    {"nan as ALLELE", locus("1", "<ALLELE>nan</ALLELE>"), {}, "allele frequency \"nan\" is not a number"},
    {"a letter as ID", locus("A", "<ALLELE>1</ALLELE>"), {}, "locus id \"A\" is not a number"},
    {"257 alleles", locus("3", alleles(257, "0")), {},
     "locus 3 has 258 alleles, at most 256 are possible"},
};

TEST(SourceGenes, GenesFiles)
{
    TempDir dir;
    // Also from blocks of one byte: no number is cut to its last piece.
    for (const std::size_t block : {8192U, 1U})
    for (const genes_case& c : kCases) {
        const vek_test::XmlBlocks blocks(block);
        const std::string file = dir.file("case.genes");
        // The MODEL text is read with its leading spaces dropped.
        vek_test::writeFile(file, "<?xml version=\"1.0\"?>\n<GENES><MODEL>  test model</MODEL>" + c.body + "</GENES>\n");
        vek::SourceGenes genes;
        genes.fileName = file;
        // A file with a problem still reads as true. The problem is kept, and only checkGenes
        // refuses, naming the file.
        EXPECT_TRUE(genes.readGenesFile()) << c.name;
        EXPECT_EQ(genes.model, "test model") << c.name;
        EXPECT_EQ(genes.problem, c.problem) << c.name;
        if (!c.problem.empty()) {
            vek_test::expectRefusal([&] { return genes.checkGenes(); },
                                    "ERROR: cannot read \"" + file + "\": " + c.problem + "\n");
            continue;
        }
        EXPECT_TRUE(genes.checkGenes()) << c.name;
        // The 255-allele case has no expected map, so only the completed size of locus 1 is
        // checked.
        if (std::string(c.name).rfind("255", 0) == 0) {
            EXPECT_EQ(genes.frequencies.at(1).size(), 256U);
            continue;
        }
        ASSERT_EQ(genes.frequencies.size(), c.expected.size()) << c.name;
        for (const auto& [id, list] : c.expected) {
            ASSERT_EQ(genes.frequencies.count(id), 1U) << c.name << " locus " << id;
            const vek::allele_frequencies& got = genes.frequencies.at(id);
            ASSERT_EQ(got.size(), list.size()) << c.name << " locus " << id;
            for (std::size_t i = 0; i < list.size(); ++i)
                EXPECT_NEAR(got[i], list[i], 1e-15) << c.name << " locus " << id << " allele " << i;
        }
    }
}

TEST(SourceGenes, VariationAndMissingFiles)
{
    TempDir dir;
    const std::string file = dir.file("two.genes");
    vek_test::writeFile(file, "<GENES>" + locus("1", "<ALLELE>0.6</ALLELE>") +
                                  locus("2", "<ALLELE>0.995</ALLELE><ALLELE>0.005</ALLELE>") + "</GENES>");
    vek::SourceGenes genes;
    genes.fileName = file;
    (void)genes.readGenesFile();
    // Gene diversity is 1 minus the sum of squared frequencies, averaged over the loci. Locus 1
    // completes to {0.6, 0.4}, giving 1 - (0.36 + 0.16) = 0.48. One of the two loci counts as
    // polymorphic, and both have two alleles.
    EXPECT_DOUBLE_EQ(genes.variation.geneDiversity, (0.48 + 1 - (0.995 * 0.995 + 0.005 * 0.005)) / 2);
    EXPECT_DOUBLE_EQ(genes.variation.polymorphism, 0.5);
    EXPECT_DOUBLE_EQ(genes.variation.alleles, 2.0);

    // A missing file adds nothing, says nothing, and keeps what was read.
    genes.fileName = dir.file("missing.genes");
    vek_test::VerboseGuard verbose(true);
    const vek_test::Captured got = vek_test::capture([&] { EXPECT_TRUE(genes.readGenesFile()); });
    EXPECT_EQ(got.out + got.err, "");
    EXPECT_EQ(genes.frequencies.size(), 2U);

    // A file that breaks off is refused whole: none of its loci count.
    const std::string broken = dir.file("broken.genes");
    vek_test::writeFile(broken, "<GENES>" + locus("1", "<ALLELE>0.6</ALLELE>") + "<<" + locus("2", "") + "</GENES>");
    genes.fileName = broken;
    // The failed read also empties the loci kept from two.genes.
    const vek_test::Captured cut = vek_test::capture([&] { EXPECT_FALSE(genes.readGenesFile()); });
    EXPECT_NE(cut.err.find(broken), std::string::npos) << cut.err;
    EXPECT_TRUE(genes.frequencies.empty());

    // Without a file name, computeVariation refuses rather than reporting empty values.
    vek::SourceGenes unnamed;
    vek_test::expectRefusal([&] { return unnamed.computeVariation(); }, "ERROR: No file with allele frequencies\n");
}

TEST(SourceGenes, AlleleDrawStaysOnTheList)
{
    vek::SourceGenes genes;
    // The draw counter shows that sampleAllele uses one random draw per call when there are two or
    // more alleles.
    const unsigned long long before = jx_lib::Random.getDraws();
    EXPECT_EQ(genes.sampleAllele({1.0}), 0);
    EXPECT_EQ(jx_lib::Random.getDraws(), before);  // one allele: no draw

    // Weights summing to 0.4: a draw above them would name allele 2.
    int counts[2] = {0, 0};
    for (int i = 0; i < 400; ++i) {
        const int allele = genes.sampleAllele({0.2, 0.2});
        ASSERT_TRUE(allele == 0 || allele == 1) << allele;
        ++counts[allele];
    }
    EXPECT_EQ(jx_lib::Random.getDraws(), before + 400);
    // Allele 0 takes only draws below 0.2, so over 400 draws allele 1 should outnumber it.
    EXPECT_GT(counts[1], counts[0]);  // allele 1 takes every draw at or above 0.2
}

} // namespace
