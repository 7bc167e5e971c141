// The founder list: who is a founder, the id order, the codes and their
// limit, the pseudo marks, the view, the table, and the list emptying
// itself when another studbook is loaded.
#include "genetics_test_support.h"

#include "genetics/founders.h"

namespace {

using namespace genetics_test;

// n wild-caught animals, all living and never bred, with ids 1000 on. With
// UNKM and UNKF, the parents of the pseudo record MULT, the list holds
// n + 2 founders.
void loadWild(int n)
{
    std::string table;
    for (int i = 0; i < n; ++i)
        table += std::to_string(1000 + i) + " WILD WILD M 1990-01-01\n";
    loadAnimals(table);
}

bool fill()
{
    return vek::Founders.initialize() && vek::Founders.createList();
}

TEST_F(GeneticsTest, FounderCodesRunFromA0ToZ9)
{
    loadWild(518);
    ASSERT_TRUE(fill());
    ASSERT_TRUE(vek::Founders.createFounderCode());
    const struct {
        std::size_t k;
        const char* code;
    } cases[] = {{0, "A0"}, {1, "B0"}, {25, "Z0"}, {26, "a0"}, {51, "z0"}, {52, "A1"}, {519, "z9?"}};  // 519: UNKM, a bred unknown parent
    for (const auto& c : cases) {
        ASSERT_LT(c.k, vek::Founders.coded.size());
        const vek::founder_data& f = vek::Founders.list[vek::Founders.coded[c.k]];
        EXPECT_EQ(f.code, c.code) << c.k;
        if (c.k < 256) {
            EXPECT_TRUE(f.animal->lineage.test(c.k)) << c.k;  // only 256 lineage bits exist
        }
    }
    EXPECT_EQ(vek::Founders.coded.size(), 520u);
}

TEST_F(GeneticsTest, The521stFounderInViewRunsOutOfCodes)
{
    loadWild(519);
    ASSERT_TRUE(fill());
    vek_test::expectRefusal([] { return vek::Founders.createFounderCode(); }, "ERROR: Too many founders to handle\n");
    EXPECT_EQ(vek::Founders.coded.size(), 520u);  // those coded keep their codes
    // Out of view, a founder takes no code: 520 in view succeed.
    vek::Founders.list.front().inView = false;
    vek::Founders.list.front().code.clear();
    EXPECT_TRUE(vek::Founders.createFounderCode());
    EXPECT_EQ(vek::Founders.list.front().code, "");
    EXPECT_EQ(vek::Founders.list.back().code, "z9?");  // UNKM
}

TEST_F(GeneticsTest, FounderListTakesFoundersPseudoFoundersAndBredPseudoParents)
{
    loadAnimals(R"(
        10 WILD WILD M 1990-01-01
        2 WILD WILD F 1990-01-01
        9 WILD WILD F 1990-01-01
        11 WILD WILD M 1980-01-01 2000-01-01
        3 10 2 M 1995-01-01
        4 UNKM 9 F 1996-01-01
        5 WILD 9 F 1997-01-01)");
    ASSERT_TRUE(fill());
    std::string ids;
    for (const vek::founder_data& f : vek::Founders.list)
        ids += f.id + (f.potential ? "! " : " ");
    // 11 died without breeding; WILD is never a founder; P9 stands for the
    // unknown sire of 5; UNKF is the dam of MULT.
    EXPECT_EQ(ids, "10 2 9 P9 UNKF UNKM ");
    ASSERT_TRUE(vek::Founders.createFounderCode());
    EXPECT_EQ(vek::Founders.findFounder("P9")->code, "D0");
    EXPECT_EQ(vek::Founders.findFounder("UNKM")->code, "F0?");
    EXPECT_EQ(vek::Founders.findFounder("7"), vek::Founders.list.end());
}

TEST_F(GeneticsTest, FounderViewCodingAndTable)
{
    loadAnimals(R"(
        1 WILD WILD M 1990-01-01
        2 WILD WILD F 1990-01-01
        3 WILD WILD F 1990-01-01
        4 1 2 M 1995-01-01)");
    EXPECT_FALSE(vek::Founders.setView());
    vek_test::expectRefusal([] { return vek::Founders.listFounders(); }, "ERROR: No data on founders available\n");
    ASSERT_TRUE(fill());
    (void)vek::Animals.selection(false);
    animal("1").selected = true;
    animal("3").selected = true;
    ASSERT_TRUE(vek::Founders.setView());
    EXPECT_EQ(vek::Founders.getNumber(true), 2u);
    EXPECT_EQ(vek::Founders.getNumber(false), 5u);  // with UNKF and UNKM
    ASSERT_TRUE(vek::Founders.createFounderCode());
    EXPECT_EQ(vek::Founders.findFounder("1")->code, "A0");
    EXPECT_EQ(vek::Founders.findFounder("3")->code, "B0");  // consecutive over the founders in view
    EXPECT_TRUE(animal("3").lineage.test(1));
    const std::string rule(70, '-');
    vek_test::expectConsole([] { (void)vek::Founders.listFounders(); },
                            rule + "\nID#       Sex Line Contribution Fraction Descendants Potential \n" + rule +
                                "\n1         m   A0   0.0000       0.0000   0            \n"
                                "3         f   B0   0.0000       0.0000   0             !\n" +
                                rule + "\nFounders contributed to population in view : 2\n");
}

TEST_F(GeneticsTest, AnotherStudbookListsOnlyItsOwnFounders)
{
    loadAnimals("1 WILD WILD M 1990-01-01\n2 WILD WILD F 1990-01-01\n");
    ASSERT_TRUE(fill());
    ASSERT_EQ(vek::Founders.getNumber(false), 4u);
    loadAnimals("7 WILD WILD M 1990-01-01\n");
    EXPECT_EQ(vek::Founders.getNumber(false), 0u);  // the old entries pointed at records now gone
    ASSERT_TRUE(fill());
    ASSERT_EQ(vek::Founders.list.size(), 3u);
    EXPECT_EQ(vek::Founders.list[0].id, "7");
    vek::Animals.clearStudbook();
    EXPECT_EQ(vek::Founders.getNumber(false), 0u);
    vek_test::expectRefusal([] { return vek::Founders.initialize(); }, "ERROR: No animals in list\n");
}

} // namespace
