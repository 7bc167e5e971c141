// Pearson's r over the pair sample's sums of squares and products, its t
// and F tests of rho = 0, the Fisher z test of rho = rho0 and the large-
// sample confidence limits of rho, and the console report.
//
// Degrees of freedom such as n - 2 are unsigned; below their minimum they
// are taken as 0 here, never as a wrapped huge number, since the running
// time of the t and F functions grows with the degrees of freedom.
#include "stat/correlation.h"

#include "stat/distributions.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace jx_lib {

namespace {

// n - k, or 0 when n is below k.
unsigned long lessBy(unsigned long n, unsigned long k)
{
    return n > k ? n - k : 0;
}

// Degrees of freedom of the normal distribution for the t percent point:
// the largest unsigned 32-bit number.
constexpr unsigned long kNormalDf = 4294967295UL;

} // namespace

// The pair sample's constructor has already reset both sets, the trimming,
// the data range and the significance.
Correlation::Correlation()
{
    setHypothesisInfo("no correlation (rho=0)");
}

Correlation::~Correlation() = default;

void Correlation::resetResult()
{
    BasicXyStatistics::resetResult();
    correlationResult.r = 0.0;
}

bool Correlation::analyse()
{
    if (!BasicXyStatistics::analyse())
        return false;
    const unsigned long n = xyResult.x.count;
    const double sxy = xyResult.sumOfProducts;
    const double sxx = xyResult.x.sumOfSquares;
    const double syy = xyResult.y.sumOfSquares;
    const double r = sxy / std::sqrt(sxx * syy);
    correlationResult.r = r;
    correlationResult.confidence = confidenceInterval(r, n);
    correlationResult.tProbability = significance_t0(r, n);
    correlationResult.FProbability = significance_F(r, n);
    return true;
}

double Correlation::significance_t0(double r, unsigned long n)
{
    const unsigned long df = lessBy(n, 2);
    const double t = r * std::sqrt(static_cast<double>(df) / (1.0 - std::pow(r, 2.0)));
    correlationResult.tValue = t;
    return t_Prob(t, df, false);
}

double Correlation::significance_F(double r, unsigned long n)
{
    const unsigned long df = lessBy(n, 2);
    const double F = (1.0 + std::abs(r)) / (1.0 - std::abs(r));
    correlationResult.FValue = F;
    return 1.0 - F_Prob(F, df, df);
}

double Correlation::significance_t1(double r, double rho0, unsigned long n)
{
    if (n < 10)
        return 0.0;
    const double statistic = n > 50 ? t_big_n(r, rho0, n) : t_small_n(r, rho0, n);
    correlationResult.tValue = statistic;
    return t_Prob(statistic, n - 2, false);
}

double Correlation::t_big_n(double r, double rho0, unsigned long n) const
{
    return (z_TransformBig(r) - z_TransformBig(rho0)) * std::sqrt(static_cast<double>(lessBy(n, 3)));
}

double Correlation::t_small_n(double r, double rho0, unsigned long n) const
{
    const double zStar = z_TransformSmall(r, n);
    const double z0 = z_TransformBig(rho0);
    const double nLess1 = static_cast<double>(lessBy(n, 1));
    const double zetaStar = z0 - (3.0 * z0 + rho0) / (4.0 * nLess1);
    return (zStar - zetaStar) * std::sqrt(nLess1);
}

DataRange<double> Correlation::confidenceInterval(double r, unsigned long n) const
{
    DataRange<double> range(0.0, 0.0);
    if (n > 50) {
        const double c = t_PercentPoint(significance, kNormalDf);
        const double z = z_TransformBig(r);
        const double d = c / std::sqrt(static_cast<double>(n - 3));
        range.setRange(z_to_r(z - d), z_to_r(z + d));
    }
    return range;
}

bool Correlation::acceptH0_t() const
{
    return correlationResult.tProbability >= significance;
}

bool Correlation::acceptH0_F() const
{
    return correlationResult.FProbability >= significance;
}

void Correlation::reportConsole()
{
    const correlation_stat& c = correlationResult;
    const unsigned long n = xyResult.x.count;
    TextStream text;
    text << std::fixed << std::setprecision(3);
    text << "CORRELATION ANALYSIS\n" << doubleLine(70) << '\n' << comment << '\n';
    text << "H0: " << hypothesisInfo << '\n';
    text << "observations (n)           : " << n << '\n';
    text << "correlation coefficient    : " << c.r << '\n';
    if (n > 50) {
        text << "lower limit                : " << c.confidence.getLower() << '\n';
        text << "upper limit                : " << c.confidence.getUpper() << '\n';
    } else {
        text << "lower limit                : n/a\n";
        text << "upper limit                : n/a\n";
    }
    text << "significance level         : " << significance << '\n';
    text << "t value                    : " << c.tValue << " ( p = " << c.tProbability << ")\n";
    text << "H0                         : " << (acceptH0_t() ? "accepted" : "rejected") << '\n';
    text << "F value                    : " << c.FValue << " ( p = " << c.FProbability << ")\n";
    text << "H0                         : " << (acceptH0_F() ? "accepted" : "rejected") << '\n';
    text << "\n\n";
    display(text.str());
}

} // namespace jx_lib
