// The event counts: the immigration and emigration walks case by case, the
// five counts on a small studbook worked out by hand, and the exact XML
// report, console listing and R export of each (dates pinned, times
// masked).
#include "demography/vekevents.h"

#include "base/vekfilter.h"
#include "base/vekreport.h"
#include "base/vekstudbook.h"
#include "demography_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using demography_test::jdn;

// Europe (Zoo A 1.1, Zoo B 1.2) is the chosen region throughout; Zoo C
// (2.1) lies outside it.
class EventCounts : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        ASSERT_TRUE(vek::View.addDeme(std::string("1")));
    }
};

struct WalkCase {
    const char* row;         // the animal, as demography_test::animal reads it
    bool immigrant;          // origin all (and captive-born, unknown)
    bool wildImmigrant;      // origin wild-born
    bool emigrant;
};

TEST_F(EventCounts, ImmigrationAndEmigrationWalks)
{
    // The interval is 2000-01-01 to 2001-01-01.
    const WalkCase cases[] = {
        {"from_C_into_A   M W 1995-01-01 2.1 -          - 2000-06-01:AS:1.1", true, false, false},
        {"from_A_to_C     M C 1995-01-01 1.1 -          - 2000-06-01:AS:2.1", false, false, true},
        {"A_to_B_inside   M C 1995-01-01 1.1 -          - 2000-06-01:AS:1.2", false, false, false},
        {"released_at_C   M C 1995-01-01 2.1 -          - 2000-06-01:BI:2.1", false, false, true},
        {"arrived_before  M C 1995-01-01 2.1 -          - 1999-06-01:AS:1.1", false, false, false},
        {"left_before     M C 1995-01-01 1.1 -          - 1999-06-01:AS:2.1", false, false, false},
        {"arrives_at_end  M C 1995-01-01 2.1 -          - 2001-01-01:AS:1.1", false, false, false},
        {"born_on_start   M C 2000-01-01 2.1 -          - 2000-03-01:AS:1.1", true, false, false},
        {"born_day_later  M C 2000-01-02 2.1 -          - 2000-03-01:AS:1.1", false, false, false},
        {"ended_on_start  M C 1995-01-01 2.1 2000-01-01 D 2000-01-01:AS:1.1", true, false, false},
        {"ended_day_befor M C 1995-01-01 2.1 1999-12-31 D 1999-12-31:AS:1.1", false, false, false},
        {"emigrant_ended  M C 1995-01-01 1.1 2000-01-01 L 2000-01-01:AS:2.1", false, false, true},
        {"captured_into_A M W 1995-01-01 2.1 -          - 2000-03-01:AB:1.1", false, true, false},
        {"arrival_first   M W 1995-01-01 2.1 -          - 2000-02-01:AS:1.1,2000-03-01:AB:1.1", true, false, false},
        {"out_and_back    M C 1995-01-01 1.1 -          - 2000-02-01:AS:2.1,2000-03-01:AS:1.1", true, false, true},
        {"no_events       M C 1995-01-01 2.1 -          - -", false, false, false},
    };
    const jx_lib::DateSpan interval(jdn("2000-01-01"), jdn("2001-01-01"));
    vek::Immigration immigration;
    vek::Immigration wild;
    wild.setOrigin(vek::ORIGIN_WILD);
    vek::Emigration emigration;
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.row);
        const vek::master_data a = demography_test::animal(c.row);
        EXPECT_EQ(immigration.inEvent(a, interval), c.immigrant);
        EXPECT_EQ(wild.inEvent(a, interval), c.wildImmigrant);
        EXPECT_EQ(emigration.inEvent(a, interval), c.emigrant);
    }

    // With every deme selected no arrival crosses the selection's border;
    // a release still counts.
    resetView();
    EXPECT_FALSE(immigration.inEvent(demography_test::animal(cases[0].row), interval));
    EXPECT_FALSE(emigration.inEvent(demography_test::animal(cases[1].row), interval));
    EXPECT_TRUE(emigration.inEvent(demography_test::animal(cases[3].row), interval));
}

// View 2000-01-01 to 2002-01-01, annual census: the intervals 2000 and 2001.
//
//   B1  captive birth on the census date 2000-01-01: a 2000 birth
//   B2  birth 2000-12-31 (2000); died 2001-06-30 aged 181 days (2001)
//   B3  wild-born: no birth under the view's origin captive-born
//   B4  born at Zoo C, outside the region: no birth
//   B5  lost to follow-up: no death
//   B6  born 2001-03-01, died 14 days old: a 2001 birth, death and neonatal death
//   B7  born before the period, died 15 days old on 2000-01-15: a 2000 death
//       and neonatal death
//   B8  died on the census date 2001-01-01: a 2001 death
//   I1  Zoo C, to Zoo A in 2000 (immigrant), back to Zoo C in 2001 (emigrant)
//   I2  captured into Zoo A in 2001: a wild-born immigrant only
//
//                  records   2000   2001
//   births            3       2      1      B1 B2 | B6
//   deaths            4       1      3      B7 | B2 B6 B8
//   neonatal          2       1      1      B7 | B6
//   immigration-all  10       1      0      I1 |
//   immigration-wild 10       0      1      | I2
//   emigration       10       0      1      | I1
const char* const kStudbook = R"(
B1  F  C  2000-01-01  1.1  -           -  -
B2  M  C  2000-12-31  1.2  2001-06-30  D  -
B3  F  W  2001-05-05  1.1  -           -  -
B4  M  C  2001-02-02  2.1  -           -  -
B5  F  C  1998-01-01  1.1  2001-02-02  L  -
B6  M  C  2001-03-01  1.1  2001-03-15  D  -
B7  F  C  1999-12-31  1.1  2000-01-15  D  -
B8  M  C  1990-01-01  1.1  2001-01-01  D  -
I1  M  W  1995-01-01  2.1  -           -  2000-06-01:AS:1.1,2001-06-01:AS:2.1
I2  F  W  1996-01-01  2.1  -           -  2001-03-01:AB:1.1
)";

struct KindCase {
    const char* file;   // report and export base name
    const char* title;
    const char* group;  // the console heading's group name
    std::function<std::unique_ptr<vek::CensusEvent>()> make;
    int records;
    std::uint64_t counts[2];
};

// One GROUP of an event report.
std::string group(const std::string& start, const std::string& end, std::uint64_t count)
{
    return "    <GROUP>\n"
           "      <ID describe=\"Group\"/>\n"
           "      <START_DATE describe=\"Start of census interval\">" + start + "</START_DATE>\n"
           "      <END_DATE describe=\"End of census interval\">" + end + "</END_DATE>\n"
           "      <COUNT describe=\"Number of individuals\">" + std::to_string(count) + "</COUNT>\n"
           "    </GROUP>\n";
}

class EventReports : public EventCounts {
protected:
    void SetUp() override
    {
        EventCounts::SetUp();
        demography_test::loadStudbook(kStudbook);
        demography_test::describeBook("2002-01-01");
        vek::View.startDate = jdn("2000-01-01");
        vek::View.endDate = jdn("2002-01-01");
    }
};

TEST_F(EventReports, EveryKindCountedReportedListedAndExported)
{
    const KindCase kinds[] = {
        {"birth-all", "Census of births", "Births", [] { return std::make_unique<vek::Births>(); }, 3, {2, 1}},
        {"death-all", "Census of deaths", "Deaths", [] { return std::make_unique<vek::Deaths>(); }, 4, {1, 3}},
        {"neonatal-all", "Neonatal mortality", "Neonatal deaths",
         [] { return std::make_unique<vek::NeonateDeaths>(); }, 2, {1, 1}},
        {"immigration-all-all", "Immigration", "Immigration",
         [] { return std::make_unique<vek::Immigration>(); }, 10, {1, 0}},
        {"immigration-wild-born-all", "Immigration", "Immigration",
         [] {
             auto count = std::make_unique<vek::Immigration>();
             count->setOrigin(vek::ORIGIN_WILD);
             return count;
         },
         10, {0, 1}},
        {"emigration-all", "Emigration", "Emigration", [] { return std::make_unique<vek::Emigration>(); }, 10,
         {0, 1}},
    };
    const std::string block = vek::viewToR(false, false);
    for (const KindCase& k : kinds) {
        SCOPED_TRACE(k.file);
        std::unique_ptr<vek::CensusEvent> count = k.make();
        run(*count);
        EXPECT_EQ(count->records, k.records);
        vek_test::expectConsole([&] { count->reportConsole(); },
                                std::string("[all ") + k.group + "]\n"
                                "Census interval         | count\n"
                                "------------------------+------\n"
                                "[2000-01-01,2001-01-01) | " + std::to_string(k.counts[0]) + "\n"
                                "[2001-01-01,2002-01-01) | " + std::to_string(k.counts[1]) + "\n"
                                "\n");
        count->report();
        EXPECT_EQ(frame_test::maskTime(vek_test::readFile(dir.file(std::string(k.file) + ".xml"))),
                  demography_test::censusTypeReport("event.xsl", k.title, "2002-01-01", "2002-01-01", k.records,
                         group("2000-01-01", "2001-01-01", k.counts[0]) +
                             group("2001-01-01", "2002-01-01", k.counts[1])));
        EXPECT_EQ(vek_test::readFile(dir.file(std::string(k.file) + ".csv")),
                  block + "\"annual\"\t\"COUNT\"\n"
                          "\"2000-01-01\"\t" + std::to_string(k.counts[0]) + "\n"
                          "\"2001-01-01\"\t" + std::to_string(k.counts[1]) + "\n");
    }
}

TEST_F(EventReports, OneYearViewReportsItsInterval)
{
    vek::View.endDate = jdn("2001-01-01");
    vek::Births births;
    births.exportResults = false;  // the event counts export whatever it says
    run(births);
    births.report();
    EXPECT_EQ(frame_test::maskTime(vek_test::readFile(dir.file("birth-all.xml"))),
              demography_test::censusTypeReport("event.xsl", "Census of births", "2002-01-01", "2001-01-01", 2,
                                                 group("2000-01-01", "2001-01-01", 2)));
    EXPECT_EQ(vek_test::readFile(dir.file("birth-all.csv")),
              vek::viewToR(false, false) + "\"annual\"\t\"COUNT\"\n\"2000-01-01\"\t2\n");
}

TEST_F(EventReports, QuarterlyListingAndNoPoints)
{
    vek::View.censusInterval = jx_lib::INTERVAL_QUARTER;
    vek::View.endDate = jdn("2000-07-01");
    vek::Deaths deaths;
    run(deaths);
    vek_test::expectConsole([&] { deaths.reportConsole(); }, "[all Deaths]\n"
                                                            "Census interval         | count\n"
                                                            "------------------------+------\n"
                                                            "[2000-01-01,2000-04-01) | 1\n"
                                                            "[2000-04-01,2000-07-01) | 0\n"
                                                            "\n");

    vek::View.endDate = jdn("1999-01-01");
    vek::Births none;
    ASSERT_TRUE(none.initialize());
    vek_test::expectRefusal([&] { return none.analyse(); }, "ERROR: No census points defined\n");
}

TEST_F(EventCounts, NamesOfTheKinds)
{
    vek::CensusEvent base;
    EXPECT_EQ(base.title, "Events during interval");
    EXPECT_EQ(base.reportName, "events");
    EXPECT_EQ(base.reportWriter.groupName, "Event date");
    EXPECT_EQ(base.reportWriter.styleSheet, "event.xsl");
    EXPECT_TRUE(base.inEvent(demography_test::animal("X M C 2000-01-01 1.1 - - -"), {}));

    vek::Immigration immigration;
    EXPECT_EQ(immigration.origin, vek::ORIGIN_ALL);
    const std::pair<vek::BIRTH_TYPE, const char*> origins[] = {
        {vek::ORIGIN_WILD, "immigration-wild-born"},
        {vek::ORIGIN_CAPTIVE, "immigration-captive-born"},
        {vek::ORIGIN_UNKNOWN, "immigration-unknown"},
        {vek::ORIGIN_ALL, "immigration-all"},
    };
    for (const auto& [origin, name] : origins) {
        immigration.setOrigin(origin);
        EXPECT_EQ(immigration.reportName, name);
        EXPECT_EQ(immigration.origin, origin);
    }
}

} // namespace
