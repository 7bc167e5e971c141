// Single-classification (one-way) analysis of variance, random-effects
// model: the pairs of the sample are grouped by exact x, y being the
// observation. Gives the anova table, the F ratio, the mean sample size n0,
// the added variance component among groups and the intraclass correlation,
// with console listings and a tab-separated export of the groups.
#pragma once

#include "stat/xy_statistics.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace jx_lib {

// One group of observations sharing an x value.
struct anova_group {
    double id = 0.0;                        // the shared x; groups match by exact equality, every NaN one group
    std::int64_t n = 0;                     // observations, set by the analysis; 0 before
    double mean = 0.0;                      // sum / n; 0 before an analysis
    double sum = 0.0;                       // sum of the observations; 0 before an analysis
    double sumOfSquaredObservations = 0.0;  // sum of y^2; 0 before an analysis
    double sumOfSquares = 0.0;              // sum of (y - mean)^2; 0 before an analysis
    double variance = 0.0;                  // sumOfSquares / (n - 1); 0 when n <= 1
    std::vector<double> values;             // the observations in order of arrival; empty for none
};

// One row of the anova table.
struct anova_row {
    unsigned long df = 0;  // degrees of freedom; 0 when reset
    double SS = 0.0;       // sum of squares; 0 when reset
    double MS = 0.0;       // mean square SS / df; 0 when reset
    double F = 0.0;        // F ratio of the row; 0 when reset or unused
    double expectedMS = 0.0;  // expected mean square; 0 when reset or unused
};

// Results of one analysis of variance.
struct anova_stat {
    unsigned long groups = 0;              // a, number of groups; 0 when reset
    std::int64_t N = 0;                    // total observations; 0 when reset
    double grandTotal = 0.0;               // G, sum of all observations; 0 when reset
    double correctionTerm = 0.0;           // CT = G^2 / N; 0 when reset
    double sumOfSquaredObservations = 0.0; // sum of all y^2; 0 when reset
    double sumOfSquaredGroupTotals = 0.0;  // sum of sum_i^2 / n_i; 0 when reset
    double sumOfSquaredSampleSizes = 0.0;  // sum of n_i^2; 0 when reset
    anova_row total;                       // df N - 1 and SS only
    anova_row among;                       // among groups: df a - 1
    anova_row within;                      // within groups: df N - a, no F
    double meanSampleSize = 0.0;           // N / a; 0 before an analysis
    double n0 = 0.0;                       // weighted mean sample size; 0 before an analysis
    double addedVariance = 0.0;            // s2A, variance component among groups; 0 before an analysis
    double intraclassCorrelation = 0.0;    // r_i = s2A / (MS within + s2A); 0 when reset
};

// Search predicate over the groups: matches the group whose id equals the
// key's id exactly. A NaN id matches a NaN id: NaN never equals itself, and
// a group per NaN pair would turn grouping quadratic.
struct find_group_id {
    anova_group key;  // the group whose id is sought
    explicit find_group_id(const anova_group& group) : key(group) {}
    bool operator()(const anova_group& group) const
    {
        return group.id == key.id || (std::isnan(group.id) && std::isnan(key.id));
    }
};

class SingleAnova : public BasicXyStatistics {
public:
    // No groups, model 2, group counter 0, equal true; the table at zero.
    SingleAnova();
    ~SingleAnova() override;

    // The anova model number, stored only.
    void setModel(int m) { model = m; }
    // Overwrites the group counter (not the group list).
    void setGroups(unsigned long n) { groupCounter = n; }
    unsigned long getGroupCounter() const { return groupCounter; }
    void setEqual(bool on) { equal = on; }
    // All groups of one size (n0 equals N / a exactly) after an analysis.
    bool isEqual() const { return equal; }

    // Appends every pair's y to the group of its x (all pairs, untrimmed;
    // every NaN x to one group), creating groups in order of first arrival.
    // A second call appends the observations again. False, creating
    // nothing, when there are no pairs.
    [[nodiscard]] bool createSeries();
    // Position of the first group with id x (any NaN finds the first NaN
    // group); getGroupCount() when none.
    unsigned long getGroup(double x) const;
    // Appends an empty group with id x and counts it; returns its position.
    unsigned long createGroup(double x);
    void increaseGroups() { ++groupCounter; }
    unsigned long getGroupCount() const { return groupList.size(); }
    // Group i; i must lie below getGroupCount().
    const anova_group& getGroupAt(unsigned long i) const;

    // resetAnova().
    void resetResult() override;
    // Zeroes the table and the totals; groups and pairs stay.
    void resetAnova();
    // The anova over the groups built beforehand. False, with one error
    // line and the table at zero, when there is no group or a group holds
    // no observation; true otherwise.
    [[nodiscard]] bool analyse() override;

    // Lists groups first..last - 1 (last lowered to the number of groups)
    // with their values, then "-" (verbose only).
    void listData(unsigned long first, unsigned long last) override;
    // Lists each group's sums and the totals (verbose only).
    void testResults() const;
    // Prints the "Single Classification Anova" table (verbose only).
    void reportConsole() override;
    // One tab-separated line per group after the comment: the group's
    // position, then its values with 4 decimals. False, with one error line,
    // when the file cannot be written.
    [[nodiscard]] bool exportToR(const std::string& fileName, const std::string& comment) override;

    const anova_stat& getAnovaResult() const { return anovaResult; }

protected:
    // The table rows of the report shared with the regression: header,
    // rule, the among row, the extra rows, within, total and the rule.
    std::string anovaTable(const std::string& extraRows) const;

    anova_stat anovaResult;              // table and totals of the last analysis
    std::vector<anova_group> groupList;  // the groups in order of creation
    unsigned long groupCounter = 0;      // groups created; set by setGroups
    bool equal = true;                   // all groups of one size at the last analysis
    int model = 2;                       // anova model number; stored only
};

} // namespace jx_lib
