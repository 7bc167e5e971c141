// Goodness of fit of observed to expected counts over k categories, one
// (observed, expected) pair per category: Pearson's chi-square with the
// Yates correction for two categories, and the G (log-likelihood ratio)
// test with Williams' correction. Base of the two-sample Kolmogorov-Smirnov
// test.
#pragma once

#include "stat/xy_statistics.h"

namespace jx_lib {

class GoodnessOfFit : public BasicXyStatistics {
public:
    // Hypothesis "observed and expected distributions do not differ",
    // significance 0.05, Yates off, Williams on.
    GoodnessOfFit();
    ~GoodnessOfFit() override;

    // Yates' continuity correction; it applies only to two categories.
    void setYatesCorrection(bool on) { yates = on; }
    bool isYatesCorrection() const { return yates; }
    // Williams' correction of G (the adjusted G); on by default.
    void setWilliamsCorrection(bool on) { williams = on; }
    bool isWilliamsCorrection() const { return williams; }

    // Computes X2, G and the adjusted G over the trimmed range, each pair
    // (O, E) being one category. An observed count of 0 adds 0 to G. False,
    // with one error line and the statistics at 0, when no category was
    // added; true otherwise.
    [[nodiscard]] bool analyse() override;
    // True when X2, G and (with Williams on) the adjusted G all lie below
    // the chi-square critical value at 1 - significance with k - 1 degrees
    // of freedom. A statistic that is not a number never accepts.
    bool acceptH0() override;
    // Prints the "GOODNESS OF FIT STATISTICS" report (verbose only).
    void reportConsole() override;

    // Degrees of freedom of the tests: categories - 1, 0 when there are none.
    unsigned long degreesOfFreedom() const;
    // The chi-square critical value acceptH0 compares with.
    double criticalValue() const;

    double getChiSquare() const { return chiSquare; }
    double getG() const { return G; }
    double getAdjustedG() const { return adjustedG; }

protected:
    double chiSquare = 0.0;  // Pearson's X2 of the last analysis; 0 before any
    double G = 0.0;          // 2 sum O ln(O/E); 0 before any
    double adjustedG = 0.0;  // G / Williams' q, or G with the correction off; 0 before any
    bool yates = false;      // Yates' continuity correction requested
    bool williams = true;    // Williams' correction of G requested
};

} // namespace jx_lib
