// Census points: how many the view's period gives and where the census
// dates fall, for every census interval and the awkward census days (29-31,
// 29 February), against census dates computed independently with
// std::chrono; and the lifecycle of the points (initialize once, the cap,
// the failures).
#include "demography/vekcensus.h"

#include "base/vekfilter.h"
#include "demography_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using demography_test::iso;
using demography_test::jdn;
using vek_test::capture;
using vek_test::VerboseGuard;
namespace chr = std::chrono;

// The census date in year y, month m (1..12) on census day d, falling on the
// month's last day when the month is shorter.
unsigned censusDate(int y, unsigned m, unsigned d)
{
    // year_month_day_last gives the month's real last day, so a census day past it is clamped: day
    // 31 in February 2000 gives 2000-02-29, and day 29 in February 2001 gives 2001-02-28.
    const chr::year_month_day_last last{chr::year{y}, chr::month_day_last{chr::month{m}}};
    return jdn(y, m, std::min(d, static_cast<unsigned>(last.day())));
}

// The intervals [start, end) that tile the period by the census calendar,
// every one whose end lies on or before the period's end.
std::vector<vek::census_result> expectedIntervals(jx_lib::TIME_INTERVAL kind, unsigned day, unsigned month,
                                                  unsigned from, unsigned to)
{
    // Census dates are collected from the first one on or after from up to and including the first
    // one past to, then paired into intervals below.
    std::vector<unsigned> dates;
    // The day number is shifted onto std::chrono's day count only to read the year and month of
    // the period's first day; the census dates themselves come back through jdn.
    const chr::year_month_day first{chr::sys_days{chr::days{static_cast<int>(from) - 2440588}}};
    const int y0 = static_cast<int>(first.year());
    const unsigned m0 = static_cast<unsigned>(first.month());
    const auto monthly = [&](unsigned step) {
        // A month starts at its own census date unless that date lies before from. With day 15 and
        // the view from 2000-01-20, 2000-01-15 is skipped and the first date is 2000-02-15.
        int k0 = censusDate(y0, m0, day) < from ? 1 : 0;
        for (int k = k0;; k += static_cast<int>(step)) {
            // Months are counted from January of the first year, so the quotient carries into the
            // year: from October 1999 with k = 3, months is 12, giving January 2000.
            const int months = static_cast<int>(m0) - 1 + k;
            const unsigned date = censusDate(y0 + months / 12, static_cast<unsigned>(months % 12 + 1), day);
            dates.push_back(date);
            // The first date past to is pushed before stopping, so the last interval that ends on
            // or before to still has its end.
            if (date > to)
                break;
        }
    };
    const auto yearly = [&](int step) {
        // Yearly dates use the given census month, and the first year is skipped when its census
        // date lies before from. For example, 29 February from 1999-06-01 clamps to 1999-02-28, so
        // the dates start in 2000.
        const int start = censusDate(y0, month, day) < from ? y0 + 1 : y0;
        for (int y = start;; y += step) {
            dates.push_back(censusDate(y, month, day));
            if (dates.back() > to)
                break;
        }
    };
    switch (kind) {
    case jx_lib::INTERVAL_DAY:
    case jx_lib::INTERVAL_WEEK:
        // Daily and weekly dates start on from itself and ignore the census day and month. Running
        // to to + 7 guarantees at least one date past to.
        for (unsigned d = from; d <= to + 7; d += kind == jx_lib::INTERVAL_DAY ? 1 : 7)
            dates.push_back(d);
        break;
    case jx_lib::INTERVAL_MONTH: monthly(1); break;
    case jx_lib::INTERVAL_QUARTER: monthly(3); break;
    case jx_lib::INTERVAL_BIANNUAL: monthly(6); break;
    case jx_lib::INTERVAL_ANNUAL: yearly(1); break;
    case jx_lib::INTERVAL_BIENNIAL: yearly(2); break;
    case jx_lib::INTERVAL_FIVE_YEAR: yearly(5); break;
    }
    std::vector<vek::census_result> out;
    // Pairs stop at the first one ending past to, and a pair ending exactly on to is kept.
    // Five-year on 31 December to 2010-12-31 keeps 2005-12-31 to 2010-12-31 and gives six
    // intervals, while annual 2000-01-01 to 2000-12-31 keeps none.
    for (std::size_t i = 0; i + 1 < dates.size() && dates[i + 1] <= to; ++i)
        out.push_back({"", 0, dates[i], dates[i + 1]});
    return out;
}

// Each point is printed as a half-open "[start,end) " span, so a mismatch shows dates rather than
// day numbers.
std::string text(const std::vector<vek::census_result>& points)
{
    std::string out;
    for (const vek::census_result& p : points)
        out += "[" + iso(p.start) + "," + iso(p.end) + ") ";
    return out;
}

// setView writes the census calendar and period into the global View. The census day and month are
// copied from it when a CensusType is constructed, so every test sets the view before building its
// census.
class CensusPoints : public demography_test::DemographyTest {
protected:
    void SetUp() override
    {
        DemographyTest::SetUp();
        (void)vek::Animals.initialize(0);  // the pseudo parents: initialize needs a list
    }
    void setView(jx_lib::TIME_INTERVAL kind, unsigned day, unsigned month, const std::string& from,
                 const std::string& to)
    {
        vek::View.censusInterval = kind;
        vek::View.censusDay = day;
        vek::View.censusMonth = month;
        vek::View.startDate = jdn(from);
        vek::View.endDate = jdn(to);
    }
};

struct DatesCase {
    const char* label;
    jx_lib::TIME_INTERVAL kind;
    unsigned day;
    unsigned month;
    const char* from;
    const char* to;
    const char* first;  // the first census date
    std::size_t points; // the number of intervals, counted by hand
};

// Each case is checked three ways: against the independently computed intervals, against the hand
// count in both censusPoints and pointCount, and for contiguity and freshly zeroed points.
TEST_F(CensusPoints, DatesOfEveryIntervalKindAgainstAnIndependentCalendar)
{
    using namespace jx_lib;
    // Example, quarter on the 31st from 1999-11-30: the dates run 1999-11-30, 2000-02-29,
    // 2000-05-31 and on to 2001-11-30, then 2002-02-28 lies past 2002-01-01, which leaves eight
    // intervals.
    const DatesCase cases[] = {
        {"day", INTERVAL_DAY, 1, 1, "2000-02-25", "2000-03-03", "2000-02-25", 7},
        {"week", INTERVAL_WEEK, 1, 1, "2000-01-05", "2000-03-31", "2000-01-05", 12},
        {"month on the 1st", INTERVAL_MONTH, 1, 1, "2000-01-01", "2001-01-01", "2000-01-01", 12},
        {"month, day 15, view from the 10th", INTERVAL_MONTH, 15, 1, "2000-01-10", "2000-06-30", "2000-01-15", 5},
        {"month, day 15, view from the 20th", INTERVAL_MONTH, 15, 1, "2000-01-20", "2000-06-30", "2000-02-15", 4},
        {"month on the 31st through a leap February", INTERVAL_MONTH, 31, 1, "2000-01-31", "2000-12-31",
         "2000-01-31", 11},
        {"month on the 31st from a 30-day month", INTERVAL_MONTH, 31, 1, "2001-04-15", "2001-09-30", "2001-04-30", 5},
        {"month on the 30th through a common February", INTERVAL_MONTH, 30, 1, "2001-01-01", "2001-06-30",
         "2001-01-30", 5},
        {"month on the 29th through a common February", INTERVAL_MONTH, 29, 1, "2001-01-29", "2001-05-29",
         "2001-01-29", 4},
        {"month across the year's end", INTERVAL_MONTH, 31, 1, "1999-10-01", "2000-03-31", "1999-10-31", 5},
        {"month over forty years", INTERVAL_MONTH, 1, 1, "1980-01-01", "2020-01-01", "1980-01-01", 480},
        {"quarter on the 31st across the year's end", INTERVAL_QUARTER, 31, 1, "1999-11-30", "2002-01-01",
         "1999-11-30", 8},
        {"quarter over a century", INTERVAL_QUARTER, 1, 1, "1900-01-01", "2000-01-01", "1900-01-01", 400},
        {"biannual on the 31st", INTERVAL_BIANNUAL, 31, 1, "1999-08-31", "2003-01-01", "1999-08-31", 6},
        {"biannual over a century", INTERVAL_BIANNUAL, 1, 1, "1900-01-01", "2000-01-01", "1900-01-01", 200},
        {"annual on 1 January, one year", INTERVAL_ANNUAL, 1, 1, "2000-01-01", "2001-01-01", "2000-01-01", 1},
        {"annual on 29 February", INTERVAL_ANNUAL, 29, 2, "1999-06-01", "2009-06-01", "2000-02-29", 9},
        {"annual on 31 December", INTERVAL_ANNUAL, 31, 12, "2000-12-31", "2004-12-31", "2000-12-31", 4},
        {"annual, census day after the start", INTERVAL_ANNUAL, 1, 7, "2000-03-01", "2005-07-01", "2000-07-01", 5},
        {"biennial on 29 February", INTERVAL_BIENNIAL, 29, 2, "2000-02-29", "2012-03-01", "2000-02-29", 6},
        {"five-year on 31 December", INTERVAL_FIVE_YEAR, 31, 12, "1980-01-01", "2010-12-31", "1980-12-31", 6},
        {"no whole interval", INTERVAL_ANNUAL, 1, 1, "2000-01-01", "2000-12-31", "-", 0},
    };
    for (const DatesCase& c : cases) {
        SCOPED_TRACE(c.label);
        setView(c.kind, c.day, c.month, c.from, c.to);
        vek::CensusType census;
        ASSERT_TRUE(census.initialize());
        const std::vector<vek::census_result> expected =
            expectedIntervals(c.kind, c.day, c.month, jdn(c.from), jdn(c.to));
        EXPECT_EQ(text(census.censusPoints), text(expected));
        EXPECT_EQ(census.censusPoints.size(), c.points);
        EXPECT_EQ(census.pointCount, c.points);
        if (c.points > 0) {
            EXPECT_EQ(iso(census.censusPoints.front().start), c.first);
        }
        // Each point starts where the previous one ends, so the points tile the period without gap
        // or overlap.
        for (std::size_t i = 1; i < census.censusPoints.size(); ++i)
            EXPECT_EQ(census.censusPoints[i].start, census.censusPoints[i - 1].end) << "gap before point " << i;
        for (const vek::census_result& p : census.censusPoints) {
            EXPECT_EQ(p.count, 0u);
            EXPECT_EQ(p.group, "");
        }
    }
}

// Clamping never carries into the next date. After 2000-02-29 the monthly census returns to 31
// March, and the 29 February census falls on 28 February in common years and back on the 29th in
// 2004 and 2008.
TEST_F(CensusPoints, CensusDaysBeyondTheMonthKeepTheirDay)
{
    setView(jx_lib::INTERVAL_MONTH, 31, 1, "2000-01-31", "2000-06-01");
    vek::CensusType census;
    ASSERT_TRUE(census.initialize());
    EXPECT_EQ(text(census.censusPoints), "[2000-01-31,2000-02-29) [2000-02-29,2000-03-31) [2000-03-31,2000-04-30) "
                                         "[2000-04-30,2000-05-31) ");

    setView(jx_lib::INTERVAL_ANNUAL, 29, 2, "2003-01-01", "2009-01-01");
    vek::CensusType leap;
    ASSERT_TRUE(leap.initialize());
    // From 2003-01-01 to 2009-01-01 the last interval ends on 2008-02-29, because 2009-02-28 lies
    // past the end.
    EXPECT_EQ(text(leap.censusPoints), "[2003-02-28,2004-02-29) [2004-02-29,2005-02-28) [2005-02-28,2006-02-28) "
                                       "[2006-02-28,2007-02-28) [2007-02-28,2008-02-29) ");
}

struct CountCase {
    const char* label;
    jx_lib::TIME_INTERVAL kind;
    const char* from;
    const char* to;
    std::uint32_t points;  // n + 1 of the interval's formula
};

// computeCensusPoints estimates the count from the period's length: the whole part of days, months
// or years per interval, plus one. Over 3653 days, annual gives 10.0 and so 11, monthly gives
// 120.02 and so 121, and weekly gives 521.86 and so 522.
TEST_F(CensusPoints, NumberOfPointsByInterval)
{
    using namespace jx_lib;
    // 2000-01-01 to 2010-01-01 is 3653 days.
    const CountCase cases[] = {
        {"day, 10 days", INTERVAL_DAY, "2000-01-01", "2000-01-11", 11},
        {"week: 3653 / 7", INTERVAL_WEEK, "2000-01-01", "2010-01-01", 522},
        {"month: 3653 / 30.436875", INTERVAL_MONTH, "2000-01-01", "2010-01-01", 121},
        {"quarter: 120 / 3", INTERVAL_QUARTER, "2000-01-01", "2010-01-01", 41},
        {"biannual: 120 / 6", INTERVAL_BIANNUAL, "2000-01-01", "2010-01-01", 21},
        {"annual: 3653 / 365.25", INTERVAL_ANNUAL, "2000-01-01", "2010-01-01", 11},
        {"biennial: 10 / 2", INTERVAL_BIENNIAL, "2000-01-01", "2010-01-01", 6},
        {"five-year: 10 / 5", INTERVAL_FIVE_YEAR, "2000-01-01", "2010-01-01", 3},
        {"one year of 366 days", INTERVAL_ANNUAL, "2000-01-01", "2001-01-01", 2},
        {"end before start: the cap", INTERVAL_ANNUAL, "2001-01-01", "2000-01-01", 1460},
        {"a day past the cap", INTERVAL_DAY, "2000-01-01", "2003-12-31", 1460},
    };
    // The estimate is capped at maxPoints, 1460. An end before the start yields the cap rather
    // than zero, and 2000-01-01 to 2003-12-31 is 1460 days, so its 1461 is cut to 1460.
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.label);
        setView(c.kind, 1, 1, c.from, c.to);
        vek::CensusType census;
        EXPECT_EQ(census.computeCensusPoints(), c.points);
        EXPECT_EQ(census.pointCount, c.points);
    }
}

// Construction copies the census day and month from the view, caps the points at 1460, and turns
// on bootstrapping with 999 resamples; no point exists before initialize.
TEST_F(CensusPoints, ConstructionAndDefaults)
{
    vek::View.censusDay = 0x10000 + 15;  // only the low 16 bits count
    vek::View.censusMonth = 7;
    vek::CensusType census;
    EXPECT_EQ(census.title, "Census-type analyses");
    EXPECT_EQ(census.reportName, "census_type");
    EXPECT_EQ(census.reportWriter.groupName, "Census date");
    EXPECT_EQ(census.reportWriter.styleSheet, "census.xsl");
    EXPECT_EQ(census.censusDay, 15);
    EXPECT_EQ(census.censusMonth, 7);
    EXPECT_EQ(census.maxPoints, 1460);
    EXPECT_EQ(census.pointCount, 0u);
    EXPECT_TRUE(census.bootstrap);
    EXPECT_EQ(census.resamples, 999u);

    // The census calendar is the view's at construction.
    vek::View.censusDay = 1;
    EXPECT_EQ(census.censusDay, 15);
    // defaultSet rereads the calendar from the view and sets the cap to 365, not the 1460 set at
    // construction.
    census.defaultSet();
    EXPECT_EQ(census.censusDay, 1);
    EXPECT_EQ(census.maxPoints, 365);
}

TEST_F(CensusPoints, OneYearViewGivesOnePoint)
{
    setView(jx_lib::INTERVAL_ANNUAL, 1, 1, "2000-01-01", "2001-01-01");
    vek::CensusType census;
    ASSERT_TRUE(census.initialize());
    EXPECT_EQ(text(census.censusPoints), "[2000-01-01,2001-01-01) ");
    // After initialize, pointCount is the number of whole intervals, 1 here, although
    // computeCensusPoints estimates 2 for this same 366-day period.
    EXPECT_EQ(census.pointCount, 1u);
    EXPECT_TRUE(census.initialized);
    // A second initialize does nothing.
    vek::View.censusInterval = jx_lib::INTERVAL_DAY;
    // initialized stays set, so the daily interval now in the view is ignored and the single
    // annual point is kept.
    EXPECT_TRUE(census.initialize());
    EXPECT_EQ(census.censusPoints.size(), 1u);
}

// An end before the start is no error at initialize: it succeeds without any output and leaves no
// points. The analysis later refuses such a census with "No census points defined".
TEST_F(CensusPoints, EndBeforeStartGivesNoPoint)
{
    setView(jx_lib::INTERVAL_ANNUAL, 1, 1, "2001-01-01", "2000-01-01");
    vek::CensusType census;
    VerboseGuard verbose(true);
    const vek_test::Captured got = capture([&] { EXPECT_TRUE(census.initialize()); });
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(census.pointCount, 0u);
    EXPECT_TRUE(census.censusPoints.empty());
}

// Daily over five years would need more than 1460 intervals, so the list stops at exactly 1460,
// the last ending 2003-12-31. The warning goes to the captured standard output, not to the error
// stream.
TEST_F(CensusPoints, DailyCensusCutAtItsCapSaysSo)
{
    setView(jx_lib::INTERVAL_DAY, 1, 1, "2000-01-01", "2005-01-01");
    vek::CensusType census;
    VerboseGuard verbose(true);
    const vek_test::Captured got = capture([&] { EXPECT_TRUE(census.initialize()); });
    ASSERT_EQ(census.censusPoints.size(), 1460u);
    EXPECT_EQ(iso(census.censusPoints.back().end), "2003-12-31");
    EXPECT_EQ(got.out, "Warning: the census stops at its limit of 1460 points; the report ends early, on "
                       "2003-12-31\n");
    EXPECT_EQ(got.err, "");

    // A period that ends exactly at the cap's last interval is not cut.
    setView(jx_lib::INTERVAL_DAY, 1, 1, "2000-01-01", "2003-12-31");
    vek::CensusType exact;
    const vek_test::Captured quiet = capture([&] { EXPECT_TRUE(exact.initialize()); });
    EXPECT_EQ(exact.censusPoints.size(), 1460u);
    EXPECT_EQ(quiet.out, "");
}

// Each refusal is checked on a fresh census: an empty animal list, then a cap of 0, which
// initialize refuses with the message that an end before the start does not produce. Last comes an
// interval value outside the handled kinds, which is refused with no message and left
// uninitialized.
TEST_F(CensusPoints, Failures)
{
    setView(jx_lib::INTERVAL_ANNUAL, 1, 1, "2000-01-01", "2005-01-01");
    vek::Animals.clearList();
    vek::CensusType empty;
    vek_test::expectRefusal([&] { return empty.initialize(); }, "ERROR: No animals in list\n");

    (void)vek::Animals.initialize(0);
    vek::CensusType capless;
    capless.maxPoints = 0;
    vek_test::expectRefusal([&] { return capless.initialize(); }, "ERROR: No census points defined\n");

    vek::View.censusInterval = static_cast<jx_lib::TIME_INTERVAL>(8);
    vek::CensusType unknown;
    vek_test::expectRefusal([&] { return unknown.initialize(); }, "");
    EXPECT_FALSE(unknown.initialized);
}

// setGroupNumber fails before initialize. Afterwards it numbers the points consecutively from its
// argument, 3 to 7 for the five annual points.
TEST_F(CensusPoints, GroupNumbersAndTrimmedRange)
{
    setView(jx_lib::INTERVAL_ANNUAL, 1, 1, "2000-01-01", "2005-01-01");
    vek::CensusType census;
    EXPECT_FALSE(census.setGroupNumber(3));
    ASSERT_TRUE(census.initialize());
    ASSERT_TRUE(census.setGroupNumber(3));
    std::string groups;
    for (const vek::census_result& p : census.censusPoints)
        groups += p.group + " ";
    EXPECT_EQ(groups, "3 4 5 6 7 ");

    struct Trim {
        bool trimEmpty;
        std::vector<std::uint64_t> counts;
        std::uint32_t first;
    };
    // With trimEmpty, firstPoint lands one point before the first nonzero count (1 for 0 0 4 0 1),
    // at 0 when the first count is nonzero, and at the last index, 4, when all counts are zero;
    // without trimEmpty it is 0. In every case here lastPoint stays 5, one past the last point, so
    // trailing zeros are kept.
    const Trim trims[] = {
        {true, {0, 0, 4, 0, 1}, 1}, {true, {2, 0, 0, 0, 0}, 0}, {true, {0, 0, 0, 0, 0}, 4},
        {false, {0, 0, 4, 0, 1}, 0},
    };
    // The same census is reused: for each case its counts are overwritten and trimCensusData is
    // run again.
    for (const Trim& t : trims) {
        for (std::size_t i = 0; i < t.counts.size(); ++i)
            census.censusPoints[i].count = t.counts[i];
        census.trimEmpty = t.trimEmpty;
        census.trimCensusData();
        EXPECT_EQ(census.firstPoint, t.first);
        EXPECT_EQ(census.lastPoint, 5u);
    }
}

} // namespace
