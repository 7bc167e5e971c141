// The counting, the XML group and the console listing that every event
// count shares; the kinds only say who takes part and when an event falls
// into an interval.
#include "demography/vekevents.h"
#include "demography/vekcensus_internal.h"

#include "base/vekanimals.h"
#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <iomanip>
#include <iostream>

namespace vek {

CensusEvent::CensusEvent()
{
    title = "Events during interval";
    reportName = "events";
    reportWriter.groupName = "Event date";
    reportWriter.styleSheet = "event.xsl";
}

CensusEvent::~CensusEvent() = default;

bool CensusEvent::inEvent(const master_data&, jx_lib::DateSpan)
{
    return true;
}

bool CensusEvent::analyse()
{
    if (pointCount == 0)
        return !vekError("No census points defined");
    restartClock();
    records = census_detail::countAnimals(
        censusPoints, [this](const master_data& animal) { return inAnalysis(animal); },
        [this](const master_data& animal, const census_result& point) {
            return inEvent(animal, jx_lib::DateSpan(point.start, point.end));
        });
    // Partial counts are neither exported nor reported.
    if (jx_lib::interrupted())
        return false;
    // Every interval counted is reported, the last one too, as the console
    // lists them.
    firstPoint = 0;
    lastPoint = static_cast<std::uint32_t>(censusPoints.size());
    (void)exportToR();
    return true;
}

void CensusEvent::groupReport(const census_result& point)
{
    reportWriter.openResultGroup();
    reportWriter.createTag("ID", "describe", "Group", point.group);
    reportWriter.createTag("START_DATE", "describe", "Start of census interval", isoDay(point.start));
    reportWriter.createTag("END_DATE", "describe", "End of census interval", isoDay(point.end));
    reportWriter.createTag("COUNT", "describe", "Number of individuals", std::to_string(point.count));
    reportWriter.closeResultGroup();
}

void CensusEvent::reportConsole()
{
    const int width = census_detail::countWidth(censusPoints);
    jx_lib::TextStream out;
    out << "[" << getEnumName(View.sex) << " " << reportWriter.groupName << "]\n"
        << "Census interval         | count\n"
        << "------------------------+------\n";
    for (const census_result& point : censusPoints)
        out << "[" << isoDay(point.start) << "," << isoDay(point.end) << ") | " << std::setw(width)
            << point.count << "\n";
    out << "\n";
    jx_lib::display(out.str());
    std::cout.flush();
}

} // namespace vek
