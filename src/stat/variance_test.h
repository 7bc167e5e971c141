// Two-tailed F test of the equality of two sample variances: the larger
// sample variance over the smaller, against the F distribution. Sample 1 is
// the descriptive set of the base (its `result`), sample 2 a second set
// handed in with setSample2.
#pragma once

#include "stat/basic_statistics.h"

namespace jx_lib {

class TwoSamples : public BasicStatistics {
public:
    // Hypothesis "the sample variances do not differ", significance 0.05,
    // both sets reset, F, p, critical F and the df at 0.
    TwoSamples();
    ~TwoSamples() override;

    // Resets both descriptive sets; the test results stay.
    void resetResult() override;
    // The test over the count and sampleVariance of both sets. False, with
    // one error line and the test results at 0, when a sample is empty;
    // true otherwise.
    [[nodiscard]] bool analyse() override;
    // True when the critical F is strictly greater than F.
    bool acceptH0() override;
    // Prints the "TEST VARIANCES OF TWO SAMPLES" report (verbose only).
    void reportConsole() override;

    // first / second when first > second, else second / first.
    static double compute_ratio(double first, double second);

    // The descriptive set of sample 2 (count and sampleVariance are read).
    void setSample2(const basic_stat& set) { sample2 = set; }
    const basic_stat& getSample2() const { return sample2; }

    double getF() const { return F; }
    double getP() const { return p; }
    double getCriticalF() const { return criticalF; }
    unsigned long getDf1() const { return df1; }
    unsigned long getDf2() const { return df2; }

protected:
    basic_stat sample2;      // descriptive set of sample 2; reset at start
    double F = 0.0;          // larger over smaller sample variance; 0 before an analysis
    double p = 0.0;          // F_Prob(F, df1, df2), lower probability; 0 before an analysis
    double criticalF = 0.0;  // F point at 1 - significance / 2; 0 before an analysis
    unsigned long df1 = 0;   // numerator df, of the larger variance; 0 before an analysis
    unsigned long df2 = 0;   // denominator df; 0 before an analysis
};

// pi r^2.
double computeCircleArea(double r);

} // namespace jx_lib
