// Crude rates from a census report read back: the records of the report,
// the rate series in the x-y sample of the census-type base (x = record,
// y = rate), the geometric means over the rest of the series, and the
// report. The reader keeps the texts of ID and CENSUS_DATE as they stand.
// The data files for R are headed by the view the census report was counted
// for, not the view of the moment: the rates are that census's.
#include "demography/vekcruderate.h"
#include "demography/vekoutput_internal.h"

#include "base/vekerror.h"
#include "base/vekreport.h"
#include "udf/file_name.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <limits>

namespace vek {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

void ReadCensus::OnStartElement(const char* name, const char** attributes)
{
    view.start(name, attributes);
    element = name;
    if (element == "GROUP") {
        record_.group.clear();
        countSlot_ = 0;
    }
}

void ReadCensus::OnCharacterData(const char* text, int length)
{
    view.text(text, length);
    // The parser hands over an element's text whole, however expat cut it.
    const std::string value = skipWhiteSpace(text, length);
    if (value.empty())
        return;
    if (element == "ID") {
        record_.group = value;
    } else if (element == "CENSUS_DATE") {
        record_.date = value;
    } else if (element == "COUNT") {
        // A census never counts below none.
        const auto count = static_cast<std::uint64_t>(std::max(0, jx_lib::stringToInt(value)));
        (countSlot_ == 0 ? record_.count : record_.secondCount) = count;
    }
}

void ReadCensus::OnEndElement(const char* name)
{
    view.end(name);
    element = name;
    if (element == "GROUP")
        data.push_back(record_);
}

void ReadCensus::exportData(std::vector<result_rate>& records) const
{
    records.insert(records.end(), data.begin(), data.end());
}

CrudeRate::CrudeRate()
{
    title = "Crude rate";
    reportName = "crude_rate";
    reportWriter.groupName = "Crude rate";
    reportWriter.styleSheet.clear();
    CensusType::defaultSet();
    // The pairs' names head the columns of the data files for R.
    xyStatistics.clearColumnNames();
    xyStatistics.addColumnName("PERIOD");
    xyStatistics.addColumnName("RATE");
}

CrudeRate::~CrudeRate() = default;

bool CrudeRate::importData(const std::string& file)
{
    std::string name = file;
    jx_lib::checkHomePath(name);
    if (name.empty())
        return !vekError("Cannot open " + name);
    jx_lib::ReadXml<ReadCensus> reader;
    reader.setFileName(name);
    (void)reader.parseFile();
    // The census before a break would pass for the whole series: the rates
    // and their means would end where the file does, with nothing to tell.
    if (reader.parseFailed())
        return false;
    reader.event->exportData(censusRecords);
    censusFile = name;
    censusView = reader.event->view.view;
    firstPoint = 0;
    lastPoint = static_cast<std::uint32_t>(censusRecords.size());
    return true;
}

bool CrudeRate::haveRecords() const
{
    return !censusRecords.empty() || !vekError("No census data available");
}

bool CrudeRate::runTimed(const std::function<bool()>& computeRate)
{
    if (!haveRecords())
        return false;
    restartClock();
    if (!computeRate())
        return false;
    stopClock = std::clock();
    return true;
}

void CrudeRate::addRatioPairs()
{
    for (std::size_t i = 1; i < censusRecords.size(); ++i) {
        const result_rate& record = censusRecords[i];
        const double rate = record.count == 0 ? 0.0
                                              : static_cast<double>(record.count) /
                                                    static_cast<double>(record.secondCount);
        xyStatistics.add(static_cast<double>(i), rate);
    }
}

double CrudeRate::rateOf(std::size_t i)
{
    return xyStatistics.getDataPair(i).y;
}

void CrudeRate::geometricMean()
{
    geometricMeans.clear();
    if (lastPoint <= firstPoint)
        return;
    for (std::uint64_t i = firstPoint; i + 2 <= lastPoint; ++i)
        geometricMeans.push_back(std::isnan(rateOf(i)) ? kNaN : xyStatistics.geometricMean(i, lastPoint - 1));
    geometricMeans.push_back(kNaN);
}

void CrudeRate::censusFiles() {}

void CrudeRate::groupRate(const std::string& group, const std::string& date, double rate, double mean)
{
    reportWriter.openResultGroup();
    reportWriter.createTag("ID", "describe", "Census group/interval", group);
    reportWriter.createTag("CENSUS_DATE", "describe", "Census date or year", date);
    reportWriter.createTag("RATE", "describe", "Rate", jx_lib::realToString(rate, 4));
    reportWriter.createTag("GM", "describe", "Geometric mean", jx_lib::realToString(mean, 4));
    reportWriter.closeResultGroup();
}

void CrudeRate::reportXml()
{
    std::cout << "Writing report" << std::endl;
    const std::string name = reportFileName();
    if (!output_detail::beginReport(reportWriter, reportPath, name, title))
        return;
    censusFiles();
    reportWriter.openResultTable();
    const std::size_t last = std::min<std::size_t>(lastPoint, censusRecords.size());
    for (std::size_t i = firstPoint; i < last; ++i) {
        const std::size_t m = i - firstPoint;
        groupRate(censusRecords[i].group, censusRecords[i].date, rateOf(i),
                  m < geometricMeans.size() ? geometricMeans[m] : kNaN);
    }
    reportWriter.closeResultTable();
    (void)reportWriter.endReport(secondsUsed());
}

CrudeGrowthRate::CrudeGrowthRate()
{
    title = "Crude growth rate";
    reportName = "growth_rate";
    reportWriter.groupName = "Census date";
}

CrudeGrowthRate::~CrudeGrowthRate() = default;

bool CrudeGrowthRate::analyse()
{
    return runTimed([this] { return computeRate(); });
}

bool CrudeGrowthRate::computeRate()
{
    if (!haveRecords())
        return false;
    xyStatistics.add(0, kNaN);
    for (std::size_t i = 1; i < censusRecords.size(); ++i) {
        const std::uint64_t before = censusRecords[i - 1].count;
        const double rate = before == 0 ? 0.0 : static_cast<double>(censusRecords[i].count) /
                                                     static_cast<double>(before);
        xyStatistics.add(static_cast<double>(i), rate);
    }
    // The growth rate keeps its data beside its report.
    const std::string name = reportFileName() + ".csv";
    if (exportResults && output_detail::folderSet(reportPath, "REPORT_PATH", name))
        (void)xyStatistics.exportToR(reportPath + "/" + name, viewToR(censusView));
    geometricMean();
    return true;
}

void CrudeGrowthRate::censusFiles()
{
    reportWriter.createTag("CENSUS_FILE", censusFile);
}

CrudeBirthRate::CrudeBirthRate()
{
    title = "Crude birth rate";
    reportName = "crude_birth";
    reportWriter.groupName = "Census date";
}

CrudeBirthRate::~CrudeBirthRate() = default;

bool CrudeBirthRate::analyse()
{
    return runTimed([this] { return computeRate(); });
}

bool CrudeBirthRate::computeRate()
{
    if (!haveRecords())
        return false;
    addRatioPairs();
    geometricMean();
    return true;
}

void CrudeBirthRate::censusFiles()
{
    reportWriter.createTag("CENSUS_FILE", censusFile);
    reportWriter.createTag("BIRTH_FILE", birthFile);
}

CrudeDeathRate::CrudeDeathRate()
{
    title = "Crude death rate";
    reportName = "crude_death";
    reportWriter.groupName = "Census interval";
}

CrudeDeathRate::~CrudeDeathRate() = default;

bool CrudeDeathRate::analyse()
{
    return runTimed([this] { return computeRate(); });
}

bool CrudeDeathRate::computeRate()
{
    if (!haveRecords())
        return false;
    addRatioPairs();
    xyStatistics.listData(firstPoint, lastPoint);
    const std::string name = reportName + ".csv";
    if (exportResults && output_detail::folderSet(exportPath, "EXPORT_PATH", name))
        (void)xyStatistics.exportToR(exportPath + "/" + name, viewToR(censusView));
    geometricMean();
    return true;
}

void CrudeDeathRate::censusFiles()
{
    reportWriter.createTag("CENSUS_FILE", censusFile);
}

} // namespace vek
