// The gene pool's ids and the genotype text.
#include "genetics/gene_pool.h"

#include "support/console_checks.h"

#include <gtest/gtest.h>

namespace {

// addHomologue returns the new homologue's position in pool.homologues, so the ids run 0, 1, 2 in
// call order. A count of 5 stores homologue(5, 0), and no argument stores an empty homologue.
TEST(GenePool, IdsArePositions)
{
    vek::GenePool pool;
    EXPECT_EQ(pool.addHomologue(5UL), 0);
    EXPECT_EQ(pool.homologues[0], (vek::homologue(5, 0)));
    EXPECT_EQ(pool.addHomologue(), 1);
    EXPECT_TRUE(pool.homologues[1].empty());
    EXPECT_EQ(pool.addHomologue(vek::homologue{3, 1, 4}), 2);
    EXPECT_EQ(pool.homologues[2], (vek::homologue{3, 1, 4}));
}

TEST(GenePool, GenotypeText)
{
    const struct {
        int pair[2];
        const char* text;
    } cases[] = {{{3, 10}, "3|10"}, {{-1, 4}, "-1|4"}, {{7, 7}, "7|7"}};
    for (const auto& c : cases)
        EXPECT_EQ(vek::genotypeString(c.pair), c.text);
}

TEST(GenePool, ListsAllelesAsBytes)
{
    // listHomologue writes each allele as its byte followed by a space, then a newline. An empty
    // homologue writes nothing, not even the newline.
    vek_test::expectConsole([] { vek::listHomologue(vek::homologue{'a', 'b', 'c'}); }, "a b c \n");
    vek_test::expectConsole([] { vek::listHomologue(vek::homologue{}); }, "");
}

} // namespace
