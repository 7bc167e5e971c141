// The animal predicates as tables of cases: being alive, breeders and
// founders, litters, neonatal deaths and stillbirths, bounds, sexes and
// periods, and the view tests of taxa, user fields and demes; then the
// filter test table written for the fixture studbook.
#include "base/vekusefilter.h"

#include "view_test_support.h"

#include <cmath>
#include <filesystem>
#include <limits>

using namespace vek;
using namespace base_test;
using namespace view_test;
using vek_test::capture;
using vek_test::readFile;
using vek_test::TempDir;

namespace {

// NaN serves both as a missing value and as an unset bound in the tables below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds a bare record without initializeMaster: the end date goes into death.date with the given
// end type, MOVE_DEATH unless stated, and every other field stays value-initialized.
master_data animal(const std::string& id, const std::string& sire, const std::string& dam, bool breeder,
                   std::uint32_t birth, std::uint32_t end, MOVE_TYPE endType = MOVE_DEATH)
{
    master_data r{};
    r.id = id;
    r.sire = sire;
    r.dam = dam;
    r.breeder = breeder;
    r.birth.date = birth;
    r.death.date = end;
    r.death.type = endType;
    return r;
}

// Derives from ViewTest so the global View is reset before and after each predicate test.
class PredicateTest : public ViewTest {};

} // namespace

// Living covers the birth day up to the day before the end: born 100 and ended 200 means living on
// 100 and 199 but not on 200; an end of 0 means no end, so even the largest day counts.
TEST(Predicates, LivingFromBirthToTheDayBeforeTheEnd)
{
    struct Case {
        std::uint32_t birth, end, day;
        bool living;
    };
    const Case cases[] = {
        {100, 200, 99, false}, {100, 200, 100, true}, {100, 200, 199, true}, {100, 200, 200, false},
        {100, 0, 99, false},   {100, 0, 100, true},   {100, 0, 4294967295u, true},
        {100, 100, 100, false},  // ended on its birth day
    };
    // Each record is built with the same parents and no breeder flag, so only birth, end and day
    // vary.
    for (const Case& c : cases)
        EXPECT_EQ(isLiving(animal("A", "1", "2", false, c.birth, c.end), c.day), c.living)
            << c.birth << ".." << c.end << " at " << c.day;
}

// Founder status does not depend on the day, while the living, potential and lost variants do: the
// row ended on 150 is still a founder but no longer a living one.
TEST(Predicates, BreedersAndFounders)
{
    // Every record is judged at day 150.
    struct Case {
        // The six expected answers for one record, all asked at day 150.
        master_data r;
        bool livingBreeder, potentialBreeder, founder, livingFounder, potentialFounder, lostFounder;
    };
    // A living wild-born breeder counts as living breeder, founder and living founder; the same
    // animal as a non-breeder is a potential breeder and potential founder instead, and once ended
    // or not yet born it is a lost founder.
    const Case cases[] = {
        {animal("A", "WILD", "WILD", true, 100, 0), true, false, true, true, false, false},
        {animal("A", "WILD", "WILD", true, 100, 150), false, false, true, false, false, false},
        {animal("A", "WILD", "WILD", false, 100, 0), false, true, false, false, true, false},
        {animal("A", "WILD", "WILD", false, 100, 120), false, false, false, false, false, true},
        // Born after the day: not living, so lost.
        {animal("A", "WILD", "WILD", false, 200, 0), false, false, false, false, false, true},
        // The parent test is exact, unlike the id patterns.
        {animal("A", "wild", "WILD", true, 100, 0), true, false, false, false, false, false},
        {animal("A", "WILD", "Wild", false, 100, 120), false, false, false, false, false, false},
        {animal("A", "10", "WILD", true, 100, 0), true, false, false, false, false, false},
        // A pseudo individual is never a founder, but can be a lost one.
        {animal("P5", "WILD", "WILD", true, 100, 0), true, false, false, false, false, false},
        {animal("P5", "WILD", "WILD", false, 100, 0), false, true, false, false, false, false},
        {animal("P5", "WILD", "WILD", false, 200, 0), false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        const master_data& r = c.r;
        // Labels a failing row with its id, parents, breeder flag and dates.
        SCOPED_TRACE(r.id + " " + r.sire + "/" + r.dam + (r.breeder ? " breeder " : " ") +
                     std::to_string(r.birth.date) + ".." + std::to_string(r.death.date));
        EXPECT_EQ(isLivingBreeder(r, 150), c.livingBreeder);
        EXPECT_EQ(isPotentialBreeder(r, 150), c.potentialBreeder);
        EXPECT_EQ(isFounder(r), c.founder);
        EXPECT_EQ(isLivingFounder(r, 150), c.livingFounder);
        EXPECT_EQ(isPotentialFounder(r, 150), c.potentialFounder);
        EXPECT_EQ(isLostFounder(r, 150), c.lostFounder);
    }
}

// Wild litters depend on the parent ids: "WILD12" or "WILD 3" make one, while "WILD" and "WILDX"
// do not, and lower case never does.
TEST(Predicates, LittersWildAndSame)
{
    struct Wild {
        const char *sire, *dam;
        bool wildLitter;
    };
    // Each row names the sire, the dam and whether their litter counts as wild.
    const Wild wild[] = {
        {"WILD12", "UNKF", true}, {"UNKM", "WILD 3", true}, {"WILD", "WILD", false},
        {"WILDX", "WILD", false}, {"wild12", "UNKF", false},  // the first four characters must be "WILD"
        {"UNK12", "MULT7", false}, {"10", "11", false},
    };
    for (const Wild& w : wild)
        EXPECT_EQ(isWildLitter(animal("A", w.sire, w.dam, false, 100, 0)), w.wildLitter)
            << w.sire << "/" << w.dam;

    struct Same {
        const char* dam;
        std::uint32_t birth, day;
        double window;
        bool same;
    };
    // A same-litter check needs the dam id exactly and a birth at most window days after the given
    // day: born 105 against day 100 with window 5 matches, 106 does not.
    const Same same[] = {
        {"D1", 105, 100, 5, true},   {"D1", 106, 100, 5, false}, {"D1", 100, 100, 0, true},
        {"D1", 99, 100, 1e6, false},  // a birth before the day wraps far beyond any window
        {"D2", 100, 100, 5, false},  {"d1", 100, 100, 5, false},
    };
    for (const Same& s : same)
        EXPECT_EQ(isSameLitter(animal("A", "S", s.dam, false, s.birth, 0), "D1", s.day, s.window), s.same)
            << s.dam << " born " << s.birth << " vs " << s.day << " within " << s.window;
}

// A neonatal death needs MOVE_DEATH within the given days of birth: 100..130 with 30 days counts,
// 131 does not; a stillbirth is a death on the birth day itself.
TEST(Predicates, NeonatalDeathsAndStillbirths)
{
    struct Case {
        std::uint32_t birth, end;
        MOVE_TYPE type;
        double days;
        bool neonatal, stillbirth;
    };
    // An open end, a MOVE_LOST end, an end before the birth or a NaN day count all give false for
    // both predicates.
    const Case cases[] = {
        {100, 130, MOVE_DEATH, 30, true, false},  {100, 131, MOVE_DEATH, 30, false, false},
        {100, 130, MOVE_LOST, 30, false, false},  {100, 0, MOVE_DEATH, 30, false, false},
        {100, 100, MOVE_DEATH, 0, true, true},    {100, 100, MOVE_LOST, 30, false, false},
        {100, 90, MOVE_DEATH, 30, false, false},  // an end before the birth
        {100, 110, MOVE_DEATH, kNaN, false, false},
    };
    for (const Case& c : cases) {
        const master_data r = animal("A", "1", "2", false, c.birth, c.end, c.type);
        EXPECT_EQ(isNeonatalDeath(r, c.days), c.neonatal) << c.birth << ".." << c.end << " type " << c.type;
        EXPECT_EQ(isStillBirth(r), c.stillbirth) << c.birth << ".." << c.end << " type " << c.type;
    }
}

// Bounds are inclusive: 0.5 lies in 0..0.5 and 0.1 in 0.1..0.1, but 0.51 and 0 (below 0.1) fall
// out; with neither bound set any value, even -3, is in.
TEST_F(PredicateTest, BoundsSexesAndPeriods)
{
    struct Bound {
        double value, lower, upper;
        bool in;
    };
    const Bound bounds[] = {
        {0.25, 0, kNaN, true},    {kNaN, 0, kNaN, true},     {0.25, kNaN, 0.5, false}, {kNaN, kNaN, 0.5, true},
        {0.25, kNaN, kNaN, true}, {-3, kNaN, kNaN, true},    {0.5, 0, 0.5, true},      {0.51, 0, 0.5, false},
        {0, 0.1, 0.5, false},     {0.1, 0.1, 0.1, true},
    };
    // One table drives both the inbreeding and the generation check, so the two must agree on
    // every row.
    for (const Bound& b : bounds) {
        EXPECT_EQ(isInFcoef(b.value, b.lower, b.upper), b.in) << b.value << " in " << b.lower << ".." << b.upper;
        EXPECT_EQ(isInGeneration(b.value, b.lower, b.upper), b.in) << b.value << " in " << b.lower << ".." << b.upper;
    }

    // SEX_ALL in the list accepts any sex, an empty list accepts none, and SEX_ALL as the animal's
    // own sex is not matched by SEX_MALE.
    struct Sexes {
        SEX sex;
        std::vector<SEX> list;
        bool in;
    };
    const Sexes sexes[] = {
        {SEX_FEMALE, {SEX_MALE, SEX_ALL}, true}, {SEX_FEMALE, {SEX_MALE}, false}, {SEX_FEMALE, {}, false},
        {SEX_UNKNOWN, {SEX_FEMALE, SEX_UNKNOWN}, true}, {SEX_ALL, {SEX_MALE}, false},
    };
    for (const Sexes& s : sexes)
        EXPECT_EQ(isInSex(s.sex, s.list), s.in) << s.sex << " in a list of " << s.list.size();

    // Female and male are opposite in either order, and unknown against SEX_ALL also counts;
    // female against unknown does not.
    struct Pair {
        SEX a, b;
        bool opposite;
    };
    const Pair pairs[] = {
        {SEX_FEMALE, SEX_MALE, true},  {SEX_MALE, SEX_FEMALE, true},     {SEX_MALE, SEX_MALE, false},
        {SEX_UNKNOWN, SEX_ALL, true},  {SEX_FEMALE, SEX_UNKNOWN, false}, {SEX_ALL, SEX_MALE, false},
    };
    for (const Pair& p : pairs)
        EXPECT_EQ(isOppositeSex(p.a, p.b), p.opposite) << p.a << " vs " << p.b;

    // The bracket string picks the open or closed end of the span 10..20: '[' takes in 10, ']'
    // takes in 20, and any other string such as "{}" or "" gives false even for 15.
    struct Dates {
        std::uint32_t day;
        const char* bracket;
        bool in;
    };
    const Dates dates[] = {
        {10, "()", false}, {10, "(]", false}, {10, "[)", true}, {10, "[]", true},
        {20, "()", false}, {20, "(]", true},  {20, "[)", false}, {20, "[]", true},
        {15, "()", true},  {15, "{}", false}, {15, "", false},   {9, "[]", false},
    };
    for (const Dates& d : dates)
        EXPECT_EQ(isInDates(d.day, jx_lib::DateSpan(10, 20), d.bracket), d.in) << d.day << " " << d.bracket;
    // The view's period is built from startDate and endDate, so with "[]" day 20 is in and 21 is
    // out.
    View.startDate = 10;
    View.endDate = 20;
    EXPECT_TRUE(isInDates(20, View.period(), "[]"));
    EXPECT_FALSE(isInDates(21, View.period(), "[]"));
}

TEST_F(PredicateTest, TaxonViewFollowsTheChosenNames)
{
    master_data lion = animal("A", "1", "2", false, 100, 0);
    master_data tiger = lion;
    // The record keeps the iterator that insert returns, pointing at the name inside the taxa set.
    lion.taxon = Subspecies.taxa.insert("lion").first;
    tiger.taxon = Subspecies.taxa.insert("tiger").first;
    master_data generic = lion;
    generic.taxon = Subspecies.getGeneric();

    // With no taxon chosen every record, the generic one included, is in the view.
    EXPECT_TRUE(isInTaxonView(lion) && isInTaxonView(tiger) && isInTaxonView(generic));
    ASSERT_TRUE(View.addTaxon("tiger"));
    EXPECT_FALSE(isInTaxonView(lion));
    EXPECT_TRUE(isInTaxonView(tiger));
    EXPECT_FALSE(isInTaxonView(generic));
    // A taxon sorting first changes nothing of what is chosen.
    Subspecies.taxa.insert("aardwolf");
    EXPECT_FALSE(isInTaxonView(lion));
    EXPECT_TRUE(isInTaxonView(tiger));
}

// Every condition must hold, each comparing one value of the record byte for byte: "12 " fails
// against "12".
TEST_F(PredicateTest, UserViewNeedsEveryConditionAndAValueToCompare)
{
    master_data r = animal("A", "1", "2", false, 100, 0);
    // The record has two user values, for index 0 and 1 only.
    r.user_data = {"12", "a & <b>"};
    struct Case {
        const char* what;
        std::vector<user_filter> filters;
        bool in;
    };
    const Case cases[] = {
        {"no conditions", {}, true},
        {"one met", {{1, "a & <b>"}}, true},
        {"both met", {{0, "12"}, {1, "a & <b>"}}, true},
        {"one of two missed", {{0, "12"}, {1, "a"}}, false},
        {"bytes count", {{0, "12 "}}, false},
        // Conditions on values the record does not have fail, never read past them.
        {"index at the end", {{2, ""}}, false},
        {"index far beyond", {{1000000, "x"}}, false},
        {"negative index", {{-1, "12"}}, false},
    };
    // Three fields are declared, so index 2 is a field the record has no value for.
    user_field_list = {user_field{"weight", jx_lib::FIELD_INTEGER}, user_field{"tag", jx_lib::FIELD_VARCHAR},
                       user_field{"note", jx_lib::FIELD_VARCHAR}};
    for (const Case& c : cases) {
        // The filters of each row replace those of the one before.
        View.userFilters = c.filters;
        EXPECT_EQ(isInUserView(r), c.in) << c.what;
    }
    // Without user fields every condition is ignored.
    user_field_list.clear();
    EXPECT_TRUE(isInUserView(r));
}

TEST_F(PredicateTest, DemeViewsFollowTheSelectedDemes)
{
    // buildDemes adds Europe and America with three zoos; only Zoo Alpha is selected, so moves
    // into beta or gamma count as being outside the view.
    buildDemes();
    ASSERT_TRUE(View.addDeme(deme("1.1")));  // only Zoo Alpha is selected
    const long long alpha = deme("1.1"), beta = deme("1.2"), gamma = deme("200.1");
    // Builds a record born at birthSite with one move per (date, location) pair, in the given
    // order.
    const auto moves = [](long long birthSite, std::vector<std::pair<std::uint32_t, long long>> events) {
        master_data r = animal("A", "1", "2", false, 100, 0);
        r.birth.location = birthSite;
        for (const auto& [date, location] : events) {
            move_data m;
            m.date = date;
            m.location = location;
            r.moves.push_back(m);
        }
        return r;
    };
    struct Case {
        const char* what;
        master_data r;
        // Whether a move into the selected deme falls in [150, 300), and the expected first
        // arrival and removal dates, 0 meaning none.
        bool movedIn;  // within [150, 300)
        std::uint32_t arrival, removal;
    };
    // The birth site alone gives no arrival, as the third and fifth rows show; arriving on 300
    // gives arrival 300 but no move within the span, because the span ends before 300.
    const Case cases[] = {
        {"born in, out and back", moves(alpha, {{100, alpha}, {200, beta}, {300, alpha}}), false, 100, 200},
        {"born out, stays out", moves(beta, {{120, gamma}, {400, beta}}), false, 0, 0},
        {"born in, leaves first", moves(alpha, {{120, beta}}), false, 0, 120},
        {"arrives at the end of the span", moves(beta, {{300, alpha}, {350, gamma}}), false, 300, 350},
        {"no events", moves(alpha, {}), false, 0, 0},
        {"arrives in the span", moves(gamma, {{150, alpha}}), true, 150, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movedToDemeView(c.r, jx_lib::DateSpan(150, 300)), c.movedIn) << c.what;
        EXPECT_EQ(arrivalDemeView(c.r), c.arrival) << c.what;
        EXPECT_EQ(removalDemeView(c.r), c.removal) << c.what;
    }
}

// The fixture studbook with two records changed: 36 becomes a stillbirth born at the unselected
// Zoo Beta and 10 is born at the selected Zoo Alpha.
TEST_F(PredicateTest, FilterTestTableHasOneRowPerAnimal)
{
    loadAnimals(kFixture);
    ASSERT_TRUE(Animals.flagBreeders());
    buildDemes();
    // findMaster returns a pointer into the studbook, so the changes below reach the table
    // TestFilters writes.
    master_data* r36 = Animals.findMaster("36");
    ASSERT_EQ(r36->id, "36");
    // A MOVE_DEATH end on the birth day is what the stillbirth predicate counts.
    r36->death.date = r36->birth.date;  // a stillbirth
    r36->death.type = MOVE_DEATH;
    r36->birth.location = deme("1.2");
    Animals.findMaster("10")->birth.location = deme("1.1");
    ASSERT_TRUE(View.addDeme(deme("1.1")));
    View.monitorDate = day("2000-01-01");

    TempDir folder;
    // TestFilters writes filter_test.csv into the current directory, so the test moves into the
    // temporary folder and back.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    VerboseGuard quiet(false);
    const Captured got = capture([] { TestFilters(); });
    std::filesystem::current_path(previous);

    EXPECT_EQ(got.out, "Writing filter to: filter_test.csv\n");
    const std::string text = readFile(folder.file("filter_test.csv"));
    std::vector<std::string> lines;
    // Splits the text at each newline; anything after the last newline would be dropped, so the
    // count below also checks that every row is ended.
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    // One header line plus one row per record, pseudo parents included.
    ASSERT_EQ(lines.size(), Animals.records.size() + 1);
    EXPECT_EQ(lines[0],
              "\"ID\"\t\"Unknown sex\"\t\"Pseudo\"\t\"Sire\"\t\"Wild sire\"\t\"Unkn sire\"\t\"Multi sire\"\t"
              "\"Same litter sire\"\t\"Dam\"\t\"Wild dam\"\t\"Unkn dam\"\t\"Multi dam\"\t\"Same itter dam\"\t"
              "\"Breeder\"\t\"Living breeder\"\t\"Potential breeder\"\t\"Founder\"\t\"Potential founder\"\t"
              "\"Pseudo founder\"\t\"Lost founder\"\t\"Wild litter\"\t\"Neonatal death\"\t\"Stillbirth\"\t"
              "\"Alive\"\t\"Deme view\"\t\"Taxon view\"\t\"User view\"\t\"Print\"\t\"Selected?\"");
    // Matches the quoted id followed by a tab, so "1" never picks the row of "10"; an empty string
    // means no row.
    const auto row = [&](const std::string& id) {
        for (const std::string& line : lines)
            if (line.rfind("\"" + id + "\"\t", 0) == 0)
                return line;
        return std::string();
    };
    // Founder 10: wild-born breeder, alive at the monitor day.
    EXPECT_EQ(row("10"), "\"10\"\t\"false\"\t\"false\"\t\"WILD\"\t\"true\"\t\"false\"\t\"false\"\t\"false\"\t"
                         "\"WILD\"\t\"true\"\t\"false\"\t\"false\"\t\"false\"\t"
                         "\"true\"\t\"true\"\t\"false\"\t\"true\"\t\"false\"\t\"false\"\t\"false\"\t\"false\"\t"
                         "\"false\"\t\"false\"\t\"true\"\t\"true\"\t\"true\"\t\"true\"\t\"true\"\t\"true\"");
    // 36: a stillborn daughter of 20 and 23, so no longer alive, born at an
    // unselected zoo.
    EXPECT_EQ(row("36"), "\"36\"\t\"false\"\t\"false\"\t\"20\"\t\"false\"\t\"false\"\t\"false\"\t\"false\"\t"
                         "\"23\"\t\"false\"\t\"false\"\t\"false\"\t\"false\"\t"
                         "\"false\"\t\"false\"\t\"false\"\t\"false\"\t\"false\"\t\"false\"\t\"false\"\t\"false\"\t"
                         "\"true\"\t\"true\"\t\"false\"\t\"false\"\t\"true\"\t\"true\"\t\"true\"\t\"true\"");
    // The pseudo parent UNK: unknown sex, a pseudo id, wild parents.
    EXPECT_EQ(row("UNK").rfind("\"UNK\"\t\"true\"\t\"true\"\t\"WILD\"\t\"true\"\t", 0), 0u) << row("UNK");
}
