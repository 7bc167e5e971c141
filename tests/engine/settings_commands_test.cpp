// The program-settings, display, verbosity and bootstrap commands and the
// get commands that read them back, run from scripts.
#include "engine/engine_support.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::runScript;
using vek_test::TempDir;

TEST(SettingsCommands, SetThenGet)
{
    const struct {
        const char* set;
        const char* get;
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
    for (const auto& c : cases) {
        TempDir home;
        const auto run = runScript(home.path(), std::string(c.set) + "\n" + c.get + "\n");
        EXPECT_EQ(run.out, std::string(c.out) + "\n") << c.set << " / " << c.get;
        EXPECT_EQ(run.err, "") << c.set;
    }
}

TEST(SettingsCommands, NegativeResamplesAreRefused)
{
    TempDir home;
    const auto run = runScript(home.path(), "set resamples 12\nset resamples -3\nget resamples\n", {"-v"});
    EXPECT_EQ(run.out, "12\nBye\n");
    EXPECT_EQ(run.err, "ERROR: cannot set \"resamples\": -3 is negative\n");
}

TEST(SettingsCommands, StudbookFormatVekOnlyEchoesItsForm)
{
    TempDir home;
    const auto run = runScript(home.path(), "set studbook format vek\n");
    EXPECT_EQ(run.out, "COMMAND: set studbook format [to] vek\n");
    EXPECT_FALSE(fs::exists(home.file("Library/Application Support/vek/config.xml")));
}

TEST(SettingsCommands, ChangedSettingsAreSavedAtExitAndReadAtTheNextStart)
{
    TempDir home;
    ASSERT_EQ(runScript(home.path(), "set configuration \"colour\" \"blue\"\n").out, "");
    const std::string file = home.file("Library/Application Support/vek/config.xml");
    const std::string saved = vek_test::readFile(file);
    EXPECT_NE(saved.find("<COLOUR data_type='TEXT' describe='colour'>blue</COLOUR>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<HELP_PAGE data_type='TEXT' describe='First html help page'>syntax</HELP_PAGE>"),
              std::string::npos)
        << saved;
    EXPECT_EQ(runScript(home.path(), "get configuration \"COLOUR\"\n").out, "blue\n");
}

TEST(SettingsCommands, SaveWritesNowAndLoadReadsTheFileAgain)
{
    TempDir home;
    const std::string file = home.file("Library/Application Support/vek/config.xml");
    ASSERT_EQ(runScript(home.path(), "set configuration \"K\" \"1\" save configuration\n").out, "");
    ASSERT_EQ(runScript(home.path(), "set configuration \"K\" \"2\" save configuration\n").out, "");
    EXPECT_TRUE(fs::exists(file + "~")) << "the previous file is kept as backup";
    EXPECT_EQ(runScript(home.path(), "set configuration \"K\" \"3\" load configuration get configuration \"K\"\n").out,
              "2\n");
}

} // namespace
