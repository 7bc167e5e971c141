// Tests of the comment block that heads every data file for R: the exact
// block of a default view, the lines each pair of flags adds or drops, the
// aligned labels, the analysis date's time, and the separators of taxa and
// demes.
#include "base/vekreport.h"

#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"
#include "base/vektaxon.h"
#include "base_test_support.h"
#include "frame_test_support.h"
#include "udf/jx_strings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class RComment : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_test::resetModel();
        vek::View = vek::DataFilter();
        vek::Book.name = "lions.db";
    }
    void TearDown() override
    {
        base_test::resetModel();
        vek::View = vek::DataFilter();
    }
    frame_test::PinnedToday today;
};

std::vector<std::string> linesOf(const std::string& block)
{
    std::vector<std::string> lines;
    std::istringstream in(block);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The labels of the block's setting lines, in order.
std::vector<std::string> labelsOf(const std::string& block)
{
    std::vector<std::string> labels;
    for (const std::string& line : linesOf(block)) {
        if (line != "###")
            labels.push_back(jx_lib::allTrim(line.substr(2, 30)));
    }
    return labels;
}

TEST(WriteComment, PadsTheLabelAndNeverCutsIt)
{
    EXPECT_EQ(vek::writeComment("Sex", "female", 30), "# Sex" + std::string(27, ' ') + ": female\n");
    EXPECT_EQ(vek::writeComment("Longer label", "", 5), "# Longer label: \n");
}

TEST_F(RComment, DefaultViewExactBlock)
{
    const std::string expected = "###\n"
                                 "# Studbook                      : lions.db\n"
                                 "# Analysis date                 : 2019-03-05 14:07:09\n"
                                 "# Subspecies                    : all\n"
                                 "# Sex                           : all\n"
                                 "# Events                        : all\n"
                                 "# Start date                    : \n"
                                 "# End date                      : 2019-03-05\n"
                                 "# Census interval               : annual\n"
                                 "# Census day                    : 1\n"
                                 "# Census month                  : 1\n"
                                 "# Birth date accuracy           : all dates\n"
                                 "# Death date accuracy           : all dates\n"
                                 "# Event date accuracy           : all dates\n"
                                 "# Origin                        : captive-born\n"
                                 "# Rearing                       : all\n"
                                 "# Include neonates              : true\n"
                                 "# Include stillbirths           : true\n"
                                 "# Population view               : \n"
                                 "###\n";
    EXPECT_EQ(vek::viewToR(false, false), expected);
    EXPECT_FALSE(jx_lib::isUseTime());  // the time flag is given back
}

TEST_F(RComment, FlagsChooseTheDateAndClassLines)
{
    const std::vector<std::string> head = {"Studbook", "Analysis date", "Subspecies", "Sex", "Events"};
    const std::vector<std::string> tail = {"Birth date accuracy", "Death date accuracy", "Event date accuracy",
                                           "Origin",           "Rearing",          "Include neonates",
                                           "Include stillbirths", "Population view"};
    const std::vector<std::string> classes = {"Class width (days)", "Left truncation", "Right censored",
                                              "Prorating", "Handle unknown sex", "Handle unknown parent"};
    const std::vector<std::string> census = {"Census interval", "Census day", "Census month"};
    const struct {
        bool atMonitorDate;
        bool classSettings;
        std::vector<std::vector<std::string>> middle;
    } cases[] = {
        {false, false, {{"Start date", "End date"}, census}},
        {true, false, {{"Monitor date"}}},
        {false, true, {{"Start date", "End date"}, classes}},
        {true, true, {{"Monitor date"}, classes}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected = head;
        for (const auto& part : c.middle)
            expected.insert(expected.end(), part.begin(), part.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        const std::string block = vek::viewToR(c.atMonitorDate, c.classSettings);
        EXPECT_EQ(labelsOf(block), expected) << c.atMonitorDate << c.classSettings;
        for (const std::string& line : linesOf(block)) {
            if (line != "###") {
                EXPECT_EQ(line.substr(32, 2), ": ") << line;  // column 33, counting from 1
            }
        }
    }
}

TEST_F(RComment, ValuesOfBoundsClassesAndChoices)
{
    vek::View.monitorDate = base_test::day("2010-06-30");
    vek::View.classWidth = 365.25;
    vek::View.prorating = true;
    vek::View.handleUnknownSex = vek::HANDLE_IGNORE;
    vek::View.lowInbreeding = 0.0625;
    vek::View.lowGeneration = -1;  // no bound
    vek::View.highGeneration = 0;
    vek::View.lowAge = 30;
    vek::Subspecies.taxa.insert("a");
    vek::Subspecies.taxa.insert("b");
    ASSERT_TRUE(vek::View.addTaxon("b"));
    ASSERT_TRUE(vek::View.addTaxon("a"));
    vek::MetaPop.addLevel("REGION");
    ASSERT_TRUE(vek::View.addDeme(vek::MetaPop.addMember("2", "Zoo B")));
    ASSERT_TRUE(vek::View.addDeme(vek::MetaPop.addMember("1", "Zoo A")));

    const std::string block = vek::viewToR(true, true);
    for (const char* line : {
             "# Subspecies                    : b;a;\n",
             "# Monitor date                  : 2010-06-30\n",
             "# Class width (days)            : 365.250000\n",
             "# Left truncation               : true\n",
             "# Prorating                     : true\n",
             "# Handle unknown sex            : ignore\n",
             "# Handle unknown parent         : observed ratio\n",
             "# Lower inbreeding coefficient  : 0.0625\n",
             "# Upper generation number       : 0.000000\n",
             "# Lower age                     : 30.000000\n",
             "# Population view               : Zoo A;Zoo B;\n",
         })
        EXPECT_NE(block.find(line), std::string::npos) << line << block;
    for (const char* absent : {"Upper inbreeding", "Lower generation", "Upper age"})
        EXPECT_EQ(block.find(absent), std::string::npos) << absent;
}

} // namespace
