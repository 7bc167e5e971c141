// What the life-span family shares inside the library: the age between two
// days that only a known, ordered pair of dates has, the statistics of a
// sample that may be too small to analyse, the console summary, the per-animal
// export row, and the index of offspring by parent that first breeding and
// the fecundity data walk instead of the whole pedigree per parent.
#pragma once

#include "base/vekanimals.h"
#include "report/csv_report.h"
#include "stat/basic_statistics.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek::lifespan_detail {

// Days from `from` to `to`; none when either day is unknown (0) or `to`
// lies before `from`, so a wrong record never gives a wrapped age.
std::optional<std::uint32_t> daysBetween(std::uint32_t from, std::uint32_t to);

// Analyses the sample and returns its statistics. A sample too small to
// analyse (under three values) keeps its size, and every statistic it could
// not compute is NaN: never the reset extremes.
jx_lib::basic_stat summarise(jx_lib::BasicStatistics& sample);
// Whether the statistics come from an analysed sample: only such a sample
// may be written back into the biology settings.
bool analysed(const jx_lib::basic_stat& statistics);

// The labels of one console summary: sample size, smallest, 25th percentile,
// median, 75th percentile, largest, the rule line, mean, variance, standard
// error; the decimals of the mean and of the two spreads.
struct summary_form {
    const char* labels[10];
    int meanDecimals;
    int spreadDecimals;
};
// The summary of the ages: life span, reproductive life span, first breeding.
extern const summary_form kAgeSummary;
// The ten lines of the summary, each ending in a line end.
std::string summaryLines(const jx_lib::basic_stat& statistics, const summary_form& form);

// Shows two line ends, "[Summary statistics <sex>]", the age summary and
// one more line end (verbose only).
void showAgeSummary(const jx_lib::basic_stat& statistics);

// The calendar year of the record's birth.
int birthYear(const master_data& animal);
// The export <exportPath>/<name>.csv of one age per animal, in id order:
// "animal|DAM|SEX|YEAR|G|F|REARING|LOCATION|AGE", DAM "NA" for a pseudo dam,
// G the maternal generation, LOCATION the name of the end event's deme or,
// atBirthSite, of the birth site. False when it cannot be written.
bool exportAnimalAges(const std::multimap<std::string, double>& ages, const std::string& exportPath,
                      const std::string& name, bool atBirthSite);

// The offspring of every parent record, in birth order (ties by id), taken
// once from the population pedigree (built when empty), whatever order an
// earlier command left the pedigree in.
class OffspringIndex {
public:
    OffspringIndex();
    // The offspring the parent sired (male), bore (female) or either (any
    // other sex), in birth order.
    std::vector<const master_data*> of(const master_data& parent, SEX role) const;

private:
    std::unordered_map<const master_data*, std::vector<const master_data*>> bySire_;  // sire -> offspring
    std::unordered_map<const master_data*, std::vector<const master_data*>> byDam_;   // dam -> offspring
};

} // namespace vek::lifespan_detail
