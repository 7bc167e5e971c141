// Two-sample Kolmogorov-Smirnov test on grouped data: each pair holds the
// frequencies of one class in sample 1 (x) and sample 2 (y), the pairs in
// class order. The largest difference D of the relative cumulative
// frequencies is compared with the large-sample critical value.
#pragma once

#include "stat/goodness_of_fit.h"

#include <cstdint>
#include <vector>

namespace jx_lib {

class KolmogorovSmirnov2 : public GoodnessOfFit {
public:
    // Hypothesis "both data samples drawn from same continuous
    // distribution", significance 0.05, D 0, empty cumulative list.
    KolmogorovSmirnov2();
    ~KolmogorovSmirnov2() override;

    // Empties the cumulative list; the pairs stay.
    void resetCumulativeFrequency() { cumulativeList.clear(); }
    // Appends the entry (c1, c2) to the cumulative list.
    void addCumulativeFrequency(double c1, double c2) { cumulativeList.push_back({c1, c2}); }
    // Entry i of the cumulative list; i must lie below its length.
    data_pair getCumulativeFrequency(unsigned long i) const;
    // Number of entries in the cumulative list.
    unsigned long getCumulativeCount() const { return cumulativeList.size(); }

    // Appends the running sums of both samples over the current data range
    // to the cumulative list (which is not emptied first).
    void cumulative();
    // n1 and n2 from the last cumulative entry, then D. False, with one
    // error line and D, n1 and n2 at 0, when the cumulative list is empty
    // or a sample totals less than 1; true otherwise.
    [[nodiscard]] bool analyse() override;
    // True when the critical value is at least D. False when either sample
    // is empty (no analysis, or a refused one): no data accept nothing.
    bool acceptH0() override;
    // The cumulative table under the first five column names (a missing
    // name prints as blanks), verbose only.
    void listFrequencies() const;
    // Prints the "KOLMOGOROV-SMIRNOV TWO SAMPLE TEST" report (verbose only).
    void reportConsole() override;

    // D_TwoSamples(significance, n1, n2); 0 when a sample is empty.
    double criticalValue() const;

    double getD() const { return D; }
    std::int64_t getN1() const { return n1; }
    std::int64_t getN2() const { return n2; }

protected:
    std::vector<data_pair> cumulativeList;  // (cumulative sample 1, cumulative sample 2) per class
    double D = 0.0;                         // largest relative cumulative difference; 0 before any analysis
    std::int64_t n1 = 0;                    // total of sample 1, truncated; 0 before any analysis
    std::int64_t n2 = 0;                    // total of sample 2, truncated; 0 before any analysis
};

} // namespace jx_lib
