// Tests of the biology settings: the defaults and the exact key texts each
// setter writes, the getters' readings, sexes that name no setting, and the
// save at destruction (of a local object and of the process-wide one at
// process exit), which never writes while no project folder is set.
#include "base/vekbiology.h"

#include "frame_test_support.h"
#include "support/console_checks.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using vek_test::TempDir;

namespace {

using frame_test::expectKeys;

// The defaults put each lower bound at 36500 and each upper bound at 0, so an unset window has its
// lower end above its upper end; getReproductiveAge and getNeonatalAge read these same texts back
// as numbers.
TEST(Biology, DefaultsAfterConstruction)
{
    const vek::Biology biology;
    EXPECT_EQ(biology.type, "BIOLOGY");
    EXPECT_EQ(biology.name, "taxon");
    EXPECT_EQ(biology.extension, "biology");
    EXPECT_EQ(biology.path, "");
    // A new object counts as modified; the save test below relies on load() clearing the flag so
    // that destruction writes nothing.
    EXPECT_TRUE(biology.modified);
    EXPECT_EQ(biology.elements.size(), 18u);
    // The value texts show the stored formats: REAL keys keep two decimals ("0.00"), DOUBLE keys
    // one ("0.0"), and INTEGER keys none.
    expectKeys(biology.elements,
               {
                   {"LATIN_NAME", "TEXT", "", "Scientific name"},
                   {"COMMON_NAME", "TEXT", "", "English name"},
                   {"REPRODUCTIVE_SYSTEM", "INTEGER", "3", "Reproductive system: unknown"},
                   {"REPRODUCTIVE_SEASON", "INTEGER", "1", "Reproductive season: birth-pulse"},
                   {"GESTATION", "REAL", "0.00", "Gestation length"},
                   {"DEN_EMERGE", "DOUBLE", "0.0", "Days after birth when offspring emerges from den"},
                   {"IMPLANTATION", "DOUBLE", "0.0", "Delayed implantation in days before birth"},
                   {"BIRTH_INTERVAL_LOWER", "REAL", "36500.00", "Lower range of inter-birth interval"},
                   {"BIRTH_INTERVAL_UPPER", "REAL", "0.00", "Upper range of inter-birth interval"},
                   {"BIRTHDATE_RANGE", "REAL", "0.00", "Range in birth/hatch dates of same litter/clutch"},
                   {"MAX_LITTER_SIZE", "INTEGER", "0", "Largest observed litter/clutch size"},
                   {"MALE_REPRODUCTIVE_LOWER", "REAL", "36500.00", "Youngest observed age at reproduction in males"},
                   {"MALE_REPRODUCTIVE_UPPER", "REAL", "0.00", "Oldest observed age at reproduction in males"},
                   {"FEMALE_REPRODUCTIVE_LOWER", "REAL", "36500.00",
                    "Youngest observed age at reproduction in females"},
                   {"FEMALE_REPRODUCTIVE_UPPER", "REAL", "0.00", "Oldest observed age at reproduction in females"},
                   {"MAX_MALE_LONGEVITY", "REAL", "0.00", "Largest observed longevity in males (days)"},
                   {"MAX_FEMALE_LONGEVITY", "REAL", "0.00", "Largest observed longevity in females (days)"},
                   {"NEONATAL_AGE", "REAL", "30.00", "Upper limit of neonatal age (in days)"},
               });
    EXPECT_EQ(biology.getReproductiveAge(vek::SEX_MALE).lower, 36500);
    EXPECT_EQ(biology.getReproductiveAge(vek::SEX_MALE).upper, 0);
    EXPECT_EQ(biology.getNeonatalAge(), 30);
}

// Setters store text in the key's format, so getters return the rounded stored value rather than
// what was passed: 110.456 is written as "110.46" and getGestation then reads 110.46.
TEST(Biology, SettersWriteTheirKeysAndGettersReadThemBack)
{
    vek::Biology b;
    b.setLatinName("Panthera leo & <co>");
    b.setCommonName("Lion");
    b.setReproductiveSystem(vek::SYSTEM_VIVIPAROUS);
    b.setReproductiveSeason(vek::SEASON_BIRTH_FLOW);
    b.setGestation(110.456);
    b.setDenEmerge(42.25);
    b.setImplantation(3.04);
    b.setBirthInterval({300, 900.5});
    b.setBirthDateRange(2);
    b.setMaxLitterSize(6);
    b.setReproductiveAge(vek::SEX_FEMALE, {800, 5000});
    b.setReproductiveAge(vek::SEX_MALE, {1000, 6000});
    b.setLongevity(vek::SEX_FEMALE, 7000);
    b.setLongevity(vek::SEX_MALE, 6500.126);
    b.setNeonatalAge(21);
    // The texts show the rounding: 42.25 becomes "42.2" and 3.04 becomes "3.0" under one decimal,
    // and 6500.126 becomes "6500.13" under two. The Latin name with "&" and "<co>" is stored
    // exactly as given, and choosing a system or season also rewrites that key's description.
    expectKeys(b.elements, {
                               {"LATIN_NAME", "TEXT", "Panthera leo & <co>", "Scientific name"},
                               {"COMMON_NAME", "TEXT", "Lion", "English name"},
                               {"REPRODUCTIVE_SYSTEM", "INTEGER", "2", "Reproductive system: viviparous"},
                               {"REPRODUCTIVE_SEASON", "INTEGER", "0", "Reproductive season: birth-flow"},
                               {"GESTATION", "REAL", "110.46", "Gestation length"},
                               {"DEN_EMERGE", "DOUBLE", "42.2", "Days after birth when offspring emerges from den"},
                               {"IMPLANTATION", "DOUBLE", "3.0", "Delayed implantation in days before birth"},
                               {"BIRTH_INTERVAL_LOWER", "REAL", "300.00", "Lower range of inter-birth interval"},
                               {"BIRTH_INTERVAL_UPPER", "REAL", "900.50", "Upper range of inter-birth interval"},
                               {"MAX_LITTER_SIZE", "INTEGER", "6", "Largest observed litter/clutch size"},
                               {"MAX_MALE_LONGEVITY", "REAL", "6500.13", "Largest observed longevity in males (days)"},
                           });
    // Each reading carries a label so that a failed EXPECT_DOUBLE_EQ in the loop names the getter
    // that went wrong.
    const struct {
        const char* label;
        double got;
        double expected;
    } reals[] = {
        {"gestation rounded to two decimals", b.getGestation(), 110.46},
        {"den emergence", b.getDenEmerge(), 42.2},
        {"implantation", b.getImplantation(), 3.0},
        {"litter window", b.getBirthDateRange(), 2},
        {"neonatal age", b.getNeonatalAge(), 21},
        {"birth interval lower", b.getBirthInterval().lower, 300},
        {"birth interval upper", b.getBirthInterval().upper, 900.5},
        {"female reproduction lower", b.getReproductiveAge(vek::SEX_FEMALE).lower, 800},
        {"female reproduction upper", b.getReproductiveAge(vek::SEX_FEMALE).upper, 5000},
        {"male reproduction lower", b.getReproductiveAge(vek::SEX_MALE).lower, 1000},
        {"female longevity", b.getLongevity(vek::SEX_FEMALE), 7000},
        {"male longevity", b.getLongevity(vek::SEX_MALE), 6500.13},
    };
    for (const auto& r : reals)
        EXPECT_DOUBLE_EQ(r.got, r.expected) << r.label;
    EXPECT_EQ(b.getMaxLitterSize(), 6);
}

// SEX_UNKNOWN and SEX_ALL name no key, so their setters change no value and their getters read 0.
TEST(Biology, OtherSexesAndUnreadableTexts)
{
    vek::Biology b;
    const jx_lib::config_map before = b.elements;
    b.setLongevity(vek::SEX_UNKNOWN, 99);
    b.setReproductiveAge(vek::SEX_ALL, {1, 2});
    EXPECT_EQ(b.elements.size(), before.size());
    for (const auto& [key, element] : before)
        EXPECT_EQ(b.get(key).value, element.value) << key;

    // MAX_MALE_LONGEVITY is set first so that the zero read for SEX_UNKNOWN just below cannot come
    // from falling back to the male key.
    b.set("MAX_MALE_LONGEVITY", "5000");
    EXPECT_EQ(b.getLongevity(vek::SEX_UNKNOWN), 0);
    EXPECT_EQ(b.getReproductiveAge(vek::SEX_HERMAPHRODITE).lower, 0);
    EXPECT_EQ(b.getReproductiveAge(vek::SEX_HERMAPHRODITE).upper, 0);

    // Real getters give NaN both for text that is not a number and for a key that has been
    // removed.
    b.set("GESTATION", "about a year");
    EXPECT_TRUE(std::isnan(b.getGestation()));
    b.elements.erase("NEONATAL_AGE");
    EXPECT_TRUE(std::isnan(b.getNeonatalAge()));
    // The integer getter gives 0 for empty text, for a number followed by other text ("4 pups"),
    // for no number at all, and for a value too large to read.
    for (const char* text : {"", "4 pups", "x", "99999999999"}) {
        b.set("MAX_LITTER_SIZE", text);
        EXPECT_EQ(b.getMaxLitterSize(), 0) << text;
    }
}

// The first block loads from a folder with no file, which leaves the defaults in place and clears
// modified, so destruction must create no file. The second block changes one value, so destruction
// writes lions.biology.
TEST(Biology, ChangedSettingsAreSavedWhenDestroyed)
{
    TempDir dir;
    {
        vek::Biology b;
        // The file is named from name, a dot and extension, inside path: here lions.biology.
        b.path = dir.path().string();
        b.name = "lions";
        (void)b.load();  // no file yet: the defaults stay, unmodified
        EXPECT_FALSE(b.modified);
    }
    EXPECT_FALSE(fs::exists(dir.file("lions.biology")));
    {
        vek::Biology b;
        b.path = dir.path().string();
        b.name = "lions";
        b.setGestation(110);
    }
    const auto saved = frame_test::readSettings(dir.file("lions.biology"));
    ASSERT_TRUE(saved.count("GESTATION"));
    EXPECT_EQ(saved.at("GESTATION").value, "110.00");
    // Only the changed value is checked; the count confirms that every default key was written as
    // well.
    EXPECT_EQ(saved.size(), 19u);  // the 18 keys and UPDATE
}

// The working folder is switched to an empty temporary folder, so any file written there by save()
// or by the destructor would make is_empty fail.
TEST(Biology, NothingIsSavedWithoutAProjectFolder)
{
    frame_test::WorkingFolder cwd;
    TempDir dir;
    fs::current_path(dir.path());
    {
        vek::Biology b;
        b.setGestation(110);
        // The message names taxon.biology, built from the default name and extension, because
        // neither path nor name was set.
        vek_test::expectRefusal(
            [&] { return b.save(); },
            "ERROR: cannot save biology settings \"taxon.biology\": no project folder is set\n");
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The process-wide settings are saved by the exit of the process.
TEST(BiologyDeathTest, ProcessWideSettingsAreSavedAtExit)
{
    // EXPECT_EXIT runs the block in a child process, where std::exit runs the destructor of the
    // process-wide LifeHistory and so saves it. The parent then reads the file the child wrote.
    TempDir dir;
    const std::string folder = dir.path().string();
    EXPECT_EXIT(
        {
            vek::LifeHistory.path = folder;
            vek::LifeHistory.name = "zoo";
            vek::LifeHistory.setMaxLitterSize(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto saved = frame_test::readSettings(dir.file("zoo.biology"));
    ASSERT_TRUE(saved.count("MAX_LITTER_SIZE"));
    EXPECT_EQ(saved.at("MAX_LITTER_SIZE").value, "4");
}

} // namespace
