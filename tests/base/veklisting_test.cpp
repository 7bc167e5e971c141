// The studbook listings as exact console text on the tools fixture: the
// table listings with the view's filters, offspring and pedigree, the full
// record of an animal (two user-field rows, an end before the birth, a loss
// to follow-up, an estimated birth), the refusals, and the page pause that
// counts lines across listings.
#include "base/veklisting.h"

#include "tools_test_support.h"

#include <functional>
#include <map>

using namespace vek;
using namespace tools_test;
using vek_test::capture;
using vek_test::expectRefusal;
using vek_test::VerboseGuard;

namespace {

// The column bars of the first header line are the positions that the animal lines must match.
const char* const kHeader =
    "id      |stud id  | sex            | sire id | dam id  |birth      | death     | Gn  | Fc    | br | taxon\n"
    "--------+---------+----------------+---------+---------+-----------+-----------+-----+-------+----+------\n";
// Closes every table listing with a rule and a legend for the breeder and selection marks.
const char* const kFooter =
    "--------+---------+----------------+---------+---------+-----------+-----------+-----+-------+----+------\n"
    "[+] = breeder\n"
    "[*] = selected in pedigree\n";

// The listing line of each fixture animal by its key (birth order).
const std::map<int, std::string> kLines = {
    {0, "0       | WILD    | unknown        | WILD    | WILD    |           |           |     | 0.0000| +  | generic *"},
    {1, "1       | UNK     | unknown        | WILD    | WILD    |           |           | nan | 0.0000| +  | generic *"},
    {2, "2       | UNKM    | male           | WILD    | WILD    |           |           | nan | 0.0000| +  | generic *"},
    {3, "3       | UNKF    | female         | WILD    | WILD    |           |           | nan | 0.0000| +  | generic *"},
    {4, "4       | MULT    | unknown        | UNKM    | UNKF    |           |           | nan | 0.0000| -  | generic *"},
    {5, "5       | P12     | male           | WILD    | WILD    |           |           |     | 0.0000| +  | generic *"},
    {6, "6       | 32      | male           | 22      | 23      |           |           | nan |       | -  | generic *"},
    {7, "7       | 10      | male           | WILD    | WILD    | 1990-04-01| 2010-05-05| 0.00| 0.0000| +  | a *"},
    {8, "8       | 11      | female         | WILD    | WILD    | 1991-06-15| 2008-01-01| 0.00| 0.0000| +  | a *"},
    {9, "9       | 12      | female         | WILD    | WILD    | 1992-01-20| 1991-01-01| 0.00| 0.0000| +  | b *"},
    {10, "10      | 20      | male           | 10      | 11      | 1995-03-01|           | 1.00| 0.0000| +  | generic *"},
    {11, "11      | 21      | female         | 10      | 11      | 1995-03-01|           | nan |       | +  | generic *"},
    {12, "12      | 22      | male           | 10      | 12      | 1996-07-07|           | nan |       | +  | generic *"},
    {13, "13      | 23      | female         | P12     | 12      | 1997-02-02|           | nan |       | +  | generic *"},
    {14, "14      | 36      | female         | 20      | 23      | 1997-02-02| 1997-02-02| nan |       | -  | generic *"},
    {15, "15      | 35      | male           | 30      | 23      | 1999-12-31| 2001-02-03| nan |       | -  | generic *"},
    {16, "16      | 30      | male           | 20      | 21      | 2000-01-01|           | 2.00| 0.2500| +  | generic *"},
    {17, "17      | 31      | female         | 21      | 22      | 2001-05-05|           | nan |       | -  | generic *"},
    {18, "18      | 33      | female         | 20      | 99      | 2002-08-08|           | nan |       | +  | generic *"},
    {19, "19      | 34      | male           | 20      | UNK     | 2003-03-03|           | nan |       | -  | generic *"},
    {20, "20      | 34      | female         | 20      | UNK     | 2003-03-03|           | nan |       | -  | generic *"},
    {21, "21      | 40      | male           | 30      | 33      | 2005-06-01|           | nan |       | -  | generic *"},
};

// The expected table is the header, the lines of the given keys in the given order, then the
// footer. map::at throws on a key missing from kLines, so a wrong key fails the test.
std::string table(const std::vector<int>& keys)
{
    std::string text = kHeader;
    for (int key : keys)
        text += kLines.at(key) + "\n";
    return text + kFooter;
}

// Keys from first to last inclusive.
std::vector<int> range(int first, int last)
{
    std::vector<int> keys;
    for (int key = first; key <= last; ++key)
        keys.push_back(key);
    return keys;
}

// The console text of a listing that succeeds.
std::string shown(const std::function<bool()>& listing)
{
    // Verbose is on so the listing reaches standard output. Success and an empty error stream are
    // checked for every use.
    VerboseGuard verbose(true);
    bool ok = false;
    const vek_test::Captured got = capture([&] { ok = listing(); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(got.err, "");
    return got.out;
}

// Each test starts from the tools fixture, loaded after the base setup.
class Listing : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        loadToolsFixture();
    }
};

} // namespace

// A single record with generation -1 and inbreeding NaN must leave the Gn and Fc cells blank while
// every bar stays under a header bar.
TEST_F(Listing, LineBarsStandUnderTheHeaderBars)
{
    base_test::resetModel();
    base_test::loadAnimals("1001 WILD WILD F 1990-04-01 -");
    master_data& record = animal("1001");
    record.key = 12;
    record.generation[1] = -1;
    record.inbreeding = std::numeric_limits<double>::quiet_NaN();
    (void)Animals.createIndex(SORT_ID);
    const std::size_t position = 0;  // ids sort as bytes: "1001" before the pseudo ids
    ASSERT_EQ(Animals.index[position]->id, "1001");
    const std::string line = masterLine(position);
    EXPECT_EQ(line,
              "12      | 1001    | female         | WILD    | WILD    | 1990-04-01|           |     |       | -  | generic *\n");
    const std::string header = studbookHeader();
    // Only the first header line is compared, up to its newline.
    for (std::size_t at = 0; at < header.find('\n'); ++at) {
        if (header[at] == '|') {
            EXPECT_EQ(line[at], '|') << "column " << at;
        }
    }
    // masterDebug prints the same record pipe-separated with the given info text, without padding.
    EXPECT_EQ(masterDebug(position, "note"),
              "12|1001|female|WILD|WILD|1990-04-01||   |     |generic|note\n");
    EXPECT_EQ(debugHeader(), "id|stud_id|sex|sire_id|dam_id|birth|death|Gs|F|taxon|info\n");
    // A position past the index gives an empty line.
    EXPECT_EQ(masterLine(Animals.index.size()), "");
}

TEST_F(Listing, TablesShowTheirAnimalsInIndexOrder)
{
    struct Case {
        const char* label;
        std::function<void()> view;
        std::function<bool()> listing;
        std::vector<int> keys;
    };
    // The whole list includes the pseudo ids 0–5. The view's default admits only captive-born
    // animals, ORIGIN_ALL adds the wild-born 7–9, and neither admits the pseudo ids.
    const Case cases[] = {
        {"whole list", [] {}, [] { return listStudbookData(true); }, range(0, 21)},
        {"view: captive-born only by default", [] {}, [] { return listStudbookData(false); },
         {6, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {"view: every origin, no pseudo ids", [] { View.origin = ORIGIN_ALL; },
         [] { return listStudbookData(false); }, range(6, 21)},
        {"living at the monitor day", [] { View.origin = ORIGIN_ALL; }, [] { return listLiving(); },
         {6, 7, 8, 10, 11, 12, 13, 16, 17, 18, 19, 20}},
        {"living at Zoo Beta", [] { View.origin = ORIGIN_ALL; (void)View.addDeme(beta()); },
         [] { return listLiving(); }, {10, 12, 17}},
        {"offspring of 20 by birth", [] {}, [] { return listOffspring("20"); }, {14, 16, 18, 19, 20}},
        {"offspring of 23 as dam", [] {}, [] { return listOffspring("23"); }, {6, 14, 15}},
        {"offspring of 40: none", [] {}, [] { return listOffspring("40"); }, {}},
        {"pedigree of 40", [] {}, [] { return listPedigree("40"); }, {0, 7, 8, 10, 11, 16, 18, 21}},
    };
    // Each case reloads the model and the tools state, so views and selections from earlier cases
    // do not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        base_test::resetModel();
        ToolsTest::reset();
        loadToolsFixture();
        (void)Animals.sortList(SORT_ID);  // the offspring and pedigree listings sort by birth themselves
        (void)Animals.sortList(SORT_BIRTH);
        // The view is applied only after loading and sorting, and before the listing runs.
        c.view();
        EXPECT_EQ(shown(c.listing), table(c.keys));
    }
}

// listOffspring replaces the selection. Listing 40, which has no offspring, leaves nothing
// selected, and then 21 selects only its two young, 30 and 31.
TEST_F(Listing, OffspringSelectionReplacesTheEarlierOne)
{
    (void)shown([] { return listOffspring("40"); });
    EXPECT_EQ(base_test::idsWhere([](const master_data& r) { return r.selected; }), "");
    (void)shown([] { return listOffspring("21"); });
    EXPECT_EQ(base_test::idsWhere([](const master_data& r) { return r.selected; }), "30 31");
}

// Each case starts from a cleared view that admits every origin, with every animal selected. The
// case then narrows one setting, and the printed ids come from the print flags. "34" appears twice
// because two records share that stud id.
TEST_F(Listing, ViewSettingsNarrowTheListing)
{
    struct Case {
        const char* label;
        std::function<void()> view;
        const char* ids;
    };
    const Case cases[] = {
        {"males", [] { View.sex = SEX_MALE; }, "10 20 22 30 32 34 35 40"},
        {"wild-born", [] { View.origin = ORIGIN_WILD; }, "10 11 12"},
        {"generation 1 to 2 (not computed passes)",
         [] { View.lowGeneration = 1; View.highGeneration = 2; }, "20 21 22 23 30 31 32 33 34 34 35 36 40"},
        {"inbreeding above 0.1", [] { View.lowInbreeding = 0.1; }, "21 22 23 30 31 32 33 34 34 35 36 40"},
        {"births known to the month", [] { View.birthAccuracy = ACCURACY_MONTH; },
         "10 11 12 20 21 23 30 31 33 34 34 35 36 40"},
        {"exact ends", [] { View.deathAccuracy = ACCURACY_ACCURATE; },
         "10 20 21 22 23 30 31 32 33 34 34 36 40"},
        {"taxon a", [] { (void)View.addTaxon("a"); }, "10 11"},
        {"colour red", [] { (void)View.addUserView(0, "red"); }, "20"},
        {"selection", [] { animal("30").selected = false; }, "10 11 12 20 21 22 23 31 32 33 34 34 35 36 40"},
    };
    for (const Case& c : cases) {
        View.clearView();
        View.origin = ORIGIN_ALL;
        (void)Animals.selection(true);
        c.view();
        // Output is muted; only the print flags that listStudbookData sets are compared.
        VerboseGuard quiet(false);
        EXPECT_TRUE(listStudbookData(false));
        EXPECT_EQ(base_test::idsWhere([](const master_data& r) { return r.print; }), c.ids) << c.label;
    }
}

// listAnimal prints one record per field. A user field read from two rows shows its name on the
// first value only. Approximate dates carry a marker, uncomputed values show n/c, and an end is
// labelled Death or Lost.
TEST_F(Listing, FullRecordShowsWhatIsKnown)
{
    struct Case {
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        {"20",  // living, one event, read from two user-field rows
         "Animal#    : 20\nSire#      : 10\nDam#       : 11\nTaxon      : generic\nSex        : male\n"
         "Origin     : captive-born\nBirth      : 1995-03-01 at Zoo Alpha\nRearing    : parent\n"
         "Event      : 1999-01-01 arrival at Zoo Beta\nInbreeding : 0.0000\nG-CITES    : 1.00\n"
         "G-genetic  : 1.00\nG-maternal : 1.00\nG-average  : 1.00\nBreeder    : true\nSelected   : true\n"
         "User defined data\n    colour: red\n       tag: A1\n          : blue\n          : A2\n\n"},
        {"21",  // born to the month, one user-field row
         "Animal#    : 21\nSire#      : 10\nDam#       : 11\nTaxon      : generic\nSex        : female\n"
         "Origin     : captive-born\nBirth      : ~March-1995 at Zoo Alpha\nRearing    : parent\n"
         "Inbreeding : n/c\nG-CITES    : n/c\nG-genetic  : n/c\nG-maternal : n/c\nG-average  : n/c\n"
         "Breeder    : true\nSelected   : true\nUser defined data\n    colour: grey\n       tag: B7\n\n"},
        {"12",  // an end before the birth, to the month
         "Animal#    : 12\nSire#      : WILD\nDam#       : WILD\nTaxon      : b\nSex        : female\n"
         "Origin     : wild-born\nBirth      : 1992-01-20 at Zoo Alpha\nRearing    : parent\n"
         "Death      : ~January-1991 at Zoo Alpha\nInbreeding : 0.0000\nG-CITES    : 0.00\nG-genetic  : 0.00\n"
         "G-maternal : 0.00\nG-average  : 0.00\nBreeder    : true\nSelected   : true\n\n"},
        {"11",  // lost to follow-up, to the year
         "Animal#    : 11\nSire#      : WILD\nDam#       : WILD\nTaxon      : a\nSex        : female\n"
         "Origin     : wild-born\nBirth      : 1991-06-15 at Zoo Alpha\nRearing    : parent\n"
         "Lost       : ~2008 at Zoo Alpha\nInbreeding : 0.0000\nG-CITES    : 0.00\nG-genetic  : 0.00\n"
         "G-maternal : 0.00\nG-average  : 0.00\nBreeder    : true\nSelected   : true\n\n"},
        {"22",  // born within a range of 400 days, at Zoo Beta
         "Animal#    : 22\nSire#      : 10\nDam#       : 12\nTaxon      : generic\nSex        : male\n"
         "Origin     : captive-born\nBirth      : +1996 at Zoo Beta\nRearing    : parent\n"
         "Inbreeding : n/c\nG-CITES    : n/c\nG-genetic  : n/c\nG-maternal : n/c\nG-average  : n/c\n"
         "Breeder    : true\nSelected   : true\n\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown([&] { return listAnimal(std::string(c.id)); }), c.text) << c.id;
}

TEST_F(Listing, RefusalsSayWhyAndListNothing)
{
    // 99 is named as the dam of 33 but has no record: the "UNK" record must
    // not be listed in its place, nor 33 as its offspring.
    expectRefusal([] { return listAnimal(std::string("99")); }, "ERROR: Cannot find animal.\n");
    expectRefusal([] { return listOffspring("99"); }, "ERROR: Can not find animal\n");
    expectRefusal([] { return listPedigree("99"); }, "ERROR: Animal does not exist\n");
    // After the three refusals every record is still selected.
    EXPECT_EQ(base_test::idsWhere([](const master_data& r) { return !r.selected; }), "");

    // With an empty model, every listing refuses with the same message.
    base_test::resetModel();
    const std::function<bool()> empty[] = {
        [] { return listStudbookData(true); }, [] { return listStudbookData(false); }, [] { return listLiving(); },
        [] { return listOffspring("10"); },    [] { return listPedigree("10"); },
    };
    for (const auto& listing : empty)
        expectRefusal(listing, "ERROR: No animals in list\n");
}

// Pauses count lines across calls, not per listing.
TEST_F(Listing, PausesAfterEveryTwentiethLineAcrossListings)
{
    VerboseGuard quiet(false);
    // Bring the run-wide line counter to 0: one line at a time until a pause.
    const std::size_t first = 0;
    Animals.index[first]->print = true;
    // The bound of 20 ends the loop even if no pause comes, and the assertion then fails.
    for (int i = 0; i < 20 && input_.pauses() == 0; ++i)
        prnMaster(first);
    ASSERT_EQ(input_.pauses(), 1);

    // 16 lines and the closing pause, then 16 more: the 20th line of the
    // two falls in the second listing.
    View.origin = ORIGIN_ALL;
    // ORIGIN_ALL gives 16 lines, keys 6 to 21, followed by the closing pause.
    EXPECT_TRUE(listStudbookData(false));
    EXPECT_EQ(input_.pauses(), 1 + 1);
    EXPECT_TRUE(listStudbookData(false));
    EXPECT_EQ(input_.pauses(), 1 + 1 + 2);

    // The full record adds exactly one more pause.
    listAnimal(animal("10"));
    EXPECT_EQ(input_.pauses(), 1 + 1 + 2 + 1);
}
