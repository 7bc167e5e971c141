// What every census-type analysis writes: the XML report with one GROUP per
// reported census point, the census GROUP itself, and the tab-separated R
// export of the reported points.
#include "demography/vekcensus.h"
#include "demography/vekcensus_internal.h"

#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "report/csv_report.h"
#include "udf/jx_datetime.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vek {

void CensusType::reportXml()
{
    reportWriter.setFileName(reportPath, reportFileName(), "xml");
    reportWriter.title = title;
    reportWriter.groupName = "Census date";
    // The frame has said why; the elements would go nowhere.
    if (!reportWriter.beginReport())
        return;
    reportWriter.writeView(false, false);
    reportWriter.writeUserView();
    reportWriter.writeRecords(records);
    reportWriter.openResultTable();
    // The end is clamped to the list's size, so a lastPoint left over from a longer list cannot
    // read past the points; a firstPoint at or past that bound gives an empty results table.
    const std::size_t last = std::min<std::size_t>(lastPoint, censusPoints.size());
    for (std::size_t i = firstPoint; i < last; ++i)
        groupReport(censusPoints[i]);
    reportWriter.closeResultTable();
    trendReport();
    (void)reportWriter.endReport(secondsUsed());
}

// The ID is the label setGroupNumber gave the point, or empty when the points were never numbered.
void CensusType::groupReport(const census_result& point)
{
    reportWriter.openResultGroup();
    reportWriter.createTag("ID", "describe", "Group", point.group);
    reportWriter.createTag("CENSUS_DATE", "describe", "Census Date", isoDay(point.start));
    reportWriter.createTag("COUNT", "describe", "Number of individuals", std::to_string(point.count));
    reportWriter.closeResultGroup();
}

// Empty here; reportXml calls it after the results table is closed, so anything a subclass writes
// follows the table.
void CensusType::trendReport() {}

bool CensusType::exportToR()
{
    jx_lib::CsvReport file('"', '\t', "csv");
    file.setFileName(exportPath, reportFileName(), "csv");
    file.setAppend(false);
    file.overwrite = true;
    if (!file.fileOpen()) {
        // errno is read straight away, before the message is built, because the calls that build
        // it may change it.
        const int cause = errno;
        return !vekError("cannot write \"" + file.getFileName() + "\": " + std::strerror(cause));
    }
    file.writeComment(viewToR(false, false));
    file.writeHeader(getEnumName(View.censusInterval) + "|COUNT");
    const std::size_t last = std::min<std::size_t>(lastPoint, censusPoints.size());
    for (std::size_t i = firstPoint; i < last; ++i) {
        const census_result& point = censusPoints[i];
        // createCensusDates only keeps intervals that end after they start, so an end of 0 marks a
        // point that never got an interval; it gets no row.
        if (point.end == 0)
            continue;
        file.cell(isoDay(point.start), true);
        file.cell(static_cast<int>(point.count), false);
        file.writeEol();
    }
    // The result is whether the file closed without a fault.
    return file.fileClose();
}

} // namespace vek
