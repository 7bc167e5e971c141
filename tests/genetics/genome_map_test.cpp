// The genome map file as a table of files, the ploidy rule, and the
// numbering the chromosome flow relies on.
#include "genetics/genome_map.h"

#include "support/console_checks.h"
#include "support/test_home.h"
#include "support/xml_blocks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using vek_test::TempDir;

// One reading of a genome file: the text placed inside GENOME, the ploidy expected after the
// reading, the chromosomes expected by id, each with its length and its gene-id-to-site loci, and
// the exact console output the reading must print.
struct genome_case {
    const char* name;
    std::string body;  // inside <GENOME>
    std::uint16_t ploidy;
    std::map<std::uint64_t, std::pair<double, std::map<std::uint32_t, double>>> expected;  // id -> (length, loci)
    std::string out;   // verbose console output of the reading
};

// The first case nests its tags in C and L elements and the others list them flat, yet both give
// chromosomes, so the expected maps follow the ID, GENE_ID and SITE values. "12.5 cM" reads as
// 12.5, PLOIDY 3 is reported and the ploidy stays 2, and a file with no PLOIDY also ends with 2.
const genome_case kCases[] = {
    {"two chromosomes",
     "<PLOIDY>2</PLOIDY><C><ID>1</ID><L><GENE_ID>0</GENE_ID><SITE>0</SITE></L><L><GENE_ID>1</GENE_ID>"
     "<SITE>12.5 cM</SITE></L></C><C><ID>2</ID><GENE_ID>0</GENE_ID><SITE>3</SITE></C>",
     2, {{1, {12.5, {{0, 0.0}, {1, 12.5}}}}, {2, {3.0, {{0, 3.0}}}}}, ""},
    {"SITE order: the last site is the length",
     "<PLOIDY>2</PLOIDY><ID>1</ID><GENE_ID>0</GENE_ID><SITE>10.0</SITE><GENE_ID>1</GENE_ID><SITE>5.0</SITE>", 2,
     {{1, {5.0, {{0, 10.0}, {1, 5.0}}}}}, ""},
    {"a repeated ID starts the chromosome again",
     "<PLOIDY>2</PLOIDY><ID>1</ID><GENE_ID>0</GENE_ID><SITE>1</SITE><GENE_ID>1</GENE_ID><SITE>2</SITE>"
     "<ID>1</ID><GENE_ID>0</GENE_ID><SITE>7</SITE>",
     2, {{1, {7.0, {{0, 7.0}}}}}, ""},
    {"a SITE that is no number is 0", "<PLOIDY>2</PLOIDY><ID>1</ID><GENE_ID>0</GENE_ID><SITE>near</SITE>", 2,
     {{1, {0.0, {{0, 0.0}}}}}, ""},
    {"PLOIDY 3", "<PLOIDY>3</PLOIDY><ID>1</ID>", 2, {{1, {0.0, {}}}}, "ploidy > 2 not supported\n"},
    {"PLOIDY 1", "<PLOIDY>1</PLOIDY><ID>1</ID>", 1, {{1, {0.0, {}}}}, ""},
    {"no PLOIDY", "<ID>1</ID>", 2, {{1, {0.0, {}}}}, ""},
};

TEST(GenomeMap, GenomeFiles)
{
    // One directory serves every iteration; each case overwrites the same case.genome before it is
    // read.
    TempDir dir;
    // Also from blocks of one byte: no number is cut to its last piece.
    for (const std::size_t block : {8192U, 1U})
    for (const genome_case& c : kCases) {
        // Held for the whole reading so that it runs at this block size; at 1 a site such as 12.5
        // arrives piece by piece and must still be read whole.
        const vek_test::XmlBlocks blocks(block);
        const std::string file = dir.file("case.genome");
        vek_test::writeFile(file, "<?xml version=\"1.0\"?>\n<GENOME>" + c.body + "</GENOME>\n");
        vek::GenomeMap map;
        map.fileName = file;
        map.chromosomes[9] = vek::chromosome_map{};  // emptied by the reading
        // The return value is dropped because these cases are judged by the ploidy and the maps;
        // the console text must match c.out exactly, and an empty string means nothing is printed.
        vek_test::expectConsole([&] { (void)map.readGenomeFile(); }, c.out);
        EXPECT_EQ(map.ploidy, c.ploidy) << c.name;
        // Checking the size first makes a leftover chromosome 9, or any extra chromosome, fail the
        // case before the per-id look-ups.
        ASSERT_EQ(map.chromosomes.size(), c.expected.size()) << c.name;
        for (const auto& [id, chromosome] : c.expected) {
            // The count is asserted before at(), so a missing id gives a failure message instead
            // of an out_of_range exception.
            ASSERT_EQ(map.chromosomes.count(id), 1U) << c.name << " chromosome " << id;
            EXPECT_EQ(map.chromosomes.at(id).length, chromosome.first) << c.name;
            EXPECT_EQ(map.chromosomes.at(id).loci, chromosome.second) << c.name;
        }
    }
}

// The stray '<' breaks the XML after chromosome 1 is complete. The reading must still fail, name
// the file on standard error, and keep no chromosome at all, not even the one read before the
// break.
TEST(GenomeMap, AFileThatBreaksOffIsNoMap)
{
    TempDir dir;
    const std::string file = dir.file("broken.genome");
    vek_test::writeFile(file, "<GENOME><PLOIDY>2</PLOIDY><CHROMOSOME><ID>1</ID></CHROMOSOME><<ID>2</ID></GENOME>");
    vek::GenomeMap map;
    map.fileName = file;
    const vek_test::Captured got = vek_test::capture([&] { EXPECT_FALSE(map.readGenomeFile()); });
    EXPECT_NE(got.err.find(file), std::string::npos) << got.err;
    EXPECT_TRUE(map.chromosomes.empty());
}

// "one" cannot become an integer id; only the error text is checked, not the result or the map.
TEST(GenomeMap, IntegerThatIsNoNumber)
{
    TempDir dir;
    const std::string file = dir.file("bad.genome");
    vek_test::writeFile(file, "<GENOME><PLOIDY>2</PLOIDY><ID>one</ID></GENOME>");
    vek::GenomeMap map;
    map.fileName = file;
    const vek_test::Captured got = vek_test::capture([&] { (void)map.readGenomeFile(); });
    EXPECT_NE(got.err.find("cannot be converted"), std::string::npos) << got.err;
}

// Numbering cases fill the map directly, with no file. The field why holds the text expected after
// the fixed "cannot read" prefix.
struct numbering_case {
    const char* name;
    std::uint16_t ploidy;
    std::map<std::uint64_t, std::map<std::uint32_t, double>> chromosomes;
    std::string why;  // "" = accepted
};

// Chromosome ids must run from 1 to the chromosome count, so {0,1} and {1,3} are both refused for
// a count of 2. Gene ids of each chromosome must run from 0 to its locus count minus one, so genes
// {1,2} give "not 0 to 1". An empty chromosome or an empty map passes, and any ploidy but 2 is
// refused.
const numbering_case kNumbering[] = {
    {"1 and 2, genes from 0", 2, {{1, {{0, 0}, {1, 10}}}, {2, {{0, 0}}}}, ""},
    {"a chromosome without loci", 2, {{1, {}}}, ""},
    {"no chromosome", 2, {}, ""},
    {"chromosome 0", 2, {{0, {{0, 0}}}, {1, {{0, 0}}}}, "chromosome ids are not 1 to 2"},
    {"a gap", 2, {{1, {{0, 0}}}, {3, {{0, 0}}}}, "chromosome ids are not 1 to 2"},
    {"genes from 1", 2, {{1, {{1, 0}, {2, 10}}}}, "gene ids of chromosome 1 are not 0 to 1"},
    {"ploidy 1", 1, {{1, {{0, 0}}}}, "ploidy 1, the simulation needs 2"},
    {"ploidy 0", 0, {{1, {{0, 0}}}}, "ploidy 0, the simulation needs 2"},
};

TEST(GenomeMap, NumberingTheFlowRelies)
{
    for (const numbering_case& c : kNumbering) {
        SCOPED_TRACE(c.name);
        vek::GenomeMap map;
        // Set only because the refusal message quotes the file name.
        map.fileName = "maps/x.genome";
        map.ploidy = c.ploidy;
        for (const auto& [id, loci] : c.chromosomes)
            map.chromosomes[id].loci = loci;
        if (c.why.empty()) {
            EXPECT_TRUE(map.checkNumbering());
            continue;
        }
        // Passes only if checkNumbering returns false and the exact error line appears.
        vek_test::expectRefusal([&] { return map.checkNumbering(); },
                                    "ERROR: cannot read \"maps/x.genome\": " + c.why + "\n");
    }
}

TEST(GenomeMap, Listing)
{
    vek::GenomeMap map;
    map.ploidy = 2;
    map.chromosomes[1].loci = {{0, 0.0}, {1, 12.5}};
    // The length is stored on its own because listMap prints the stored value; the gene ids are
    // right-aligned in three columns and the sites in five ("  0:     0 cM", "  1:  12.5 cM").
    map.chromosomes[1].length = 12.5;
    vek_test::expectConsole([&] { map.listMap(); }, "Chromosomes #: 1\n"
                                                    "       Ploidy: 2\n" +
                                                        std::string(40, '-') +
                                                        "\n"
                                                        "chromosome: 1\n"
                                                        "length    : 12.5 cM\n"
                                                        "loci      : 2\n"
                                                        "  0:     0 cM\n"
                                                        "  1:  12.5 cM\n");
}

} // namespace
