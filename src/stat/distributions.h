// Probability functions of the statistics library: the normal, Student t,
// chi-square and F distributions, the incomplete beta ratio, Fisher's z,
// the Kolmogorov-Smirnov statistic, Rayleigh's test, and two integrators.
// Each is a fixed published approximation or series whose exact values the
// tests of the library depend on; none keeps state or allocates.
#pragma once

#include <functional>

namespace jx_lib {

// Integrand of the two numerical integrators.
using Integrand = std::function<double(double)>;

// n! as a double; -1.0 when the product would overflow (n >= 171).
double factorial(unsigned long n);

// ln Gamma(x) for positive integers and halves of integers (sums logarithms
// down to the fractional part); other positive x give the same formula's
// value, which is not ln Gamma(x). NaN gives NaN.
double lnGamma(double x);

// Incomplete beta function ratio I_x(p, q) by Soper's reduction; lnBeta
// must be ln B(p, q). x = 0 or 1 is returned unchanged, x outside [0, 1]
// gives 0; NaN arguments, p or q not positive, or a series that does not
// settle give NaN.
double betaRatio(double x, double p, double q, double lnBeta);

// x with I_x(p, q) = alpha (Newton steps from a published start value).
// alpha 0 or 1 is returned unchanged; alpha outside [0, 1], NaN arguments,
// p or q not positive, or a step that cannot be taken give NaN; an
// iteration that has not settled after 1000 steps gives its last value.
double inverseBetaRatio(double alpha, double p, double q, double lnBeta);

// Integral of f over [a, b] by halving the composite Simpson rule until two
// estimates agree within 1e-9. NaN or infinite bounds, or no agreement
// within a bounded number of halvings, give NaN.
double simpsonIntegral(const Integrand& f, double a, double b);

// Integral of f over [a, b] by adaptive Simpson quadrature (tolerance 1e-9).
// Each call that would recurse past depth 64 writes "recursion limit
// reached: singularity likely" to standard output and makes the result NaN;
// an integrand that never settles exhausts a fixed budget of steps and
// gives NaN as well.
double quadratureIntegral(const Integrand& f, double a, double b);

// One step of the adaptive quadrature over [a, b] with midpoint m, the
// integrand's values fa, fb, fm there, the one-panel estimate whole, the
// tolerance eps and the recursion depth (1 at the top).
double quadratureRecursion(const Integrand& f, double a, double b, double m,
                           double fa, double fb, double fm, double whole,
                           double eps, unsigned long depth);

// Probability of exactly k successes in n trials of success probability p;
// 0 for k > n. p outside [0, 1), NaN, or n too large to multiply out give NaN.
double binomial(unsigned long k, unsigned long n, double p);

// Standard normal density.
double normalDensity(double z);
// P(Z <= z) by adaptive quadrature of the density (not clamped to [0, 1]).
double normalProb(double z);
// P(Z <= z) by the four-coefficient rational approximation.
double normalProbApprox(double z);
// Lower-tail quantile z with P(Z <= z) about p; NaN for p outside (0, 1).
double normalPercentPoint(double p);

// Student t: upper tail P(T >= t) when upper, else the two-tailed
// P(|T| >= |t|); 0 for df 0, NaN for NaN t.
double t_Prob(double t, unsigned long df, bool upper);
// Positive two-tailed critical value of t at significance alpha; 0 for df 0.
double t_PercentPoint(double alpha, unsigned long df);

// Chi-square lower probability P(X <= x), always within [0, 1]; 0 for df 0
// (whatever x) or x 0, else NaN for NaN or negative x.
double chiSquareProb(double x, unsigned long df);
// Lower-tail quantile of chi-square (Wilson-Hilferty); 0 for df 0.
double chiSquarePoint(double p, unsigned long df);

// F lower probability P(F <= f) with df1 numerator and df2 denominator
// degrees of freedom; 0 for f 0 or a zero df.
double F_Prob(double f, unsigned long df1, unsigned long df2);
// f with P(F <= f) = p; 0 for p 0 or a zero df, infinity for p 1, NaN for
// p outside [0, 1].
double F_PercentPoint(double p, unsigned long df1, unsigned long df2);

// Fisher's z of a correlation coefficient; 10000.0 for r = 1.
double z_TransformBig(double r);
// Fisher's z with the small-sample correction for n pairs; NaN for n < 2.
double z_TransformSmall(double r, unsigned long n);
// Correlation coefficient of a z value (hyperbolic tangent, so +-1 far out).
double z_to_r(double z);

// Large-sample critical D of the one-sample Kolmogorov-Smirnov test; 0 for
// n up to 100, where tables are needed.
double D_GoodnessOfFit(double alpha, unsigned long n);
// Large-sample critical D of the two-sample test; 0 where tables are needed
// (both sizes at most 40 and not both above 26) and for a zero argument.
double D_TwoSamples(double alpha, unsigned long m, unsigned long n);
// Probability that the scaled Kolmogorov statistic exceeds lambda; 1.0 when
// the series does not settle within 100 terms (lambda near 0), 0 once its
// terms underflow (lambda beyond about 19); NaN for NaN lambda.
double D_Prob(double lambda);

// Probability of Rayleigh's statistic Z for n angles, clamped to [0, 1];
// 0 for n 0.
double rayleighsProb(double Z, unsigned long n);

} // namespace jx_lib
