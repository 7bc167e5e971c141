// Tests of the comment block that heads every data file for R: the exact
// block of a default view, the lines each pair of flags adds or drops, the
// aligned labels, the analysis date's time, and the separators of taxa and
// demes; and the block of a view a report recorded, read back from the
// report's VIEW blocks.
#include "base/vekreport.h"

#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "base_test_support.h"
#include "frame_test_support.h"
#include "support/test_home.h"
#include "udf/jx_strings.h"
#include "udf/jx_xmlparser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test starts and ends with a reset model and a default View, so no view setting carries over
// between tests. The studbook name set here is what the Studbook line prints. The today member
// lives for the whole test, and the dates the expected blocks show (2019-03-05 and 14:07:09) rest
// on it.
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
        // Cleared again on the way out, so the next suite sees neither this test's model nor its
        // view.
        base_test::resetModel();
        vek::View = vek::DataFilter();
    }
    frame_test::PinnedToday today;
};

// Splits on newlines with getline. A final newline gives no empty last entry, so a block yields
// exactly its "###" lines and its setting lines.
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
    // Skips the "###" fences. A setting line is "# ", a label padded to 30 characters, then ": ",
    // so characters 2 to 31, trimmed, give the bare label; "# Sex" followed by 27 blanks gives
    // "Sex".
    for (const std::string& line : linesOf(block)) {
        if (line != "###")
            labels.push_back(jx_lib::allTrim(line.substr(2, 30)));
    }
    return labels;
}

// With width 30, "Sex" (3 characters) gets 27 blanks before ": ". With width 5, the 12-character
// label is neither padded nor shortened. An empty value still leaves the ": " separator and the
// newline.
TEST(WriteComment, PadsTheLabelAndNeverCutsIt)
{
    EXPECT_EQ(vek::writeComment("Sex", "female", 30), "# Sex" + std::string(27, ' ') + ": female\n");
    EXPECT_EQ(vek::writeComment("Longer label", "", 5), "# Longer label: \n");
}

// With both flags false, the block holds the start date, the end date and the census lines. An
// unset start date prints nothing after the colon. The end date is the same day the analysis date
// shows.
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
                                 "# Population view               : all\n"
                                 "###\n";
    EXPECT_EQ(vek::viewToR(false, false), expected);
    EXPECT_FALSE(jx_lib::isUseTime());  // the time flag is given back
}

// Head and tail labels are the same for all four flag pairs; only the middle differs. Monitor date
// replaces the start and end dates, and the class lines follow when classSettings is true. The
// census lines appear only when both flags are false.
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
    // The expected order is built as head, then the case's middle parts in turn, then tail. The
    // failure message shows the two flags.
    for (const auto& c : cases) {
        std::vector<std::string> expected = head;
        for (const auto& part : c.middle)
            expected.insert(expected.end(), part.begin(), part.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        const std::string block = vek::viewToR(c.atMonitorDate, c.classSettings);
        EXPECT_EQ(labelsOf(block), expected) << c.atMonitorDate << c.classSettings;
        for (const std::string& line : linesOf(block)) {
            if (line != "###") {
                // "# " plus a 30-character label puts the colon at index 32 on every line,
                // whichever lines the flags chose.
                EXPECT_EQ(line.substr(32, 2), ": ") << line;  // column 33, counting from 1
            }
        }
    }
}

TEST_F(RComment, ValuesOfBoundsClassesAndChoices)
{
    vek::View.monitorDate = base_test::day("2010-06-30");
    // Reals print with six decimals (365.25 as 365.250000, the age 30 as 30.000000), while the
    // inbreeding bound 0.0625 prints without trailing zeros.
    vek::View.classWidth = 365.25;
    vek::View.prorating = true;
    vek::View.handleUnknownSex = vek::HANDLE_IGNORE;
    vek::View.lowInbreeding = 0.0625;
    vek::View.lowGeneration = -1;  // no bound
    vek::View.highGeneration = 0;
    vek::View.lowAge = 30;
    // Taxa are added to the view as b, then a, and listed as "b;a;". That is the order of
    // addition, each name followed by a semicolon, not the set's a-before-b order.
    vek::Subspecies.taxa.insert("a");
    vek::Subspecies.taxa.insert("b");
    ASSERT_TRUE(vek::View.addTaxon("b"));
    ASSERT_TRUE(vek::View.addTaxon("a"));
    // Demes are added as Zoo B, then Zoo A, yet listed as "Zoo A;Zoo B;", unlike taxa. Here ids
    // and names sort the same way, so the test does not tell which of them decides the order.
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
    // No upper inbreeding or upper age was set, and the lower generation is -1, so those lines are
    // absent. The upper generation of 0 does print.
    for (const char* absent : {"Upper inbreeding", "Lower generation", "Upper age"})
        EXPECT_EQ(block.find(absent), std::string::npos) << absent;
}

// A report's reader as far as its view goes.
class ViewOnly : public jx_lib::XmlEvent<int> {
public:
    void OnStartElement(const char* name, const char** attributes) override { recorder.start(name, attributes); }
    void OnEndElement(const char* name) override { recorder.end(name); }
    void OnCharacterData(const char* text, int length) override { recorder.text(text, length); }
    vek::ViewRecorder recorder;
};

// The view of View as a report records it, read back.
vek::recorded_view recordedView(const vek_test::TempDir& dir)
{
    vek::ReportWriter writer;
    writer.setFileName(dir.path().string(), "recorded", "xml");
    EXPECT_TRUE(writer.beginReport());
    // The flags false, false match the viewToR(false, false) block the test compares against.
    writer.writeView(false, false);
    writer.writeUserView();
    writer.openResultTable();
    writer.closeResultTable();
    EXPECT_TRUE(writer.endReport(0));
    jx_lib::ReadXml<ViewOnly> reader;
    reader.setFileName(dir.file("recorded.xml"));
    EXPECT_TRUE(reader.parseFile());
    EXPECT_FALSE(reader.parseFailed());
    return reader.event->recorder.view;
}

// A view recorded in a report gives the comment block the view itself
// gives, whatever the view has become since: taxa and demes whose names
// hold blanks separated as before, the bounds that are set.
// (Where one name is others joined by a blank, the record cannot tell them
// apart; the metapopulation here has none.)
TEST_F(RComment, ARecordedViewGivesTheBlockOfTheViewItRecorded)
{
    // The model is set once and shared by all views. It has taxon and site names with blanks,
    // "kotiya" ending another taxon name, and "Zoo" starting "Zoo A", so names can only be
    // separated again by using the known names.
    vek_test::TempDir dir;
    vek::Subspecies.taxa = {"P. p. kotiya", "P. p. orientalis", "kotiya"};
    vek::MetaPop.addLevel("REGION");
    vek::MetaPop.addLevel("SITE");
    vek::MetaPop.addMember("1", "Europe");
    vek::MetaPop.addMember("1.1", "Zoo A");
    vek::MetaPop.addMember("1.2", "B");
    vek::MetaPop.addMember("1.3", "Zoo");
    // There is one user field, so index 0 in addUserView below is "colour".
    vek::user_field_list.push_back({"colour"});
    // Each entry narrows a fresh default View in its own way. An ASSERT_TRUE inside a lambda
    // returns only from that lambda.
    const struct {
        const char* label;
        void (*narrow)();
    } views[] = {
        {"every deme and taxon", [] {}},
        {"taxa and demes with blanks",
         [] {
             ASSERT_TRUE(vek::View.addTaxon("P. p. orientalis"));
             ASSERT_TRUE(vek::View.addTaxon("kotiya"));
             ASSERT_TRUE(vek::View.addDeme(vek::MetaPop.getMemberID("SITE", "Zoo A")));
             ASSERT_TRUE(vek::View.addDeme(vek::MetaPop.getMemberID("SITE", "B")));
         }},
        {"a name that starts another",
         [] {
             ASSERT_TRUE(vek::View.addDeme(vek::MetaPop.getMemberID("SITE", "Zoo")));
             ASSERT_TRUE(vek::View.addDeme(vek::MetaPop.getMemberID("SITE", "Zoo A")));
         }},
        {"no deme", [] { vek::View.chooseNoDeme(); }},
        {"bounds and a user field",
         [] {
             vek::View.startDate = base_test::day("1990-01-01");
             vek::View.lowInbreeding = 0.125;
             vek::View.highAge = 3652.5;
             // ORIGIN_ALL differs from the default captive-born origin, so the origin line also
             // has to come from the record.
             vek::View.origin = vek::ORIGIN_ALL;
             ASSERT_TRUE(vek::View.addUserView(0, "black"));
         }},
    };
    for (const auto& v : views) {
        // Each view starts from the default, so narrowing from an earlier entry does not carry
        // over.
        vek::View = vek::DataFilter();
        v.narrow();
        const std::string block = vek::viewToR(false, false);
        const vek::recorded_view recorded = recordedView(dir);
        // View is then changed to another start date and to no deme. The block from the record can
        // match only if viewToR(recorded) reads nothing from the live View.
        vek::View = vek::DataFilter();
        vek::View.startDate = base_test::day("1967-01-01");
        vek::View.chooseNoDeme();
        EXPECT_EQ(vek::viewToR(recorded), block) << v.label;
    }
}

// Names are separated again only where the recorded text is a run of known
// names, each followed by a blank; the longest name that lets the rest be
// read is taken. Any other text stays as recorded; "Filter ID" is left out.
TEST_F(RComment, RecordedListsAreSeparatedAgainByTheKnownNames)
{
    // With demes Zoo A, Zoo and A B, the text "Zoo A B " cannot start with the longest name, Zoo
    // A, because the rest, "B ", is no name. So Zoo is taken and A B follows. With Zoo, A and Zoo
    // A, the text "Zoo A " is taken whole as Zoo A. Zoo C is unknown, and "Zoo A" lacks its final
    // blank, so both stay as recorded.
    const struct {
        std::vector<std::string> demes;  // the names MetaPop knows
        const char* recorded;            // "Population view" of the report
        const char* written;             // what the comment block says
    } cases[] = {
        {{"Zoo A", "Zoo B"}, "Zoo A Zoo B ", "Zoo A;Zoo B;"},
        {{"Zoo A", "Zoo", "A B"}, "Zoo A B ", "Zoo;A B;"},
        {{"Zoo", "A", "Zoo A"}, "Zoo A ", "Zoo A;"},
        {{"Zoo A"}, "Zoo A Zoo C ", "Zoo A Zoo C "},
        {{"Zoo A"}, "Zoo A", "Zoo A"},
        {{}, "all", "all"},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        // The book name is set again after the reset, as SetUp does. Each case gets one SITE level
        // whose members take ids 1, 2, 3 in order.
        base_test::resetModel();
        vek::Book.name = "lions.db";
        vek::MetaPop.addLevel("SITE");
        for (std::size_t i = 0; i < c.demes.size(); ++i)
            vek::MetaPop.addMember(std::to_string(i + 1), c.demes[i]);
        vek::recorded_view view;
        // Only the recorded entries follow the Studbook and Analysis date lines, in recorded
        // order. Filter ID is dropped, and Subspecies "all" passes unchanged.
        view.system = {{"Filter ID", "7"}, {"Subspecies", "all"}, {"Population view", c.recorded}};
        EXPECT_EQ(vek::viewToR(view), "###\n# Studbook                      : lions.db\n"
                                      "# Analysis date                 : 2019-03-05 14:07:09\n"
                                      "# Subspecies                    : all\n"
                                      "# Population view               : " +
                                          std::string(c.written) + "\n###\n")
            << c.recorded;
    }
}

} // namespace
