// The program-settings, display, verbosity and bootstrap commands and the
// get commands that read them back, run from scripts.
#include "engine/engine_support.h"
#include "engine/settings_commands.h"
#include "engine/view_commands.h"

#include "support/console_checks.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::runScript;
using vek_test::TempDir;

TEST(SettingsCommands, SetThenGet)
{
    // Each case starts from a fresh home, so a case with an empty set reads the default: the date
    // format is 2 (iso8601), the separator is "-", the month format is 0 and resamples is 999; a
    // key never set reads back as an empty line.
    const struct {
        const char* set;
        // A script line may hold several commands in a row, as in "set bootstrap off set bootstrap
        // on", where the last one decides.
        const char* get;
        // The whole standard output without its final newline; after "set verbose on" the run also
        // ends with "Bye", and after "set verbose off" it does not.
        const char* out;
    } cases[] = {
        {"", "get date format", "2"},
        {"set date format american", "get date format", "0"},
        {"set date format european", "get date format", "1"},
        {"set date format iso8601", "get date format", "2"},
        {"", "get date separator", "-"},
        {"set date separator dot", "get date separator", "."},
        {"set date separator hyphen", "get date separator", "-"},
        {"set date separator forslash", "get date separator", "/"},
        {"set date separator space", "get date separator", " "},
        {"", "get month format", "0"},
        {"set month format number", "get month format", "0"},
        {"set month format short", "get month format", "1"},
        {"set month format long", "get month format", "2"},
        {"set verbose on", "get verbose", "Verbose is on\nBye"},
        {"set verbose off", "get verbose", "Verbose is off"},
        {"", "get bootstrap", "on"},
        {"set bootstrap off", "get bootstrap", "off"},
        {"set bootstrap off set bootstrap on", "get bootstrap", "on"},
        {"", "get resamples", "999"},
        {"set resamples 0", "get resamples", "0"},
        {"set resamples 5000", "get resamples", "5000"},
        {"set configuration \"my key\" \"a & b\"", "get configuration \"MY_KEY\"", "a & b"},
        {"set sparks path \"/data/sparks\"", "get configuration \"sparks_path\"", "/data/sparks"},
        {"", "get configuration \"NO_SUCH_KEY\"", ""},
    };
    // A new TempDir for each case keeps a settings file saved at the end of one run from being
    // read at the start of the next.
    for (const auto& c : cases) {
        TempDir home;
        // An empty set still gives an empty first script line, and the get follows it on the
        // second line.
        const auto run = runScript(home.path(), std::string(c.set) + "\n" + c.get + "\n");
        EXPECT_EQ(run.out, std::string(c.out) + "\n") << c.set << " / " << c.get;
        // Even the unknown configuration key and the key typed as "my key" but read as "MY_KEY"
        // are expected to write nothing to standard error.
        EXPECT_EQ(run.err, "") << c.set;
    }
}

TEST(SettingsCommands, NegativeResamplesAreRefused)
{
    TempDir home;
    // With -v the run ends with "Bye"; the refused -3 leaves the 12 set before it, so the get
    // prints 12.
    const auto run = runScript(home.path(), "set resamples 12\nset resamples -3\nget resamples\n", {"-v"});
    EXPECT_EQ(run.out, "12\nBye\n");
    EXPECT_EQ(run.err, "ERROR: cannot set \"resamples\": -3 is negative\n");
}

// The range check every whole number of a command goes through: by its
// digits, so a number the scanner saturated at the 64-bit limits is refused.
TEST(SettingsCommands, WholeNumbersAreCheckedByTheirDigits)
{
    const struct {
        // A number too large for the scanner arrives saturated at INT64_MAX or INT64_MIN, so the
        // value alone cannot show that it overflowed.
        std::int64_t value;  // as the scanner passes it
        // The digits as typed, or nullptr when there are none; in that case only the value is
        // compared with the range.
        const char* text;
        std::int64_t lowest, highest;
        // 4294967297 is 2^32 + 1, so cut to 32 bits it would be 1, which lies inside 1..31; the
        // case shows that the whole value is compared. The same holds for "999999999999999999999",
        // whose saturated value equals the upper end and passes by value but is refused by its
        // digits.
        const char* error;   // "" taken
    } cases[] = {
        {1, "1", 1, 31, ""},
        {31, "31", 1, 31, ""},
        {0, "0", 1, 31, "0 is outside 1..31"},
        {4294967297, "4294967297", 1, 31, "4294967297 is outside 1..31"},
        {-1, "-1", 1, 12, "-1 is outside 1..12"},
        {INT64_MAX, "9223372036854775807", INT64_MIN, INT64_MAX, ""},
        {INT64_MIN, "-9223372036854775808", INT64_MIN, INT64_MAX, ""},
        {INT64_MAX, "999999999999999999999", INT64_MIN, INT64_MAX,
         "999999999999999999999 is outside -9223372036854775808..9223372036854775807"},
        {INT64_MIN, "-9223372036854775809", INT64_MIN, INT64_MAX,
         "-9223372036854775809 is outside -9223372036854775808..9223372036854775807"},
        {7, nullptr, 0, 7, ""},
        {8, nullptr, 0, 7, "8 is outside 0..7"},
    };
    for (const auto& c : cases) {
        const command_integer typed{c.value, c.text};
        // Preset to -42 so that a refusal that still wrote to value would show.
        std::int64_t value = -42;
        if (*c.error == '\0') {
            EXPECT_TRUE(commandInteger(typed, "set \"x\"", value, c.lowest, c.highest)) << typedText(typed);
            EXPECT_EQ(value, c.value);
        } else {
            // The second argument supplies the verb and the name in the message, "cannot set
            // \"x\":", which comes before the reason; expectRefusal checks that exactly this one
            // line is printed.
            vek_test::expectRefusal([&] { return commandInteger(typed, "set \"x\"", value, c.lowest, c.highest); },
                                    "ERROR: cannot set \"x\": " + std::string(c.error) + "\n");
            // A refused number leaves the output untouched.
            EXPECT_EQ(value, -42) << c.error;
        }
    }
}

// The most age classes: those of 200 years at the width, 1 to 100,000.
TEST(SettingsCommands, MaxClassCountFollowsTheClassWidth)
{
    const struct {
        double width;
        // The expected count is 73050 days (200 × 365.25) over the width, rounded down, held at 1
        // at the bottom and at 100000 at the top.
        std::int64_t most;
    } cases[] = {
        {365.25, 200}, {730.5, 100}, {7.0, 10435}, {1.0, 73050}, {0.5, 100000}, {1e-300, 100000},
        {73050.0, 1}, {1e300, 1}, {std::numeric_limits<double>::quiet_NaN(), 100000},
    };
    // Worked through: a width of 7.0 gives 73050 / 7 = 10435.7, so 10435; 0.5 gives 146100, capped
    // at 100000; 1e300 gives about 0, raised to 1; NaN gives 100000.
    for (const auto& c : cases)
        EXPECT_EQ(maxClassCount(c.width), c.most) << c.width;
}

// A number outside the range of the setting it goes into is refused with one
// line naming the setting and its range, and the setting keeps its value.
TEST(SettingsCommands, NumbersOutsideTheirSettingAreRefused)
{
    const char* const sexes = "sex (0 female, 1 male, 2 hermaphrodite, 3 abnormal, 4 unknown, 5 all)";
    // The full 64-bit range is named whenever the scanner itself could not hold the number,
    // whatever the setting's own range is.
    const char* const int64Range = "-9223372036854775808..9223372036854775807";
    // The wording used for a real number that overflows, such as 1.0e999.
    const char* const realRange = "a number is beyond the range of a real (+/-1.79769e+308)";
    const struct {
        std::string script;
        const char* read;
        const char* out;
        // The error line without its "ERROR: " prefix; the reads show the defaults the refusals
        // leave: census day 1, January, max class 25, class width 365.25 days, sex all and the
        // birth-pulse season.
        std::string err;
    } cases[] = {
        {"set census day 15 set census day 4294967297", "get census day", "15",
         "cannot set \"census day\": 4294967297 is outside 1..31"},
        {"set census day 32", "get census day", "1", "cannot set \"census day\": 32 is outside 1..31"},
        {"set census day 0", "get census day", "1", "cannot set \"census day\": 0 is outside 1..31"},
        {"set census month 7 set census month 4294967298", "get census month", "July",
         "cannot set \"census month\": 4294967298 is outside 1..12"},
        {"set census month 13", "get census month", "January", "cannot set \"census month\": 13 is outside 1..12"},
        {"set litter size 3 set litter size 4294967297", "get litter size", "maximum: 3",
         "cannot set \"litter size\": 4294967297 is outside 0..2147483647"},
        {"set resamples 12 set resamples 99999999999999999999", "get resamples", "12",
         "cannot set \"resamples\": 99999999999999999999 is outside " + std::string(int64Range)},
        {"gene drop 999999999999999999999", "get verbose", "Verbose is on",
         "cannot run \"gene drop\": 999999999999999999999 is outside " + std::string(int64Range)},
        {"compute leslie matrix 99999999999999999999", "get verbose", "Verbose is on",
         "cannot compute \"leslie matrix\": 99999999999999999999 is outside " + std::string(int64Range)},
        {"set generation 99999999999999999999", "get generations", "nan - nan",
         "cannot set \"generation\": 99999999999999999999 is outside " + std::string(int64Range)},
        {"set max class 10 set max class 9223372036854775807", "get max class", "10",
         "cannot set \"max class\": 9223372036854775807 is outside 1..200"},
        {"set max class 99999999", "get max class", "25", "cannot set \"max class\": 99999999 is outside 1..200"},
        {"set max class 201", "get max class", "25", "cannot set \"max class\": 201 is outside 1..200"},
        {"set max class 999999999999999999999", "get max class", "25",
         "cannot set \"max class\": 999999999999999999999 is outside 1..200"},
        {"set max class -99999999999999999999", "get max class", "25",
         "cannot set \"max class\": -99999999999999999999 is below 1"},
        {"set class width 1.0 days set max class 73051", "get max class", "25",
         "cannot set \"max class\": 73051 is outside 1..73050"},
        {"set class width 0.1 days set max class 100001", "get max class", "25",
         "cannot set \"max class\": 100001 is outside 1..100000"},
        {"set class width 1.0e999 days", "get class width", "365.25 days",
         "cannot set \"class width\": " + std::string(realRange)},
        {"set class width 1.0e308 years", "get class width", "365.25 days",
         "cannot set \"class width\": " + std::string(realRange)},
        {"set inbreeding 0.25 0.5 set inbreeding 0.0 1.0e999", "get inbreeding", "0.25 - 0.5",
         "cannot set \"inbreeding\": " + std::string(realRange)},
        {"set age group 0.0 1.0e999 hours", "get verbose", "Verbose is on",
         "cannot set \"age group\": " + std::string(realRange)},
        {"set gestation length 1.0e999 days", "get gestation length", "0 days",
         "cannot set \"gestation length\": " + std::string(realRange)},
        {"compute lethal 1.0e999 both", "get verbose", "Verbose is on",
         "cannot compute \"lethal\": " + std::string(realRange)},
        {"set gis location \"ZOO\" 1.0e300 0.0", "get verbose", "Verbose is on",
         "cannot set \"gis location\": 1e+300 is beyond the range of a float (+/-3.40282e+38)"},
        {"set sex male set sex 99999999999999999999", "get sex", "male",
         "cannot set \"sex\": 99999999999999999999 is no " + std::string(sexes)},
        {"set sex 4294967296", "get sex", "all", "cannot set \"sex\": 4294967296 is no " + std::string(sexes)},
        {"set date accuracy birth 18446744073709551616", "get date accuracy",
         "Births: all dates\nDeaths: all dates\nEvents: all dates",
         "cannot set \"birth date accuracy\": 18446744073709551616 is no accuracy (0 accurate, 1 day, 2 week, "
         "3 month, 4 year, 5 range, 6 unknown, 7 all)"},
        {"set reproductive season 4294967296", "get reproductive season", "birth-pulse",
         "cannot set \"reproductive season\": 4294967296 is no season (0 birth-flow, 1 birth-pulse)"},
    };
    for (const auto& c : cases) {
        TempDir home;
        // Run verbose, so each output ends with "Bye" after the read.
        const auto run = runScript(home.path(), c.script + "\n" + c.read + "\n", {"-v"});
        EXPECT_EQ(run.out, std::string(c.out) + "\nBye\n") << c.script;
        EXPECT_EQ(run.err, "ERROR: " + c.err + "\n") << c.script;
    }
}

// A biology setting below its range - a duration below 0 days, a largest
// litter below 0 - is refused with one line naming the setting and its
// range; the command fails and the setting keeps its value (a negative litter
// window made every litter one of a single birth).
// A setting refused: the script's one error line, status 1, and what the
// read after it shows (the value kept).
struct refusal_case {
    const char* script;
    const char* read;
    // The read's output without its final newline and without the "Bye" a verbose run adds.
    const char* out;
    std::string err;
};

// Checks that each refusal prints one error line and ends the run with status 1, and that the read
// placed after it still shows the value that was kept.
void expectRefusals(const std::vector<refusal_case>& cases, bool verbose)
{
    for (const auto& c : cases) {
        TempDir home;
        // Only a verbose run gets -v, which is what makes "Bye" appear in the expected output.
        const auto run = runScript(home.path(), std::string(c.script) + "\n" + c.read + "\n",
                                   verbose ? std::vector<std::string>{"-v"} : std::vector<std::string>{});
        EXPECT_EQ(run.out, std::string(c.out) + (verbose ? "\nBye\n" : "\n")) << c.script;
        EXPECT_EQ(run.err, "ERROR: " + c.err + "\n") << c.script;
        // A refused command makes the whole script end with status 1, even though the read after
        // it still runs.
        EXPECT_EQ(run.status, 1) << c.script;
    }
}

TEST(SettingsCommands, BiologyValuesBelowTheirRangeAreRefused)
{
    // Durations are reported in days whatever unit was typed: longevity -5.0 years shows as
    // -1826.25 (-5 × 365.25), 20 years as 7305 and 2 weeks as 14.
    const std::string days = " days is below its range: 0 days or more";
    // The litter size case uses the integer range check, so its message names 0..2147483647 and
    // not a duration.
    expectRefusals({
        {"set litter daterange 2.0 set litter daterange -5.0", "get litter daterange", "+/- 2",
         "cannot set \"litter daterange\": -5" + days},
        {"set neonatal age 2.0 weeks set neonatal age -1.0 days", "get neonatal age", "14 days",
         "cannot set \"neonatal age\": -1" + days},
        {"set gestation length 96.0 days set gestation length -10.0 days", "get gestation length", "96 days",
         "cannot set \"gestation length\": -10" + days},
        {"set implantation 3.0 set implantation -3.0", "get implantation", "3 days",
         "cannot set \"implantation\": -3" + days},
        {"set den emerge 60.0 set den emerge -5.0", "get den emerge", "60 days",
         "cannot set \"den emerge\": -5" + days},
        {"set sex female set longevity 20.0 years set longevity -5.0 years", "get longevity",
         "Males  : 0\nFemales: 7305", "cannot set \"longevity\": -1826.25" + days},
        {"set litter size 4 set litter size -1", "get litter size", "maximum: 4",
         "cannot set \"litter size\": -1 is outside 0..2147483647"},
        {"set sex male set reproductive lifespan 30.0 90.0 days set reproductive lifespan 30.0 -90.0 days",
         "get reproductive lifespan", "30 - 90 days", "cannot set \"reproductive lifespan\": -90" + days},
    }, true);
}

// Longevity and the reproductive ages are kept for females and males only:
// with any other sex in the view the command is refused with one line that
// says so, in a quiet run too, and the settings of both sexes stay.
TEST(SettingsCommands, LongevityAndReproductiveLifespanNeedAViewSexOfFemaleOrMale)
{
    const std::string needs = "it needs the view's sex to be female or male, not ";
    // A quiet run, so no "Bye" follows the read. In the fourth case the read first sets the sex to
    // female and shows "36500 - 0 days", which is the lifespan left unchanged by the refusal.
    expectRefusals({
        {"set longevity 20.0 years", "get longevity", "Males  : 0\nFemales: 0",
         "cannot set \"longevity\": " + needs + "all (set sex female first)"},
        {"set sex female set longevity 20.0 years set sex unknown set longevity 3.0 weeks", "get longevity",
         "Males  : 0\nFemales: 7305", "cannot set \"longevity\": " + needs + "unknown (set sex female first)"},
        {"set sex hermaphrodite set longevity -5.0 years", "get longevity", "Males  : 0\nFemales: 0",
         "cannot set \"longevity\": " + needs + "hermaphrodite (set sex female first)"},
        {"set reproductive lifespan 1.0 2.0 years", "set sex female get reproductive lifespan", "36500 - 0 days",
         "cannot set \"reproductive lifespan\": " + needs + "all (set sex female first)"},
        {"set sex male set reproductive lifespan 30.0 90.0 days set sex abnormal "
         "set reproductive lifespan 1.0 2.0 years",
         "set sex male get reproductive lifespan", "30 - 90 days",
         "cannot set \"reproductive lifespan\": " + needs + "abnormal (set sex female first)"},
    }, false);
}

// The ends of each setting's range are taken as they are.
TEST(SettingsCommands, TheEndsOfEachRangeAreTaken)
{
    const struct {
        const char* script;
        const char* read;
        const char* out;
    } cases[] = {
        {"set census day 31", "get census day", "31"},
        {"set census month 12", "get census month", "December"},
        {"set litter size 2147483647", "get litter size", "maximum: 2147483647"},
        {"set litter size 4 set litter size 0", "get litter size", "maximum: 0"},
        {"set litter daterange 2.0 set litter daterange 0.0", "get litter daterange", "+/- 0"},
        {"set sex male set reproductive lifespan 0.0 0.0 days", "get reproductive lifespan", "0 - 0 days"},
        {"set max class 200", "get max class", "200"},
        {"set class width 1.0 days set max class 73050", "get max class", "73050"},
        {"set class width 0.1 days set max class 100000", "get max class", "100000"},
        {"set resamples 9223372036854775807", "get resamples", "9223372036854775807"},
    };
    for (const auto& c : cases) {
        TempDir home;
        // Verbose, so the only output expected besides the read is "Bye", with nothing on standard
        // error.
        const auto run = runScript(home.path(), std::string(c.script) + "\n" + c.read + "\n", {"-v"});
        EXPECT_EQ(run.out, std::string(c.out) + "\nBye\n") << c.script;
        EXPECT_EQ(run.err, "") << c.script;
    }
}

TEST(SettingsCommands, StudbookFormatVekOnlyEchoesItsForm)
{
    TempDir home;
    const auto run = runScript(home.path(), "set studbook format vek\n");
    // Only the command's form is echoed; no settings file appears, whereas a changed setting is
    // written out when the run ends.
    EXPECT_EQ(run.out, "COMMAND: set studbook format [to] vek\n");
    EXPECT_FALSE(fs::exists(home.file("Library/Application Support/vek/config.xml")));
}

TEST(SettingsCommands, ChangedSettingsAreSavedAtExitAndReadAtTheNextStart)
{
    TempDir home;
    // Without -v a set prints nothing, so the empty output also shows that nothing was refused.
    ASSERT_EQ(runScript(home.path(), "set configuration \"colour\" \"blue\"\n").out, "");
    const std::string file = home.file("Library/Application Support/vek/config.xml");
    const std::string saved = vek_test::readFile(file);
    // The key is stored upper-cased, while describe keeps the name as it was typed.
    EXPECT_NE(saved.find("<COLOUR data_type='TEXT' describe='colour'>blue</COLOUR>"), std::string::npos) << saved;
    // Settings never set in the run, such as HELP_PAGE, are written to the file along with the
    // changed one.
    EXPECT_NE(saved.find("<HELP_PAGE data_type='TEXT' describe='First html help page'>syntax</HELP_PAGE>"),
              std::string::npos)
        << saved;
    // A second program reads the saved value back from the file at start.
    EXPECT_EQ(runScript(home.path(), "get configuration \"COLOUR\"\n").out, "blue\n");
}

TEST(SettingsCommands, SaveWritesNowAndLoadReadsTheFileAgain)
{
    TempDir home;
    const std::string file = home.file("Library/Application Support/vek/config.xml");
    ASSERT_EQ(runScript(home.path(), "set configuration \"K\" \"1\" save configuration\n").out, "");
    // The second save replaces the file, and the test expects the previous one to stay beside it
    // with "~" added to its name.
    ASSERT_EQ(runScript(home.path(), "set configuration \"K\" \"2\" save configuration\n").out, "");
    EXPECT_TRUE(fs::exists(file + "~")) << "the previous file is kept as backup";
    // "load configuration" reads the file again, so the unsaved 3 is replaced by the saved 2
    // before the get.
    EXPECT_EQ(runScript(home.path(), "set configuration \"K\" \"3\" load configuration get configuration \"K\"\n").out,
              "2\n");
}

} // namespace
