// The age distribution at the view's monitor date: which animals count, the
// counting with half weights for unknown sex, and the report, console table
// and R export of the counts.
#include "demography/vekagedist.h"
#include "demography/vekoutput_internal.h"

#include "base/vekanimals.h"
#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "stat/xy_statistics.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>

namespace vek {
namespace {

// Digits of a count's whole part; 1 for a count that is not above 0.
std::size_t countDigits(double count)
{
    // The digits come from floor(log10) + 1: a count of 250 gives floor(2.40) + 1 = 3.
    return count > 0 ? static_cast<std::size_t>(std::floor(std::log10(count))) + 1 : 1;
}

} // namespace

AgeDistribution::AgeDistribution()
{
    title = "Age-class distribution";
    reportName = kAgeReportName;
    reportWriter.styleSheet = "age.xsl";
    defaultSet();
    // records starts at 0; analyse adds one for each animal counted with a whole weight.
    records = 0;
}

AgeDistribution::~AgeDistribution() = default;

void AgeDistribution::defaultSet()
{
    AgeGroup::defaultSet();
}

void AgeDistribution::writeResults() {}

bool AgeDistribution::inAnalysis(const master_data& animal)
{
    // Every test is made at the view's monitor date: living, the base filter, the deme the animal
    // is in on that day, and the accuracy of its birth and death dates.
    const std::uint32_t day = View.monitorDate;
    return isLiving(animal, day) && Demography::inAnalysis(animal) &&
           MetaPop.isMemberSelected(currentDeme(animal, day)) &&
           accurateEnough(animal.birth.accuracy, View.birthAccuracy) &&
           accurateEnough(animal.death.accuracy, View.deathAccuracy);
}

bool AgeDistribution::analyse()
{
    const std::uint32_t censusDate = View.monitorDate;
    jx_lib::ProgressBar bar(Animals.records.size(), "");
    for (const master_data& animal : Animals.records) {
        bar.progress();
        if (!inAnalysis(animal))
            continue;
        // An animal of unknown birth date has no age: it is in no class
        // and not among the records.
        const std::uint64_t index = classIndex(animal.birth.date, censusDate);
        if (index == noClass)
            continue;
        double weight = 1;
        // A half-weight animal skips the sex filter and is not added to records, so two animals of
        // unknown sex add 1 to a class count but nothing to records.
        if (animal.sex == SEX_UNKNOWN && View.handleUnknownSex == HANDLE_EQUAL) {
            weight = 0.5;
        } else {
            // An animal of known sex, or of unknown sex under any other handling, must match the
            // view's sex unless that is SEX_ALL.
            if (View.sex != SEX_ALL && View.sex != animal.sex)
                continue;
            ++records;
        }
        ageClasses[index].count += weight;
    }
    bar.end();
    // The export runs after the loop, so it carries the finished counts; its result does not
    // change analyse's result.
    if (exportResults)
        (void)exportToR();
    return true;
}

std::string datedReportName(const std::string& reportName)
{
    // The monitor date, in days, is scaled by MS_PER_DAY before it is formatted as YYYYMMDD.
    return reportName + "-" + jx_lib::julianToYYYYMMDD(View.monitorDate * jx_lib::MS_PER_DAY) + "-" +
           getEnumName(View.sex);
}

std::string AgeDistribution::datedFileName() const
{
    return datedReportName(reportName);
}

void AgeDistribution::groupReport(const age_group& group)
{
    reportWriter.openResultGroup();
    reportWriter.createTag("ID", "describe", ageBased ? "Age-based" : "Stage-based", group.name);
    // One decimal, because half weights can leave counts such as 3.5.
    reportWriter.createTag("COUNT", "describe", "Number of individuals", jx_lib::realToString(group.count, 1));
    reportWriter.closeResultGroup();
}

void AgeDistribution::reportXml()
{
    reportWriter.styleSheet = "age.xsl";
    // The group name follows the model in use when the report is written.
    reportWriter.groupName = ageBased ? "Class" : "Stage";
    // When beginReport fails, nothing further is written.
    if (!output_detail::beginReport(reportWriter, reportPath, datedFileName(), title))
        return;
    reportWriter.writeView(true, false);
    reportWriter.writeUserView();
    reportWriter.writeRecords(records);
    modelInformation();
    reportWriter.openResultTable();
    for (const age_group& group : ageClasses)
        groupReport(group);
    reportWriter.closeResultTable();
    (void)reportWriter.endReport(secondsUsed());
}

void AgeDistribution::reportConsole()
{
    const std::string label = ageBased ? "Age class" : "Stage class";
    const std::string sex = getEnumName(View.sex);
    // Each column is as wide as its widest entry. With the sex "female" (6) and counts below 1000
    // (3 digits), the count column stays 6 wide.
    std::size_t first = label.size();
    std::size_t second = sex.size();
    for (const age_group& group : ageClasses) {
        first = std::max(first, group.name.size());
        second = std::max(second, countDigits(group.count));
    }
    const int w1 = static_cast<int>(first);
    const int w2 = static_cast<int>(second);
    jx_lib::TextStream out;
    out << "[Age distribution in " << sex << "]\n"
        << std::left << std::setw(w1) << label << " | " << std::setw(w2) << "count" << "\n"
        << std::string(first, '-') << "-+-" << std::string(second, '-') << "\n";
    for (const age_group& group : ageClasses)
        out << std::left << std::setw(w1) << group.name << " | " << std::right << std::setw(w2) << group.count
            << "\n";
    out << "\n";
    jx_lib::display(out.str());
    std::cout.flush();
}

bool AgeDistribution::exportToR()
{
    const std::string name = datedFileName();
    if (!output_detail::folderSet(exportPath, "EXPORT_PATH", name + ".csv"))
        return false;
    jx_lib::BasicXyStatistics pairs;
    pairs.clearColumnNames();
    pairs.addColumnName("CLASS");
    pairs.addColumnName("COUNT");
    pairs.initDataList(ageClasses.size());
    // The class index, not the class name, is the first column, so stage names never reach the
    // file; class 2 with 3.5 animals gives the pair (2, 3.5).
    for (std::size_t i = 0; i < ageClasses.size(); ++i)
        pairs.add(static_cast<double>(i), ageClasses[i].count);
    // viewToR supplies the view's comment block that heads the file.
    return pairs.exportToR(exportPath + "/" + name + ".csv", viewToR(true, false));
}

} // namespace vek
