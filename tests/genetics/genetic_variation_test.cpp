// The measures of one locus and of a set of loci, worked by hand, and the
// completion of frequency lists.
#include "genetics/genetic_variation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One locus: its allele frequencies, with the gene diversity and the polymorphism expected for
// them.
struct locus_case {
    const char* name;
    vek::allele_frequencies frequencies;
    double diversity;
    bool polymorphic;
};

// Two alleles give 1 - (0.36 + 0.16) = 0.48. A lone allele gives 0 whether its frequency is 1 or
// 0.7. A locus counts as polymorphic only while its commonest allele is below 0.99, so 0.99 itself
// and 0.995 are not. An empty list gives diversity 1 and counts as polymorphic.
const locus_case kLoci[] = {
    {"two alleles", {0.6, 0.4}, 0.48, true},
    {"one allele", {1.0}, 0.0, false},
    {"one allele below 1", {0.7}, 0.0, false},
    {"commonest at 0.99", {0.99, 0.01}, 1 - (0.99 * 0.99 + 0.01 * 0.01), false},
    {"commonest just below 0.99", {0.989, 0.011}, 1 - (0.989 * 0.989 + 0.011 * 0.011), true},
    {"commonest 0.995", {0.995, 0.005}, 1 - (0.995 * 0.995 + 0.005 * 0.005), false},
    {"empty", {}, 1.0, true},
};

TEST(GeneticVariation, OneLocus)
{
    for (const locus_case& c : kLoci) {
        EXPECT_DOUBLE_EQ(vek::computeLocusGeneDiversity(c.frequencies), c.diversity) << c.name;
        EXPECT_EQ(vek::isPolymorphic(c.frequencies), c.polymorphic) << c.name;
    }
}

// A frequency list as given, and as validateFrequencies leaves it.
struct completion_case {
    const char* name;
    vek::allele_frequencies given;
    vek::allele_frequencies completed;
};

// A list short of 1 gains an allele with the remainder: 0.5 + 0.25 leaves 0.25. The allele that
// carries the running sum past 1 is cut to what was left, and later alleles become 0, so the list
// keeps its length. An empty list becomes a single allele at 1.
const completion_case kCompletions[] = {
    {"short of 1", {0.5, 0.25}, {0.5, 0.25, 0.25}},
    {"past 1", {0.6, 0.6}, {0.6, 0.4}},
    {"cut, then nothing left", {0.5, 0.4, 0.3, 0.2}, {0.5, 0.4, 1.0 - 0.9, 0.0}},
    {"single below 1", {0.7}, {0.7, 1.0 - 0.7}},
    {"single 1", {1.0}, {1.0}},
    {"empty", {}, {1.0}},
};

TEST(GeneticVariation, ValidateFrequencies)
{
    for (const completion_case& c : kCompletions) {
        vek::allele_frequencies list = c.given;
        EXPECT_TRUE(vek::validateFrequencies(list));
        ASSERT_EQ(list.size(), c.completed.size()) << c.name;
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_NEAR(list[i], c.completed[i], 1e-15) << c.name << " allele " << i;
    }
    // Ten times 0.1 sums to a hair below 1 in doubles: the hair is an allele.
    vek::allele_frequencies tenth(10, 0.1);
    (void)vek::validateFrequencies(tenth);
    ASSERT_EQ(tenth.size(), 11U);
    EXPECT_GT(tenth[10], 0.0);
    EXPECT_LT(tenth[10], 1e-15);
}

TEST(GeneticVariation, SetOfLoci)
{
    // Only locus 1 is polymorphic, giving 1/3. The allele count is (2 + 2 + 1) / 3, and locus 2's
    // diversity is 1 - 0.99005 = 0.00995.
    const vek::locus_frequencies loci = {{1, {0.6, 0.4}}, {2, {0.995, 0.005}}, {7, {1.0}}};
    const vek::genetic_variation v = vek::computeGeneticVariation(loci);
    const double diversity = (0.48 + (1 - (0.995 * 0.995 + 0.005 * 0.005)) + 0) / 3;
    EXPECT_DOUBLE_EQ(v.geneDiversity, diversity);
    EXPECT_DOUBLE_EQ(v.heterozygosity, diversity);
    EXPECT_DOUBLE_EQ(v.polymorphism, 1.0 / 3);
    EXPECT_DOUBLE_EQ(v.alleles, 5.0 / 3);
    EXPECT_EQ(v.genomeTypes, 0.0);
    EXPECT_EQ(v.known, 0.0);

    // An empty set gives NaN means rather than 0.
    const vek::genetic_variation none = vek::computeGeneticVariation({});
    EXPECT_TRUE(std::isnan(none.geneDiversity) && std::isnan(none.polymorphism) && std::isnan(none.alleles));
}

TEST(GeneticVariation, Resets)
{
    // The reset zeroes the six measures but keeps the id 2020.
    vek::genetic_variation v{2020, 1, 2, 3, 4, 5, 6};
    vek::resetGeneticVariation(v);
    EXPECT_EQ(v.id, 2020);
    EXPECT_EQ(v.geneDiversity + v.heterozygosity + v.polymorphism + v.alleles + v.genomeTypes + v.known, 0.0);

    vek::locus_frequencies loci = {{3, {0.5, 0.5}}, {4, {1.0}}};
    // Each frequency becomes 0 while each list keeps its length. An empty set returns false.
    EXPECT_TRUE(vek::resetAlleleFrequencies(loci));
    EXPECT_EQ(loci[3], (vek::allele_frequencies{0.0, 0.0}));
    EXPECT_EQ(loci[4], (vek::allele_frequencies{0.0}));
    vek::locus_frequencies empty;
    EXPECT_FALSE(vek::resetAlleleFrequencies(empty));
}

} // namespace
