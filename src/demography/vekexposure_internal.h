// What the fecundity and mortality tables share: the exposure of one animal
// in the view's period, worked out once and added to a table as often as the
// animal is drawn, the not-a-number of bootstrap fields no bootstrap filled,
// the building and naming of one row per class, the bootstrap summary of
// every class, and the right-aligned numbers of their console tables.
//
// Design notes on the exposure. An animal enters at its class at the period
// start (class 0 when born in the period) and leaves at its class at the
// period end when living then, else at its end date; classes past the last
// count in the last. Without prorating every class from entry to exit gets
// the animal's weight. With prorating, the exit class gets the exit fraction
// (the whole weight for a death), the entry class the part not yet lived
// there, the classes between the whole weight; when entry and exit fall in
// the same unclamped class the animal was there for exit minus entry
// fraction. Two classes clamped into the last one keep the exit fraction, so
// the share is never negative. The stage model has no fractions: prorating
// there adds whole stages, so a survivor's exit stage is never left out.
#pragma once

#include "base/vekanimals.h"
#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "demography/vekagegroup.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vek::exposure_detail {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One animal's path through the classes; nothing is added when first > last
// or when !counted.
struct exposure {
    bool counted = false;     // false: the end date lies before the birth date, or no age is known
    std::uint64_t first = 1;  // entry class, limited to the last class
    std::uint64_t last = 0;   // exit class, limited to the last class
    double firstShare = 1;    // share of the entry class (when it is not the exit class)
    double lastShare = 1;     // share of the exit class
    bool died = false;        // the animal died in the exit class (not lost to follow-up)
};

// The exposure of `animal` in the view's period by the classes of `table`
// (which must hold at least one class).
inline exposure animalExposure(const AgeGroup& table, const master_data& animal, bool prorating)
{
    exposure e;
    const std::uint32_t birth = animal.birth.date;
    if (animal.death.date != 0 && animal.death.date < birth)
        return e;
    age_class entry;
    if (birth < View.startDate)
        entry = table.computeClass(birth, View.startDate);
    const bool living = isLiving(animal, View.endDate);
    const age_class exit = table.computeClass(birth, living ? View.endDate : animal.death.date);
    if (entry.index == noClass || exit.index == noClass)
        return e;
    e.counted = true;
    e.died = !living && animal.death.type != MOVE_LOST;
    const std::uint64_t lastClass = table.ageClasses.size() - 1;
    e.first = std::min(entry.index, lastClass);
    e.last = std::min(exit.index, lastClass);
    if (prorating && table.ageBased) {
        e.firstShare = 1 - entry.fraction;
        e.lastShare = entry.index == exit.index ? exit.fraction - entry.fraction : exit.fraction;
    }
    return e;
}

// Adds weight x share to `atRisk` of every class the exposure passes
// (classes at or past `size` are dropped); with deathCounts, a death in the
// exit class adds the whole weight at risk and to `died` instead.
template <typename Row>
void addExposure(std::vector<Row>& rows, const exposure& e, double weight, bool deathCounts,
                 double Row::*atRisk, std::type_identity_t<double Row::*> died)
{
    if (!e.counted || rows.empty())
        return;
    const std::uint64_t end = std::min<std::uint64_t>(e.last, rows.size() - 1);
    for (std::uint64_t k = e.first; k <= end; ++k) {
        Row& row = rows[k];
        if (k == e.last && deathCounts && e.died) {
            row.*atRisk += weight;
            row.*died += weight;
        } else if (k == e.last) {
            row.*atRisk += e.lastShare * weight;
        } else if (k == e.first) {
            row.*atRisk += e.firstShare * weight;
        } else {
            row.*atRisk += weight;
        }
    }
}

// Adds drawn exposures in constant time each when every share is whole:
// the weights go into running differences that one pass per resample turns
// into the classes' sums. Whole and half weights add exactly in any order,
// so the sums equal those of adding class by class; a pool with a fraction
// anywhere must be added class by class instead (see `usable`).
class WholeExposures {
public:
    // Whether every counted exposure has whole shares only.
    static bool usable(const std::vector<exposure>& pool)
    {
        for (const exposure& e : pool)
            if (e.counted && (e.firstShare != 1 || e.lastShare != 1))
                return false;
        return true;
    }

    // Room for `rows` classes, all differences 0.
    void reset(std::size_t rows)
    {
        risk_.assign(rows + 1, 0);
        died_.assign(rows + 1, 0);
    }
    // As addExposure on a table of the reset's rows.
    void add(const exposure& e, double weight, bool deathCounts)
    {
        if (!e.counted || risk_.size() < 2 || e.first > e.last || e.first >= risk_.size() - 1)
            return;
        const std::uint64_t end = std::min<std::uint64_t>(e.last, risk_.size() - 2);
        risk_[e.first] += weight;
        risk_[end + 1] -= weight;
        if (deathCounts && e.died && e.last == end)
            died_[end] += weight;
    }
    // Adds the sums to the rows.
    template <typename Row>
    void flush(std::vector<Row>& rows, double Row::*atRisk, std::type_identity_t<double Row::*> died) const
    {
        double running = 0;
        for (std::size_t k = 0; k < rows.size() && k + 1 < risk_.size(); ++k) {
            running += risk_[k];
            rows[k].*atRisk += running;
            if (died)
                rows[k].*died += died_[k];
        }
    }

private:
    std::vector<double> risk_;  // weight entering at class k minus weight gone past it
    std::vector<double> died_;  // weight dying in class k
};

// The tests both tables add to the demography test, in this order: the
// view's rearing, both date accuracies, the birth (not after the period;
// without left truncation in it), the end (none or not before the period;
// without right censoring in it) and the place (born at a selected deme or,
// left-truncated, moved into one during the period).
inline bool inPeriodView(const master_data& animal)
{
    const jx_lib::DateSpan period = View.period();
    if (View.rearing != REARING_ALL && View.rearing != animal.rearing)
        return false;
    if (!accurateEnough(animal.birth.accuracy, View.birthAccuracy) ||
        !accurateEnough(animal.death.accuracy, View.deathAccuracy))
        return false;
    if (View.leftTruncated ? animal.birth.date > View.endDate : !isInDates(animal.birth.date, period, "[]"))
        return false;
    if (View.rightCensored ? animal.death.date != 0 && animal.death.date < View.startDate
                           : animal.death.date == 0 || !isInDates(animal.death.date, period, "[]"))
        return false;
    return MetaPop.isMemberSelected(animal.birth.location) ||
           (View.leftTruncated && movedToDemeView(animal, period));
}

// Builds the classes of `table` afresh with their counts at 0, one fresh row
// per class in `rows` and the rows' names (the table's setClassName). False
// when no class can be built or the rows cannot be named.
template <typename Table, typename Row>
bool buildClassRows(Table& table, std::vector<Row>& rows)
{
    if (!table.initializeClasses())
        return false;
    table.classCount = table.ageClasses.size();
    try {
        rows.assign(table.classCount, Row{});
    } catch (const std::bad_alloc&) {
        return refuseClassCount(table.classCount);
    } catch (const std::length_error&) {
        return refuseClassCount(table.classCount);
    }
    for (age_group& group : table.ageClasses)
        group.count = 0;
    return table.setClassName();
}

// Names the rows "0", "1", ...; false after `noRows` when there are none.
template <typename Row>
bool nameRows(std::vector<Row>& rows, const std::string& noRows)
{
    if (rows.empty())
        return !vekError(noRows);
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k].id = std::to_string(k);
    return true;
}

// The summary of every class's resampled values (limits at the 0.05 level)
// into its row of `rows`. False when a class's values cannot be read back
// whole (the sampler says why); every row is then left as it was, so no
// limits of a cut sample are shown.
template <typename Sampler, typename Row>
[[nodiscard]] bool summariseClasses(Sampler& sampler, std::vector<Row>& rows)
{
    sampler.setSignificance(0.05);
    std::vector<Row> summarised = rows;
    for (std::size_t k = 0; k < summarised.size(); ++k) {
        sampler.reset();
        sampler.classId = static_cast<std::uint16_t>(k);
        if (!sampler.readResamplingFile())
            return false;
        (void)sampler.analyse();
        Row& row = summarised[k];
        row.mean = sampler.results.mean;
        row.median = sampler.results.median;
        row.standardError = sampler.results.standardError;
        row.variance = sampler.results.variance;
        row.cv = sampler.results.cv;
        row.lower = sampler.results.lower;
        row.upper = sampler.results.upper;
    }
    rows = std::move(summarised);
    return true;
}

// The value in fixed notation, right-aligned in width ("nan" for NaN).
inline std::string column(double value, int width, int decimals)
{
    return jx_lib::rightPad(jx_lib::realToString(value, decimals), width, ' ');
}

} // namespace vek::exposure_detail
