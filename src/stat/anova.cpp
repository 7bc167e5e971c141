// One-way analysis of variance over groups of observations built from the
// pairs by exact x: the per-group sums, the anova table, n0, the added
// variance component and the intraclass correlation, the console listings
// and the tab-separated export of the groups.
//
// Degrees of freedom are unsigned and the running time of the F functions
// grows with them, so a table in which N - 1, a - 1 or N - a could wrap
// (no group, or a group without observations) is refused before any
// difference is formed.
#include "stat/anova.h"

#include "report/csv_report.h"
#include "stat/data_file_internal.h"
#include "stat/distributions.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

namespace jx_lib {

// Runs a one-way analysis of variance over groups of observations keyed by x. createSeries files
// each pair's y under the group whose id equals the pair's x, reusing groups already in groupList
// and creating the rest through createGroup, which also bumps the group counter. analyse then
// fills anovaResult from those groups, and only after it do the console reports read the figures.
// resetAnova zeroes the table but carries three figures across runs. exportToR writes the groups'
// raw values whether or not an analysis has run.
SingleAnova::SingleAnova() = default;

SingleAnova::~SingleAnova() = default;

bool SingleAnova::createSeries()
{
    if (dataPairs.empty())
        return false;
    // The groups are found through an index, not one by one, so many
    // distinct x values group in n log n. A map cannot order NaN, so the
    // NaN group has a slot of its own; -0 and 0 fall together as == has it.
    constexpr unsigned long kNone = ULONG_MAX;
    std::map<double, unsigned long> byId;
    unsigned long nanGroup = kNone;
    // Every group, old or new, passes through here, so the index and the NaN slot always agree
    // with groupList. emplace leaves an id's first position in place if the id is seen again.
    const auto remember = [&](double id, unsigned long i) {
        if (!std::isnan(id))
            byId.emplace(id, i);  // the first group of an id stays the one found
        else if (nanGroup == kNone)
            nanGroup = i;
    };
    // Groups already present are indexed first, so pairs join them instead of duplicating their
    // ids.
    for (unsigned long i = 0; i < groupList.size(); ++i)
        remember(groupList[i].id, i);
    // Example: no prior groups, pairs with x = 2, 5, 2 put the first y in new group 0, the second
    // in new group 1, and the third back in group 0.
    for (const data_pair& pair : dataPairs) {
        // A NaN x starts from the NaN slot, which is kNone until some NaN group exists.
        unsigned long i = nanGroup;
        if (!std::isnan(pair.x)) {
            const auto found = byId.find(pair.x);
            i = found == byId.end() ? kNone : found->second;
        }
        if (i == kNone) {
            i = createGroup(pair.x);
            remember(pair.x, i);
        }
        groupList[i].values.push_back(pair.y);
    }
    return true;
}

unsigned long SingleAnova::getGroup(double x) const
{
    anova_group key;
    key.id = x;
    const auto found = std::find_if(groupList.begin(), groupList.end(), find_group_id(key));
    // With no match find_if yields end(), so the result equals groupList.size().
    return static_cast<unsigned long>(found - groupList.begin());
}

unsigned long SingleAnova::createGroup(double x)
{
    anova_group group;
    group.id = x;
    groupList.push_back(group);
    increaseGroups();
    // push_back put the new group last, so its position is the size minus one.
    return groupList.size() - 1;
}

const anova_group& SingleAnova::getGroupAt(unsigned long i) const
{
    assert(i < groupList.size());
    return groupList[i];
}

void SingleAnova::resetResult()
{
    resetAnova();
}

void SingleAnova::resetAnova()
{
    // A reset keeps the sample-size figures and the variance component, which
    // only a later analysis replaces.
    anova_stat fresh;
    fresh.meanSampleSize = anovaResult.meanSampleSize;
    fresh.n0 = anovaResult.n0;
    fresh.addedVariance = anovaResult.addedVariance;
    anovaResult = fresh;
}

bool SingleAnova::analyse()
{
    // Resetting first means a refused run below leaves the totals and the table at zero.
    resetResult();
    if (groupList.empty()) {
        errorMessage("cannot run \"one-way anova\": no groups");
        return false;
    }
    for (const anova_group& group : groupList) {
        if (group.values.empty()) {
            TextStream text;
            text << "cannot run \"one-way anova\": group " << group.id << " has no observations";
            errorMessage(text.str());
            return false;
        }
    }

    anova_stat& s = anovaResult;
    // By this point every group holds at least one value, so n is at least 1 and the mean divides
    // by a non-zero count.
    for (anova_group& group : groupList) {
        group.sum = 0.0;
        group.sumOfSquaredObservations = 0.0;
        for (double y : group.values) {
            group.sum += y;
            group.sumOfSquaredObservations += y * y;
        }
        group.n = static_cast<std::int64_t>(group.values.size());
        const double n = static_cast<double>(group.n);
        group.mean = group.sum / n;
        group.sumOfSquares = 0.0;
        for (double y : group.values)
            group.sumOfSquares += std::pow(y - group.mean, 2.0);
        // A single observation has no spread to divide by n - 1, so its variance is set to 0.
        group.variance = group.n > 1 ? group.sumOfSquares / (n - 1.0) : 0.0;

        s.N += group.n;
        s.grandTotal += group.sum;
        s.sumOfSquaredObservations += group.sumOfSquaredObservations;
        // Each group adds sum_i^2 / n_i; for values {1, 3} that is 16 / 2 = 8.
        s.sumOfSquaredGroupTotals += group.sum * group.sum / n;
        s.sumOfSquaredSampleSizes += n * n;
    }

    // Every group holds an observation, so N >= a >= 1 and no df wraps.
    const unsigned long a = groupList.size();
    const unsigned long N = static_cast<unsigned long>(s.N);
    const double dN = static_cast<double>(N);
    s.groups = a;
    // Example: groups {1, 3} and {2, 4, 6} give G = 16 and N = 5, so CT = 256 / 5 = 51.2.
    s.correctionTerm = s.grandTotal * s.grandTotal / dN;

    s.total.df = N - 1;
    s.total.SS = s.sumOfSquaredObservations - s.correctionTerm;

    s.among.df = a - 1;
    s.among.SS = s.sumOfSquaredGroupTotals - s.correctionTerm;
    s.among.MS = s.among.SS / static_cast<double>(s.among.df);

    s.within.df = N - a;
    // Within SS is found as the remainder of total minus among, not summed from the groups'
    // sumOfSquares.
    s.within.SS = s.total.SS - s.among.SS;
    s.within.MS = s.within.SS / static_cast<double>(s.within.df);

    s.among.F = s.among.MS / s.within.MS;

    s.meanSampleSize = dN / static_cast<double>(a);
    // Example: sizes 2 and 3 give N = 5, a = 2 and sum n_i^2 = 13, so n0 = (5 - 13 / 5) / 1 = 2.4,
    // while N / a = 2.5.
    s.n0 = (dN - s.sumOfSquaredSampleSizes / dN) * (1.0 / static_cast<double>(a - 1));

    s.within.expectedMS = s.within.MS;
    // The variance component is the excess of the among mean square over the within one, scaled by
    // n0.
    s.addedVariance = (s.among.MS - s.within.MS) / s.n0;
    s.among.expectedMS = s.addedVariance + s.within.MS;
    s.intraclassCorrelation = s.addedVariance / (s.within.MS + s.addedVariance);

    // With every group of size n, n0 reduces to (a n - n) / (a - 1) = n = N / a, which sets equal.
    equal = s.n0 == s.meanSampleSize;
    return true;
}

void SingleAnova::listData(unsigned long first, unsigned long last)
{
    // Only last is clamped, so a first at or past the clamped last lists no groups, just the
    // closing "-".
    if (last > groupList.size())
        last = groupList.size();
    TextStream text;
    for (unsigned long i = first; i < last; ++i) {
        const anova_group& group = groupList[i];
        // The label is the group's position; its id follows after "id =".
        text << "Series " << i << ": id =" << group.id << '\n';
        for (double y : group.values)
            text << y << ' ';
        text << " [" << group.values.size() << "]\n";
    }
    text << "-\n";
    display(text.str());
}

void SingleAnova::testResults() const
{
    const anova_stat& s = anovaResult;
    TextStream text;
    text << std::fixed << std::setprecision(3);
    text << "Anova samples" << singleLine(70) << '\n';
    for (const anova_group& group : groupList) {
        text << "Group                       : " << group.id << '\n';
        text << "n                           : " << group.n << '\n';
        text << "Sum                         : " << group.sum << '\n';
        text << "Mean                        : " << group.mean << '\n';
        text << "Sum of squared observations : " << group.sumOfSquaredObservations << '\n';
        text << "Sum of squares              : " << group.sumOfSquares << '\n';
        text << "Variance                    : " << group.variance << '\n';
        text << '\n';
    }
    text << '\n';
    text << "Total observations          : " << s.N << '\n';
    text << "Grand total                 : " << s.grandTotal << '\n';
    text << "Sum of squared observations : " << s.sumOfSquaredObservations << '\n';
    text << "Sum of squared group totals : " << s.sumOfSquaredGroupTotals << '\n';
    text << "Correction term             : " << s.correctionTerm << '\n';
    text << "arithmetic mean sample size : " << s.meanSampleSize << '\n';
    text << "mean sample size (n0)       : " << s.n0 << '\n';
    text << "variance component (r)      : " << s.addedVariance << '\n';
    text << '\n';
    display(text.str());
}

std::string SingleAnova::anovaTable(const std::string& extraRows) const
{
    const anova_stat& s = anovaResult;
    TextStream text;
    text << std::fixed << std::setprecision(3);
    text << "Source of variation\tdf\tSS\t\tMS\texp MS\tFs\n";
    text << singleLine(70) << '\n';
    text << "Among groups       \t" << s.among.df << '\t' << s.among.SS << '\t' << s.among.MS << '\t'
         << s.among.expectedMS << '\t' << s.among.F << '\n';
    // Callers put further rows here, between the among and within rows.
    text << extraRows;
    text << "Within groups       \t" << s.within.df << '\t' << s.within.SS << '\t' << s.within.MS << '\t'
         << s.within.expectedMS << '\n';
    text << "Total groups         \t" << s.total.df << '\t' << s.total.SS << "\t\n";
    text << singleLine(70) << '\n';
    return text.str();
}

void SingleAnova::reportConsole()
{
    const anova_stat& s = anovaResult;
    // The critical F is taken at the 1 - significance point with the among and within degrees of
    // freedom.
    const double Fc = F_PercentPoint(1.0 - significance, s.among.df, s.within.df);
    TextStream text;
    text << std::fixed << std::setprecision(3);
    text << "Single Classification Anova\n" << doubleLine(70) << '\n' << comment << '\n';
    text << anovaTable("");
    text << "F" << significance << "[" << s.among.df << ", " << s.within.df << "] = " << Fc
         << "\tP[F] =" << F_Prob(s.among.F, s.among.df, s.within.df) << "\tr_i = " << s.intraclassCorrelation
         << '\n';
    // Only an F strictly above the critical value rejects H0; a tie counts as accepted.
    text << "H0 [no added variance component among groups] is " << (s.among.F > Fc ? "rejected" : "accepted")
         << ".\n";
    display(text.str());
}

bool SingleAnova::exportToR(const std::string& fileName, const std::string& comment)
{
    CsvReport report;
    // When openRExport reports failure the export stops before anything else is written.
    if (!openRExport(report, fileName))
        return false;
    report.writeComment(comment);
    for (unsigned long i = 0; i < groupList.size(); ++i) {
        const std::vector<double>& values = groupList[i].values;
        // Each line begins with the group's position, not its id.
        report.cell(static_cast<int>(i), true);
        for (std::size_t j = 0; j < values.size(); ++j)
            report.cell(values[j], 4, j + 1 < values.size());
        report.writeEol();
    }
    return report.fileClose();
}

} // namespace jx_lib
