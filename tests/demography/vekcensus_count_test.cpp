// The population census counted on a small studbook whose numbers are
// worked out by hand below: who takes part, who is present at each census
// date (alive, of the view's ages, at a selected deme), and the failure
// without census points.
#include "demography/vekcensus.h"

#include "base/vekfilter.h"
#include "demography_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using demography_test::jdn;

// View 2000-01-01 to 2003-01-01, annual census on 1 January: census dates
// 2000-01-01, 2001-01-01, 2002-01-01 (the interval from 2002 ends on the
// view's end date). Sites: Zoo A (1.1), Zoo B (1.2) in Europe; Zoo C (2.1)
// in Asia.
//
//   A1  in every census
//   A2  born on the first census date (counted), died on the second (not)
//   A3  died on the view's start date: in the analysis, present at no date
//   A4  born on the view's end date: not in the analysis
//   A5  at Zoo C until 2000-06-01, then Zoo A; 940 days old on 2002-01-01
//   A6  born 2001-07-07, lost to follow-up 2002-06-06
//   A7  died before the view's start: not in the analysis
//
// Present:   2000-01-01: A1 A2 A5   2001-01-01: A1 A5   2002-01-01: A1 A5 A6
// The pseudo parents (born on day 0, never dead) never count.
const char* const kStudbook = R"(
A1  M  C  1995-05-05  1.1  -           -  -
A2  F  C  2000-01-01  1.1  2001-01-01  D  -
A3  F  C  1998-03-03  1.2  2000-01-01  D  -
A4  M  C  2003-01-01  1.1  -           -  -
A5  M  W  1999-06-06  2.1  -           -  2000-06-01:AS:1.1
A6  F  C  2001-07-07  1.1  2002-06-06  L  -
A7  U  C  1990-01-01  1.1  1999-12-31  D  -
)";

class CensusCount : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        demography_test::loadStudbook(kStudbook);
        vek::View.startDate = jdn("2000-01-01");
        vek::View.endDate = jdn("2003-01-01");
        vek::View.censusInterval = jx_lib::INTERVAL_ANNUAL;
    }
};

std::string counts(const vek::Census& census)
{
    std::string out;
    for (const vek::census_result& p : census.censusPoints)
        out += (out.empty() ? "" : " ") + std::to_string(p.count);
    return out;
}

struct CountCase {
    const char* label;
    std::function<void()> view;
    int records;
    const char* counts;
};

TEST_F(CensusCount, CountsWorkedOutByHand)
{
    const CountCase cases[] = {
        {"every animal", [] {}, 5, "3 2 3"},
        {"males", [] { vek::View.sex = vek::SEX_MALE; }, 2, "2 2 2"},
        {"females", [] { vek::View.sex = vek::SEX_FEMALE; }, 3, "1 0 1"},
        {"unknown sex", [] { vek::View.sex = vek::SEX_UNKNOWN; }, 0, "0 0 0"},
        {"Zoo A", [] { (void)vek::View.addDeme(std::string("1.1")); }, 5, "2 2 3"},
        {"Asia", [] { (void)vek::View.addDeme(std::string("2")); }, 5, "1 0 0"},
        {"ages 0 to 940 days, both ends included",
         [] {
             vek::View.lowAge = 0;
             vek::View.highAge = 940;
         },
         5, "2 1 2"},
        {"ages 0 to 939 days",
         [] {
             vek::View.lowAge = 0;
             vek::View.highAge = 939;
         },
         5, "2 1 1"},
        {"only an upper age: no age test", [] { vek::View.highAge = 939; }, 5, "3 2 3"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.label);
        resetView();
        vek::View.startDate = jdn("2000-01-01");
        vek::View.endDate = jdn("2003-01-01");
        c.view();
        vek::Census census;
        census.exportResults = false;
        ASSERT_TRUE(census.initialize());
        vek_test::capture([&] { EXPECT_TRUE(census.analyse()); });
        EXPECT_EQ(census.records, c.records);
        EXPECT_EQ(counts(census), c.counts);
        EXPECT_EQ(census.firstPoint, 0u);
        EXPECT_EQ(census.lastPoint, 3u);
    }
}

TEST_F(CensusCount, PresenceAtADate)
{
    vek::Census census;
    const vek::master_data& a2 = vek::Animals.records[6];
    ASSERT_EQ(a2.id, "A2");
    EXPECT_TRUE(census.inCensus(a2, jdn("2000-01-01")));   // born that day
    EXPECT_TRUE(census.inCensus(a2, jdn("2000-12-31")));
    EXPECT_FALSE(census.inCensus(a2, jdn("2001-01-01")));  // died that day
    EXPECT_FALSE(census.inCensus(a2, jdn("1999-12-31")));  // not yet born
}

TEST_F(CensusCount, ConstructionAndFailure)
{
    vek::Census census;
    EXPECT_EQ(census.title, "Population census");
    EXPECT_EQ(census.reportName, "census");
    EXPECT_TRUE(census.trimEmpty);
    EXPECT_EQ(census.reportWriter.groupName, "Census date");
    EXPECT_EQ(census.reportWriter.styleSheet, "census.xsl");

    vek::View.endDate = jdn("1999-01-01");  // before the start
    vek::Census none;
    ASSERT_TRUE(none.initialize());
    vek_test::expectRefusal([&] { return none.analyse(); }, "ERROR: No census points defined\n");
}

} // namespace
