// The census-type analyses: the row of census dates laid over the view's
// period (CensusType), with the XML report frame and the R export that every
// census-type analysis shares, and the population census itself (Census),
// which counts the animals of the view alive at each census date.
#pragma once

#include "demography/vekdemography.h"
#include "stat/xy_statistics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

// One census point, or the census interval that starts at it.
struct census_result {
    std::string group;       // label of the point; "" unless setGroupNumber numbered the points
    std::uint64_t count = 0; // animals or events counted at the point; 0 before counting
    std::uint32_t start = 0; // census date, first day of the interval (day number)
    std::uint32_t end = 0;   // next census date, first day after the interval (day number)
};

class CensusType : public Demography {
public:
    // Title "Census-type analyses", report "census_type", group name
    // "Census date", stylesheet "census.xsl", census day and month of the
    // view, no points yet, at most 1460 points.
    CensusType();
    ~CensusType() override;

    // Lays out the census points once: the base test (false after "No
    // animals in list"), the number of points when none is preset (false
    // after "No census points defined" when there is none), then the dates.
    // True at once when already done.
    [[nodiscard]] bool initialize() override;
    // Census day and month from the view, no trimming, at most 365 points.
    void defaultSet() override;
    // The census-type report, reportPath/<reportFileName()>.xml: the frame,
    // one GROUP per reported point (groupReport), then trendReport.
    void reportXml() override;

    // The number of census points the view's period and census interval
    // give, at most maxPoints; stored in pointCount and returned.
    virtual std::uint32_t computeCensusPoints();
    // One point of the XML report: ID, CENSUS_DATE and COUNT in a GROUP.
    virtual void groupReport(const census_result& point);
    // What follows the results table; nothing here.
    virtual void trendReport();

    // Creates the census points from the view's start date in steps of its
    // census interval, each interval starting where the previous one ended,
    // as long as the interval ends on or before the view's end date and at
    // most pointCount of them; pointCount becomes the number created. False,
    // creating nothing, with no point to create or an interval outside the
    // known kinds.
    [[nodiscard]] bool createCensusDates();
    // The interval after w.end in steps of n months (years): its start is the
    // next census date on or after the view's start date, its end the census
    // date n months (years) later. A census day beyond a month's end falls on
    // its last day without moving the later census dates.
    void addMonths(census_result& w, std::uint16_t n);
    void addYears(census_result& w, std::uint16_t n);
    // Labels the points first, first + 1, ...; false without points.
    [[nodiscard]] bool setGroupNumber(std::uint64_t first);
    // Sets the reported range to all points, after the empty leading ones
    // but the last of them when trimEmpty is set.
    void trimCensusData();
    // The tab-separated file exportPath/<reportFileName()>.csv: the view's
    // comment block, a header from the census interval's name and "COUNT",
    // one row per reported point. False, silently, when the file cannot be
    // opened; false after the file layer's line when writing it failed.
    [[nodiscard]] bool exportToR();

    std::vector<census_result> censusPoints;  // the census points in date order
    jx_lib::BasicXyStatistics xyStatistics;   // x-y sample of the crude rates; empty here
    std::uint32_t pointCount = 0;             // points: computed (or preset), then created; 0 = none yet
    std::uint16_t censusDay = 1;              // day of the month of the census dates
    std::uint16_t censusMonth = 1;            // month of the yearly census dates
    std::uint32_t firstPoint = 0;             // first point of the report and the export
    std::uint32_t lastPoint = 0;              // one past the last point of the report and the export
    bool trimEmpty = false;                   // trimCensusData skips leading empty points
    std::int32_t maxPoints = 1460;            // upper limit of pointCount (compared unsigned)

private:
    // Whether an interval of the view's kind follows w; false for a kind
    // outside the known ones.
    bool nextInterval(census_result& w);
    // Tells the user that the cap cut the census short when another whole
    // interval would still have fitted into the period.
    void warnIfCut(census_result w);

    bool capped_ = false;  // computeCensusPoints met maxPoints
};

class Census : public CensusType {
public:
    // Title "Population census", report "census", trimEmpty on.
    Census();
    ~Census() override;

    // The base test, the view's sex, born before the view's end date, and
    // not ended before its start date.
    bool inAnalysis(const master_data& animal) override;
    // "[<sex> census]", the column heads and one line per census point.
    void reportConsole() override;

    // Living at the date, within the view's age bounds when both are set,
    // and at a selected deme on the date unless the view holds every deme.
    bool inCensus(const master_data& animal, std::uint32_t date) const;
    // Counts the animals of the analysis at every census date, reports all
    // points and writes the R export when exportResults is set. False after
    // "No census points defined" without points, and at an interrupt, which
    // stops the count and writes nothing.
    [[nodiscard]] bool analyse();
};

} // namespace vek
