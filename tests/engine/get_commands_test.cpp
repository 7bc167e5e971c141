// The get commands of the view and of the biology settings, run from quiet
// scripts: the fresh view's values, dates in the display format, and every
// biology set form read back through its get form.
#include "engine/engine_support.h"

#include "support/test_home.h"
#include "udf/jx_datetime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vek_test::runScript;
using vek_test::TempDir;

using Case = vek_test::ScriptCase;

// Today in the program's default display (year-month-day, "-", no time);
// the clock is the child's, so a run across midnight may see tomorrow.
std::string today(char separator, bool dayFirst)
{
    // The substrings below take the year from bytes 0-3, the month from 5-6 and the day from 8-9
    // of the ISO text, so this layout must hold after the call.
    jx_lib::setUseTime(false);
    // The day number is scaled by MS_PER_DAY because julianToISO is given a millisecond count, not
    // a day count.
    const std::string iso = jx_lib::julianToISO(jx_lib::getTodayDayNumber() * jx_lib::MS_PER_DAY);
    const std::string y = iso.substr(0, 4), m = iso.substr(5, 2), d = iso.substr(8, 2);
    const std::string s(1, separator);
    // With separator '.' and dayFirst true this gives DD.MM.YYYY, the form the European case
    // expects; otherwise it gives YYYY-MM-DD.
    return dayFirst ? d + s + m + s + y : y + s + m + s + d;
}

// Only the European case sets anything first, so the other expected outputs are the fresh view's
// defaults: begin date and update are empty, end and monitor date are today, and the period joins
// the empty begin to today with " - ".
TEST(GetCommands, TheFreshView)
{
    // Each case holds a set script, a get command and the exact text the get must print.
    const Case cases[] = {
        {"", "get begin date", ""},
        {"", "get end date", today('-', false)},
        {"", "get monitor date", today('-', false)},
        {"set date format european set date separator dot", "get end date", today('.', true)},
        {"", "get update", ""},
        {"", "get period", " - " + today('-', false)},
        {"", "get date accuracy", "Births: all dates\nDeaths: all dates\nEvents: all dates"},
        {"", "get census day", "1"},
        {"", "get census interval", "annual"},
        {"", "get census month", "January"},
        {"", "get class width", "365.25 days"},
        {"", "get max class", "25"},
        {"", "get generations", "nan - nan"},
        {"", "get inbreeding", "nan - nan"},
        {"", "get sex", "all"},
        {"", "get origin", "captive-born"},
        {"", "get rearing", "all"},
        {"", "get contraception", "no selection"},
        {"", "get handle sex", "equal"},
        {"", "get handle parent", "observed ratio"},
        {"", "get left truncated", "on"},
        {"", "get right censored", "on"},
        {"", "get prorating", "off"},
        {"", "get same sex", "on"},
        {"", "get use emerge", "Use emerge is off"},
        {"", "get location view", ""},
    };
    vek_test::expectScriptCases(std::begin(cases), std::end(cases));
}

// A later set replaces an earlier one, and the number 1 is taken as male.
TEST(GetCommands, TheViewsSex)
{
    const Case cases[] = {
        {"set sex female", "get sex", "female"},
        {"set sex male", "get sex", "male"},
        {"set sex unknown", "get sex", "unknown"},
        {"set sex hermaphrodite", "get sex", "hermaphrodite"},
        {"set sex abnormal", "get sex", "abnormal"},
        {"set sex male set sex all", "get sex", "all"},
        {"set sex 1", "get sex", "male"},
    };
    vek_test::expectScriptCases(std::begin(cases), std::end(cases));
}

TEST(GetCommands, BiologySetThenGet)
{
    // The get prints durations in days whatever unit was set, so the cases also check the unit
    // conversion: 14 weeks reads as 98 days (14 × 7), 2 years as 730.5 (2 × 365.25) and 20 years
    // as 7305. A month reads as 30.6 days, so 2 months read as 61.2.
    const Case cases[] = {
        {"", "get common name", ""},
        {"set common name \"Amur leopard\"", "get common name", "Amur leopard"},
        {"", "get latin name", ""},
        {"set latin name \"Panthera pardus\"", "get scientific name", "Panthera pardus"},
        {"set scientific name \"P. p. orientalis\"", "get latin name", "P. p. orientalis"},
        {"", "get gestation length", "0 days"},
        {"set gestation length 96.5 days", "get gestation length", "96.5 days"},
        {"set gestation length 14.0 weeks", "get gestation length", "98 days"},
        {"set gestation length 2.0 months", "get gestation length", "61.2 days"},
        {"", "get implantation", "0 days"},
        {"set implantation 10.5", "get implantation", "10.5 days"},
        {"", "get den emerge", "0 days"},
        {"set den emerge 42.0", "get den emerge", "42 days"},
        {"", "get neonatal age", "30 days"},
        {"set neonatal age 12.0 days", "get neonatal age", "12 days"},
        {"set neonatal age 1.0 weeks", "get neonatal age", "7 days"},
        {"set neonatal age 1.0 months", "get neonatal age", "30.6 days"},
        {"set neonatal age 2.0 years", "get neonatal age", "730.5 days"},
        {"", "get litter daterange", "+/- 0"},
        {"set litter daterange 2.5", "get litter daterange", "+/- 2.5"},
        {"", "get litter size", "maximum: 0"},
        {"set litter size 4", "get litter size", "maximum: 4"},
        {"", "get longevity", "Males  : 0\nFemales: 0"},
        {"set sex male set longevity 20.0 years", "get longevity", "Males  : 7305\nFemales: 0"},
        {"set sex female set longevity 240.0 months", "get longevity", "Males  : 0\nFemales: 7344.02"},
        {"", "get reproductive lifespan", "0 - 0 days"},
        {"set sex female set reproductive lifespan 2.0 12.0 years", "get reproductive lifespan", "730.5 - 4383 days"},
        {"set sex male set reproductive lifespan 30.0 90.0 days set sex female", "get reproductive lifespan",
         "36500 - 0 days"},
        {"set sex male set reproductive lifespan 30.0 90.0 days", "get reproductive lifespan", "30 - 90 days"},
        {"", "get reproductive season", "birth-pulse"},
        {"set reproductive season flow", "get reproductive season", "birth-flow"},
        {"set reproductive season flow set reproductive season pulse", "get reproductive season", "birth-pulse"},
        {"set reproductive season 0", "get reproductive season", "birth-flow"},
        {"", "get reproductive system", "unknown"},
        {"set reproductive system viviparous", "get reproductive system", "viviparous"},
        {"set reproductive system ovoviviparous", "get reproductive system", "ovoviviparous"},
        {"set reproductive system oviparous", "get reproductive system", "oviparous"},
        {"set reproductive system 2", "get reproductive system", "viviparous"},
        {"set reproductive system oviparous set reproductive system 3", "get reproductive system", "unknown"},
    };
    // Longevity and reproductive lifespan are set for the sex currently in the view. The lifespan
    // get reports the view's sex, so a script that ends with set sex female shows the female's
    // values, not the male's 30 - 90.
    vek_test::expectScriptCases(std::begin(cases), std::end(cases));
}

// A number outside an enumeration's range is refused, and the value set before it stays in place.
// For example, flow survives a season of 2, and the default birth-pulse survives -1.
TEST(GetCommands, EnumerationNumbersOutsideTheirRangeAreRefused)
{
    // Unlike the cases above, each entry also holds the exact standard error text of the refusal.
    const struct {
        const char* set;
        const char* get;
        const char* out;
        const char* err;
    } cases[] = {
        {"set reproductive season flow set reproductive season 2", "get reproductive season", "birth-flow",
         "ERROR: cannot set \"reproductive season\": 2 is no season (0 birth-flow, 1 birth-pulse)\n"},
        {"set reproductive season -1", "get reproductive season", "birth-pulse",
         "ERROR: cannot set \"reproductive season\": -1 is no season (0 birth-flow, 1 birth-pulse)\n"},
        {"set reproductive system viviparous set reproductive system 4", "get reproductive system", "viviparous",
         "ERROR: cannot set \"reproductive system\": 4 is no system (0 oviparous, 1 ovoviviparous, 2 viviparous, "
         "3 unknown)\n"},
        {"set reproductive system -2", "get reproductive system", "unknown",
         "ERROR: cannot set \"reproductive system\": -2 is no system (0 oviparous, 1 ovoviviparous, 2 viviparous, "
         "3 unknown)\n"},
    };
    // Each case runs in a new home, so no setting carries over from one case to the next.
    for (const auto& c : cases) {
        TempDir home;
        // The set script and the get go on separate lines, and the program runs with -v.
        const auto run = runScript(home.path(), std::string(c.set) + "\n" + c.get + "\n", {"-v"});
        // The get's value comes first, then the "Bye" the program prints at its end; streaming the
        // set script gives failures their context.
        EXPECT_EQ(run.out, std::string(c.out) + "\nBye\n") << c.set;
        EXPECT_EQ(run.err, c.err) << c.set;
    }
}

// Saving biology needs a project folder. Without one the save fails, and no .biology file may
// appear anywhere under the home.
TEST(GetCommands, BiologyWithoutAProjectIsNeverWritten)
{
    TempDir home;
    // The set and the save share one script line, chained the way the other set scripts are.
    const auto run = runScript(home.path(), "set common name \"Lion\" save biology\n", {"-v"});
    EXPECT_EQ(run.err, "ERROR: cannot save biology settings \"taxon.biology\": no project folder is set\n");
    // Apart from the error, the run prints only its closing "Bye".
    EXPECT_EQ(run.out, "Bye\n");
    // The walk covers every subfolder of the home, so a file written anywhere under it is caught.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
        EXPECT_NE(entry.path().extension(), ".biology") << entry.path();
}

} // namespace
