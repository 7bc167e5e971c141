// The viability groups of the inbreeding-depression analysis on a studbook
// with known F: which births count under each parental class, the groups
// in ascending F with their survivors and ln S, the totals and the fitness
// ratio, and the refusals.
#include "lethal_eqv_test_support.h"

#include "base/vekfilter.h"
#include "genetics/lethal_eqv.h"

#include <filesystem>

namespace {

using namespace lethal_test;
using vek_test::TempDir;

// A group reduced to F, births and survivors for exact comparison; ln S is checked on its own.
struct expected_group {
    double F;
    std::int64_t births, survived;
};

// The groups are copied in stored order, so comparing with an ascending list also checks the
// order.
std::vector<expected_group> groupsOf(const vek::LethalEqv& le)
{
    std::vector<expected_group> out;
    for (const auto& g : le.groups)
        out.push_back({g.F, g.births, g.survived});
    return out;
}

bool operator==(const expected_group& a, const expected_group& b)
{
    // Exact equality on F is enough, because the expected values 0, 0.125, 0.25 and 0.375 are
    // exact binary fractions.
    return a.F == b.F && a.births == b.births && a.survived == b.survived;
}

std::ostream& operator<<(std::ostream& os, const expected_group& g)
{
    // Lets gtest print the groups when a comparison fails.
    return os << "{" << g.F << ": " << g.births << ", " << g.survived << "}";
}

bool analyseQuietly(vek::LethalEqv& le)
{
    // The output is captured and dropped, and the result of analyse is handed back, since an
    // ASSERT inside the capture could not report it to the caller.
    VerboseGuard quiet(false);
    bool ok = false;
    (void)capture([&] { ok = le.analyse(); });
    return ok;
}

using LethalEqvTest = GeneticsTest;

TEST_F(LethalEqvTest, NonInbredParentsGiveGroupsInAscendingF)
{
    loadStudbook(true);
    vek::LethalEqv le;
    // With exporting off, analyse needs no export folder and writes no file.
    le.exportResults = false;
    ASSERT_TRUE(analyseQuietly(le));
    // 14 died at 19 days and 21 exactly at 30: not survivors; 22 died at
    // 31 days and 41 was lost the day after birth: survivors. 60 came too
    // late, 70 has no known parent, the founders have only WILD.
    const std::vector<expected_group> expected = {{0, 10, 9}, {0.125, 2, 0}, {0.25, 4, 3}};
    EXPECT_EQ(groupsOf(le), expected);
    EXPECT_DOUBLE_EQ(le.groups[0].lnS, std::log(9.0 / 10.0));
    EXPECT_DOUBLE_EQ(le.groups[1].lnS, std::log(1.0 / 4.0));  // no survivor: (0 + 1) / (2 + 2)
    EXPECT_DOUBLE_EQ(le.groups[2].lnS, std::log(3.0 / 4.0));
    // The 16 records are 10 + 2 + 4 births over the three groups.
    EXPECT_EQ(le.records, 16);
    // The mean is weighted by births, with the non-inbred group adding 0.
    EXPECT_DOUBLE_EQ(le.meanF, (2 * 0.125 + 4 * 0.25) / 16);
    EXPECT_EQ(le.noninbredBirths, 10);
    EXPECT_EQ(le.noninbredSurvived, 9);
    EXPECT_EQ(le.inbredBirths, 6);
    EXPECT_EQ(le.inbredSurvived, 3);
    // Inbred survival over non-inbred survival: 0.5 / 0.9 = 0.556.
    EXPECT_DOUBLE_EQ(le.fitness, (3.0 / 6.0) / (9.0 / 10.0));

    // A second run on the same object starts from nothing.
    ASSERT_TRUE(analyseQuietly(le));
    // Identical groups and totals show that groups and counters are reset, not added to.
    EXPECT_EQ(groupsOf(le), expected);
    EXPECT_EQ(le.noninbredBirths, 10);
    EXPECT_EQ(le.records, 16);
}

TEST_F(LethalEqvTest, EachParentalClassCountsItsBirths)
{
    struct class_case {
        vek::PARENTS_INBRED parents;
        const char* name;
        std::vector<expected_group> groups;
    };
    // The trailing numbers are the studbook ids of the births each class admits. The value 9,
    // outside the named classes, has an empty name and selects the same births as PARENTS_NONE.
    const class_case cases[] = {
        {vek::PARENTS_BOTH, "both", {{0.375, 1, 1}}},                   // 52
        {vek::PARENTS_EITHER, "inbred", {{0, 2, 2}, {0.375, 1, 1}}},    // 50, 51, 52
        {vek::PARENTS_SINGLE, "single", {{0, 2, 2}}},                   // 50, 51
        {vek::PARENTS_SIRE, "sire", {{0, 1, 1}}},                       // 50
        {vek::PARENTS_DAM, "dam", {{0, 1, 1}}},                         // 51
        {vek::PARENTS_NONE, "none", {{0, 10, 9}, {0.125, 2, 0}, {0.25, 4, 3}}},
        {static_cast<vek::PARENTS_INBRED>(9), "", {{0, 10, 9}, {0.125, 2, 0}, {0.25, 4, 3}}},
    };
    loadStudbook(true);
    for (const class_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vek::nameParentsGroup(c.parents), c.name);
        vek::LethalEqv le;
        le.exportResults = false;
        le.parents = c.parents;
        ASSERT_TRUE(analyseQuietly(le));
        // Each class gets a fresh engine, so no groups carry over between cases.
        EXPECT_EQ(groupsOf(le), c.groups);
    }
}

// The class test on the parents' F: 0, above 0 and not computed (NaN,
// neither 0 nor above).
TEST_F(LethalEqvTest, ParentalClassTestOverZeroPositiveAndNaN)
{
    // NaN compares false both with 0 and with > 0, so a parent whose F is not computed is neither
    // non-inbred nor inbred.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct parents_case {
        double sire, dam;
        bool both, inbred, single, sire_, dam_, none;
    };
    // EITHER needs only one parent above 0, so {nan, 0.1} counts. SINGLE, SIRE and DAM also need
    // the other parent at exactly 0, so a NaN parent excludes them, and NONE needs both at 0.
    const parents_case cases[] = {
        {0, 0, false, false, false, false, false, true},
        {0, 0.1, false, true, true, false, true, false},
        {0.1, 0, false, true, true, true, false, false},
        {0.1, 0.2, true, true, false, false, false, false},
        {nan, 0, false, false, false, false, false, false},
        {0, nan, false, false, false, false, false, false},
        {nan, 0.1, false, true, false, false, false, false},
        {0.1, nan, false, true, false, false, false, false},
        {nan, nan, false, false, false, false, false, false},
    };
    for (const parents_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sire " << c.sire << ", dam " << c.dam);
        vek::master_data child, sire, dam;
        sire.inbreeding = c.sire;
        dam.inbreeding = c.dam;
        // Only the parents' inbreeding is set; the record points at the local animals.
        const vek::pedigree_record entry{&child, &sire, &dam, false};
        const std::pair<vek::PARENTS_INBRED, bool> expected[] = {
            {vek::PARENTS_BOTH, c.both},  {vek::PARENTS_EITHER, c.inbred}, {vek::PARENTS_SINGLE, c.single},
            {vek::PARENTS_SIRE, c.sire_}, {vek::PARENTS_DAM, c.dam_},      {vek::PARENTS_NONE, c.none},
        };
        for (const auto& [parents, counts] : expected) {
            vek::LethalEqv le;
            le.parents = parents;
            EXPECT_EQ(le.parentsInAnalyses(entry), counts) << vek::nameParentsGroup(parents);
        }
    }
}

TEST_F(LethalEqvTest, ViewDecidesWhichBirthsEnter)
{
    loadStudbook(true);
    struct view_case {
        const char* name;
        std::function<void()> set;
        std::vector<expected_group> groups;
    };
    const view_case cases[] = {
        {"males", [] { vek::View.sex = vek::SEX_MALE; }, {{0, 4, 4}, {0.125, 1, 0}, {0.25, 1, 1}}},
        {"period from 2000", [] { vek::View.startDate = day("2000-01-01"); }, {{0, 4, 4}, {0.125, 2, 0}, {0.25, 4, 3}}},
        // 60, born 17 days before the end, counts with a 10-day survival
        // age; 14 and 21 then survive, 30 died on its 10th day and did not.
        {"survival age 10", [] {}, {{0, 10, 10}, {0.125, 2, 0}, {0.25, 5, 5}}},
        {"wild-born only", [] { vek::View.origin = vek::ORIGIN_WILD; }, {}},
    };
    for (const view_case& c : cases) {
        SCOPED_TRACE(c.name);
        // View is global, so each case starts from a cleared view with the same monitor and end
        // dates; survival is judged against those dates.
        vek::View.clearView();
        vek::View.monitorDate = kMonitor;
        vek::View.endDate = day("2020-01-01");
        c.set();
        vek::LethalEqv le;
        le.exportResults = false;
        // This case's setter is empty, because the survival age is a field of the engine, not of
        // the view.
        if (std::string(c.name) == "survival age 10")
            le.survivalAge = 10;
        ASSERT_TRUE(analyseQuietly(le));
        EXPECT_EQ(groupsOf(le), c.groups);
    }
}

TEST_F(LethalEqvTest, NoQualifyingBirthIsNoFailure)
{
    loadStudbook(true);
    // No wild-born animal has a known parent in this studbook, so no birth qualifies.
    vek::View.origin = vek::ORIGIN_WILD;
    vek::LethalEqv le;
    TempDir folder;
    le.exportPath = folder.path().string();
    ASSERT_TRUE(analyseQuietly(le));
    EXPECT_TRUE(le.groups.empty());
    EXPECT_EQ(le.records, 0);
    // With no record the mean F is 0/0, and the fitness ratio is not finite either.
    EXPECT_TRUE(std::isnan(le.meanF));
    EXPECT_FALSE(std::isfinite(le.fitness));
    const std::string csv = vek_test::readFile(folder.file("lethaleqv-none-all.csv"));
    // The export file is still written, holding only the header after its comment block.
    EXPECT_EQ(csv.substr(csv.rfind("###\n") + 4), "\"F\"\t\"BIRTHS\"\t\"SURVIVED\"\n");
}

TEST_F(LethalEqvTest, Refusals)
{
    TempDir folder;
    {
        SCOPED_TRACE("no animals");
        vek::LethalEqv le;
        le.exportPath = folder.path().string();
        // This runs before any studbook is loaded, so the list is empty.
        vek_test::expectRefusal([&] { return le.analyse(); }, "ERROR: No animals in list\n");
    }
    {
        SCOPED_TRACE("before compute inbreeding");
        loadStudbook(false);
        // Loading with false leaves F uncomputed, and the static check reports it.
        EXPECT_FALSE(vek::LethalEqv::checkInbreeding());
        vek::LethalEqv le;
        le.exportPath = folder.path().string();
        vek_test::expectRefusal([&] { return le.analyse(); },
                                "ERROR: Inbreeding coeffients have not been computed\n");
    }
    {
        SCOPED_TRACE("a generation view before compute generation");
        loadStudbook(true);
        // Setting a generation range requires generation numbers to be computed.
        vek::View.lowGeneration = 1;
        vek::View.highGeneration = 2;
        vek::LethalEqv le;
        le.exportPath = folder.path().string();
        vek_test::expectRefusal([&] { return le.analyse(); },
                                "ERROR: Generation numbers have not been computed: compute generation first\n");
    }
    // The shared folder stays empty, so no refusal writes an export file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace
