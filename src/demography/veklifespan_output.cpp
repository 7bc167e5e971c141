// The pieces the life-span family shares: ages only between known, ordered
// dates, statistics that show NaN rather than the reset extremes when a
// sample is too small, the console summary lines, the per-animal export row
// and the offspring index.
#include "demography/veklifespan_internal.h"
#include "demography/vekoutput_internal.h"

#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekreport.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace vek::lifespan_detail {
namespace {

// Fills every statistic that a sample too small to analyse could not compute.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Fewer values leave the descriptive statistics uncomputed.
constexpr unsigned long long kSmallestSample = 3;

// Writes the cells in the order of the export header: id, dam, sex, year, maternal generation,
// inbreeding, rearing, the name of the given deme and the age.
void writeAnimalRow(jx_lib::CsvReport& file, const master_data& animal, std::int64_t location, double age)
{
    file.cell(animal.id, true);
    if (isPseudoIndividual(animal.dam)) {
        file.cell(std::string("NA"), true);
    } else {
        // A dam that is found is written by its record id; otherwise the dam reference is written
        // as it stands.
        const master_data* dam = Animals.findParent(animal.dam, SEX_FEMALE);
        file.cell(dam ? dam->id : animal.dam, true);
    }
    file.cell(getEnumName(animal.sex), true);
    file.cell(birthYear(animal), true);
    // Generation is written with 0 decimals and inbreeding with 5, each through cellOrMissing.
    file.cellOrMissing(static_cast<double>(animal.generation[2]), 0, true);
    file.cellOrMissing(animal.inbreeding, 5, true);
    file.cell(getEnumName(animal.rearing), true);
    file.cell(MetaPop.getMemberName(location), true);
    file.cell(age, 2, false);
    file.writeEol();
}

// Orders by birth day, then by id, so records born on the same day have a fixed order. Two
// pointers compare as equal only when both birth day and id match.
bool bornBefore(const master_data* a, const master_data* b)
{
    if (a->birth.date != b->birth.date)
        return a->birth.date < b->birth.date;
    return a->id < b->id;
}

} // namespace

std::optional<std::uint32_t> daysBetween(std::uint32_t from, std::uint32_t to)
{
    // 0 stands for an unknown day. From 10 to 10 gives 0 days, and from 10 to 9 gives none.
    if (from == 0 || to == 0 || to < from)
        return std::nullopt;
    return to - from;
}

jx_lib::basic_stat summarise(jx_lib::BasicStatistics& sample)
{
    (void)sample.analyse();
    jx_lib::basic_stat statistics = sample.result;
    if (statistics.count >= kSmallestSample)
        return statistics;
    for (double* value :
         {&statistics.minimum, &statistics.maximum, &statistics.mean, &statistics.geoMean, &statistics.harmMean,
          &statistics.medianValue, &statistics.quartile1, &statistics.quartile3, &statistics.sum,
          &statistics.variance, &statistics.sampleVariance, &statistics.stdDev, &statistics.sampleStdDev,
          &statistics.stdError, &statistics.cv, &statistics.sumOfSquares})
        *value = kNaN;
    statistics.confidence = jx_lib::DataRange<double>(kNaN, kNaN);
    // Gets the count from the sample itself, so the sample size is not lost when too few values
    // were analysed. Two ages, for example, give count 2 and NaN everywhere else.
    statistics.count = sample.getSampleSize();
    // The level the limits would have had, not the reset's 0.
    statistics.significance = sample.getSignificance();
    return statistics;
}

bool analysed(const jx_lib::basic_stat& statistics)
{
    // Both the count and the extremes are checked, so a result with NaN extremes never counts as
    // analysed.
    return statistics.count >= kSmallestSample && !std::isnan(statistics.minimum) &&
           !std::isnan(statistics.maximum);
}

const summary_form kAgeSummary = {
    {"Sample size     : ", "Youngest age    : ", "25-th percentile: ", "Median age      : ", "75-th percentile: ",
     "Oldest age      : ", "-----------------------", "Mean age        : ", "Variance        : ",
     "Standard error  : "},
    1,
    2};

std::string summaryLines(const jx_lib::basic_stat& statistics, const summary_form& form)
{
    using jx_lib::realToString;
    const char* const* label = form.labels;
    std::string text;
    // Sample size and extremes are shown without decimals, and the quartiles and median with one.
    // The variance line shows the sample variance.
    text += label[0] + std::to_string(statistics.count) + "\n";
    text += label[1] + realToString(statistics.minimum, 0) + "\n";
    text += label[2] + realToString(statistics.quartile1, 1) + "\n";
    text += label[3] + realToString(statistics.medianValue, 1) + "\n";
    text += label[4] + realToString(statistics.quartile3, 1) + "\n";
    text += label[5] + realToString(statistics.maximum, 0) + "\n";
    // The rule line has no value; the explicit std::string is needed because two character
    // pointers cannot be added together.
    text += std::string(label[6]) + "\n";
    text += label[7] + realToString(statistics.mean, form.meanDecimals) + "\n";
    text += label[8] + realToString(statistics.sampleVariance, form.spreadDecimals) + "\n";
    text += label[9] + realToString(statistics.stdError, form.spreadDecimals) + "\n";
    return text;
}

void showAgeSummary(const jx_lib::basic_stat& statistics)
{
    jx_lib::display("\n\n[Summary statistics " + getEnumName(View.sex) + "]\n" +
                    summaryLines(statistics, kAgeSummary) + "\n");
    // Flushes so the summary appears before any later output.
    std::cout.flush();
}

int birthYear(const master_data& animal)
{
    return yearOf(animal.birth.date);
}

bool exportAnimalAges(const std::multimap<std::string, double>& ages, const std::string& exportPath,
                      const std::string& name, bool atBirthSite)
{
    // Quoted with '"', separated by tabs, with the extension "csv".
    jx_lib::CsvReport file('"', '\t', "csv");
    if (!output_detail::openExport(file, exportPath, name, "animal|DAM|SEX|YEAR|G|F|REARING|LOCATION|AGE"))
        return false;
    // The multimap is visited in id order, and an id that appears more than once gives one row per
    // age.
    for (const auto& [id, age] : ages) {
        // Left open, the cut export is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        // An id with no master record is skipped without a row or a message.
        if (const master_data* animal = Animals.findMaster(id))
            writeAnimalRow(file, *animal, atBirthSite ? animal->birth.location : animal->death.location, age);
    }
    return file.fileClose();
}

OffspringIndex::OffspringIndex()
{
    // The pedigree is built only when empty; an existing one is used as it stands, in whatever
    // order it has.
    if (Animals.pedigree.empty())
        (void)Animals.populationPedigree();
    for (const pedigree_record& entry : Animals.pedigree) {
        // A null parent adds no entry, so unknown parents have no lists.
        if (entry.sire)
            bySire_[entry.sire].push_back(entry.animal);
        if (entry.dam)
            byDam_[entry.dam].push_back(entry.animal);
    }
    for (auto* index : {&bySire_, &byDam_})
        for (auto& [parent, offspring] : *index)
            std::sort(offspring.begin(), offspring.end(), bornBefore);
}

std::vector<const master_data*> OffspringIndex::of(const master_data& parent, SEX role) const
{
    // This static object gives the lambda's reference return a valid target for a parent with no
    // offspring.
    static const std::vector<const master_data*> none;
    const auto list = [&parent](const auto& index) -> const std::vector<const master_data*>& {
        const auto found = index.find(&parent);
        return found == index.end() ? none : found->second;
    };
    if (role == SEX_MALE)
        return list(bySire_);
    if (role == SEX_FEMALE)
        return list(byDam_);
    const std::vector<const master_data*>& sired = list(bySire_);
    const std::vector<const master_data*>& borne = list(byDam_);
    std::vector<const master_data*> either;
    either.reserve(sired.size() + borne.size());
    // Both lists are already in birth order, so the merge stays in birth order. A record found in
    // both lists compares equal to itself and ends up right beside its copy.
    std::merge(sired.begin(), sired.end(), borne.begin(), borne.end(), std::back_inserter(either), bornBefore);
    // A record named as both its sire and its dam is its parent once.
    either.erase(std::unique(either.begin(), either.end()), either.end());
    return either;
}

} // namespace vek::lifespan_detail
