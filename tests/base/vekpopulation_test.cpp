// The metapopulation: filing demes under levels, searches, selection down
// the levels, refused deme texts, the console listing as exact text, and the
// breeding-programme list.
#include "base/vekpopulation.h"

#include "base/vekfilter.h"
#include "base_test_support.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vek;
using namespace base_test;
using vek_test::expectRefusal;

namespace {

// Text padded with blanks to the width, as the listing's left-aligned fields.
std::string col(const std::string& text, std::size_t width)
{
    // The padding count is clamped at zero, so a text longer than the width is kept whole rather
    // than cut.
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// Two regions and three sites, Zoo Gamma alone in the second region.
void buildTwoRegions()
{
    // Level 0 is REGION and level 1 is SITE; demes are added out of id order so the listing has to
    // sort them.
    MetaPop.addLevel("REGION");
    MetaPop.addLevel("SITE");
    MetaPop.addMember("2", "America");
    MetaPop.addMember("1", "Europe");
    MetaPop.addMember("1.2", "Zoo Beta");
    // Only Zoo Gamma and Zoo Alpha get coordinates; the others keep the missing value, shown as
    // nan.
    MetaPop.addMember("2.1", "Zoo Gamma", gis_point{40.7, -74.0});
    MetaPop.addMember("1.1", "Zoo Alpha", gis_point{52.5, 13.4});
}

class MetaPopulationTest : public ModelTest {};

} // namespace

TEST_F(MetaPopulationTest, DemesAreFiledUnderTheirLevelOrTheLast)
{
    MetaPop.addLevel("REGION");
    MetaPop.addLevel("SUBREGION");
    // Each dotted block fills one byte from the top of the id: "3" is 3<<56, and "3.1.5" adds
    // 1<<48 and 5<<40.
    EXPECT_EQ(MetaPop.addMember("3", "North"), 3LL << 56);
    // With only two levels, this three-block id is filed under the last one, SUBREGION.
    EXPECT_EQ(MetaPop.addMember("3.1.5", "Zoo"), (3LL << 56) + (1LL << 48) + (5LL << 40));
    EXPECT_EQ(MetaPop.levels[1].members.size(), 1u);
    EXPECT_EQ(MetaPop.levels[1].members[0].name, "Zoo");
    // A newly added deme starts selected.
    EXPECT_TRUE(MetaPop.levels[1].members[0].selected);

    // A repeated id changes nothing and gives the id back.
    EXPECT_EQ(MetaPop.addMember("3.1.5", "Other"), (3LL << 56) + (1LL << 48) + (5LL << 40));
    EXPECT_EQ(MetaPop.getNumberOfMembers("SUBREGION"), 1u);
    // The all-zero id is no deme.
    EXPECT_EQ(MetaPop.addMember("0", "Nowhere"), -1);
    EXPECT_EQ(MetaPop.addMember("", "Nowhere"), -1);
    // Only North and Zoo are filed, so "0" and "" added nothing.
    EXPECT_EQ(MetaPop.getNumberOfMembers(0ul) + MetaPop.getNumberOfMembers(1ul), 2u);

    EXPECT_TRUE(MetaPop.memberExists("3.1.5"));
    // The parent id "3.1" was never added, so it does not exist even though "3.1.5" does.
    EXPECT_FALSE(MetaPop.memberExists("3.1"));
    EXPECT_FALSE(MetaPop.memberExists("0"));
    // The answer for this three-block id is 2, although the deme sits in levels[1].
    EXPECT_EQ(MetaPop.getDemeLevel("3.1.5"), 2);
    EXPECT_EQ(MetaPop.getLevel("SUBREGION"), 1u);
    // An unknown level name gives the all-ones 32-bit value.
    EXPECT_EQ(MetaPop.getLevel("SITE"), 4294967295u);
    // Adding an existing id returns that id, which gives the expected value here.
    EXPECT_EQ(MetaPop.getMemberID("SUBREGION", "Zoo"), MetaPop.addMember("3.1.5", "Zoo"));
    // North is filed under REGION, so a search under SUBREGION does not find it.
    EXPECT_EQ(MetaPop.getMemberID("SUBREGION", "North"), -1);
    EXPECT_EQ(MetaPop.getMemberID("SITE", "Zoo"), -1);
    EXPECT_EQ(MetaPop.getMemberID(7ul, "Zoo"), -1);
    EXPECT_EQ(MetaPop.getMemberName(3LL << 56), "North");
    // An unknown id gives an empty name and a NaN latitude.
    EXPECT_EQ(MetaPop.getMemberName(4LL << 56), "");
    EXPECT_TRUE(std::isnan(MetaPop.getMemberGIS(4LL << 56).latitude));
}

TEST_F(MetaPopulationTest, WithoutLevelsNothingIsFiledOrFound)
{
    // With no levels there is nowhere to file a deme, so it is refused.
    EXPECT_EQ(MetaPop.addMember("3", "North"), -1);
    EXPECT_FALSE(MetaPop.memberExists(3LL << 56));
    EXPECT_FALSE(MetaPop.isMemberSelected(3LL << 56));
    // Selecting in an empty model must simply do nothing.
    MetaPop.selectMember(0, true);
    expectRefusal([] { return MetaPop.getNumberOfMembers(0ul) != 0; }, "ERROR: Level does not exist\n");
    expectRefusal([] { return MetaPop.getNumberOfMembers("REGION") != 0; }, "ERROR: Level does not exist\n");
}

TEST_F(MetaPopulationTest, SelectingADemeSelectsEverythingInsideIt)
{
    buildTwoRegions();
    const long long gamma = MetaPop.getMemberID("SITE", "Zoo Gamma");
    const long long alpha = MetaPop.getMemberID("SITE", "Zoo Alpha");
    // America is "2" and Gamma is "2.1", so the deselection reaches Gamma but not Alpha under
    // Europe.
    MetaPop.selectMember(MetaPop.getMemberID("REGION", "America"), false);
    EXPECT_FALSE(MetaPop.isMemberSelected(gamma));
    EXPECT_TRUE(MetaPop.isMemberSelected(alpha));

    // The all-zero id reaches every member of the last level only.
    EXPECT_TRUE(MetaPop.selectMember("0", false));
    EXPECT_FALSE(MetaPop.isMemberSelected(alpha));
    EXPECT_TRUE(MetaPop.isMemberSelected(MetaPop.getMemberID("REGION", "Europe")));
    // selectMembers(true) selects every deme again.
    MetaPop.selectMembers(true);
    EXPECT_TRUE(MetaPop.isMemberSelected(gamma));
}

// A site in no region is part of the whole population (every region
// chosen) and of no named region; the pseudo sites stay out of both.
TEST_F(MetaPopulationTest, SitesInNoRegionCountOnlyWhileEveryRegionIsChosen)
{
    buildTwoRegions();
    // The "9.9" ids lie under a region that was never added, so these sites belong to no region.
    MetaPop.addMember("9.9.1", "Private");
    MetaPop.addMember("9.9.8", "WILD");
    MetaPop.addMember("9.9.9", "UNKNOWN");
    // Of the three regionless sites, only the one not named WILD or UNKNOWN is listed.
    EXPECT_EQ(MetaPop.regionlessNames(), std::vector<std::string>{"Private"});
    const struct {
        const char* label;
        std::vector<std::string> regions;  // chosen in this order
        bool counted;                      // Private selected afterwards
    } cases[] = {
        {"every region", {"1", "2"}, true},
        {"every region, other order", {"2", "1"}, true},
        {"one named region", {"1"}, false},
    };
    for (const auto& c : cases) {
        // Every case starts from an empty view, so the regions chosen in earlier cases do not
        // count.
        View.clearView();
        for (const std::string& region : c.regions)
            ASSERT_TRUE(View.addDeme(region)) << c.label;
        EXPECT_EQ(MetaPop.isMemberSelected(MetaPop.getMemberID("SITE", "Private")), c.counted) << c.label;
        // Zoo Gamma lies in region 2, which is chosen only in the two-region cases.
        EXPECT_TRUE(MetaPop.isMemberSelected(MetaPop.getMemberID("SITE", "Zoo Gamma")) == (c.regions.size() == 2))
            << c.label;
        for (const char* pseudo : {"WILD", "UNKNOWN"})
            EXPECT_FALSE(MetaPop.isMemberSelected(MetaPop.getMemberID("SITE", pseudo))) << c.label << " " << pseudo;
    }
}

TEST_F(MetaPopulationTest, BadDemeTextsAreRefusedWhole)
{
    buildTwoRegions();
    // Read as all zero, this text would clear every site.
    expectRefusal([] { return MetaPop.selectMember("1.x", false); },
                  "ERROR: cannot select deme \"1.x\": block \"x\" is not a number\n");
    // The refused text left every deme selected at both levels.
    for (const deme_level& level : MetaPop.levels)
        for (const deme_member& m : level.members)
            EXPECT_TRUE(m.selected) << m.name;

    expectRefusal([] { return MetaPop.addMember("3.x", "Bad") != -1; },
                  "ERROR: cannot add deme \"Bad\": block \"x\" is not a number in \"3.x\"\n");
    // Still the two regions and three sites from buildTwoRegions.
    EXPECT_EQ(MetaPop.getNumberOfMembers(0ul) + MetaPop.getNumberOfMembers(1ul), 5u);
    EXPECT_FALSE(MetaPop.memberExists("1.x"));
    EXPECT_EQ(MetaPop.getDemeLevel("1.x"), -1);
}

TEST_F(MetaPopulationTest, ListingSortsEachLevelAndMarksSelection)
{
    buildTwoRegions();
    // Deselecting America also deselects Gamma inside it, so both are marked [-] in the listing.
    MetaPop.selectMember(2LL << 56, false);
    const std::string rule80(80, '=');
    const std::string dash80(80, '-');
    // Each level is sorted by id, so Europe comes before America; the id is printed as eight
    // dotted blocks, longitude comes before latitude, coordinates have five decimals, and missing
    // ones read nan.
    const std::string expected =
        "Metapopulation structure\n" + rule80 + "\n" +
        col("Name", 20) + col("Site IP", 35) + col("longitude", 11) + col("latitude", 11) + "\n" +
        rule80 + "\n\n" +
        "Level #0 REGION\n" + dash80 + "\n" +
        col("Europe", 20) + col("1.0.0.0.0.0.0.0", 35) + col("nan", 11) + col("nan", 11) + "[+]\n" +
        col("America", 20) + col("2.0.0.0.0.0.0.0", 35) + col("nan", 11) + col("nan", 11) + "[-]\n" +
        "\n" +
        "Level #1 SITE\n" + dash80 + "\n" +
        col("Zoo Alpha", 20) + col("1.1.0.0.0.0.0.0", 35) + col("13.40000", 11) + col("52.50000", 11) + "[+]\n" +
        col("Zoo Beta", 20) + col("1.2.0.0.0.0.0.0", 35) + col("nan", 11) + col("nan", 11) + "[+]\n" +
        col("Zoo Gamma", 20) + col("2.1.0.0.0.0.0.0", 35) + col("-74.00000", 11) + col("40.70000", 11) + "[-]\n" +
        "\n" + dash80 + "\n[+] Means that deme is selected in view.\n";
    VerboseGuard quiet(false);  // the listing ignores the verbose flag
    EXPECT_EQ(capture([] { MetaPop.listMetapopulation(); }).out, expected);
    // The listing sorts the stored level in place, not a copy.
    EXPECT_EQ(MetaPop.levels[0].members[0].name, "Europe");  // the levels stay sorted
}

TEST_F(MetaPopulationTest, EmptyListingHasHeadsAndLegendOnly)
{
    // With no levels the listing goes straight from the head rule and a blank line to the closing
    // dash rule.
    const std::string expected = "Metapopulation structure\n" + std::string(80, '=') + "\n" + col("Name", 20) +
                                 col("Site IP", 35) + col("longitude", 11) + col("latitude", 11) + "\n" +
                                 std::string(80, '=') + "\n\n" + std::string(80, '-') +
                                 "\n[+] Means that deme is selected in view.\n";
    EXPECT_EQ(capture([] { MetaPop.listMetapopulation(); }).out, expected);
}

TEST_F(MetaPopulationTest, ProgrammesAreNumberedByPosition)
{
    Management.addProgram("EEP");
    Management.addProgram("SSP");
    EXPECT_EQ(Management.getProgramID("SSP"), 1);
    EXPECT_EQ(Management.getProgramID("EEP"), 0);
    // An absent name gives the same 0 as the first programme, so only existProgram tells them
    // apart.
    EXPECT_EQ(Management.getProgramID("ESB"), 0);  // absent reads as the first
    EXPECT_TRUE(Management.existProgram("SSP"));
    EXPECT_FALSE(Management.existProgram("ESB"));
    const std::string rule(70, '=');
    // The programmes are listed in the order they were added, between 70-character rules.
    EXPECT_EQ(capture([] { Management.listPrograms(); }).out,
              rule + "\nBreeding management programmes\n" + rule + "\n\nEEP\nSSP\n\n");
}
