// The two estimates of lethal equivalents over the viability groups: the
// weighted least-squares line ln S = A + b F (B = -b), and the grid search
// for the greatest binomial likelihood of the observed survivors under
// S = S0 e^(-B F).
//
// Why every loop ends. The S0 scan takes at most 999 steps of 0.001. The B
// scan stops at the first B whose profile likelihood does not rise - at
// once when the likelihood does not depend on B (every F = 0) - and at the
// latest at B = kMaxLethalB, which only data whose inbred births never
// survive reach: there the likelihood keeps rising as B grows, and the
// search keeps the best point seen. The regression's t needs at least one
// degree of freedom, so with two groups or fewer it is not computed: the
// probability of a t over zero or a wrapped negative count of degrees of
// freedom means nothing (and the latter would never finish).
//
// Every grid point reads all groups, and a large studbook has thousands of
// distinct F; the search then takes long, so both scans stop at an
// interrupt and MLE fails.
#include "genetics/lethal_eqv.h"

#include "stat/distributions.h"
#include "udf/interrupt.h"

#include <cmath>
#include <limits>

namespace vek {

namespace {

constexpr double kGridStep = 0.001;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

bool LethalEqv::weightedRegression()
{
    resetRegression();
    if (groups.empty())
        return false;
    lethal_regression& r = regression;
    double sumWy = 0;
    for (const viability_group& group : groups) {
        const double w = static_cast<double>(group.births);
        r.sumWx += w * group.F;
        r.sumWx2 += w * group.F * group.F;
        r.sumWxy += w * group.F * group.lnS;
        sumWy += w * group.lnS;
    }
    const double n = static_cast<double>(records);
    r.correction = r.sumWx * r.sumWx / n;
    r.ssxx = r.sumWx2 - r.correction;
    r.spxy = r.sumWxy - r.sumWx * sumWy / n;
    r.stdErrB = r.t = r.probT = r.lowerB = r.upperB = kNaN;
    // One F has no slope; rounding would otherwise turn 0 / 0 into any number.
    if (groups.size() < 2) {
        r.a = r.b = kNaN;
        return true;
    }
    r.b = r.spxy / r.ssxx;
    r.a = sumWy / n - r.b * r.sumWx / n;
    if (groups.size() < 3)
        return true;
    const unsigned long df = groups.size() - 2;
    double s2 = 0;
    for (const viability_group& group : groups) {
        if (group.births == 0)
            continue;
        const double residual = group.lnS - r.b * group.F - r.a;
        s2 += static_cast<double>(group.births) * residual * residual / static_cast<double>(df);
    }
    r.stdErrB = std::sqrt(s2 / r.ssxx);
    r.t = r.b / r.stdErrB;
    r.probT = jx_lib::t_Prob(r.t, df, false);
    const double t95 = jx_lib::t_PercentPoint(0.05, df);
    r.lowerB = r.b - t95 * r.stdErrB;
    r.upperB = r.b + t95 * r.stdErrB;
    return true;
}

double LethalEqv::expectedViability(double S0, double B, double F) { return S0 * std::exp(-B * F); }

double LethalEqv::likelihood(double S0, double B) const
{
    double sum = 0;
    for (const viability_group& group : groups) {
        const double p = expectedViability(S0, B, group.F);
        const double survived = static_cast<double>(group.survived);
        const double died = static_cast<double>(group.births - group.survived);
        // 0 ln 0 is 0 here: a group without deaths says nothing about 1 - p.
        if (survived != 0)
            sum += survived * std::log(p);
        if (died != 0)
            sum += died * std::log(1 - p);
    }
    return sum;
}

double LethalEqv::maxLikelihoodB(double B)
{
    double previous = likelihood(kGridStep, B);
    double best = estimate.logLikelihood;
    double s = kGridStep;
    for (;;) {
        const double current = likelihood(s, B);
        if (current > best) {
            estimate = {s, B, current};
            best = current;
        }
        if (previous > current)
            return previous;
        if (jx_lib::interrupted())
            return current;
        s += kGridStep;
        previous = current;
        if (!(s < 1.0))
            return current;
    }
}

bool LethalEqv::MLE()
{
    if (groups.empty() || groups.front().births <= 0)
        return false;
    estimate = {kGridStep, 0, likelihood(kGridStep, 0)};
    double previous = maxLikelihoodB(0);
    const long steps = std::lround(kMaxLethalB / kGridStep);
    double B = 0;
    for (long step = 0; step < steps; ++step) {
        B += kGridStep;
        const double current = maxLikelihoodB(B);
        if (jx_lib::interrupted())
            return false;
        if (!(current > previous))
            return true;
        previous = current;
    }
    return true;
}

} // namespace vek
