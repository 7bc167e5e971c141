// The seasonality base: twelve month points, Rayleigh's test over their
// counts, and the report, console form and export steps the three kinds of
// season share.
//
// The month points are the season's own. The census-type base would lay its
// points from the view's start in steps of the census interval, which gives
// fewer than twelve for a short view or a long interval; a month index must
// never reach past the points, so the season makes exactly twelve.
#include "demography/vekseason.h"
#include "demography/vekcensus_internal.h"
#include "demography/vekoutput_internal.h"

#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekreport.h"
#include "report/csv_report.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>

namespace vek {
namespace {

constexpr std::uint32_t kMonths = 12;
constexpr std::uint32_t kPointsOfKind[] = {366, 52, 12, 4};
constexpr double kDegreesPerRadian = 57.29577951308232;

// The month's full English name from a point named "1" to "12".
std::string monthName(const census_result& point)
{
    return jx_lib::getMonthName(static_cast<unsigned short>(jx_lib::stringToInt(point.group)), false);
}

} // namespace

Season::Season()
{
    records = 0;
    pointKind = 2;
    pointCount = kMonths;
    reportWriter.styleSheet = "season.xsl";
}

Season::~Season() = default;

void Season::defaultSet()
{
    CensusType::defaultSet();
    pointKind = 2;
    pointCount = kMonths;
}

std::uint32_t Season::getDatePoints() const
{
    return pointKind >= 0 && pointKind < 4 ? kPointsOfKind[pointKind] : kMonths;
}

bool Season::initialize()
{
    if (initialized)
        return true;
    if (!Analysis::initialize())
        return false;
    censusPoints.assign(kMonths, census_result{});
    pointCount = kMonths;
    initialized = true;
    return true;
}

bool Season::namePoints()
{
    return setGroupNumber(0);
}

bool Season::openExport(jx_lib::CsvReport& file, const std::string& header)
{
    return output_detail::openExport(file, exportPath, reportFileName(), header);
}

void Season::zeroCounts()
{
    for (census_result& point : censusPoints)
        point.count = 0;
}

void Season::countEvent(std::uint32_t day)
{
    const unsigned month = jx_lib::julianToDate(day * jx_lib::MS_PER_DAY).month;
    if (month < 1 || month > censusPoints.size())
        return;
    ++records;
    ++censusPoints[month - 1].count;
}

bool Season::finishCount(jx_lib::CsvReport& file)
{
    if (exportResults)
        (void)file.fileClose();
    // Nothing to report is a failed command, and a failure is said.
    if (records == 0)
        return !vekError("No data to analyse");
    firstPoint = 0;
    lastPoint = static_cast<std::uint32_t>(censusPoints.size());
    (void)trend();
    return true;
}

bool Season::trend()
{
    jx_lib::Circular circular;
    circular.setBins(getDatePoints());
    circular.setBin0(1.0);
    circular.setBinName("month");
    circular.setDataType(jx_lib::CIRCULAR_BINS);
    const std::size_t last = std::min<std::size_t>(lastPoint, censusPoints.size());
    std::uint64_t events = 0;
    for (std::size_t i = firstPoint; i < last; ++i) {
        censusPoints[i].group = std::to_string(i + 1);
        circular.add(static_cast<double>(i + 1), static_cast<double>(censusPoints[i].count));
        events += censusPoints[i].count;
    }
    // Without a count above 0 the statistics would take each month for
    // one observation.
    if (events == 0)
        return false;
    (void)circular.analyse();
    const jx_lib::circular_stat& result = circular.getCircularResult();
    rayleigh = result;
    // The small-sample correction can take p a hair below 0; a probability
    // is never negative, and "-0.0000" would say it was.
    rayleigh.p = std::max(0.0, rayleigh.p);
    return true;
}

void Season::groupReport(const census_result& point)
{
    reportWriter.openResultGroup();
    reportWriter.createTag("ID", "describe", "Month number", std::to_string(jx_lib::stringToInt(point.group)));
    reportWriter.createTag("MONTH", "describe", "Month name", monthName(point));
    reportWriter.createTag("COUNT", "describe", "Number of individuals", std::to_string(point.count));
    reportWriter.closeResultGroup();
}

void Season::trendReport()
{
    using jx_lib::realToString;
    const jx_lib::circular_stat& r = rayleigh;
    reportWriter.openStatistics("Rayleigh test");
    reportWriter.writeStatResult("SAMPLE_SIZE", "Sample size", std::to_string(r.n));
    reportWriter.writeStatResult("RESULTANT", "Corrected resultant (r)", realToString(r.r, 3));
    reportWriter.writeStatResult("RAYLEIGHS_R", "Rayleighs' R", realToString(r.rayleighR, 3));
    reportWriter.writeStatResult("p_R", "Probabilty R", realToString(r.p, 4));
    reportWriter.writeStatResult("p_ACCEPTED", "H0: Distribution of events is uniform",
                                 r.accepted ? "accepted" : "rejected");
    reportWriter.writeStatResult("p_ALPHA", "Significance level", realToString(r.significance, 3));
    if (!r.accepted) {
        reportWriter.writeStatResult("MEAN", "Mean month",
                                     jx_lib::getMonthName(static_cast<unsigned short>(r.meanBin), false));
        reportWriter.writeStatResult("ANGLE", "Angle (in radians)", realToString(r.a, 3));
    }
    reportWriter.closeStatistics();
}

void Season::reportConsole()
{
    using jx_lib::realToString;
    const int width = census_detail::countWidth(censusPoints);
    const jx_lib::circular_stat& r = rayleigh;
    jx_lib::TextStream out;
    out << "[Season " << getEnumName(View.sex) << "]\n"
        << "Month     | count\n"
        << "----------+------\n";
    for (const census_result& point : censusPoints)
        out << std::left << std::setw(9) << monthName(point) << " | " << std::right
            << std::setw(width) << point.count << "\n";
    out << "\n\n[Rayleigh test]\n"
        << "Sample size              : " << r.n << "\n"
        << "Corrected resultant (r)  : " << realToString(r.r, 3) << "\n"
        << "Angle (degrees)          : " << realToString(r.a * kDegreesPerRadian, 3) << "\n"
        << "Rayleighs R              : " << realToString(r.rayleighR, 3) << "\n"
        << "H0 - uniform distribution: " << (r.accepted ? "accepted" : "rejected")
        << " (alpha=" << realToString(r.significance, 3) << ")\n";
    if (!r.accepted)
        out << "Mean month               : " << jx_lib::getMonthName(static_cast<unsigned short>(r.meanBin), false)
            << "\n";
    out << "\n";
    jx_lib::display(out.str());
    std::cout.flush();
}

} // namespace vek
