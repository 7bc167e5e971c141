// Crude rates from census reports: the census report read back (texts as
// they stand, repeated dates, counts), the growth rate from the report the
// census analysis wrote (rates, geometric means, exact report and R export
// headed by the census's view),
// short series, a broken report, no data; and the birth and death rates as
// they stand.
#include "demography/vekcruderate.h"

#include "base/vekfilter.h"
#include "demography_test_support.h"
#include "support/console_checks.h"
#include "support/xml_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using demography_test::jdn;

std::string records(const vek::CrudeRate& rate)
{
    std::string out;
    for (const vek::result_rate& r : rate.censusRecords)
        out += "[" + r.group + "|" + r.date + "|" + std::to_string(r.count) + "]";
    return out;
}

std::string rates(vek::CrudeRate& rate)
{
    std::string out;
    for (std::size_t i = 0; i < rate.censusRecords.size(); ++i)
        out += (i ? " " : "") + jx_lib::realToString(rate.xyStatistics.getDataPair(i).y, 4);
    return out;
}

std::string means(const vek::CrudeRate& rate)
{
    std::string out;
    for (std::size_t i = 0; i < rate.geometricMeans.size(); ++i)
        out += (i ? " " : "") + jx_lib::realToString(rate.geometricMeans[i], 4);
    return out;
}

// A census report with one GROUP per count, dated 2000, 2001, ...
std::string censusReport(const std::vector<int>& counts)
{
    std::string out = "<ANALYSIS><RECORDS>99</RECORDS><RESULTS group_name=\"Census date\">\n";
    for (std::size_t i = 0; i < counts.size(); ++i)
        out += "<GROUP><ID describe=\"Group\"/><CENSUS_DATE describe=\"Census Date\">" +
               std::to_string(2000 + i) + "-01-01</CENSUS_DATE><COUNT>" + std::to_string(counts[i]) +
               "</COUNT></GROUP>\n";
    return out + "</RESULTS></ANALYSIS>\n";
}

class CrudeRateTest : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        demography_test::describeBook("2003-01-01");
        vek::View.startDate = jdn("2000-01-01");
        vek::View.endDate = jdn("2003-01-01");
    }
    // Imports the file and analyses quietly.
    bool runRate(vek::CrudeRate& rate, const std::string& file)
    {
        rate.reportPath = dir.path().string();
        rate.exportPath = dir.path().string();
        EXPECT_TRUE(rate.importData(file));
        bool ok = false;
        vek_test::capture([&] {
            if (auto* growth = dynamic_cast<vek::CrudeGrowthRate*>(&rate))
                ok = growth->analyse();
            else if (auto* births = dynamic_cast<vek::CrudeBirthRate*>(&rate))
                ok = births->analyse();
            else if (auto* deaths = dynamic_cast<vek::CrudeDeathRate*>(&rate))
                ok = deaths->analyse();
        });
        return ok;
    }
};

TEST_F(CrudeRateTest, ReadingACensusReport)
{
    const std::string file = dir.file("census.xml");
    vek_test::writeFile(file, "<ANALYSIS>\n"
                              "<TITLE>x</TITLE><DATE>2019-03-05</DATE>\n"
                              "<GROUP><ID>  first  </ID><CENSUS_DATE> 2000-01-01 </CENSUS_DATE>"
                              "<COUNT>12.0</COUNT></GROUP>\n"
                              "<GROUP><ID>second</ID><COUNT>7</COUNT></GROUP>\n"
                              "<GROUP><CENSUS_DATE>2002</CENSUS_DATE><COUNT>-3</COUNT></GROUP>\n"
                              "</ANALYSIS>\n");
    vek::CrudeGrowthRate rate;
    ASSERT_TRUE(rate.importData(file));
    EXPECT_EQ(records(rate), "[first  |2000-01-01 |12][second|2000-01-01 |7][|2002|0]");
    EXPECT_EQ(rate.censusFile, file);
    EXPECT_EQ(rate.lastPoint, 3u);
    ASSERT_TRUE(rate.importData(file));  // a second series follows the first
    EXPECT_EQ(rate.censusRecords.size(), 6u);
    EXPECT_EQ(rate.lastPoint, 6u);

    vek::CrudeGrowthRate missing;
    ASSERT_TRUE(missing.importData(dir.file("none.xml")));
    EXPECT_TRUE(missing.censusRecords.empty());
    vek::CrudeGrowthRate unnamed;
    vek_test::expectRefusal([&] { return unnamed.importData("  "); }, "ERROR: Cannot open \n");
}

TEST_F(CrudeRateTest, GrowthRateFromTheCensusReport)
{
    // 10 animals from 1995, 2 born in 2000 and 3 in 2001: the census counts
    // 10, 12 and 15 on 2000-01-01, 2001-01-01 and 2002-01-01.
    std::string table;
    for (int i = 0; i < 15; ++i)
        table += "A" + std::to_string(i) + " F C " + (i < 10 ? "1995-05-05" : i < 12 ? "2000-06-01" : "2001-06-01") +
                 " 1.1 - - -\n";
    demography_test::loadStudbook(table);
    // Zoo A and Zoo B, names with a blank each.
    ASSERT_TRUE(vek::View.addDeme(view_test::deme("1.1")));
    ASSERT_TRUE(vek::View.addDeme(view_test::deme("1.2")));
    vek::Census census;
    run(census);
    census.report();
    const std::string file = dir.file("census-all.xml");
    // The view changes before the rates: they are still the census's.
    vek::View.startDate = jdn("2001-01-01");
    vek::View.chooseNoDeme();

    vek::CrudeGrowthRate rate;
    rate.reportPath = dir.path().string();
    ASSERT_TRUE(rate.importData(file));
    vek_test::capture([&] { ASSERT_TRUE(rate.analyse()); });
    EXPECT_EQ(rates(rate), "nan 1.2000 1.2500");
    EXPECT_EQ(means(rate), "nan 1.2247 nan");
    vek_test::VerboseGuard quiet(false);
    EXPECT_EQ(vek_test::capture([&] { rate.report(); }).out, "Writing report\n");
    const auto group = [](const std::string& date, const std::string& rateText, const std::string& gm) {
        return "    <GROUP>\n"
               "      <ID describe=\"Census group/interval\"/>\n"
               "      <CENSUS_DATE describe=\"Census date or year\">" + date + "</CENSUS_DATE>\n"
               "      <RATE describe=\"Rate\">" + rateText + "</RATE>\n"
               "      <GM describe=\"Geometric mean\">" + gm + "</GM>\n"
               "    </GROUP>\n";
    };
    EXPECT_EQ(frame_test::maskTime(vek_test::readFile(dir.file("growth_rate-all.xml"))),
              demography_test::reportHead("", "Crude growth rate", "2003-01-01") +
              "  <CENSUS_FILE>" + file + "</CENSUS_FILE>\n"
              "  <RESULTS group_name=\"Census date\">\n" +
                  group("2000-01-01", "nan", "nan") + group("2001-01-01", "1.2000", "1.2247") +
                  group("2002-01-01", "1.2500", "nan") +
                  "  </RESULTS>\n" + demography_test::reportFoot());
    const std::string data = vek_test::readFile(dir.file("growth_rate-all.csv"));
    EXPECT_EQ(data.substr(data.find("###\n\"PERIOD\"")), "###\n\"PERIOD\"\t\"RATE\"\n0.000000\tNA\n1.000000\t1.200000\n"
                                                   "2.000000\t1.250000\n");
    // Its data file is headed by the census's view, as the census's own is.
    const std::string censusData = vek_test::readFile(dir.file("census-all.csv"));
    const auto settings = [](const std::string& text) {
        const std::size_t from = text.find("# Subspecies");
        return from == std::string::npos ? "" : text.substr(from, text.find("###\n\"") - from);
    };
    EXPECT_NE(settings(censusData).find(demography_test::comment("Start date", "2000-01-01") +
                                        demography_test::comment("End date", "2003-01-01")),
              std::string::npos)
        << censusData;
    EXPECT_NE(settings(censusData).find(demography_test::comment("Population view", "Zoo A;Zoo B;")),
              std::string::npos)
        << censusData;
    EXPECT_EQ(settings(data), settings(censusData));
}

TEST_F(CrudeRateTest, ShortSeriesAndZeros)
{
    struct series_case {
        std::vector<int> counts;
        const char* rates;
        const char* means;
    };
    const series_case cases[] = {
        {{10}, "nan", "nan"},
        {{10, 12}, "nan 1.2000", "nan nan"},
        {{10, 0, 5}, "nan 0.0000 0.0000", "nan 1.0000 nan"},
        {{4, 8, 16, 32}, "nan 2.0000 2.0000 2.0000", "nan 2.0000 2.0000 nan"},
    };
    for (const series_case& c : cases) {
        SCOPED_TRACE(c.rates);
        const std::string file = dir.file("census-series.xml");
        vek_test::writeFile(file, censusReport(c.counts));
        vek::CrudeGrowthRate rate;
        ASSERT_TRUE(runRate(rate, file));
        EXPECT_EQ(rates(rate), c.rates);
        EXPECT_EQ(means(rate), c.means);
    }
}

// A census report that breaks off is refused with the parser's line, and
// none of its records is taken: the series before the break would give
// rates and means that end where the file happens to break.
TEST_F(CrudeRateTest, ABrokenCensusReportAddsNoRecord)
{
    const std::string whole = dir.file("census-whole.xml");
    vek_test::writeFile(whole, censusReport({10, 12}));
    std::string text = censusReport({10, 12, 15, 20});
    text.replace(text.find("<COUNT>15"), 9, "<COUNT>1<5");
    const std::string broken = dir.file("census-broken.xml");
    vek_test::writeFile(broken, text);

    vek::CrudeGrowthRate rate;
    ASSERT_TRUE(rate.importData(whole));
    vek_test::expectRefusal([&] { return rate.importData(broken); },
                            "ERROR: cannot read \"" + broken +
                                "\": not well-formed (invalid token) at line 4, column 99\n");
    EXPECT_EQ(records(rate), "[|2000-01-01|10][|2001-01-01|12]");
    EXPECT_EQ(rate.censusFile, whole);
    EXPECT_EQ(rate.lastPoint, 2u);
}

TEST_F(CrudeRateTest, NoCensusData)
{
    const std::string file = dir.file("census-empty.xml");
    vek_test::writeFile(file, "<ANALYSIS><RESULTS/></ANALYSIS>\n");
    vek::CrudeGrowthRate rate;
    rate.reportPath = dir.path().string();
    ASSERT_TRUE(rate.importData(file));
    vek_test::expectRefusal([&] { return rate.analyse(); }, "ERROR: No census data available\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("growth_rate-all.csv")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("growth_rate-all.xml")));
}

TEST_F(CrudeRateTest, BirthAndDeathRatesAsTheyStand)
{
    const std::string file = dir.file("census-series.xml");
    vek_test::writeFile(file, censusReport({10, 12, 0}));
    // The second count is filled by nothing: count / 0 is infinite, a count
    // of 0 gives 0; the pairs start at the second record.
    vek::CrudeBirthRate births;
    ASSERT_TRUE(runRate(births, file));
    EXPECT_EQ(rates(births), "inf 0.0000 nan");
    vek::CrudeDeathRate deaths;
    ASSERT_TRUE(runRate(deaths, file));
    EXPECT_EQ(rates(deaths), "inf 0.0000 nan");
    EXPECT_TRUE(std::filesystem::exists(dir.file("crude_death.csv")));
    vek_test::capture([&] {
        births.report();
        deaths.report();
    });
    const std::string birthReport = vek_test::readFile(dir.file("crude_birth-all.xml"));
    EXPECT_NE(birthReport.find("<CENSUS_FILE>" + file + "</CENSUS_FILE>\n  <BIRTH_FILE/>\n"
                               "  <RESULTS group_name=\"Census date\">"),
              std::string::npos);
    EXPECT_NE(vek_test::readFile(dir.file("crude_death-all.xml")).find("<RESULTS group_name=\"Census interval\">"),
              std::string::npos);
    vek::CrudeBirthRate none;
    vek_test::expectRefusal([&] { return none.analyse(); }, "ERROR: No census data available\n");
}

} // namespace

// The census read back from blocks of one byte, and with references inside
// its texts, holds the same records as from one block: a count or a date is
// never cut to the piece after a block's end.
TEST_F(CrudeRateTest, CensusTextsAreReadWholeFromBlocksOfAnySize)
{
    const std::string file = dir.file("census.xml");
    vek_test::writeFile(file, "<ANALYSIS>\n<GROUP><ID>a &amp; b</ID><CENSUS_DATE>1970-05-10</CENSUS_DATE>"
                              "<COUNT>16</COUNT></GROUP>\n<GROUP><ID>&#99;d</ID><CENSUS_DATE>1970-&#48;8-10"
                              "</CENSUS_DATE><COUNT>1&#52;</COUNT></GROUP>\n</ANALYSIS>\n");
    for (const std::size_t block : {1U, 5U, 8192U}) {
        const vek_test::XmlBlocks blocks(block);
        vek::CrudeGrowthRate rate;
        ASSERT_TRUE(rate.importData(file)) << block;
        EXPECT_EQ(records(rate), "[a & b|1970-05-10|16][cd|1970-08-10|14]") << block;
    }
}
