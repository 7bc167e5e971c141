// The view commands run from scripts: every set form read back through its
// get form or the view listing, the refused values that leave a field as it
// was, the forms that only echo themselves, taxa, view files and deme lists,
// and the forms that need a loaded studbook (its data days, its demes).
#include "engine/engine_support.h"

#include "support/folder_state.h"
#include "support/leopard_studbook.h"
#include "support/project_files.h"
#include "support/test_home.h"
#include "support/xml_elements.h"
#include "udf/jx_datetime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::runScript;
using vek_test::TempDir;

using Case = vek_test::ScriptCase;

// Today in the program's default display; the clock is the child's, so a
// run across midnight may see tomorrow.
std::string today()
{
    // getTodayDayNumber counts whole days, so it is scaled by MS_PER_DAY before julianToISO
    // formats it. The time part is switched off first, so the text matches the bare dates the get
    // commands print, such as "2017-01-25".
    jx_lib::setUseTime(false);
    return jx_lib::julianToISO(jx_lib::getTodayDayNumber() * jx_lib::MS_PER_DAY);
}

// The value after "<label> : " in the output of `list active view`.
std::string viewLine(const std::string& listing, const std::string& label)
{
    // Reads the listing one line at a time and takes the first line that both starts with the
    // label and holds " : ". The value is everything after the first " : ", so "Age group : 0.5 -
    // 1.5" gives "0.5 - 1.5". A label that begins another label matches whichever of the two lines
    // comes first.
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(label, 0) == 0 && line.find(" : ") != std::string::npos)
            return line.substr(line.find(" : ") + 3);
    // The fallback names the label and equals none of the expected values. A listing without the
    // line therefore fails with a readable message instead of passing as an empty value.
    return "<no line " + label + ">";
}

// Makes the project tiger, with its views in its folder "views", the last
// project; returns that folder.
std::string viewProject(const TempDir& home)
{
    // The views folder lies inside the temporary home, under the project's own folder.
    // writeProject records it as the project's VIEW_PATH, so save view, load view and the view
    // listings of a run started from this home read and write there.
    const std::string views = home.file("vek/projects/tiger/views");
    vek_test::writeProject(home.path().string(), "tiger",
                           "<VIEW_PATH data_type='TEXT' describe='View path'>" + views + "</VIEW_PATH>\n");
    vek_test::writeLastProject(home.path().string(), "tiger");
    return views;
}

TEST(ViewCommands, DatesOfThePeriod)
{
    // Each case is the script, the get that reads the field back, and the expected output.
    // Day-first and year-first forms land on one ISO date: "25012017" reads as day 25, month 01,
    // year 2017. The leap day 2016-02-29 is accepted, and "today" replaces an earlier date. With
    // no studbook loaded, "init" and "last" leave the date empty.
    const Case cases[] = {
        {"set begin date 2017-01-25", "get begin date", "2017-01-25"},
        {"set begin date 20170125", "get begin date", "2017-01-25"},
        // Day first, with and without hyphens, is read day first.
        {"set begin date 25-01-2017", "get begin date", "2017-01-25"},
        {"set begin date 25012017", "get begin date", "2017-01-25"},
        {"set begin date 2016-02-29", "get begin date", "2016-02-29"},
        {"set end date 31-12-2018", "get end date", "2018-12-31"},
        {"set end date 2018-12-31 set end date today", "get end date", today()},
        {"set monitor date 2000-06-15", "get monitor date", "2000-06-15"},
        {"set monitor date 2000-06-15 set monitor date today", "get monitor date", today()},
        {"set update 01-03-2019", "get update", "2019-03-01"},
        {"set begin date 2001-02-03 set end date 2004-05-06", "get period", "2001-02-03 - 2004-05-06"},
        // Without a studbook its first and last data days are no dates.
        {"set begin date 2001-02-03 set begin date init", "get begin date", ""},
        {"set end date last", "get end date", ""},
        {"set monitor date init", "get monitor date", ""},
        {"set monitor date last", "get monitor date", ""},
    };
    vek_test::expectScriptCases(std::begin(cases), std::end(cases));
}

TEST(ViewCommands, CensusAndAgeClasses)
{
    // Interval words read back as written, except "fiveyear", which prints as "five-year". The
    // census month prints by name, so 7 reads "July". Class widths are kept in days, with the unit
    // word as a multiplier on the real: 2.0 weeks is 2 × 7 = 14 days, 1.0 months is 30.6001 days
    // and 1.0 years is 365.25 days.
    const Case cases[] = {
        {"set census interval day", "get census interval", "day"},
        {"set census interval week", "get census interval", "week"},
        {"set census interval month", "get census interval", "month"},
        {"set census interval quarter", "get census interval", "quarter"},
        {"set census interval biannual", "get census interval", "biannual"},
        {"set census interval day set census interval annual", "get census interval", "annual"},
        {"set census interval biennial", "get census interval", "biennial"},
        {"set census interval fiveyear", "get census interval", "five-year"},
        {"set census day 15", "get census day", "15"},
        {"set census month 7", "get census month", "July"},
        {"set class width 10.0 days", "get class width", "10 days"},
        {"set class width 2.0 weeks", "get class width", "14 days"},
        {"set class width 1.0 months", "get class width", "30.6001 days"},
        {"set class width 1.0 years", "get class width", "365.25 days"},
        {"set max class 10", "get max class", "10"},
        {"set max class 1", "get max class", "1"},
    };
    vek_test::expectScriptCases(std::begin(cases), std::end(cases));
}

TEST(ViewCommands, RangesOfGenerationAndInbreeding)
{
    // Generation bounds drop their fraction toward zero: 1.9 3.7 reads "1 - 3" and -1.5 reads -1.
    // A single value sets only the lower bound and leaves the upper one nan; "all" sets both to
    // nan. The inbreeding words are fixed ranges: inbred is 0.0001 to 1, noninbred 0 to 0, fullsib
    // 0.25 upward with no upper bound. "max" stands for 1.
    const Case cases[] = {
        {"set generation 1.9 3.7", "get generations", "1 - 3"},
        {"set generation -1.5 2.0", "get generations", "-1 - 2"},
        {"set generation 2", "get generations", "2 - nan"},
        {"set generation 1.0 4.0 set generation all", "get generations", "nan - nan"},
        {"set inbreeding inbred", "get inbreeding", "0.0001 - 1"},
        {"set inbreeding noninbred", "get inbreeding", "0 - 0"},
        {"set inbreeding fullsib", "get inbreeding", "0.25 - nan"},
        {"set inbreeding 0.125", "get inbreeding", "0.125 - nan"},
        {"set inbreeding 0.1 0.3", "get inbreeding", "0.1 - 0.3"},
        {"set inbreeding 0.2 max", "get inbreeding", "0.2 - 1"},
        {"set inbreeding inbred set inbreeding all", "get inbreeding", "nan - nan"},
    };
    vek_test::expectScriptCases(std::begin(cases), std::end(cases));
}

TEST(ViewCommands, SelectionsBySexOriginRearingAndContraception)
{
    // Numbers choose by the codes the refusals below list: handle sex 0 is ignore, handle parent 1
    // is equal, contraception 3 is contracepted and sex 4 is unknown. "ratio" reads back as
    // "observed ratio" and "wild" as "wild-born". Where a script sets a field twice, the second
    // value is the one read.
    const Case cases[] = {
        {"set handle sex ignore", "get handle sex", "ignore"},
        {"set handle sex ignore set handle sex equal", "get handle sex", "equal"},
        {"set handle sex ratio", "get handle sex", "observed ratio"},
        {"set handle sex 0", "get handle sex", "ignore"},
        {"set handle parent ignore", "get handle parent", "ignore"},
        {"set handle parent equal", "get handle parent", "equal"},
        {"set handle parent equal set handle parent ratio", "get handle parent", "observed ratio"},
        {"set handle parent 1", "get handle parent", "equal"},
        {"set origin wild", "get origin", "wild-born"},
        {"set origin wild set origin captive", "get origin", "captive-born"},
        {"set origin all", "get origin", "all"},
        {"set rearing parent", "get rearing", "parent"},
        {"set rearing hand", "get rearing", "hand"},
        {"set rearing foster", "get rearing", "foster"},
        {"set rearing colony", "get rearing", "colony"},
        {"set rearing supplemental", "get rearing", "supplemental"},
        {"set rearing peer", "get rearing", "peer"},
        {"set rearing none", "get rearing", "none"},
        {"set rearing unknown", "get rearing", "unknown"},
        {"set rearing hand set rearing all", "get rearing", "all"},
        {"set contraception intact", "get contraception", "intact"},
        {"set contraception neutered", "get contraception", "neutered"},
        {"set contraception vasectomy", "get contraception", "vasectomy"},
        {"set contraception contracepted", "get contraception", "contracepted"},
        {"set contraception reversed", "get contraception", "reversed"},
        {"set contraception intact set contraception none", "get contraception", "no selection"},
        {"set contraception 3", "get contraception", "contracepted"},
        {"set sex 4", "get sex", "unknown"},
    };
    vek_test::expectScriptCases(std::begin(cases), std::end(cases));
}

TEST(ViewCommands, DateAccuracies)
{
    // get date accuracy answers with one line each for births, deaths and events. Setting one kind
    // leaves the other two at "all dates". Codes 5 and 6 read "date range" and "unknown", and
    // "none" for all kinds returns each kind to "all dates".
    const Case cases[] = {
        {"set date accuracy birth accurate", "get date accuracy",
         "Births: accurate\nDeaths: all dates\nEvents: all dates"},
        {"set date accuracy death day", "get date accuracy", "Births: all dates\nDeaths: by day\nEvents: all dates"},
        {"set date accuracy event week", "get date accuracy", "Births: all dates\nDeaths: all dates\nEvents: by week"},
        {"set date accuracy all month", "get date accuracy", "Births: by month\nDeaths: by month\nEvents: by month"},
        {"set date accuracy all year", "get date accuracy", "Births: by year\nDeaths: by year\nEvents: by year"},
        {"set date accuracy all accurate set date accuracy all none", "get date accuracy",
         "Births: all dates\nDeaths: all dates\nEvents: all dates"},
        {"set date accuracy birth 5", "get date accuracy", "Births: date range\nDeaths: all dates\nEvents: all dates"},
        {"set date accuracy all 6", "get date accuracy", "Births: unknown\nDeaths: unknown\nEvents: unknown"},
    };
    vek_test::expectScriptCases(std::begin(cases), std::end(cases));
}

TEST(ViewCommands, SwitchesOnAndOff)
{
    // get use emerge answers with a sentence, while the other switches answer with a bare on or
    // off. Each second set turns the switch back, which shows that both directions are honoured.
    const Case cases[] = {
        {"set use emerge on", "get use emerge", "Use emerge is on"},
        {"set use emerge on set use emerge off", "get use emerge", "Use emerge is off"},
        {"set left truncated off", "get left truncated", "off"},
        {"set left truncated off set left truncated on", "get left truncated", "on"},
        {"set right censored off", "get right censored", "off"},
        {"set right censored off set right censored on", "get right censored", "on"},
        {"set prorating on", "get prorating", "on"},
        {"set prorating on set prorating off", "get prorating", "off"},
        {"set same sex off", "get same sex", "off"},
        {"set same sex off set same sex on", "get same sex", "on"},
        // "use" before any switch, as the help shows it, or before none.
        {"set use left truncated off", "get left truncated", "off"},
        {"set use right censored off", "get right censored", "off"},
        {"set use prorating on", "get prorating", "on"},
        {"set use same sex off", "get same sex", "off"},
        {"set emerge on", "get use emerge", "Use emerge is on"},
        {"set emerge on set use emerge off", "get use emerge", "Use emerge is off"},
    };
    vek_test::expectScriptCases(std::begin(cases), std::end(cases));
}

// The fields no get command reads, seen in the view listing.
TEST(ViewCommands, FieldsShownByTheViewListing)
{
    // Each case runs its script, lists the active view and compares the value of one labelled
    // line. The empty script shows the default, "n/a" for the age group. Age-group bounds are
    // shown in days: 12 to 36 hours reads 0.5 - 1.5, and 1 to 2 months reads 30.6001 - 61.2002.
    const struct {
        const char* script;
        const char* label;
        const char* value;
    } cases[] = {
        {"", "Age group", "n/a"},
        {"set age group 12.0 36.0 hours", "Age group", "0.5 - 1.5"},
        {"set age group 1.0 3.0 days", "Age group", "1 - 3"},
        {"set age group 1.0 2.0 weeks", "Age group", "7 - 14"},
        {"set age group 1.0 2.0 months", "Age group", "30.6001 - 61.2002"},
        {"set age group 1.0 2.0 years", "Age group", "365.25 - 730.5"},
        {"set age group 1.0 2.0 years set age group all", "Age group", "n/a"},
        {"exclude neonates", "Include neonates?", "false"},
        {"exclude neonates include neonates", "Include neonates?", "true"},
        {"set max class 7", "Number of classes", "7"},
    };
    // Each case gets a fresh home, so no setting carries from one case into the next.
    for (const auto& c : cases) {
        TempDir home;
        const auto run = runScript(home.path(), std::string(c.script) + "\nlist active view\n", {"-v"});
        EXPECT_EQ(viewLine(run.out, c.label), c.value) << c.script;
        EXPECT_EQ(run.err, "") << c.script;
    }
}

TEST(ViewCommands, TheStillbirthSwitchIsKeptInTheViewFile)
{
    // The switch is checked in the saved view file, as the text of its element: true by default
    // and after include, false after exclude.
    const struct {
        const char* script;
        const char* stored;
    } cases[] = {
        {"", "true"},
        {"exclude stillbirth", "false"},
        {"exclude stillbirth include stillbirth", "true"},
    };
    for (const auto& c : cases) {
        TempDir home;
        const std::string views = viewProject(home);
        // This run has no "-v", the flag that in the other runs adds the closing "Bye". set and
        // save print nothing here, so any output fails the case.
        const auto run = runScript(home.path(), std::string(c.script) + "\nsave view \"v\"\n");
        EXPECT_EQ(run.out, "") << c.script;
        const std::string file = vek_test::readFile(views + "/v.view");
        // The search is for the whole element, attributes included. A change in its data type or
        // description text fails the case just as a wrong value would.
        EXPECT_NE(file.find(std::string("<USE_STILLBIRTH data_type='BOOLEAN' describe='Include stillbirths'>") +
                            c.stored + "</USE_STILLBIRTH>"),
                  std::string::npos)
            << c.script << "\n"
            << file;
    }
}

TEST(ViewCommands, RefusedValuesLeaveTheFieldAsItWas)
{
    // Each case may first set a valid value, then tries a refused one and reads the field back. It
    // expects the unchanged value on stdout and one ERROR line on stderr. Where nothing was set
    // first, the default stays: max class 25, sex all, handle sex equal, handle parent observed
    // ratio, and every accuracy at all dates.
    const struct {
        const char* script;
        const char* read;
        const char* out;
        const char* err;
    } cases[] = {
        {"set begin date 2017-01-25 set begin date 2017-02-30", "get begin date", "2017-01-25",
         "cannot set \"begin date\": \"2017-02-30\" is no calendar date"},
        {"set end date 2018-12-31 set end date 2017-13-01", "get end date", "2018-12-31",
         "cannot set \"end date\": \"2017-13-01\" is no calendar date"},
        {"set monitor date 2018-12-31 set monitor date 30-02-2017", "get monitor date", "2018-12-31",
         "cannot set \"monitor date\": \"30-02-2017\" is no calendar date"},
        {"set monitor date 2018-12-31 set monitor date 2017-00-10", "get monitor date", "2018-12-31",
         "cannot set \"monitor date\": \"2017-00-10\" is no calendar date"},
        {"set update 2019-03-01 set update 2019-02-29", "get update", "2019-03-01",
         "cannot set \"update\": \"2019-02-29\" is no calendar date"},
        {"set update 2019-03-01 set update 00-03-2019", "get update", "2019-03-01",
         "cannot set \"update\": \"00-03-2019\" is no calendar date"},
        {"set max class 10 set max class 0", "get max class", "10", "cannot set \"max class\": 0 is below 1"},
        {"set max class -3", "get max class", "25", "cannot set \"max class\": -3 is below 1"},
        {"set class width 10.0 days set class width 0.0 weeks", "get class width", "10 days",
         "cannot set \"class width\": 0.00 days is not above 0"},
        {"set sex male set sex 6", "get sex", "male",
         "cannot set \"sex\": 6 is no sex (0 female, 1 male, 2 hermaphrodite, 3 abnormal, 4 unknown, 5 all)"},
        {"set sex -1", "get sex", "all",
         "cannot set \"sex\": -1 is no sex (0 female, 1 male, 2 hermaphrodite, 3 abnormal, 4 unknown, 5 all)"},
        {"set handle sex 3", "get handle sex", "equal",
         "cannot set \"handle sex\": 3 is no handling (0 ignore, 1 equal, 2 ratio)"},
        {"set handle parent -1", "get handle parent", "observed ratio",
         "cannot set \"handle parent\": -1 is no handling (0 ignore, 1 equal, 2 ratio)"},
        {"set date accuracy birth week set date accuracy birth 8", "get date accuracy",
         "Births: by week\nDeaths: all dates\nEvents: all dates",
         "cannot set \"birth date accuracy\": 8 is no accuracy (0 accurate, 1 day, 2 week, 3 month, 4 year, "
         "5 range, 6 unknown, 7 all)"},
        {"set date accuracy all -1", "get date accuracy", "Births: all dates\nDeaths: all dates\nEvents: all dates",
         "cannot set \"date accuracy\": -1 is no accuracy (0 accurate, 1 day, 2 week, 3 month, 4 year, 5 range, "
         "6 unknown, 7 all)"},
        {"set date accuracy death 12", "get date accuracy", "Births: all dates\nDeaths: all dates\nEvents: all dates",
         "cannot set \"death date accuracy\": 12 is no accuracy (0 accurate, 1 day, 2 week, 3 month, 4 year, "
         "5 range, 6 unknown, 7 all)"},
        {"set date accuracy event 9", "get date accuracy", "Births: all dates\nDeaths: all dates\nEvents: all dates",
         "cannot set \"event date accuracy\": 9 is no accuracy (0 accurate, 1 day, 2 week, 3 month, 4 year, "
         "5 range, 6 unknown, 7 all)"},
        {"set contraception vasectomy set contraception 6", "get contraception", "vasectomy",
         "cannot set \"contraception\": 6 is no contraception (0 intact, 1 neutered, 2 vasectomy, 3 contracepted, "
         "4 reversed, 5 no selection)"},
    };
    // Each case gets its own home; with "-v" the read value is followed by "Bye".
    for (const auto& c : cases) {
        TempDir home;
        const auto run = runScript(home.path(), std::string(c.script) + "\n" + c.read + "\n", {"-v"});
        EXPECT_EQ(run.out, std::string(c.out) + "\nBye\n") << c.script;
        // The message quotes the refused text as given: a date as typed, a class width formatted
        // with two decimals ("0.00 days"), and a code with the full list of valid codes.
        EXPECT_EQ(run.err, "ERROR: " + std::string(c.err) + "\n") << c.script;
    }
}

// A syntax error is reported once per token it refuses, each as "Line #1: syntax error at
// <token>". The next get on the same line still runs and prints the untouched default: 365.25 days
// for the class width, 25 for max class, nan - nan for inbreeding, all for sex.
TEST(ViewCommands, SyntaxErrorsChangeNothing)
{
    // A real needs its decimal point; each group refuses a word it lacks.
    const Case cases[] = {
        {"set class width 2 years", "get class width",
         "Line #1: syntax error at 2\nLine #1: syntax error at years\n365.25 days"},
        {"set age group 1 2 days", "get max class",
         "Line #1: syntax error at 1\nLine #1: syntax error at 2\nLine #1: syntax error at days\n25"},
        {"set inbreeding 1", "get inbreeding", "Line #1: syntax error at 1\nnan - nan"},
        {"set date accuracy birth 2.5", "get sex", "Line #1: syntax error at 2.5\nall"},
        {"clear 5", "get sex", "Line #1: syntax error at 5\nall"},
        {"include 5", "get sex", "Line #1: syntax error at 5\nall"},
        {"exclude 5", "get sex", "Line #1: syntax error at 5\nall"},
        {"init 5", "get sex", "Line #1: syntax error at 5\nall"},
    };
    vek_test::expectScriptCases(std::begin(cases), std::end(cases));
}

// "set generation 1.5 max" prints only its own grammar as a COMMAND line, with the number shown as
// $2, and leaves the range from the first set at 1 - 2. "include animal" with a name behaves the
// same way.
TEST(ViewCommands, FormsThatOnlyEchoThemselves)
{
    TempDir home;
    const auto run = runScript(home.path(), "set generation 1.0 2.0 set generation 1.5 max get generations\n"
                                            "include animal \"12\" get generations\n");
    // Without "-v" the output ends with the last get and has no "Bye".
    EXPECT_EQ(run.out, "COMMAND: set generation [from] $2 [to] max\n1 - 2\nCOMMAND: include animal $2\n1 - 2\n");
    EXPECT_EQ(run.err, "");
}

TEST(ViewCommands, TaxaAreSelectedByName)
{
    // The Subspecies line prints each chosen name followed by ';', in the order the names were
    // set, so choosing b and then a reads "b;a;". With no choice, or after clear taxon view, it
    // prints "all".
    const struct {
        const char* script;
        const char* selected;  // the listing's "Subspecies" line
    } cases[] = {
        {"", "all"},
        {"add taxon \"kotiya\" set taxon \"kotiya\"", "kotiya;"},
        {"add taxon \"a\" add taxon \"b\" set taxon \"b\" set taxon \"a\"", "b;a;"},
        {"add taxon \"kotiya\" set taxon \"kotiya\" clear taxon view", "all"},
        // A taxon added later leaves the selection as it was.
        {"add taxon \"kotiya\" set taxon \"kotiya\" add taxon \"amurensis\"", "kotiya;"},
        {"add taxon \"kotiya\" set taxon \"kotiya\" add taxon \"kotiya\"", "kotiya;"},
    };
    for (const auto& c : cases) {
        TempDir home;
        const auto run = runScript(home.path(), std::string(c.script) + "\nlist active view\n", {"-v"});
        EXPECT_EQ(viewLine(run.out, "Subspecies"), c.selected) << c.script;
        EXPECT_EQ(run.err, "") << c.script;
    }
}

TEST(ViewCommands, ClearViewRestoresTheDefaults)
{
    TempDir home;
    // Each field is set away from its default before clear view, so every get afterwards proves a
    // reset.
    const auto run = runScript(home.path(), "set sex male set origin wild set max class 3 set begin date 2000-01-01\n"
                                            "clear view\n"
                                            "get sex get origin get max class get begin date get end date\n");
    // The defaults read back as sex all, origin captive-born, max class 25, an empty begin date
    // and today as the end date.
    EXPECT_EQ(run.out, "all\ncaptive-born\n25\n\n" + today() + "\n");
    EXPECT_EQ(run.err, "");
}

TEST(ViewCommands, ViewFilesAreSavedListedAndLoaded)
{
    TempDir home;
    const std::string views = viewProject(home);
    // The first list views runs before any file exists and prints only its header and a blank
    // line. The load after clear view brings back both male and census day 15.
    const auto run = runScript(home.path(),
                               "list views\nset sex male set census day 15 save view \"males\"\n"
                               "set sex female save view \"females\" list views\n"
                               "clear view load view \"males\" get sex get census day\n"
                               "load view \"nothing\" get sex\n",
                               {"-v"});
    // After the failed load of "nothing", sex still reads male, so a refused load keeps the view
    // that was active.
    EXPECT_EQ(run.out, "Available views:\n\nAvailable views:\nfemales.view\nmales.view\n\nmale\n15\nmale\nBye\n");
    // The error names the full path (the folder, the name and ".view") followed by the system's
    // text for the failed open.
    EXPECT_EQ(run.err, "ERROR: cannot load view \"" + views + "/nothing.view\": No such file or directory\n");
}

// A view's file name may be as long as the folder takes: the part file it
// is written through then takes a shorter name of its own, so the view is
// saved and loaded like any other, and nothing is left beside it.
TEST(ViewCommands, AViewWhoseFileNameTheFolderOnlyJustTakesIsSavedAndLoaded)
{
    // 255 bytes is the usual longest single file name on common file systems, and 245 leaves ten
    // bytes below it.
    for (const std::size_t length : {245U, 255U}) {  // bytes of the file's name
        SCOPED_TRACE(length);
        TempDir home;
        const std::string views = viewProject(home);
        // The name is the file length less the five bytes of ".view", so 255 gives a name of 250
        // 'v's.
        const std::string name(length - std::string(".view").size(), 'v');
        const auto run = runScript(home.path(), "set census day 15 save view \"" + name +
                                                    "\"\nclear view load view \"" + name + "\" get census day\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "15\n");
        // Afterwards the folder holds only the view's file, so nothing used while writing it is
        // left behind.
        EXPECT_EQ(vek_test::folderNames(views), name + ".view");
    }
}

// Fixture for the tests that need the leopard studbook. SetUp stops the test, giving the home's
// reason, when home_ is not ready. run and viewFolder pass straight through to home_, so every run
// in a test uses the same home.
class LeopardView : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.ready()) << home_.why(); }

    vek_test::ProgramRun run(const std::string& script) { return home_.run(script); }
    std::string viewFolder() const { return home_.viewFolder(); }

    vek_test::LeopardHome home_;
};

TEST_F(LeopardView, DataDaysOfTheLoadedStudbook)
{
    // The first and last data days of the studbook, as the import recorded
    // them; the load itself aligns the period on the census day.
    const Case cases[] = {
        {"set begin date init", "get begin date", "1966-07-01"},
        {"set end date last", "get end date", "2019-12-02"},
        {"set monitor date init", "get monitor date", "1966-07-01"},
        {"set monitor date last", "get monitor date", "2019-12-02"},
        {"", "get period", std::string(vek_test::kLeopardPeriodStart) + " - " + vek_test::kLeopardPeriodEnd},
    };
    // Each case is a separate run, so a date set in one case does not reach the next. The empty
    // script only reads the period the load produced.
    for (const Case& c : cases) {
        const auto out = run(std::string(c.script) + "\n" + c.read);
        EXPECT_EQ(out.out, c.expected + "\n") << c.script;
        EXPECT_EQ(out.err, "") << c.script;
    }
}

TEST_F(LeopardView, DemesAreChosenByNameListAndRegion)
{
    // The load chooses the seven regions; `init location view` deselects
    // every deme so the next choice starts afresh, `clear location view`
    // forgets every choice.
    fs::create_directories(viewFolder());
    // The deme list holds a comment, a blank line and a name the studbook lacks. The case
    // expecting "LONDON;SANDIEGO;" with an empty stderr shows the comment and blank line skipped
    // and NOWHERE dropped without an error.
    vek_test::writeFile(viewFolder() + "/west.fed", "LONDON\n# not a site\n\nSANDIEGO\nNOWHERE\n");
    // Chosen demes print in the view's own order, not in the order they were set: LONDON then
    // BERLIN reads "BERLIN;LONDON;". A population expands to its demes, Asia to three sub-regions.
    // World chosen after TOKYO keeps TOKYO and places it among the regions.
    const Case cases[] = {
        {"", "get location view", "EUROPE;AFRICAN;AMERICAS;ASIA;AUSTRALAS;ANTARCTIC;OCEANIC R;"},
        {"clear location view", "get location view", ""},
        {"clear location view set location \"SUBREGION\" \"LONDON\" set location \"SUBREGION\" \"BERLIN\"",
         "get location view", "BERLIN;LONDON;"},
        {"clear location view load location \"west\" \"SUBREGION\"", "get location view", "LONDON;SANDIEGO;"},
        {"clear location view set population \"Asia\"", "get location view", "SCASIA;FAR E ASI;MALAY ARC;"},
        {"clear location view set population \"Europe\"", "get location view", "EUROPE;N ASIA;"},
        {"clear location view set location \"SUBREGION\" \"TOKYO\" set population \"World\"", "get location view",
         "EUROPE;AFRICAN;AMERICAS;ASIA;TOKYO;AUSTRALAS;ANTARCTIC;OCEANIC R;"},
    };
    for (const Case& c : cases) {
        const auto out = run(std::string(c.script) + "\n" + c.read);
        EXPECT_EQ(out.out, c.expected + "\n") << c.script;
        EXPECT_EQ(out.err, "") << c.script;
    }
}

// Region names are matched exactly. Any other text - the upper-case
// spelling list metapopulation prints included - is refused with one line
// that lists the names, and the view stays as it was.
TEST_F(LeopardView, ATextThatIsNoRegionIsRefusedAndTheViewStays)
{
    // The refusal lists the region names in parentheses, in exactly this text and order.
    const std::string regions = "(Africa, Antarctica, Asia, Australasia, Central America, Europe, Middle East, "
                                "North America, Oceania, South America, World)";
    // Each case makes a deme choice, tries one refused text, and expects the choice read back
    // unchanged, one error line and exit status 1.
    const struct {
        const char* before;   // the view's demes are chosen
        const char* refused;  // the text set population is given
        const char* demes;    // get location view, before and after
    } cases[] = {
        {"", "EUROPE", "EUROPE;AFRICAN;AMERICAS;ASIA;AUSTRALAS;ANTARCTIC;OCEANIC R;"},
        {"clear location view", "EUROPE", ""},
        {"clear location view set population \"Asia\"", "europe", "SCASIA;FAR E ASI;MALAY ARC;"},
        {"clear location view", "Mars", ""},
    };
    for (const auto& c : cases) {
        // The refused set comes after the choice and before the read, so the read shows whether
        // the refusal touched the view.
        const auto out = run(std::string(c.before) + "\nset population \"" + c.refused + "\"\nget location view");
        EXPECT_EQ(out.out, std::string(c.demes) + "\n") << c.before << " / " << c.refused;
        EXPECT_EQ(out.err, "ERROR: cannot set \"population\": \"" + std::string(c.refused) + "\" is no region " +
                               regions + "\n")
            << c.refused;
        // A refusal fails the whole run even though the script goes on to the get.
        EXPECT_EQ(out.status, 1) << c.refused;
    }
}

// Level names are matched exactly. A level that does not exist - the lower
// case spelling of REGION among them - is refused with one line naming the
// levels there are, and the view stays as it was.
TEST_F(LeopardView, ALevelOrMemberThatDoesNotExistIsRefusedAndNamed)
{
    // The levels are REGION and SUBREGION. The lower-case and capitalised spellings are refused,
    // and so is an unknown level while a sub-region is chosen.
    const struct {
        const char* before;  // the view's demes are chosen
        const char* level;   // the level set location is given
        const char* demes;   // get location view, before and after
    } cases[] = {
        {"clear location view", "region", ""},
        {"clear location view set location \"SUBREGION\" \"LONDON\"", "NOWHERE", "LONDON;"},
        {"", "Region", "EUROPE;AFRICAN;AMERICAS;ASIA;AUSTRALAS;ANTARCTIC;OCEANIC R;"},
    };
    for (const auto& c : cases) {
        const auto out =
            run(std::string(c.before) + "\nset location \"" + c.level + "\" \"EUROPE\"\nget location view");
        EXPECT_EQ(out.out, std::string(c.demes) + "\n") << c.level;
        EXPECT_EQ(out.err, "ERROR: cannot set \"location\": \"" + std::string(c.level) +
                               "\" is no level (REGION, SUBREGION)\n")
            << c.level;
        EXPECT_EQ(out.status, 1) << c.level;
    }
    // A level that exists with a member it does not have.
    const auto member = run("clear location view\nset location \"SUBREGION\" \"NOWHERE\"\nget location view");
    EXPECT_EQ(member.out, "\n");
    EXPECT_EQ(member.err,
              "ERROR: cannot set \"location\": \"NOWHERE\" is no SUBREGION of the studbook (list metapopulation "
              "names them)\n");
    EXPECT_EQ(member.status, 1);
    // Before a studbook is loaded there is no level at all.
    TempDir empty;
    // The empty home has no studbook, and the error says so instead of naming levels.
    const auto before = runScript(empty.path(), "set location \"REGION\" \"EUROPE\"\n", {"-v"});
    EXPECT_EQ(before.out, "Bye\n");
    EXPECT_EQ(before.err,
              "ERROR: cannot set \"location\": \"REGION\" is no level (no level exists until a studbook is loaded)\n");
    EXPECT_EQ(before.status, 1);
}

// Only taxa the studbook names can be chosen, and never "generic": a
// refusal says why in one line, fails the run and leaves the view's taxa.
TEST_F(LeopardView, ATaxonThatCannotBeChosenIsRefusedAndNamed)
{
    const std::string noTaxon = "\" is no taxon of the studbook (list taxa names them)\n";
    // Unlike the unknown-name text, this reason does not begin with the quoted name.
    const std::string generic = "\"generic\" stands for the animals without a taxon and cannot be chosen\n";
    const struct {
        bool loaded;         // after load studbook, else in an empty home
        const char* before;  // the view's taxa are chosen
        const char* name;
        std::string why;     // the error line after "cannot set "taxon": "
    } cases[] = {
        {true, "", "nosuch", "\"nosuch" + noTaxon},
        {true, "", "generic", generic},
        {false, "", "kotiya", "\"kotiya" + noTaxon},
        {false, "add taxon \"kotiya\" set taxon \"kotiya\"", "generic", generic},
    };
    for (const auto& c : cases) {
        const std::string script =
            std::string(c.before) + "\nset taxon \"" + c.name + "\"\nlist active view\n";
        TempDir empty;
        // A loaded case goes through the fixture with verbose switched on inside the script. The
        // other cases run in an empty home with "-v".
        const auto out = c.loaded ? run("set verbose on\n" + script) : runScript(empty.path(), script, {"-v"});
        // Only the case with a non-empty before chose kotiya, so it expects "kotiya;"; the others
        // keep "all".
        EXPECT_EQ(viewLine(out.out, "Subspecies"), std::string(*c.before ? "kotiya;" : "all")) << c.name;
        EXPECT_EQ(out.err, "ERROR: cannot set \"taxon\": " + c.why) << c.name;
        EXPECT_EQ(out.status, 1) << c.name;
    }
}

TEST_F(LeopardView, AMissingDemeListIsReported)
{
    // The list name is looked up as "east.fed" in the project's view folder. No such file is
    // there, so the get prints the cleared, empty view.
    const auto out = run("clear location view load location \"east\" \"SUBREGION\" get location view");
    EXPECT_EQ(out.out, "\n");
    EXPECT_EQ(out.err, "ERROR: cannot read \"" + viewFolder() + "/east.fed\": No such file or directory\n");
}

TEST_F(LeopardView, DemeListsAreListedFromTheProjectsViewFolder)
{
    fs::create_directories(viewFolder());
    // One deme list and one view file share the folder.
    vek_test::writeFile(viewFolder() + "/west.fed", "LONDON\n");
    vek_test::writeFile(viewFolder() + "/all.view", "");
    const auto out = run("list location views");
    // Only the ".fed" file appears, so the listing picks deme lists by their extension.
    EXPECT_EQ(out.out, "Available views:\nwest.fed\n\n");
    EXPECT_EQ(out.err, "");
}

TEST_F(LeopardView, SelectedDemesInTheMetapopulation)
{
    // The metapopulation listing marks each deme [+] or [-]; it lists 7
    // regions and 20 sub-regions and sites.
    const struct {
        const char* script;
        std::size_t selected;
    } cases[] = {
        {"init location view", 0},
        {"init location view clear location view", 27},
        {"init location view set location \"SUBREGION\" \"LONDON\"", 1},
    };
    for (const auto& c : cases) {
        const auto out = run(std::string(c.script) + "\nlist metapopulation");
        std::size_t plus = 0, minus = 0;
        std::istringstream lines(out.out);
        for (std::string line; std::getline(lines, line);) {
            // A line counts as chosen or not chosen only by its last three characters.
            plus += line.ends_with("[+]") ? 1 : 0;
            minus += line.ends_with("[-]") ? 1 : 0;
        }
        EXPECT_EQ(plus, c.selected) << c.script << "\n" << out.out;
        // Every case must mark all 27 demes, so the sum proves no deme line went unmarked.
        EXPECT_EQ(plus + minus, 27u) << c.script;
    }
}

// A view by generation or inbreeding passes an animal without the value, and
// before compute generation or compute inbreeding no animal has one: each
// command that reads the view then refuses with one line naming what to
// compute first, and writes nothing. After the computation the same
// commands run and the view restricts them (144 females in the census, 30
// of generations 1 to 3, 110 inbred). Listing the whole studbook reads no
// view and runs either way.
TEST_F(LeopardView, AViewByGenerationOrInbreedingWaitsForItsValues)
{
    const std::string generations = "ERROR: Generation numbers have not been computed: compute generation first\n";
    const std::string inbreeding =
        "ERROR: Inbreeding coefficients have not been computed: compute inbreeding first\n";
    // The inbreeding-depression analysis says its own line for want of F.
    const std::string lethalRefusal = "ERROR: Inbreeding coeffients have not been computed\n";
    // Each of these commands reads the view and so must be refused before the view's values exist.
    const char* const commands[] = {
        "compute census", "compute births", "compute deaths", "compute neonatal deaths",
        "compute immigration all", "compute emigration", "compute age distribution",
        "compute birth season all", "compute litter season", "compute death season", "compute longevity",
        "compute reproductive life", "compute first breeding", "compute interbirth interval",
        "compute littersize", "export survival alive", "export fecundity", "compute fecundity",
        "compute mortality", "list studbook view", "list living",
        // The inbreeding-depression analysis needs F whatever the view.
        "compute lethal 30.0 noninbred",
    };
    // Each view comes with the computation it needs, its refusal line, and the female census count
    // expected once that computation is done.
    const struct {
        const char* view;
        const char* compute;
        std::string refusal;
        const char* records;  // the census's RECORDS once computed
    } views[] = {
        {"set generation 1.0 3.0", "compute generation", generations, "30"},
        {"set inbreeding inbred", "compute inbreeding", inbreeding, "110"},
    };
    const std::string reports = home_.file("vek/projects/leopard/reports");
    const std::string exports = home_.file("vek/projects/leopard/export");
    std::string setUp;
    const auto census = [&] {
        const std::string text = vek_test::readFile(reports + "/census-female.xml");
        const std::size_t at = text.find("<RECORDS>");
        return at == std::string::npos ? std::string("<none>") : text.substr(at + 9, text.find('<', at + 9) - at - 9);
    };
    for (const auto& v : views) {
        // Both output folders are cleared before each view, so the emptiness checks see only what
        // that view's runs leave.
        fs::remove_all(reports);
        fs::remove_all(exports);
        // Every run for one view starts with this prefix. The female selection is why the census
        // lands in census-female.xml.
        setUp = home_.outputFolders() + "set sex female\nset resamples 9\n";
        for (const char* command : commands) {
            SCOPED_TRACE(std::string(v.view) + ", " + command);
            // Each command runs alone with the view but before any computation. It must fail with
            // status 1 and its single refusal line, print nothing on stdout, and leave both output
            // folders empty.
            const auto refused = run(setUp + v.view + "\n" + command);
            EXPECT_EQ(refused.status, 1);
            // The lethal analysis is picked out by its prefix because its refusal line differs
            // from the view's.
            const bool lethal = std::string(command).starts_with("compute lethal");
            EXPECT_EQ(refused.err, lethal ? lethalRefusal : v.refusal);
            EXPECT_EQ(refused.out, "");
            EXPECT_TRUE(fs::is_empty(reports));
            EXPECT_TRUE(fs::is_empty(exports));
        }
        // Listing the whole studbook reads no view, so it succeeds before the computation.
        const auto whole = run(setUp + v.view + "\nlist studbook all");
        EXPECT_EQ(whole.status, 0) << v.view;
        EXPECT_EQ(whole.err, "") << v.view;

        // A census with no view gives the baseline of 144 females.
        std::string script = setUp + "compute census\n";
        const auto everyFemale = run(script);
        ASSERT_EQ(everyFemale.status, 0) << everyFemale.err;
        EXPECT_EQ(census(), "144");
        // compute inbreeding is added for both views because the lethal analysis needs it whatever
        // the view. Then come the view's own computation, the view, and every command, all in one
        // run.
        script += std::string("compute inbreeding\n") + v.compute + "\n" + v.view + "\n";
        for (const char* command : commands)
            script += std::string(command) + "\n";
        const auto computed = run(script);
        EXPECT_EQ(computed.status, 0) << v.view;
        EXPECT_EQ(computed.err, "") << v.view;
        // The census in the command list runs after the view, so the female file now holds the
        // restricted count, 30 or 110.
        EXPECT_EQ(census(), v.records) << v.view;
    }
}

// The census names in its header the demes it counts: after `init location
// view` none, which it counts nothing of, until demes are chosen; after
// `clear location view` every deme ("all"). The fixture's census counts 2051
// animal-years in every deme and 165 in LONDON.
TEST_F(LeopardView, TheCensusHeaderNamesTheDemesItCounts)
{
    // The report and the data file state the same deme choice in two spellings: space-separated
    // with a trailing space, and ';'-separated.
    const struct {
        const char* script;  // the deme choice before the census
        const char* report;  // "Population view" of the report
        const char* data;    // "Population view" of the data file
        long counted;        // the census's counts added up
    } cases[] = {
        {"", "EUROPE AFRICAN AMERICAS ASIA AUSTRALAS ANTARCTIC OCEANIC R ",
         "EUROPE;AFRICAN;AMERICAS;ASIA;AUSTRALAS;ANTARCTIC;OCEANIC R;", 2051},
        {"init location view", "", "", 0},
        {"init location view set location \"SUBREGION\" \"LONDON\"", "LONDON ", "LONDON;", 165},
        {"init location view clear location view", "all", "all", 2051},
        {"clear location view", "all", "all", 2051},
        {"clear location view set location \"SUBREGION\" \"LONDON\"", "LONDON ", "LONDON;", 165},
    };
    const std::string reports = home_.file("vek/projects/leopard/reports");
    const std::string exports = home_.file("vek/projects/leopard/export");
    for (const auto& c : cases) {
        // Each case is a fresh run that sets the output folders, makes its deme choice and
        // computes one census.
        const auto out = run(home_.outputFolders() + c.script + "\ncompute census");
        ASSERT_EQ(out.err, "") << c.script;
        std::string demes = "<none>";
        long counted = 0;
        for (const auto& e : vek_test::parseXml(vek_test::readFile(reports + "/census-all.xml"))) {
            if (e.name == "FILTER" && e.attributes.at("set") == "Population view")
                demes = e.text;
            else if (e.name == "COUNT")
                counted += std::stol(e.text);
        }
        EXPECT_EQ(demes, c.report) << c.script;
        // With no deme chosen after init, the counts add up to 0. After clear location view they
        // add up to the full 2051, the same as the loaded default.
        EXPECT_EQ(counted, c.counted) << c.script;
        // The CSV states the choice on a header line whose label is padded with spaces to a fixed
        // width.
        EXPECT_NE(vek_test::readFile(exports + "/census-all.csv")
                      .find("# Population view               : " + std::string(c.data) + "\n"),
                  std::string::npos)
            << c.script;
    }
}

TEST(ViewCommands, TheHelpSaysWhatTheLocationViewCommandsDo)
{
    TempDir home;
    // The help for the form gives its syntax line and its short description, then "Bye" from "-v".
    EXPECT_EQ(runScript(home.path(), "help \"init location\"\n", {"-v"}).out,
              "Syntax:\ninit location view  -- no deme selected; choose demes after it\nBye\n");
}

} // namespace
