// Tests of the XML report frame through a tiny analysis: the exact lines of
// a whole report, the small result elements, markup characters in every text
// the frame copies from the studbook and the view (read back through the XML
// reader), and the failures: no file at the start means no file at the end.
#include "base/vekreport.h"

#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "base_test_support.h"
#include "frame_test_support.h"
#include "stat/basic_statistics.h"
#include "support/xml_elements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using frame_test::TinyAnalysis;
using vek_test::TempDir;

namespace {

// Each test starts and ends with a reset model and a default view, because the model and view are
// shared globals.
class ReportFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_test::resetModel();
        // The fixture members, the pinned day included, are built before SetUp, so the default
        // view's end day is the pinned day.
        vek::View = vek::DataFilter();  // today is pinned, so the end day is known
        (void)vek::Animals.initialize(0);
    }
    void TearDown() override
    {
        base_test::resetModel();
        vek::View = vek::DataFilter();
    }
    // The report the tiny analysis writes into the folder, time masked.
    std::string runTiny(TinyAnalysis& a)
    {
        a.reportPath = dir.path().string();
        a.writer.styleSheetPath = dir.path().string() + "/xsl";
        EXPECT_TRUE(a.initialize());
        EXPECT_TRUE(a.analyse());
        a.report();
        EXPECT_TRUE(a.begun);
        EXPECT_TRUE(a.ended);
        return frame_test::maskTime(vek_test::readFile(a.reportFile + ".xml"));
    }

    // Keeps today fixed for every test of the fixture.
    frame_test::PinnedToday today;
    TempDir dir;
};

TEST_F(ReportFrame, ExactFrameOfASmallAnalysis)
{
    vek::Book.name = "lions.db";
    vek::Book.format = "SPARKS";
    vek::Book.dbSystem = "SQLITE3";
    vek::Book.initDate = base_test::day("1990-04-01");
    vek::View.filterId = 3;
    vek::View.sex = vek::SEX_FEMALE;
    vek::View.startDate = base_test::day("2000-01-01");
    vek::View.highInbreeding = 0.25;
    vek::View.lowGeneration = 0;     // a bound of 0 is written
    vek::View.highGeneration = -1;   // a negative one is not
    // The upper age is written with six decimals, the inbreeding bound with four.
    vek::View.highAge = 3652.5;
    vek::View.useStillbirths = false;

    TinyAnalysis a;
    const std::string report = runTiny(a);
    // A female view appends "-female" to the report name.
    EXPECT_EQ(a.reportFile, dir.path().string() + "/tiny-female");
    const std::string d = dir.path().string();
    // The end date defaults to the pinned day, LAST_DATE stays an empty element because no update
    // date was set, and the masked time used reads "#".
    EXPECT_EQ(report,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<?xml-stylesheet type=\"text/xsl\" href=\"" + d + "/xsl/tiny.xsl\"?>\n"
              "<ANALYSIS>\n"
              "  <TITLE describe=\"Report title\">Tiny analysis</TITLE>\n"
              "  <PROJECT>\n"
              "    <DATE describe=\"Date of analysis\">2019-03-05</DATE>\n"
              "    <STUDBOOK describe=\"Studbook\">lions.db</STUDBOOK>\n"
              "    <FORMAT describe=\"Studbook format\">SPARKS</FORMAT>\n"
              "    <DB_SYSTEM describe=\"Name of database system\">SQLITE3</DB_SYSTEM>\n"
              "    <INIT_DATE describe=\"First date of data recorded\">1990-04-01</INIT_DATE>\n"
              "    <LAST_DATE describe=\"Date of update\"/>\n"
              "  </PROJECT>\n"
              "  <VIEW system=\"system\">\n"
              "    <FILTER set=\"Filter ID\">3</FILTER>\n"
              "    <FILTER set=\"Subspecies\">all</FILTER>\n"
              "    <FILTER set=\"Sex\">female</FILTER>\n"
              "    <FILTER set=\"Events\">all</FILTER>\n"
              "    <FILTER set=\"Start date\">2000-01-01</FILTER>\n"
              "    <FILTER set=\"End date\">2019-03-05</FILTER>\n"
              "    <FILTER set=\"Census interval\">annual</FILTER>\n"
              "    <FILTER set=\"Census day\">1</FILTER>\n"
              "    <FILTER set=\"Census month\">1</FILTER>\n"
              "    <FILTER set=\"Birth date accuracy\">all dates</FILTER>\n"
              "    <FILTER set=\"Death date accuracy\">all dates</FILTER>\n"
              "    <FILTER set=\"Event date accuracy\">all dates</FILTER>\n"
              "    <FILTER set=\"Origin\">captive-born</FILTER>\n"
              "    <FILTER set=\"Rearing\">all</FILTER>\n"
              "    <FILTER set=\"Upper inbreeding coefficient\">0.2500</FILTER>\n"
              "    <FILTER set=\"Lower generation number\">0.000000</FILTER>\n"
              "    <FILTER set=\"Upper age\">3652.500000</FILTER>\n"
              "    <FILTER set=\"Include neonates\">true</FILTER>\n"
              "    <FILTER set=\"Include stillbirths\">false</FILTER>\n"
              "    <FILTER set=\"Population view\">all</FILTER>\n"
              "  </VIEW>\n"
              "  <VIEW user-fields=\"system\">\n"
              "  </VIEW>\n"
              "  <RECORDS>2</RECORDS>\n"
              "  <RESULTS group_name=\"Tiny group\">\n"
              "    <GROUP>\n"
              "      <ID describe=\"Group ID\">1</ID>\n"
              "      <OBSERVED describe=\"Observed number\">3</OBSERVED>\n"
              "      <RATE describe=\"Frequency rate\">0.250</RATE>\n"
              "    </GROUP>\n"
              "  </RESULTS>\n"
              "  <FOOTER>\n"
              "    <TIMEUSED describe=\"Time used\">#</TIMEUSED>\n"
              "    <COPYRIGHT describe=\"Report generator\">Report generated by VEK v1.0</COPYRIGHT>\n"
              "  </FOOTER>\n"
              "</ANALYSIS>\n");
}

TEST_F(ReportFrame, MonitorDateViewAndNoStyleSheet)
{
    vek::View.monitorDate = base_test::day("2010-06-30");
    TinyAnalysis a;
    // At a monitor date the report gives that date instead of the start and end dates and the
    // census settings.
    a.atMonitorDate = true;
    // Without the sex suffix the file is named just "tiny".
    a.sexSuffix = false;
    // An empty style sheet leaves out the style sheet instruction.
    a.writer.styleSheet.clear();
    const std::string report = runTiny(a);
    EXPECT_EQ(a.reportFile, dir.path().string() + "/tiny");
    EXPECT_EQ(report.find("xml-stylesheet"), std::string::npos);
    EXPECT_NE(report.find("<FILTER set=\"Monitor date\">2010-06-30</FILTER>\n"), std::string::npos);
    for (const char* absent : {"Start date", "End date", "Census interval", "Census day", "Census month"})
        EXPECT_EQ(report.find(absent), std::string::npos) << absent;
}

TEST_F(ReportFrame, ResultElements)
{
    // Drives the writer directly, without an analysis, to check the result elements one by one.
    vek::ReportWriter w;
    w.setFileName(dir.path().string(), "elements", "xml");
    ASSERT_TRUE(w.beginReport());
    jx_lib::basic_stat s;
    s.count = 12;
    s.mean = 2.5;
    s.sampleVariance = 1.25;
    s.stdError = 0.3227;
    // The level is written as (1 - 0.05) * 100, that is 95.00.
    s.significance = 0.05;
    s.confidence = {1.7897, 3.2103};
    s.minimum = 1;
    s.quartile1 = 1.75;
    s.medianValue = 2.5;
    s.quartile3 = 3.25;
    // The minimum and maximum are written as whole numbers, so 4.4 appears as 4, while the other
    // values keep three decimals, so 0.3227 becomes 0.323.
    s.maximum = 4.4;
    w.openStatistics("Basic statistics");
    w.writeBasicStat(s, "days");
    w.closeStatistics();
    w.writeRecords(0);
    w.writeFeature("kind", "litter");
    w.writeStatResult("NOTE", "plain");
    ASSERT_TRUE(w.endReport(0));
    const std::string text = vek_test::readFile(dir.file("elements.xml"));
    const std::string expected =
        "  <STATISTICS>\n"
        "    <TEST describe=\"Statistical test\">Basic statistics</TEST>\n"
        "    <SAMPLE_SIZE describe=\"Sample size\">12</SAMPLE_SIZE>\n"
        "    <MEAN describe=\"Mean days\">2.500</MEAN>\n"
        "    <SAMPLE_VARIANCE describe=\"Sample variance\">1.250</SAMPLE_VARIANCE>\n"
        "    <STANDARD_ERROR describe=\"Standard error of mean\">0.323</STANDARD_ERROR>\n"
        "    <LEVEL describe=\"Confidence interval of mean\">95.00</LEVEL>\n"
        "    <LOWER describe=\"Lower confidence limit of mean\">1.790</LOWER>\n"
        "    <UPPER describe=\"Upper confidence limit of mean\">3.210</UPPER>\n"
        "    <MINIMUM describe=\"Minimum observed days\">1</MINIMUM>\n"
        "    <PERCENTILE_25 describe=\"25th percentile of days\">1.750</PERCENTILE_25>\n"
        "    <MEDIAN describe=\"Median value of days\">2.500</MEDIAN>\n"
        "    <PERCENTILE_75 describe=\"75th percentile of days\">3.250</PERCENTILE_75>\n"
        "    <MAXIMUM describe=\"Maximum observed days\">4</MAXIMUM>\n"
        "  </STATISTICS>\n"
        "  <RECORDS>0</RECORDS>\n"
        "  <FEATURE type=\"kind\">litter</FEATURE>\n"
        "  <NOTE>plain</NOTE>\n"
        "  <FOOTER>\n";
    // Only a substring is searched for, so the head and project sections may differ.
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// --- Markup in the texts the frame copies ---------------------------------

using vek_test::Element;

std::vector<Element> parse(const std::string& document) { return vek_test::parseXml(document); }

TEST_F(ReportFrame, MarkupInStudbookAndViewTextsReadsBackUnchanged)
{
    // Each text holds "&" and "<" or ">", and the deme name also holds quotes, so element text and
    // attribute escaping are both exercised.
    const std::string studbook = "lions & <tigers>.db";
    const std::string deme = "Zoo & <Park> \"North\"";
    const std::string taxon = "P. leo & <persica>";
    const std::string field = "COLOUR & <shade>";
    const std::string value = "red & <blue>";
    const std::string title = "Litters & <sizes>";
    vek::Book.name = studbook;
    vek::Book.format = "S&P";
    vek::MetaPop.addLevel("REGION");
    const long long id = vek::MetaPop.addMember("1", deme);
    ASSERT_TRUE(vek::View.addDeme(id));
    vek::Subspecies.taxa.insert(taxon);
    ASSERT_TRUE(vek::View.addTaxon(taxon));
    vek::user_field_list.push_back({field, jx_lib::FIELD_TEXT});
    ASSERT_TRUE(vek::View.addUserView(0, value));
    // Index 5 has no user field, so its filter is written under an empty name.
    ASSERT_TRUE(vek::View.addUserView(5, "stale"));  // no such field: named ""

    TinyAnalysis a;
    a.title = title;
    // The group name is written as an attribute, so "<" must be escaped there too.
    a.writer.groupName = "a<b";
    const std::vector<Element> elements = parse(runTiny(a));

    std::map<std::string, std::string> filters;
    std::map<std::string, std::string> texts;
    for (const Element& e : elements) {
        if (e.name == "FILTER")
            filters[e.attributes.at("set")] = e.text;
        else
            texts[e.name] = e.text;
        if (e.name == "RESULTS") {
            EXPECT_EQ(e.attributes.at("group_name"), "a<b");
        }
    }
    EXPECT_EQ(texts["TITLE"], title);
    EXPECT_EQ(texts["STUDBOOK"], studbook);
    EXPECT_EQ(texts["FORMAT"], "S&P");
    // The deme and taxon lists end each entry with a blank.
    EXPECT_EQ(filters["Population view"], deme + " ");
    EXPECT_EQ(filters["Subspecies"], taxon + " ");
    EXPECT_EQ(filters[field], value);
    EXPECT_EQ(filters[""], "stale");
}

// --- Failures -----------------------------------------------------------------

TEST_F(ReportFrame, NoFileAtTheStartMeansNoFileAtTheEnd)
{
    vek::ReportWriter w;
    w.setFileName(dir.path().string() + "/missing", "lost", "xml");
    // Beginning fails because the folder does not exist.
    vek_test::expectRefusal([&] { return w.beginReport(); }, "ERROR: Cannot create report file \"" + dir.path().string() +
                                                                 "/missing/lost.xml\": No such file or directory\n");
    fs::create_directory(dir.path() / "missing");  // the footer could be written now
    // Ending is refused without any message, even though the file could now be created.
    vek_test::expectRefusal([&] { return w.endReport(1.5); }, "");
    EXPECT_FALSE(fs::exists(dir.path() / "missing" / "lost.xml"));
}

TEST_F(ReportFrame, AFileClosedSinceTheStartGetsItsFooterAppended)
{
    vek::ReportWriter w;
    w.setFileName(dir.path().string(), "reopened", "xml");
    ASSERT_TRUE(w.beginReport());
    w.writeRecords(7);
    // The file is closed in the middle of the report; endReport must reopen it and append rather
    // than truncate.
    ASSERT_TRUE(w.fileClose());
    ASSERT_TRUE(w.endReport(0.5));
    const std::string text = vek_test::readFile(dir.file("reopened.xml"));
    // RECORDS must come right before the footer, with the time used written to four decimals.
    EXPECT_NE(text.find("  <RECORDS>7</RECORDS>\n"
                        "  <FOOTER>\n"
                        "    <TIMEUSED describe=\"Time used\">0.5000</TIMEUSED>\n"),
              std::string::npos)
        << text;
    // The appended file still reads as XML.
    EXPECT_FALSE(parse(text).empty());
}

} // namespace
