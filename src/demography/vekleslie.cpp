// The Leslie projection: its starting counts from the age distribution
// report, the steps, and its report.
//
// With k life-table classes the projection works on the classes 0 ... k - 2:
// step t is the Leslie matrix with first row mx(0) ... mx(k - 2) and
// subdiagonal px(0) ... px(k - 3) applied to step t - 1, the births cut to
// whole animals. Every step therefore holds k - 1 counts (the starting list
// is padded to that length), and each report group shows exactly those
// counts and their total, so the totals of consecutive steps compare.
#include "demography/vekleslie.h"
#include "demography/vekoutput_internal.h"
#include "demography/vekreadback_internal.h"

#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "udf/jx_strings.h"

#include <cmath>
#include <ctime>

namespace vek {
namespace {

// 2^64: the first whole number an unsigned 64-bit count cannot hold.
constexpr double kCountLimit = 18446744073709551616.0;

// Why classes of one width or stage file and classes of another differ, in
// that order; "" when they are alike. A report by stages names its stage
// file and no width, a report by ages its width and no stage file.
std::string classDifference(double width, const std::string& stages, double otherWidth,
                            const std::string& otherStages)
{
    const auto model = [](const std::string& file) { return file.empty() ? "the age model" : "the stage model"; };
    if (stages.empty() != otherStages.empty())
        return std::string("their models differ (") + model(stages) + " and " + model(otherStages) + ")";
    if (stages != otherStages)
        return "their stage files differ (\"" + stages + "\" and \"" + otherStages + "\")";
    if (classWidthsDiffer(width, otherWidth))
        return "their class widths differ (" + jx_lib::realToString(width, 2) + " and " +
               jx_lib::realToString(otherWidth, 2) + " days)";
    return "";
}

} // namespace

LeslieMatrix::LeslieMatrix()
{
    title = "Leslie matrix";
    reportName = "leslie";
    reportWriter.groupName = "Future date";
    fecundityValue = "MX";
    mortalityValue = "QX";
    steps = 25;
}

LeslieMatrix::~LeslieMatrix() = default;

bool LeslieMatrix::readAgeFile(const std::string& file)
{
    jx_lib::ReadXml<ReadAgeDistribution> reader;
    if (!readback_detail::parseReport(file, reader))
        return false;
    std::vector<double> counts;
    reader.event->exportData(counts);
    population.push_back(std::move(counts));
    ageFile = file;
    ageClassWidth = reader.event->classWidth;
    ageStageFile = reader.event->stageFile;
    return true;
}

std::size_t LeslieMatrix::projectedClasses() const
{
    return table.empty() ? 0 : table.size() - 1;
}

bool LeslieMatrix::computeBirths(std::uint64_t t, std::uint64_t& births)
{
    births = 0;
    if (table.size() <= 1)
        return true;
    const std::vector<double>& counts = population[t];
    double sum = 0;
    for (std::size_t i = 0; i < projectedClasses(); ++i)
        sum += counts[i] * table[i].mx;
    const std::string step = "step " + std::to_string(t + 1);
    if (std::isnan(sum))
        return !vekError("cannot project \"" + step + "\": its births are not a number");
    // A cast of a value the type cannot hold is undefined; -1 < sum still
    // truncates to 0.
    if (!(sum > -1 && sum < kCountLimit))
        return !vekError("cannot project \"" + step + "\": its births (" + jx_lib::realToString(sum, 0) +
                         ") lie outside the unsigned 64-bit range");
    births = static_cast<std::uint64_t>(sum);
    return true;
}

bool LeslieMatrix::computeFuture(std::uint64_t t)
{
    std::uint64_t births = 0;
    if (!computeBirths(t - 1, births))
        return false;
    const std::vector<double>& before = population[t - 1];
    std::vector<double> counts;
    counts.reserve(projectedClasses());
    counts.push_back(static_cast<double>(births));
    for (std::size_t j = 1; j < projectedClasses(); ++j)
        counts.push_back(before[j - 1] * table[j - 1].px);
    population.push_back(std::move(counts));
    return true;
}

bool LeslieMatrix::analyse()
{
    startClock = std::clock();
    if (!computeBasicRates())
        return false;
    // Counts of one kind of class moved on by rates of another would give a
    // projection of neither. The view may differ: the report names its files.
    const auto joins = [this](const std::string& file, double width, const std::string& stages) {
        const std::string difference = classDifference(ageClassWidth, ageStageFile, width, stages);
        return difference.empty() || !vekError("cannot join \"" + ageFile + "\" and \"" + file + "\": " + difference);
    };
    if (!joins(fecundityFile, fecundityClassWidth, fecundityStageFile) ||
        !joins(mortalityFile, mortalityClassWidth, mortalityStageFile))
        return false;
    if (table.empty())
        return !vekError("cannot project \"" + title + "\": the life table from \"" + fecundityFile + "\" and \"" +
                         mortalityFile + "\" has no classes");
    if (population.empty())
        population.emplace_back();
    // A missing class counts no animals.
    if (population[0].size() < projectedClasses())
        population[0].resize(projectedClasses(), 0.0);
    for (std::uint64_t t = 1; t <= steps; ++t)
        if (!computeFuture(t))
            return false;
    return true;
}

void LeslieMatrix::groupReport(const std::vector<double>& counts)
{
    reportWriter.openResultGroup();
    double total = 0;
    for (std::size_t i = 0; i < projectedClasses() && i < counts.size(); ++i) {
        reportWriter.createTag("AGE_CLASS", "describe", std::to_string(i), jx_lib::realToString(counts[i], 0));
        total += counts[i];
    }
    reportWriter.createTag("TOTAL", jx_lib::realToString(total, 0));
    reportWriter.closeResultGroup();
}

void LeslieMatrix::reportXml()
{
    reportWriter.styleSheet = "leslie.xsl";
    if (!output_detail::beginReport(reportWriter, reportPath, reportFileName(), title))
        return;
    modelInformation();
    reportWriter.openTag("AGE_DATA");
    reportWriter.createTag("AGE_FILE", "describe", "Age distribution file", ageFile);
    reportWriter.createTag("Sex", "describe", "Sex group", getEnumName(View.sex));
    reportWriter.closeTag("AGE_DATA");
    reportWriter.openTag("FECUNDITY_DATA");
    reportWriter.createTag("FECUNDITY_FILE", "describe", "Fecundity data file", fecundityFile);
    reportWriter.createTag("FECUNDITY_VALUE", fecundityValue);
    reportWriter.closeTag("FECUNDITY_DATA");
    reportWriter.openTag("MORTALITY_DATA");
    reportWriter.createTag("MORTALITY_FILE", "describe", "Mortality data file", mortalityFile);
    reportWriter.createTag("MORTALITY_VALUE", mortalityValue);
    reportWriter.closeTag("MORTALITY_DATA");
    reportWriter.createTag("CLASS_WIDTH", "describe", "Class width (days)", jx_lib::realToString(classWidth, 2));
    reportWriter.createTag("TIMESPAN", "describe", "Timespan", std::to_string(steps));
    reportWriter.openResultTable();
    for (const std::vector<double>& counts : population)
        groupReport(counts);
    reportWriter.closeResultTable();
    (void)reportWriter.endReport(secondsUsed());
}

void LeslieMatrix::reportConsole() {}

} // namespace vek
