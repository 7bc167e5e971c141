// The view: its defaults and what clearView keeps, today as the civil day,
// the census-calendar alignment, the choice of demes (by id, dotted id,
// name and deme list file), of taxa and of user-field conditions, and the
// settings block and view listing as exact text.
#include "base/vekfilter.h"
#include "base/veknames.h"

#include "view_test_support.h"

#include <cmath>
#include <ctime>

using namespace vek;
using namespace base_test;
using namespace view_test;
using vek_test::capture;
using vek_test::expectConsole;
using vek_test::TempDir;

namespace {

// The instant the pinned clock reports; each test sets it before calling clearView, which takes
// today's date from the clock installed through setTodayClock.
std::time_t pinned = 0;
// Installed with setTodayClock so that "today" follows the pinned value instead of the machine's
// clock.
std::time_t pinnedClock() { return pinned; }

// Builds the time_t of a local wall-clock hour on a given date. tm_year counts from 1900 and
// tm_mon from zero; tm_isdst = -1 lets mktime decide whether summer time applies, so the hour
// stays as written in every season.
std::time_t localTime(int year, int month, int dayOfMonth, int hour)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = dayOfMonth;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Adds a teardown that undoes the clock and the time flag set by these tests before the base
// teardown runs, so later tests do not inherit them.
class ViewDefaults : public ViewTest {
protected:
    void TearDown() override
    {
        jx_lib::setTodayClock(nullptr);
        jx_lib::setUseTime(false);
        ViewTest::TearDown();
    }
};

} // namespace

// Every field set below is changed, and the expected text shows the defaults except
// genericParents=1, viewPath=/views and updateDate=77. endDate and monitorDate both become the
// pinned day, and the metapopulation selects every deme again.
TEST_F(ViewDefaults, ClearViewResetsAllButGenericParentsPathAndUpdateDay)
{
    jx_lib::setTodayClock(pinnedClock);
    pinned = localTime(2019, 3, 5, 15);
    buildDemes();
    ASSERT_TRUE(View.addDeme(deme("1.1")));
    // The taxon must be in the subspecies set first, because addTaxon refuses names the set lacks.
    Subspecies.taxa.insert("a");
    ASSERT_TRUE(View.addTaxon("a"));
    ASSERT_TRUE(View.addUserView(0, "x"));
    View.startDate = 5;
    View.lowAge = 1;
    View.sex = SEX_MALE;
    View.classCount = 3;
    View.prorating = true;
    View.genericParents = true;
    View.viewPath = "/views";
    View.updateDate = 77;

    View.clearView();
    // The day number of the pinned date, which clearView should have written to both endDate and
    // monitorDate.
    const unsigned today = day("2019-03-05");
    // Unset bounds print as nan, no chosen taxa prints as "all", and an empty demes entry means
    // every deme.
    EXPECT_EQ(viewText(View),
              "startDate=0\nendDate=" + std::to_string(today) + "\nmonitorDate=" + std::to_string(today) +
                  "\nupdateDate=77\nlowGeneration=nan\nhighGeneration=nan\nlowInbreeding=nan\n"
                  "highInbreeding=nan\nlowAge=nan\nhighAge=nan\nbirthAccuracy=7\ndeathAccuracy=7\n"
                  "eventAccuracy=7\nsex=5\nhandleUnknownSex=1\nhandleUnknownParent=2\norigin=1\nrearing=8\n"
                  "contraception=5\ncensusInterval=5\ntaxa=all\ndemes=\nuserFilters=0\nfilterId=0\n"
                  "genericParents=1\nclassWidth=365.250000\nclassCount=25\ncensusDay=1\ncensusMonth=1\n"
                  "useNeonates=1\nuseStillbirths=1\nuseEmerge=0\nleftTruncated=1\nrightCensored=1\n"
                  "prorating=0\nsameSex=1\nviewPath=/views\n"
                  "selected=Europe,America,Zoo Alpha,Zoo Beta,Zoo Gamma\n");
}

// With time of day enabled, each hour from midnight to 23:00 must still give the same civil day.
// An early hour must not fall back to the previous date.
TEST_F(ViewDefaults, TodayIsTheCivilDayAlsoInTheMorningWithTimes)
{
    jx_lib::setTodayClock(pinnedClock);
    jx_lib::setUseTime(true);
    // The hours cover midnight, the morning, noon and late evening on one date.
    for (int hour : {0, 8, 11, 12, 23}) {
        pinned = localTime(2019, 3, 5, hour);
        View.clearView();
        EXPECT_EQ(View.endDate, day("2019-03-05")) << hour << ":00";
        EXPECT_EQ(View.monitorDate, day("2019-03-05")) << hour << ":00";
    }
}

// autoMonitorDate moves the start forward to the first census anniversary on or after it and moves
// the end back to the last one on or before it. For 1 July, 2000-03-15..2010-05-20 becomes
// 2000-07-01..2009-07-01. A period already on anniversaries stays as it is, and monitorDate takes
// the new end. For 29 February, 2003-06-01 moves to 2004-02-29, the next leap year.
TEST_F(ViewTest, AutoMonitorDateAlignsThePeriodOnCensusAnniversaries)
{
    // One census anniversary, the period before the call, the expected return value and the
    // expected period after it.
    struct Case {
        unsigned censusDay, censusMonth;
        const char *start, *end;              // the period before
        bool ok;
        const char *wantStart, *wantEnd;      // after; the end is also the monitor day
    };
    const Case cases[] = {
        {1, 7, "2000-03-15", "2010-05-20", true, "2000-07-01", "2009-07-01"},
        {1, 7, "2000-07-01", "2010-07-01", true, "2000-07-01", "2010-07-01"},
        {1, 1, "2000-01-02", "2010-12-31", true, "2001-01-01", "2010-01-01"},
        // Days beyond the month's end are its last day, in that year's calendar.
        {29, 2, "2001-01-01", "2010-05-20", true, "2001-02-28", "2010-02-28"},
        {29, 2, "2003-06-01", "2009-01-01", true, "2004-02-29", "2008-02-29"},
        {31, 4, "2000-01-01", "2010-05-20", true, "2000-04-30", "2010-04-30"},
        {0, 7, "2000-03-15", "2010-05-20", true, "2000-07-01", "2009-07-01"},
        // Month 0 is January, months above 12 wrap.
        {1, 0, "2000-03-15", "2010-05-20", true, "2001-01-01", "2010-01-01"},
        {1, 13, "2000-03-15", "2010-05-20", true, "2001-01-01", "2010-01-01"},
        {15, 24, "2000-03-15", "2010-05-20", true, "2000-12-15", "2009-12-15"},
        // No start day stays no start day.
        {1, 7, "-", "2010-05-20", true, "-", "2009-07-01"},
        // Without an end day nothing changes.
        {1, 7, "2000-03-15", "-", false, "2000-03-15", "-"},
    };
    // Each case writes all four inputs, so nothing carries over from the case before.
    for (const Case& c : cases) {
        // Labels any failure with the census day and month and the period.
        SCOPED_TRACE(std::to_string(c.censusDay) + "/" + std::to_string(c.censusMonth) + " " + c.start + ".." +
                     c.end);
        View.censusDay = c.censusDay;
        View.censusMonth = c.censusMonth;
        View.startDate = day(c.start);
        View.endDate = day(c.end);
        // Preset monitorDate so the last check can tell whether the call wrote it. When the call
        // returns false, monitorDate must keep this value.
        View.monitorDate = 12345;
        EXPECT_EQ(View.autoMonitorDate(), c.ok);
        EXPECT_EQ(View.startDate, day(c.wantStart));
        EXPECT_EQ(View.endDate, day(c.wantEnd));
        EXPECT_EQ(View.monitorDate, c.ok ? day(c.wantEnd) : 12345u);
    }
}

// The deme tree from buildDemes is used. Choosing America also selects Zoo Gamma, while choosing a
// site selects only that site.
TEST_F(ViewTest, DemesAreChosenByIdDottedIdAndName)
{
    buildDemes();
    // The first choice replaces "every deme".
    EXPECT_TRUE(View.addDeme(deme("1.2")));
    // Only the site is selected, because the first choice replaces the "every deme" state.
    EXPECT_EQ(selectedDemes(), "Zoo Beta");
    // A deme can also be chosen by its dotted id given as text.
    EXPECT_TRUE(View.addDeme(std::string("200")));
    EXPECT_EQ(selectedDemes(), "America,Zoo Beta,Zoo Gamma");
    // The same deme chosen again by level and name returns true but adds no entry, so the list
    // keeps two entries.
    EXPECT_TRUE(View.addDeme("SITE", "Zoo Beta"));  // a second choice of the same deme
    EXPECT_EQ(View.demes.size(), 2u);

    // Each refusal pairs a label with a captureless lambda, which converts to the plain function
    // pointer stored here.
    struct Refused {
        const char* what;
        bool (*choose)();
    };
    const Refused refused[] = {
        {"unknown id", [] { return View.addDeme(deme("3")); }},
        {"the all-zero id", [] { return View.addDeme(std::int64_t{0}); }},
        {"a bad dotted id", [] { return View.addDeme(std::string("1.x")); }},
        {"an unknown dotted id", [] { return View.addDeme(std::string("1.3")); }},
        {"an unknown level", [] { return View.addDeme("ZONE", "Zoo Beta"); }},
        {"an unknown name", [] { return View.addDeme("SITE", "Zoo Delta"); }},
        {"a name of another level", [] { return View.addDeme("REGION", "Zoo Beta"); }},
        {"a name with a blank", [] { return View.addDeme("SITE", " Zoo Beta"); }},
    };
    // With verbose on, each refusal must still return false, print nothing on either stream and
    // leave both the selection and the two entries unchanged.
    for (const Refused& r : refused) {
        VerboseGuard verbose(true);
        const Captured got = capture([&] { EXPECT_FALSE(r.choose()) << r.what; });
        EXPECT_EQ(got.out + got.err, "") << r.what;
        EXPECT_EQ(selectedDemes(), "America,Zoo Beta,Zoo Gamma") << r.what;
        EXPECT_EQ(View.demes.size(), 2u) << r.what;
    }

    // Ascending ids, each followed by the separator: America's id is negative.
    EXPECT_EQ(View.createDemeString(true, ';'),
              std::to_string(deme("200")) + ";" + std::to_string(deme("1.2")) + ";");
    // Names follow the same ascending id order, so America comes before Zoo Beta, and each name
    // carries the trailing separator.
    EXPECT_EQ(View.createDemeString(false, ','), "America,Zoo Beta,");

    // After clearView no id is listed and the metapopulation selects every deme again.
    View.clearView();
    EXPECT_EQ(View.createDemeString(true, ';'), "");
    EXPECT_EQ(selectedDemes(), "Europe,America,Zoo Alpha,Zoo Beta,Zoo Gamma");
}

// clear location view holds every deme, init location view none until a
// deme is chosen; what reports name follows what the view holds.
TEST_F(ViewTest, EveryDemeOrNoneAndWhatTheViewNames)
{
    // The names of every deme in the order the metapopulation reports them.
    buildDemes();
    const std::string every = "Europe,America,Zoo Alpha,Zoo Beta,Zoo Gamma";
    // Each case gives its steps, the text describeDemes(';') should return, the selected demes and
    // the everyDeme flag.
    const struct {
        const char* label;
        void (*steps)();
        const char* named;     // describeDemes(';')
        std::string selected;  // the metapopulation's selected demes
        bool everyDeme;
    } cases[] = {
        {"a fresh view", [] {}, "all", every, true},
        {"init", [] { View.chooseNoDeme(); }, "", "", false},
        {"a region, then init", [] { (void)View.addDeme(deme("1")); View.chooseNoDeme(); }, "", "", false},
        {"init, then a site", [] { View.chooseNoDeme(); (void)View.addDeme(deme("1.2")); }, "Zoo Beta;", "Zoo Beta",
         false},
        {"init, then clear", [] { View.chooseNoDeme(); View.chooseEveryDeme(); }, "all", every, true},
        {"a site, then clear", [] { (void)View.addDeme(deme("1.2")); View.chooseEveryDeme(); }, "all", every, true},
        {"init, then the defaults", [] { View.chooseNoDeme(); View.clearView(); }, "all", every, true},
    };
    // Every case starts from clearView, so one case's steps cannot leak into the next.
    for (const auto& c : cases) {
        View.clearView();
        c.steps();
        EXPECT_EQ(View.describeDemes(';'), c.named) << c.label;
        EXPECT_EQ(selectedDemes(), c.selected) << c.label;
        EXPECT_EQ(View.everyDeme(), c.everyDeme) << c.label;
    }
}

// extractDemeString replaces the current choice with the ids in a separated text. Empty blocks,
// non-numbers, partly numeric blocks such as "12abc" and unknown ids are passed over. Repeated ids
// count once.
TEST_F(ViewTest, ADemeTextReplacesTheChoiceAndPassesOverWhatItLacks)
{
    buildDemes();
    ASSERT_TRUE(View.addDeme(deme("1.1")));
    const std::string alpha = std::to_string(deme("1.1"));
    const std::string beta = std::to_string(deme("1.2"));

    // An empty text keeps the choice.
    EXPECT_FALSE(View.extractDemeString(""));
    EXPECT_EQ(View.createDemeString(false, ';'), "Zoo Alpha;");

    // Zoo Alpha is gone even though the text names only Zoo Beta, twice, among entries that are
    // skipped.
    EXPECT_TRUE(View.extractDemeString(beta + ";x;;12abc;" + std::to_string(deme("3")) + ";" + beta + ";"));
    EXPECT_EQ(View.createDemeString(false, ';'), "Zoo Beta;");
    EXPECT_EQ(selectedDemes(), "Zoo Beta");

    // No id known: the choice empties, the metapopulation's flags stay.
    EXPECT_TRUE(View.extractDemeString(std::to_string(deme("3")) + ";"));
    EXPECT_TRUE(View.demes.empty());
    EXPECT_EQ(selectedDemes(), "Zoo Beta");
}

// loadDemeFile reads viewPath/north.fed and chooses the demes of the given level named one per
// line. Blank lines and "#" lines are skipped. A line with a leading blank or a trailing comment
// is not a name, and unknown names are passed over. That is why only Zoo Beta and Zoo Gamma are
// selected.
TEST_F(ViewTest, DemeListFilesSkipCommentsAndReadLongLinesWhole)
{
    buildDemes();
    TempDir folder;
    View.viewPath = folder.path().string();
    // A 5000-character line, so the reader must keep the next line apart even after a very long
    // one.
    const std::string longName(5000, 'x');
    vek_test::writeFile(folder.file("north.fed"), "# Northern zoos\n\n Zoo Alpha\nZoo Beta\n" + longName +
                                                      "\nZoo Alpha # not a name\nZoo Gamma\nNowhere\n");
    EXPECT_TRUE(View.loadDemeFile("north", "SITE"));
    // The line after the long one is still read.
    EXPECT_EQ(selectedDemes(), "Zoo Beta,Zoo Gamma");

    // A snapshot of the whole view, used to show that a failed load leaves it unchanged.
    const std::string before = viewText(View);
    // Verbose is off, yet the read error must still appear on the error stream.
    VerboseGuard quiet(false);
    bool ok = true;
    const Captured got = capture([&] { ok = View.loadDemeFile("south", "SITE"); });
    EXPECT_FALSE(ok);
    // The message names the full path of the missing file and the system's reason.
    EXPECT_EQ(got.err, "ERROR: cannot read \"" + folder.file("south.fed") + "\": No such file or directory\n");
    EXPECT_EQ(viewText(View), before);
}

// With no taxon chosen the text is "all". addTaxon accepts only names present in Subspecies.taxa,
// and it compares case-sensitively, so "M" is refused while "m" is accepted.
TEST_F(ViewTest, TaxaAreKeptByNameWhateverTheTaxonSetGains)
{
    EXPECT_EQ(View.createTaxonString(';'), "all");
    Subspecies.taxa.insert("m");
    Subspecies.taxa.insert("k");
    EXPECT_FALSE(View.addTaxon("generic"));
    EXPECT_FALSE(View.addTaxon("z"));
    EXPECT_FALSE(View.addTaxon("M"));
    EXPECT_TRUE(View.addTaxon("m"));
    EXPECT_TRUE(View.addTaxon("k"));
    // Choosing "m" again is accepted and stored a second time, as the three entries below show.
    EXPECT_TRUE(View.addTaxon("m"));
    // Names appear in the order they were chosen, each followed by the separator.
    EXPECT_EQ(View.createTaxonString(';'), "m;k;m;");

    // Names sorting before the chosen ones change nothing.
    Subspecies.taxa.insert("a");
    // The output stays unchanged, which shows the chosen taxa are held by name and not by their
    // place in the sorted set.
    Subspecies.taxa.insert("b");
    EXPECT_EQ(View.createTaxonString(';'), "m;k;m;");

    // With the set emptied, new choices are refused, but the three names already chosen stay.
    Subspecies.taxa.clear();
    EXPECT_FALSE(View.addTaxon("m"));
    EXPECT_EQ(View.taxa.size(), 3u);
}

TEST_F(ViewTest, UserConditionsNeedANonNegativeIndexAndNameTheirFieldSafely)
{
    // A negative field index is refused and adds no condition.
    EXPECT_FALSE(View.addUserView(-1, "x"));
    EXPECT_TRUE(View.userFilters.empty());
    // The value is stored exactly as given, markup characters included, and an empty value is
    // accepted too.
    EXPECT_TRUE(View.addUserView(1, "tag & <b>"));
    EXPECT_TRUE(View.addUserView(0, ""));
    ASSERT_EQ(View.userFilters.size(), 2u);
    EXPECT_EQ(View.userFilters[0].fieldIndex, 1);
    EXPECT_EQ(View.userFilters[0].value, "tag & <b>");

    // userFieldName looks the index up in user_field_list: index 0 now names "weight", while index
    // 1 and index -1 give an empty name.
    user_field_list.push_back(user_field{"weight", jx_lib::FIELD_INTEGER});
    EXPECT_EQ(userFieldName(View.userFilters[1]), "weight");
    EXPECT_EQ(userFieldName(View.userFilters[0]), "");  // beyond the list
    EXPECT_EQ(userFieldName(user_filter{-1, ""}), "");
}

// listView prints a block ruled by 70 dashes. In a fresh view, filter id 0 and unset ranges show
// n/a, an unset start date shows empty, and no chosen demes or taxa shows "all".
TEST_F(ViewTest, SettingsBlockOfAFreshAndOfANarrowedView)
{
    const std::string rule(70, '-');
    const std::string head = rule + "\nView and analyses settings\n" + rule + "\n";
    // Both dates are set explicitly so the expected block can spell them out.
    View.endDate = day("2019-03-05");
    View.monitorDate = day("2019-03-04");
    expectConsole([] { View.listView(); },
                  head +
                      "Filter ID         : n/a\n"
                      "Start date        : \n"
                      "End date          : 2019-03-05\n"
                      "Monitor date      : 2019-03-04\n"
                      "Census interval   : annual [5]\n"
                      "Census day        : 1\n"
                      "Census month      : January\n"
                      "Class width       : 365.25\n"
                      "Number of classes : 25\n"
                      "Left truncated    : true\n"
                      "Right censored    : true\n"
                      "Prorating         : false\n"
                      "Same sex          : true\n"
                      "Birth accuracy    : " + getEnumName(ACCURACY_ALL) + "\n"
                      "Death accuracy    : " + getEnumName(ACCURACY_ALL) + "\n"
                      "Event accuracy    : " + getEnumName(ACCURACY_ALL) + "\n"
                      "Origin            : captive-born\n"
                      "Include neonates? : true\n"
                      "Use den emerge    : false\n"
                      "Generations       : n/a\n"
                      "Inbreeding        : n/a\n"
                      "Age group         : n/a\n"
                      "Generic parents?  : false\n"
                      "Unknown parent    : " + getEnumName(HANDLE_OBSERVED_RATIO) + "\n"
                      "Sex  group        : all\n"
                      " - Handle unknown : " + getEnumName(HANDLE_EQUAL) + "\n"
                      "Contraception     : " + getEnumName(CONTROL_NO_SELECTION) + "\n"
                      "Locations         : all\n"
                      "Subspecies        : all\n"
                      "\n");

    // A narrowed view: two demes, one taxon, half-open ranges and changed census and class
    // settings.
    buildDemes();
    ASSERT_TRUE(View.addDeme(deme("1.1")));
    ASSERT_TRUE(View.addDeme(deme("200")));
    Subspecies.taxa.insert("lion");
    ASSERT_TRUE(View.addTaxon("lion"));
    View.filterId = 3;
    View.startDate = day("1990-07-01");
    View.censusMonth = 7;
    View.censusInterval = jx_lib::INTERVAL_MONTH;
    View.lowGeneration = 1;
    View.highInbreeding = 0.125;
    View.lowAge = 30;
    View.highAge = 365.25;
    View.sex = SEX_FEMALE;
    View.classWidth = 30.5;
    View.genericParents = true;
    // Only the changed lines are looked up in the output. A range with one unset side prints nan
    // on that side, and locations follow the id order that createDemeString uses.
    VerboseGuard verbose(true);
    const std::string out = capture([] { View.listView(); }).out;
    for (const char* line : {"Filter ID         : 3\n", "Start date        : 1990-07-01\n",
                             "Census interval   : month [2]\n", "Census month      : July\n",
                             "Class width       : 30.5\n", "Generations       : 1 - nan\n",
                             "Inbreeding        : nan - 0.125\n", "Age group         : 30 - 365.25\n",
                             "Generic parents?  : true\n", "Sex  group        : female\n",
                             "Locations         : America;Zoo Alpha;\n", "Subspecies        : lion;\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}

// listViews prints the files in viewPath with the given extension, passing over names that start
// with a dot. The output is the same whether verbose is off or on.
TEST_F(ViewTest, ListViewsShowsTheMatchingFilesWhateverTheVerboseFlag)
{
    TempDir folder;
    View.viewPath = folder.path().string();
    vek_test::writeFile(folder.file("adults.view"), "");
    vek_test::writeFile(folder.file("north.fed"), "");
    vek_test::writeFile(folder.file(".hidden.view"), "");
    for (bool verbose : {false, true}) {
        VerboseGuard guard(verbose);
        bool ok = false;
        const Captured got = capture([&] { ok = View.listViews("view"); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(got.out, "Available views:\nadults.view\n\n");
        EXPECT_EQ(capture([&] { ok = View.listViews("fed"); }).out, "Available views:\nnorth.fed\n\n");
    }
    // A folder that does not exist makes listViews return false and print nothing on standard
    // output.
    View.viewPath = folder.file("missing");
    VerboseGuard quiet(false);
    bool ok = true;
    EXPECT_EQ(capture([&] { ok = View.listViews("view"); }).out, "");
    EXPECT_FALSE(ok);
}
