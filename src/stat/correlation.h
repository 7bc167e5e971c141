// Pearson's correlation coefficient of a pair sample with three tests: a t
// test and an F test of rho = 0, and, on request, a test of rho against a
// hypothesised rho0 through Fisher's z. Samples of more than 50 pairs also
// get confidence limits for rho.
#pragma once

#include "stat/xy_statistics.h"
#include "udf/data_range.h"

namespace jx_lib {

struct correlation_stat {
    double r = 0.0;             // Pearson's r of the analysed pairs; 0 before and after a failed analysis
    double tValue = 0.0;        // statistic of the last t test (rho = 0 or rho = rho0); 0 before any
    double tProbability = 0.0;  // two-tailed probability of the rho = 0 t test; 0 before any
    double FValue = 0.0;        // (1 + |r|) / (1 - |r|); 0 before any
    double FProbability = 0.0;  // upper-tail probability of FValue; 0 before any
    DataRange<double> confidence;  // confidence limits of rho; 0..0 for 50 pairs or fewer
};

class Correlation : public BasicXyStatistics {
public:
    // Hypothesis "no correlation (rho=0)", significance 0.05, r 0.
    Correlation();
    ~Correlation() override;

    // The pair sample's reset, then r = 0; the other results stay.
    void resetResult() override;
    // r, the confidence range and both tests of rho = 0 over the trimmed
    // range. False, with r 0, when fewer than two pairs lie in the range.
    [[nodiscard]] bool analyse() override;
    // Prints the "CORRELATION ANALYSIS" report (verbose only).
    void reportConsole() override;

    // t test of rho = 0 for n pairs: stores the t value and returns its
    // two-tailed probability (n - 2 degrees of freedom, 0 below two pairs).
    double significance_t0(double r, unsigned long n);
    // Test of rho = rho0 through Fisher's z: stores the statistic as the t
    // value and returns its two-tailed probability; 0.0, storing nothing,
    // for fewer than 10 pairs.
    double significance_t1(double r, double rho0, unsigned long n);
    // F test of rho = 0: stores the F value and returns its upper-tail
    // probability with (n - 2, n - 2) degrees of freedom.
    double significance_F(double r, unsigned long n);
    // Limits of rho at the object's significance for more than 50 pairs;
    // 0..0 otherwise.
    DataRange<double> confidenceInterval(double r, unsigned long n) const;
    // (z(r) - z(rho0)) sqrt(n - 3): the rho0 statistic above 50 pairs.
    double t_big_n(double r, double rho0, unsigned long n) const;
    // The small-sample corrected statistic for 10 to 50 pairs.
    double t_small_n(double r, double rho0, unsigned long n) const;

    // rho = 0 accepted: the probability is at least the significance.
    bool acceptH0_t() const;
    bool acceptH0_F() const;

    const correlation_stat& getCorrelationResult() const { return correlationResult; }

protected:
    correlation_stat correlationResult;  // results of the last analysis and tests
};

} // namespace jx_lib
