// Probability functions and numerical methods. Each follows its published
// method step by step, with the published constants, so that the tests built
// on it reach the same decisions from the same data.
//
// Design notes. The published methods loop until a stopping rule holds; for
// NaN or out-of-domain arguments, or degrees of freedom far beyond any real
// sample, that rule may never hold. Every loop here therefore has a bound:
// arguments outside the domain give NaN before the loop starts, and a loop
// that reaches its bound gives NaN (the inverse beta ratio its last value).
// Where a bound exits early without changing the value (a term that no
// longer changes a sum), the published result is kept bit for bit.
#include "stat/distributions.h"

#include "udf/jx_strings.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <numbers>

namespace jx_lib {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Past this argument the logarithm sum of lnGamma would take too long; the
// library's lgamma gives the same mathematical value there.
constexpr double kLnGammaLoopLimit = 1e6;
// Bounds on the series and iterations; far above what any real argument needs.
constexpr unsigned long kMaxSeriesTerms = 10000000;
constexpr int kMaxNewtonSteps = 1000;
constexpr int kMaxStepHalvings = 2100;  // enough to take any finite step to 0
constexpr int kMaxSimpsonHalvings = 22;
// A pole such as 1 / |x - 0.3| on [0, 1] takes about 2e7 steps to reach the
// depth limit everywhere it must; the budget lets that run end as it would
// without one.
constexpr unsigned long kMaxQuadratureSteps = 1UL << 25;
constexpr unsigned long kMaxBinomialTrials = 100000000;

bool anyNaN(double a, double b, double c, double d)
{
    return std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d);
}

// The adaptive quadrature's shared count of steps, so an integrand that
// never settles cannot unfold the whole 64-level tree.
struct QuadratureBudget {
    double from = 0.0;        // lower end of the whole interval, for the exhaustion line
    double to = 0.0;          // upper end of the whole interval
    unsigned long steps = 0;  // recursion steps taken so far
    bool reported = false;    // the exhaustion line was printed
};

double quadratureStep(const Integrand& f, double a, double b, double m, double fa,
                      double fb, double fm, double whole, double eps,
                      unsigned long depth, QuadratureBudget& budget)
{
    if (depth > 64) {
        // The text is the system's own.
        std::cout << "recursion limit reached: singularity likely" << std::endl;
        return kNaN;
    }
    if (++budget.steps > kMaxQuadratureSteps) {
        if (!budget.reported) {
            TextStream text;
            text << "cannot integrate over \"[" << budget.from << ", " << budget.to
                 << "]\": the integrand does not settle within " << kMaxQuadratureSteps << " steps";
            std::cout << text.str() << std::endl;
            budget.reported = true;
        }
        return kNaN;
    }
    const double h = (b - a) / 4;
    const double flm = f(a + h);
    const double frm = f(b - h);
    const double left = h * (fa + 4 * flm + fm) / 3;
    const double right = h * (fm + 4 * frm + fb) / 3;
    double s = left + right;
    // A NaN difference fails the comparison and counts as converged.
    if (std::fabs(s - whole) > eps) {
        // Two statements: the operands of + may be evaluated in either
        // order, and the integrand must see the left half first.
        const double leftHalf =
            quadratureStep(f, a, m, a + h, fa, fm, flm, left, eps / 2, depth + 1, budget);
        s = leftHalf + quadratureStep(f, m, b, b - h, fm, fb, frm, right, eps / 2, depth + 1, budget);
    }
    return s;
}

} // namespace

double factorial(unsigned long n)
{
    if (n == 0)
        return 1.0;
    double r = 1.0;
    for (unsigned long i = 1; i <= n; ++i) {
        if (!(DBL_MAX / static_cast<double>(i) > r))
            return -1.0;
        r *= static_cast<double>(i);
    }
    return r;
}

double lnGamma(double x)
{
    if (std::isnan(x))
        return kNaN;
    if (x > kLnGammaLoopLimit)
        return std::lgamma(x);
    const double c = std::log(std::sqrt(std::numbers::pi));
    double s = 0.0;
    double y = x - 1;
    while (y > 0) {
        s += std::log(y);
        y -= 1;
    }
    return y < 0 ? s + c : s;
}

double betaRatio(double x, double p, double q, double lnBeta)
{
    if (anyNaN(x, p, q, lnBeta))
        return kNaN;
    if (x == 0 || x == 1)
        return x;
    if (x < 0 || x > 1)
        return 0;
    if (!(p > 0) || !(q > 0) || std::isinf(p) || std::isinf(q) || std::isinf(lnBeta))
        return kNaN;

    double psq = p + q;
    double xx, cx, pp, qq;
    bool flip;
    if (psq * x > p) {
        xx = 1 - x;
        cx = x;
        pp = q;
        qq = p;
        flip = true;
    } else {
        xx = x;
        cx = 1 - x;
        pp = p;
        qq = q;
        flip = false;
    }

    double term = 1;
    double value = 1;
    double rx = xx / cx;
    // The reduction count is a 32-bit counter; a larger count could never be
    // used up within the term bound anyway.
    const double nsStart = std::ceil(qq + cx * psq);
    int ns = nsStart >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(nsStart);

    for (unsigned long i = 1;; ++i) {
        if (i > kMaxSeriesTerms)
            return kNaN;
        const double ai = static_cast<double>(i);
        double temp;
        if (ns >= 0) {
            temp = qq - ai;
            if (ns == 0)
                rx = xx;
        } else {
            temp = psq;
            psq = psq + 1;
        }
        ns = ns - 1;
        term = term * temp * rx / (pp + ai);
        value = value + term;
        if (std::isnan(value))
            return kNaN;
        if (std::fabs(term) <= value && std::fabs(term) <= 1e-7 * value)
            break;
    }
    value = value * std::exp(pp * std::log(xx) + (qq - 1) * std::log(cx) - lnBeta) / pp;
    if (flip)
        value = 1 - value;
    return value;
}

double inverseBetaRatio(double alpha, double p, double q, double lnBeta)
{
    if (anyNaN(alpha, p, q, lnBeta))
        return kNaN;
    if (alpha == 0 || alpha == 1)
        return alpha;
    if (alpha < 0 || alpha > 1 || !(p > 0) || !(q > 0) || std::isinf(p) || std::isinf(q)
        || std::isinf(lnBeta))
        return kNaN;

    double a, pp, qq;
    bool flip;
    if (alpha > 0.5) {
        a = 1 - alpha;
        pp = q;
        qq = p;
        flip = true;
    } else {
        a = alpha;
        pp = p;
        qq = q;
        flip = false;
    }

    double r = std::sqrt(-std::log(a * a));
    const double y = r - (2.30753 + 0.27061 * r) / (1 + (0.99229 + 0.04481 * r) * r);
    double x;
    if (pp > 1 && qq > 1) {
        r = (y * y - 3) / 6;
        const double s = 1 / (2 * pp - 1);
        const double t = 1 / (2 * qq - 1);
        const double h = 2 / (s + t);
        const double w = y * std::sqrt(h + r) / h - (t - s) * (r + 5.0 / 6.0 - 2 / (3 * h));
        x = pp / (pp + qq * std::exp(2 * w));
    } else {
        r = 2 * qq;
        double t = 1 / (9 * qq);
        t = r * std::pow(1 - t + y * std::sqrt(t), 3);
        if (t <= 0) {
            x = 1 - std::exp((std::log((1 - a) * qq) + lnBeta) / qq);
        } else {
            t = (4 * pp + r - 2) / t;
            if (t <= 1)
                x = std::exp((std::log(a * pp) + lnBeta) / pp);
            else
                x = 1 - 2 / (t + 1);
        }
    }

    for (int step = 0; step < kMaxNewtonSteps; ++step) {
        const double d = betaRatio(x, pp, qq, lnBeta) - a;
        const double adj =
            d * std::exp((1 - pp) * std::log(x) + (1 - qq) * std::log(1 - x) + lnBeta);
        if (!std::isfinite(adj))
            return kNaN;
        double move = adj;
        int halvings = 0;
        while (x - move <= 0 || x - move >= 1) {
            if (++halvings > kMaxStepHalvings)
                return kNaN;
            move /= 2;
        }
        x = x - move;
        if (std::fabs(adj) < 1e-6)
            break;
    }
    return flip ? 1 - x : x;
}

double simpsonIntegral(const Integrand& f, double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return kNaN;
    double h = (b - a) / 2;
    const double fa = f(a);
    const double fb = f(b);
    double odd = f((a + b) / 2);
    double even = 0;
    unsigned long n = 2;
    double s = h * (fa + fb + 4 * odd);
    for (int halving = 0;; ++halving) {
        if (halving >= kMaxSimpsonHalvings)
            return kNaN;
        const double previous = s;
        n *= 2;
        h /= 2;
        even += odd;
        odd = 0;
        for (unsigned long i = 1; i <= n; i += 2)
            odd += f(a + static_cast<double>(i) * h);
        s = h * (fa + fb + 2 * even + 4 * odd);
        if (std::isnan(s))
            return kNaN;
        if (std::fabs(s - previous) < 1e-9)
            break;
    }
    return s / 3;
}

double quadratureIntegral(const Integrand& f, double a, double b)
{
    const double m = (a + b) / 2;
    const double fa = f(a);
    const double fb = f(b);
    const double fm = f(m);
    const double whole = (b - a) / 2 * (fa + 4 * fm + fb) / 3;
    QuadratureBudget budget{.from = a, .to = b};
    return quadratureStep(f, a, b, m, fa, fb, fm, whole, 1e-9, 1, budget);
}

double quadratureRecursion(const Integrand& f, double a, double b, double m, double fa,
                           double fb, double fm, double whole, double eps,
                           unsigned long depth)
{
    QuadratureBudget budget{.from = a, .to = b};
    return quadratureStep(f, a, b, m, fa, fb, fm, whole, eps, depth, budget);
}

double binomial(unsigned long k, unsigned long n, double p)
{
    if (std::isnan(p) || p < 0 || p >= 1)
        return kNaN;
    if (k > n)
        return 0;
    if (n > kMaxBinomialTrials)
        return kNaN;
    double b = 1;
    for (unsigned long i = 0; i < n && b != 0; ++i)
        b *= (1 - p);
    // Once the product is 0 every later factor keeps it there.
    for (unsigned long i = 1; i <= k && b != 0; ++i)
        b = b * static_cast<double>(n + 1 - i) * p / (static_cast<double>(i) * (1 - p));
    return b;
}

double normalDensity(double z)
{
    return (1 / std::sqrt(2 * std::numbers::pi)) * std::exp(-0.5 * z * z);
}

double normalProb(double z)
{
    return 0.5 + quadratureIntegral(normalDensity, 0, z);
}

double normalProbApprox(double z)
{
    const double t = std::fabs(z);
    const double v = 1 + t * (0.196854 + t * (0.115194 + t * (0.000344 + t * 0.019527)));
    const double p = 1 - 0.5 / (v * v * v * v);
    return z > 0 ? p : 1 - p;
}

double normalPercentPoint(double p)
{
    const double q = 1 - (0.5 + std::fabs(p - 0.5));
    const double r = std::sqrt(-2 * std::log(q));
    const double y = r - (2.30753 + 0.27061 * r) / (1 + r * (0.99229 + 0.04481 * r));
    return p > 0.5 ? y : -y;
}

double t_Prob(double t, unsigned long df, bool upper)
{
    if (df == 0)
        return 0;
    if (std::isnan(t))
        return kNaN;
    const double nu = static_cast<double>(df);
    const double theta = upper ? std::atan(t / std::sqrt(nu)) : std::atan(std::fabs(t) / std::sqrt(nu));
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    double a = 0;
    // With sin 0 the sum is multiplied by 0 whatever it is.
    if (df > 1 && s != 0) {
        double term = (df % 2 == 1) ? c : 1.0;
        unsigned long i = (df % 2 == 1) ? 3 : 2;
        double sum = term;
        unsigned long terms = 0;
        while (i < df) {
            term = term * c * c * static_cast<double>(i - 1) / static_cast<double>(i);
            const double next = sum + term;
            // The terms fall and the sum rises: once a term no longer
            // changes the sum, no later term will.
            if (next == sum)
                break;
            sum = next;
            i += 2;
            if (++terms > kMaxSeriesTerms)
                return kNaN;
        }
        a = s * sum;
    }
    if (df % 2 == 1)
        a = (2 / std::numbers::pi) * (a + theta);
    const double prob = 0.5 * (1 + a);
    return upper ? 1 - prob : 2 * (1 - prob);
}

double t_PercentPoint(double alpha, unsigned long df)
{
    if (df == 0)
        return 0;
    const double nu = static_cast<double>(df);
    const double z = normalPercentPoint(alpha / 2);
    const double g = z * (1 + 2 / (8 * nu + 1));
    return std::sqrt(nu * (std::exp(g * g / nu) - 1));
}

double chiSquareProb(double x, unsigned long df)
{
    if (df == 0)
        return 0;
    if (std::isnan(x) || x < 0)
        return kNaN;
    if (x == 0)
        return 0;
    if (std::isinf(x))
        return 1;
    const double h = x / 2;
    double a = static_cast<double>(df) / 2;
    const double e = std::exp(a * std::log(h) - lnGamma(1 + a) - h);
    // Far in the upper tail the leading factor underflows while the series
    // overflows; the upper tail there is below the smallest double, so the
    // probability is 1. Far in the lower tail it is 0.
    if (!(e >= DBL_MIN))
        return h > a ? 1.0 : 0.0;
    double term = 1;
    double sum = 1;
    unsigned long terms = 0;
    while (term / sum > 1e-6) {
        if (++terms > kMaxSeriesTerms)
            return kNaN;
        a = a + 1;
        term = term * h / a;
        sum = sum + term;
    }
    return std::min(1.0, sum * e);
}

double chiSquarePoint(double p, unsigned long df)
{
    if (df == 0)
        return 0;
    const double nu = static_cast<double>(df);
    const double z = normalPercentPoint(p);
    const double v = 2 / (9 * nu);
    const double w = 1 - v + z * std::sqrt(v);
    return nu * w * w * w;
}

double F_Prob(double f, unsigned long df1, unsigned long df2)
{
    if (df1 == 0 || df2 == 0)
        return 0;
    if (std::isnan(f) || f < 0)
        return kNaN;
    const double a = static_cast<double>(df1) / 2;
    const double b = static_cast<double>(df2) / 2;
    const double x = b / (b + a * f);
    return 1 - betaRatio(x, b, a, lnGamma(a) + lnGamma(b) - lnGamma(a + b));
}

double F_PercentPoint(double p, unsigned long df1, unsigned long df2)
{
    if (std::isnan(p) || p < 0 || p > 1)
        return kNaN;
    if (p == 0 || df1 == 0 || df2 == 0)
        return 0;
    const double nu1 = static_cast<double>(df1);
    const double nu2 = static_cast<double>(df2);
    const double b = nu2 / 2;
    const double a = nu1 / 2;
    const double x = inverseBetaRatio(1 - p, b, a, lnGamma(b) + lnGamma(a) - lnGamma(a + b));
    return nu2 * (1 - x) / (nu1 * x);
}

double z_TransformBig(double r)
{
    if (r == 1)
        return 10000.0;
    return 0.5 * std::log((1 + r) / (1 - r));
}

double z_TransformSmall(double r, unsigned long n)
{
    if (n < 2)
        return kNaN;
    const double z = z_TransformBig(r);
    return z - (3 * z + r) / (4 * static_cast<double>(n - 1));
}

double z_to_r(double z)
{
    return std::tanh(z);
}

double D_GoodnessOfFit(double alpha, unsigned long n)
{
    if (n <= 100)
        return 0;
    return std::sqrt(-std::log(alpha / 2) / (2 * static_cast<double>(n)));
}

double D_TwoSamples(double alpha, unsigned long m, unsigned long n)
{
    if (alpha == 0 || m == 0 || n == 0)
        return 0;
    const bool bothMiddle = m >= 27 && m <= 40 && n >= 27 && n <= 40;
    if (!(m > 40 || n > 40 || bothMiddle))
        return 0;
    const double c = std::sqrt(-0.5 * std::log(alpha / 2));
    if (m == n)
        return c * std::sqrt(2 / static_cast<double>(m));
    // Sum and product in double: equal to the integer ones wherever those
    // fit in 64 bits, and no wrap to a wrong size beyond.
    const double dm = static_cast<double>(m);
    const double dn = static_cast<double>(n);
    return c * std::sqrt((dm + dn) / (dm * dn));
}

double D_Prob(double lambda)
{
    if (std::isnan(lambda))
        return kNaN;
    const double a2 = -2 * lambda * lambda;
    double f = 2;
    double sum = 0;
    double previous = 0;
    for (unsigned long j = 1; j <= 100; ++j) {
        const double term = f * std::exp(a2 * static_cast<double>(j * j));
        sum += term;
        // A term that underflowed to 0 ends the series as well: for large
        // lambda both relative tests underflow too and would run out the
        // terms into the 1.0 meant for lambda near 0.
        if (term == 0 || std::fabs(term) < 0.001 * previous || std::fabs(term) < 1e-8 * sum)
            return sum;
        f = -f;
        previous = std::fabs(term);
    }
    return 1.0;
}

double rayleighsProb(double Z, unsigned long n)
{
    if (n == 0)
        return 0;
    double k = 1;
    if (n < 50) {
        const double nn = static_cast<double>(n);
        const double z2 = Z * Z;
        const double z3 = z2 * Z;
        const double z4 = z3 * Z;
        k = 1 + (2 * Z - z2) / (4 * nn) - (24 * Z - 132 * z2 + 76 * z3 - 9 * z4) / (288 * nn * nn);
    }
    const double p = std::exp(-Z) * k;
    // The small-sample correction can push the value past either end.
    if (std::isnan(p))
        return p;
    return std::clamp(p, 0.0, 1.0);
}

} // namespace jx_lib
