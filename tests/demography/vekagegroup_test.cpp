// Age classes: the class of an age in both models as a table of cases, the
// class widths refused, and the stage file (where it is looked for, what it
// yields, its names, the fall-back to the age model and its messages, a
// file that breaks off).
#include "demography/vekagegroup.h"
#include "demography/vekfecundity.h"
#include "demography/vekmortality.h"

#include "base/vekfilter.h"
#include "demography_test_support.h"
#include "support/console_checks.h"
#include "support/xml_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using demography_test::jdn;

constexpr std::uint64_t kNone = vek::noClass;

struct class_case {
    const char* what;
    double width;
    bool stages;       // the stages [0,1) "young" and [1,3) "adult", in class widths
    unsigned from;     // birth day
    unsigned to;       // day of the census
    std::uint64_t index;
    double fraction;
};

class AgeGroupTest : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        demography_test::loadStudbook("A1  F  C  2000-01-01  1.1  -  -  -\n");
    }
};

TEST_F(AgeGroupTest, ComputeClassInBothModels)
{
    const unsigned d = jdn("2000-03-01");
    const std::vector<class_case> cases = {
        {"born on the day", 365.25, false, d, d, 0, 0.0},
        {"365 days", 365.25, false, d, d + 365, 0, 365.0 / 365.25},
        {"366 days", 365.25, false, d, d + 366, 1, 366.0 / 365.25 - 1},
        {"four years", 365.25, false, d, d + 1461, 4, 0.0},
        {"week: 6 days", 7, false, d, d + 6, 0, 6.0 / 7},
        {"week: 7 days, the lower bound belongs", 7, false, d, d + 7, 1, 0.0},
        {"beyond 25 classes, unlimited here", 7, false, d, d + 7 * 30 + 3, 30, 3.0 / 7},
        {"unknown birth date", 365.25, false, 0, d, kNone, 0.0},
        {"census before the birth", 365.25, false, d, d - 1, kNone, 0.0},
        {"stage: 6 days in the first", 7, true, d, d + 6, 0, 0.0},
        {"stage: one class width in the second", 7, true, d, d + 7, 1, 0.0},
        {"stage: 20 days, still the second", 7, true, d, d + 20, 1, 0.0},
        {"stage: 21 days, no stage", 7, true, d, d + 21, 2, 0.0},
        {"stage: 2 years 300 days counts 2 whole years", 365.25, true, d, d + 730 + 300, 1, 0.0},
        {"stage: unknown birth date", 7, true, 0, d, kNone, 0.0},
    };
    for (const class_case& c : cases) {
        SCOPED_TRACE(c.what);
        vek::AgeGroup groups;
        groups.classWidth = c.width;
        if (c.stages) {
            groups.ageBased = false;
            groups.addGroup("young", 0, 1);
            groups.addGroup("adult", 1, 3);
        }
        const vek::age_class got = groups.computeClass(c.from, c.to);
        EXPECT_EQ(got.index, c.index);
        EXPECT_NEAR(got.fraction, c.fraction, 1e-12);
        if (!c.stages && c.index != kNone) {
            EXPECT_EQ(got.age, c.to - c.from);
        }
    }
}

TEST_F(AgeGroupTest, ClassIndexIsLimitedToTheLastClass)
{
    vek::View.classCount = 3;
    vek::AgeGroup groups;
    ASSERT_TRUE(groups.initialize());
    const unsigned d = jdn("2000-03-01");
    EXPECT_EQ(groups.classIndex(d, d + 400), 1u);
    EXPECT_EQ(groups.classIndex(d, d + 365 * 40), 2u);
    EXPECT_EQ(groups.classIndex(0, d), kNone);

    vek::AgeGroup stages;
    stages.ageBased = false;
    stages.addGroup("young", 0, 1);
    EXPECT_EQ(stages.classIndex(d, d + 400), 0u);  // in no stage: the last one
}

TEST_F(AgeGroupTest, AgeModelBuildsTheViewsClasses)
{
    vek::View.classCount = 4;
    vek::View.classWidth = 7;
    vek::AgeGroup groups;
    ASSERT_TRUE(groups.initialize());
    ASSERT_EQ(groups.ageClasses.size(), 4u);
    EXPECT_EQ(groups.ageClasses[3].name, "3");
    EXPECT_EQ(groups.classCount, 4u);
    EXPECT_EQ(groups.classWidth, 7);
}

TEST_F(AgeGroupTest, ClassWidthNotAboveZeroIsRefused)
{
    for (const double width : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(width);
        for (const bool ageBased : {true, false}) {
            vek::AgeGroup groups;
            groups.classWidth = width;
            groups.ageBased = ageBased;
            vek_test::expectRefusal([&] { return groups.initialize(); },
                                    "ERROR: cannot build \"age classes\": the class width (" +
                                        jx_lib::realToString(width, 2) + " days) is not above 0\n");
            EXPECT_TRUE(groups.ageClasses.empty());
        }
    }
}

TEST_F(AgeGroupTest, NoClassesAndNoAnimals)
{
    vek::AgeGroup none;
    none.classCount = 0;
    vek_test::expectRefusal([&] { return none.initialize(); }, "ERROR: No maximum class defined\n");
    vek::Animals.clearList();
    vek::AgeGroup empty;
    vek_test::expectRefusal([&] { return empty.initialize(); }, "ERROR: No animals in list\n");
}

// A class count no table can hold is a refusal of the age tables, never an
// exception out of them.
TEST_F(AgeGroupTest, AClassCountBeyondMemoryIsRefused)
{
    const std::string refusal = "ERROR: cannot build \"age classes\": 18446744073709551615 classes do not fit in memory\n";
    vek::AgeGroup ages;
    ages.classCount = UINT64_MAX;
    vek_test::expectRefusal([&] { return ages.initialize(); }, refusal);
    vek::View.sex = vek::SEX_FEMALE;
    vek::FecundityTable fecundity;
    fecundity.classCount = UINT64_MAX;
    vek_test::expectRefusal([&] { return fecundity.initialize(); }, refusal);
    vek::MortalityTable mortality;
    mortality.classCount = UINT64_MAX;
    vek_test::expectRefusal([&] { return mortality.initialize(); }, refusal);
}

TEST_F(AgeGroupTest, AutoClasses)
{
    vek::AgeGroup groups;
    EXPECT_EQ(groups.autoClasses(40), 40u);
    EXPECT_EQ(groups.classWidth, 1);
    EXPECT_EQ(groups.autoClasses(41), 6u);
    EXPECT_EQ(groups.classWidth, 7);
    EXPECT_EQ(groups.autoClasses(1095), 36u);
    EXPECT_EQ(groups.classWidth, 30.6001);
    EXPECT_EQ(groups.autoClasses(9132), 13u);
    EXPECT_EQ(groups.classWidth, 730.5);
    EXPECT_EQ(groups.autoClasses(0), 0u);
    EXPECT_EQ(groups.classWidth, 730.5);
    EXPECT_EQ(groups.classCount, 13u);
}

// A home folder of this test's own making, so its case is known: the stage
// file path is lower-cased whole, home folder included.
class StageFile : public AgeGroupTest {
protected:
    void SetUp() override
    {
        AgeGroupTest::SetUp();
        saved_ = std::getenv("HOME");
        root_ = fs::temp_directory_path() / ("vekstages" + std::to_string(getpid()));
        fs::create_directories(root_);
    }
    void TearDown() override
    {
        setenv("HOME", saved_.c_str(), 1);
        fs::remove_all(root_);
        AgeGroupTest::TearDown();
    }
    // HOME := root/home; returns the project's stage file below it.
    std::string useHome(const std::string& home)
    {
        const fs::path dir = root_ / home;
        fs::create_directories(dir);
        setenv("HOME", dir.c_str(), 1);
        return dir.string();
    }
    static void write(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(path).parent_path());
        vek_test::writeFile(path, text);
    }
    static std::string names(const vek::AgeGroup& groups)
    {
        std::string out;
        for (const vek::age_group& g : groups.ageClasses)
            out += "[" + g.name + " " + jx_lib::realToString(g.lower, 1) + " " + jx_lib::realToString(g.upper, 1) +
                   "]";
        return out;
    }

    std::string saved_;
    fs::path root_;
};

const char* const kThreeStages = R"(<?xml version="1.0"?>
<STAGES>
  <TITLE>ignored</TITLE>
  <CLASS><NAME>  juvenile</NAME><LOWER_AGE>0</LOWER_AGE><UPPER_AGE> 1</UPPER_AGE></CLASS>
  <CLASS><NAME>adult </NAME><LOWER_AGE>2.5 years</LOWER_AGE></CLASS>
  <CLASS><LOWER_AGE>x</LOWER_AGE><UPPER_AGE>99</UPPER_AGE></CLASS>
</STAGES>
)";

TEST_F(StageFile, LowerCasedPathIsReadInFileOrder)
{
    const std::string home = useHome("lower");
    write(home + "/vek/projects/wolf/wolf.stages", kThreeStages);
    vek::View.classCount = 25;
    vek::AgeGroup groups;
    groups.ageBased = false;
    groups.setStageModelFile("  ~/vek/projects/Wolf/Wolf.stages");
    EXPECT_EQ(groups.stageFile, home + "/vek/projects/wolf/wolf.stages");
    vek_test::VerboseGuard verbose(true);
    const vek_test::Captured got = vek_test::capture([&] { ASSERT_TRUE(groups.initialize()); });
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(names(groups), "[juvenile 0.0 1.0][adult 2.5 0.0][ 0.0 99.0]");
    EXPECT_EQ(groups.classCount, 3u);
    EXPECT_FALSE(groups.ageBased);
    EXPECT_EQ(groups.reportWriter.groupName, "Stage");
}

TEST_F(StageFile, PathAsComposedWhenTheLowerCasedOneIsMissing)
{
    const std::string home = useHome("Home");
    write(home + "/vek/projects/Wolf/Wolf.stages", kThreeStages);
    vek::AgeGroup groups;
    groups.ageBased = false;
    groups.setStageModelFile("~/vek/projects/Wolf/Wolf.stages");
    EXPECT_EQ(groups.stageFile, jx_lib::stringToLower(home) + "/vek/projects/wolf/wolf.stages");
    ASSERT_TRUE(groups.initialize());
    EXPECT_EQ(groups.ageClasses.size(), 3u);
    EXPECT_EQ(groups.stageFile, home + "/vek/projects/Wolf/Wolf.stages");  // the file actually read
}

// Each note names the file as it is on disk, with the reason: the path as
// composed (its capitals kept) unless only the lower-cased path holds
// something.
TEST_F(StageFile, UnusableFileFallsBackToTheAgeModel)
{
    const std::string home = useHome("FallBack");
    const std::string composed = home + "/vek/projects/Wolf/Wolf.stages";
    const std::string lowered = jx_lib::stringToLower(composed);
    vek::View.classCount = 3;
    struct fallback_case {
        const char* what;
        const char* content;  // nullptr: no file; "": a folder
        bool atLowered;       // put at the lower-cased path, else at the path as composed
        std::string notes;    // verbose notes: the analysis goes on, so nothing is an error
    };
    const std::vector<fallback_case> cases = {
        {"no file", nullptr, false, "cannot read \"" + composed + "\": No such file or directory\n"},
        {"a folder in its place", "", false, "cannot read \"" + composed + "\": it is a folder\n"},
        {"a folder at the lower-cased path only", "", true, "cannot read \"" + lowered + "\": it is a folder\n"},
        {"no stage in it", "<STAGES><TITLE>none</TITLE></STAGES>\n", false,
         "cannot read \"" + composed + "\": it defines no stage (no CLASS element)\n"},
    };
    for (const fallback_case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home + "/vek");
        const std::string path = c.atLowered ? lowered : composed;
        if (c.content && *c.content)
            write(path, c.content);
        else if (c.content)
            fs::create_directories(path);
        vek::AgeGroup groups;
        groups.ageBased = false;
        groups.setStageModelFile("~/vek/projects/Wolf/Wolf.stages");
        vek_test::VerboseGuard verbose(true);
        bool ok = false;
        const vek_test::Captured got = vek_test::capture([&] { ok = groups.initialize(); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(got.out, c.notes + "Switch to fixed model\n");
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(names(groups), "[0 0.0 0.0][1 0.0 0.0][2 0.0 0.0]");
        EXPECT_TRUE(groups.ageBased);
    }
}

// A stage file that breaks off is no model: the analysis fails with the
// parser's one line, naming the file and where it breaks, without the
// stages before the break and without falling back to the age model.
TEST_F(StageFile, BrokenFileFailsTheAnalysisWithNoStage)
{
    const std::string home = useHome("broken");
    const std::string file = home + "/s.stages";
    write(file, "<S>\n<CLASS><NAME>first</NAME><UPPER_AGE>2</UPPER_AGE></CLASS>\n<CLASS><NAME>x</NAME></S>\n");
    vek::AgeGroup groups;
    groups.ageBased = false;
    groups.setStageModelFile(file);
    vek_test::expectRefusal([&] { return groups.initialize(); },
                            "ERROR: cannot read \"" + file + "\": mismatched tag at line 3, column 24\n");
    EXPECT_EQ(names(groups), "");
    EXPECT_FALSE(groups.ageBased);
}

} // namespace

// A stage file read from blocks of one byte gives the stages of one block:
// a name with a reference and an age whose digits are cut apart stay whole.
TEST_F(StageFile, StagesAreReadWholeFromBlocksOfAnySize)
{
    const std::string home = useHome("blocks");
    write(home + "/s.stages", "<STAGES><CLASS><NAME>Cub &amp; juvenile</NAME><LOWER_AGE>0</LOWER_AGE>"
                              "<UPPER_AGE>12</UPPER_AGE></CLASS><CLASS><NAME>adult</NAME>"
                              "<LOWER_AGE>1&#50;</LOWER_AGE><UPPER_AGE>40</UPPER_AGE></CLASS></STAGES>\n");
    vek::View.classCount = 25;
    for (const std::size_t block : {1U, 3U, 8192U}) {
        const vek_test::XmlBlocks blocks(block);
        vek::AgeGroup groups;
        groups.ageBased = false;
        groups.setStageModelFile(home + "/s.stages");
        vek_test::capture([&] { ASSERT_TRUE(groups.initialize()); });
        EXPECT_EQ(names(groups), "[Cub & juvenile 0.0 12.0][adult 12.0 40.0]") << block;
    }
}

// A stage's name is its text without blanks at either end, however it is
// laid out and wherever the blocks cut it; blanks inside the name stay.
TEST_F(StageFile, NameIsItsTextWithoutBlanksAtEitherEnd)
{
    const std::string home = useHome("names");
    const struct {
        const char* what;
        const char* text;  // between <NAME> and </NAME>
        const char* name;
    } cases[] = {
        {"as an editor indents it", "\n      adult\n    ", "adult"},
        {"blanks and tabs", " \t sub adult\t ", "sub adult"},
        {"line ends of another system", "\r\n      adult\r\n    ", "adult"},
        {"a reference before the line end", "\n      cub &amp; juvenile\n    ", "cub & juvenile"},
        {"blanks alone", "\n    ", ""},
    };
    vek::View.classCount = 25;
    for (const auto& c : cases) {
        write(home + "/s.stages", std::string("<STAGES>\n  <CLASS>\n    <NAME>") + c.text +
                                      "</NAME>\n    <UPPER_AGE>4</UPPER_AGE>\n  </CLASS>\n</STAGES>\n");
        for (const std::size_t block : {1U, 8192U}) {
            const vek_test::XmlBlocks blocks(block);
            vek::AgeGroup groups;
            groups.ageBased = false;
            groups.setStageModelFile(home + "/s.stages");
            vek_test::capture([&] { ASSERT_TRUE(groups.initialize()); });
            EXPECT_EQ(names(groups), "[" + std::string(c.name) + " 0.0 4.0]") << c.what << ", blocks of " << block;
        }
    }
}
