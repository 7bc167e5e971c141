// Tests of the probability functions and the numerical integrators. Exact
// functions are checked against scipy 1.10.1 (Debian python3-scipy), the
// published approximations against their formulas evaluated independently
// in Python (values written below), and every method for termination on
// arguments outside its domain.
#include "stat/distributions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/test_home.h"

namespace {

using namespace jx_lib;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln B(p, q) as the callers of the beta functions form it.
double lnBeta(double p, double q)
{
    return lnGamma(p) + lnGamma(q) - lnGamma(p + q);
}

// A fixed pseudo-random value in [0, 1) for each bit pattern.
double mix(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1p-53;
}

// Values that jump at every point, so no two estimates of an integral agree.
double noise(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return mix(bits);
}

// Straight between pseudo-random values at the points k / 2^26 of [0, 1]:
// Simpson's rule is exact only inside one piece, so adaptive halving must go
// 26 levels down everywhere (2^26 steps) but never to the depth limit.
double zigzag(double x)
{
    const double scaled = x * 0x1p26;
    const double k = std::floor(scaled);
    const double y0 = mix(static_cast<std::uint64_t>(k));
    const double y1 = mix(static_cast<std::uint64_t>(k) + 1);
    return y0 + (scaled - k) * (y1 - y0);
}

int countLines(const std::string& text, const std::string& line)
{
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

TEST(Factorial, ProductsAndOverflow)
{
    struct Case { unsigned long n; double expected; };
    // 170! from Python's math.factorial(170) converted to float.
    const Case cases[] = {
        {0, 1.0}, {1, 1.0}, {5, 120.0}, {20, 2432902008176640000.0},
        {170, 7.257415615307999e+306}, {171, -1.0}, {1000, -1.0}, {ULONG_MAX, -1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(factorial(c.n), c.expected) << "n = " << c.n;
}

TEST(LnGamma, IntegersAndHalves)
{
    struct Case { double x; double expected; };
    // scipy.special.gammaln(x)
    const Case cases[] = {
        {1, 0.0}, {2, 0.0}, {5, 3.1780538303479458}, {10, 12.801827480081469},
        {0.5, 0.5723649429247}, {1.5, -0.12078223763524526}, {3.5, 1.2009736023470743},
        {20.5, 40.8315009745308}, {100, 359.1342053695754}, {171.5, 709.1431630309283},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(lnGamma(c.x), c.expected, 1e-12 * (1 + std::fabs(c.expected))) << "x = " << c.x;
    EXPECT_TRUE(std::isnan(lnGamma(kNaN)));
    // Arguments far beyond any sample still answer at once.
    EXPECT_NEAR(lnGamma(1e12), std::lgamma(1e12), 1e-3);
    EXPECT_EQ(lnGamma(kInf), kInf);
}

TEST(BetaRatio, AgreesWithIncompleteBeta)
{
    struct Case { double x, p, q, expected; };
    // scipy.special.betainc(p, q, x)
    const Case cases[] = {
        {0.3, 2, 3, 0.3483},
        {0.5, 0.5, 0.5, 0.5000000000000001},
        {0.9, 5, 1.5, 0.7761721343162157},
        {0.1, 10, 20, 0.00033259603454460047},
        {0.7, 3.5, 0.5, 0.12687036692367093},
        {0.25, 1, 1, 0.25},
        {0.95, 50, 5, 0.867951343773713},
        {0.2, 0.5, 15, 0.9897201794707997},
    };
    for (const Case& c : cases) {
        // The series stops at a relative term of 1e-7.
        EXPECT_NEAR(betaRatio(c.x, c.p, c.q, lnBeta(c.p, c.q)), c.expected, 1e-6)
            << "x = " << c.x << ", p = " << c.p << ", q = " << c.q;
    }
}

// The reference replicas below are the published methods step by step in
// Python (same libm), so they pin each formula far below the methods' own
// error: a truncated reduction count, another stopping rule or an added
// correction term shows up at the 1e-9 level, which scipy's tolerance hides.
TEST(BetaRatio, FollowsTheReductionSeries)
{
    struct Case { double x, p, q, expected; };
    // AS 63 as specified above (ceiling of the reduction count), in Python;
    // truncating the count instead moves the half-integer cases by 5e-9 to 3e-8.
    const Case cases[] = {
        {0.3, 2, 3, 0.3482999999999999},
        {0.5, 0.5, 0.5, 0.4999999768834249},
        {0.7, 3.5, 0.5, 0.12687037976640622},
        {0.2, 0.5, 15, 0.9897201775829547},
        {0.4, 2.5, 3.5, 0.4869041829151044},
        {0.6, 7.5, 2.5, 0.1370366664787156},
        {0.3, 1.5, 9.5, 0.9263632386291047},
        {0.25, 0.5, 0.5, 0.3333333364965319},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(betaRatio(c.x, c.p, c.q, lnBeta(c.p, c.q)), c.expected, 1e-15)
            << "x = " << c.x << ", p = " << c.p << ", q = " << c.q;
    }
}

TEST(BetaRatio, EndsAndArgumentsOutsideTheDomain)
{
    struct Case { const char* label; double x, p, q; double expected; };
    const Case cases[] = {
        {"x 0 is returned", 0, 2, 3, 0},
        {"x 1 is returned", 1, 0.5, 7, 1},
        {"x below 0 gives 0", -0.5, 2, 3, 0},
        {"x above 1 gives 0", 1.5, 2, 3, 0},
        {"NaN x", kNaN, 2, 3, kNaN},
        {"NaN p", 0.5, kNaN, 3, kNaN},
        {"p zero", 0.5, 0, 3, kNaN},
        {"q negative", 0.5, 2, -1, kNaN},
        {"infinite q", 0.5, 2, kInf, kNaN},
    };
    for (const Case& c : cases) {
        const double v = betaRatio(c.x, c.p, c.q, 0.0);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(v)) << c.label;
        else
            EXPECT_EQ(v, c.expected) << c.label;
    }
    EXPECT_TRUE(std::isnan(betaRatio(0.5, 2, 3, kNaN)));
}

TEST(InverseBetaRatio, AgreesWithInverseIncompleteBeta)
{
    struct Case { double alpha, p, q, expected; };
    // scipy.special.betaincinv(p, q, alpha)
    const Case cases[] = {
        {0.3, 2, 3, 0.27238394207510536},
        {0.5, 0.5, 0.5, 0.49999999999999967},
        {0.95, 5, 1.5, 0.9669804431160148},
        {0.05, 10, 20, 0.20049569764949943},
        {0.7, 3.5, 0.5, 0.9774853083040407},
        {0.01, 1, 1, 0.01},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(inverseBetaRatio(c.alpha, c.p, c.q, lnBeta(c.p, c.q)), c.expected, 1e-5)
            << "alpha = " << c.alpha << ", p = " << c.p << ", q = " << c.q;
    }
}

TEST(InverseBetaRatio, FollowsTheNewtonIteration)
{
    struct Case { double alpha, p, q, expected; };
    // AS 109 start and the Newton steps as specified, in Python.
    const Case cases[] = {
        {0.3, 2, 3, 0.27238394207510536},
        {0.5, 0.5, 0.5, 0.4999999689164174},
        {0.95, 5, 1.5, 0.9669804431160145},
        {0.05, 10, 20, 0.20049569775450468},
        {0.7, 3.5, 0.5, 0.977485308302788},
        {0.2, 0.5, 15, 0.0021730708920425015},
        {0.9, 1.5, 0.5, 0.9938187560618646},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(inverseBetaRatio(c.alpha, c.p, c.q, lnBeta(c.p, c.q)), c.expected, 1e-15)
            << "alpha = " << c.alpha << ", p = " << c.p << ", q = " << c.q;
    }
}

TEST(InverseBetaRatio, EndsAndArgumentsOutsideTheDomain)
{
    EXPECT_EQ(inverseBetaRatio(0, 2, 3, lnBeta(2, 3)), 0);
    EXPECT_EQ(inverseBetaRatio(1, 2, 3, lnBeta(2, 3)), 1);
    const double bad[][3] = {
        {kNaN, 2, 3}, {0.5, kNaN, 3}, {-0.1, 2, 3}, {1.1, 2, 3}, {0.5, 0, 3}, {0.5, 2, -3},
    };
    for (const auto& b : bad)
        EXPECT_TRUE(std::isnan(inverseBetaRatio(b[0], b[1], b[2], 0.0)))
            << b[0] << " " << b[1] << " " << b[2];
    EXPECT_TRUE(std::isnan(inverseBetaRatio(0.5, 2, 3, kNaN)));
}

TEST(Simpson, IntegratesSmoothFunctions)
{
    struct Case { const char* label; Integrand f; double a, b, expected; };
    const Case cases[] = {
        {"x squared", [](double x) { return x * x; }, 0, 1, 1.0 / 3},
        {"sine over a half turn", [](double x) { return std::sin(x); }, 0, M_PI, 2.0},
        {"exponential", [](double x) { return std::exp(x); }, 0, 1, M_E - 1},
        {"empty interval", [](double x) { return x; }, 2, 2, 0.0},
        {"reversed bounds", [](double x) { return x; }, 1, 0, -0.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(simpsonIntegral(c.f, c.a, c.b), c.expected, 1e-9) << c.label;
}

TEST(Simpson, CallsTheIntegrandInTheDocumentedOrder)
{
    std::vector<double> calls;
    // A straight line is exact at once, so one halving ends the run.
    const double v = simpsonIntegral([&](double x) { calls.push_back(x); return x; }, 0, 4);
    EXPECT_DOUBLE_EQ(v, 8.0);
    EXPECT_EQ(calls, (std::vector<double>{0, 4, 2, 1, 3}));
}

TEST(Simpson, EndsOnIntegrandsThatNeverSettle)
{
    EXPECT_TRUE(std::isnan(simpsonIntegral([](double x) { return x; }, kNaN, 1)));
    EXPECT_TRUE(std::isnan(simpsonIntegral([](double x) { return x; }, 0, kInf)));
    EXPECT_TRUE(std::isnan(simpsonIntegral([](double) { return kNaN; }, 0, 1)));
    EXPECT_TRUE(std::isnan(simpsonIntegral(noise, 0, 1)));
}

TEST(Quadrature, IntegratesSmoothFunctionsSilently)
{
    struct Case { const char* label; Integrand f; double a, b, expected; };
    const Case cases[] = {
        {"x squared", [](double x) { return x * x; }, 0, 1, 1.0 / 3},
        {"sine over a half turn", [](double x) { return std::sin(x); }, 0, M_PI, 2.0},
        // scipy.stats.norm.cdf(1.96) - 0.5
        {"normal density", normalDensity, 0, 1.96, 0.4750021048517795},
    };
    for (const Case& c : cases) {
        double v = 0;
        const vek_test::Captured out = vek_test::capture([&] { v = quadratureIntegral(c.f, c.a, c.b); });
        EXPECT_NEAR(v, c.expected, 1e-9) << c.label;
        EXPECT_EQ(out.out, "") << c.label;
        EXPECT_EQ(out.err, "") << c.label;
    }
}

TEST(Quadrature, CallsTheIntegrandInTheDocumentedOrder)
{
    std::vector<double> calls;
    // Straight on each half, so one split settles it: the ends and the
    // midpoint, the quarter points, then the left half before the right.
    const double v = quadratureIntegral(
        [&](double x) { calls.push_back(x); return std::fabs(x - 0.5); }, 0, 1);
    EXPECT_DOUBLE_EQ(v, 0.25);
    EXPECT_EQ(calls, (std::vector<double>{0, 1, 0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875}));
}

TEST(Quadrature, PoleReachesTheRecursionLimit)
{
    double v = 0;
    const vek_test::Captured out = vek_test::capture(
        [&] { v = quadratureIntegral([](double x) { return 1 / std::fabs(x - 0.3); }, 0, 1); });
    EXPECT_TRUE(std::isnan(v));
    // The count from the recursion replayed without any step budget.
    EXPECT_EQ(countLines(out.out, "recursion limit reached: singularity likely\n"), 2018376);
    EXPECT_EQ(out.out.find("step limit"), std::string::npos);
    EXPECT_EQ(out.err, "");
}

TEST(Quadrature, RecursionPastDepth64PrintsOnce)
{
    double v = 0;
    const vek_test::Captured out = vek_test::capture([&] {
        v = quadratureRecursion([](double x) { return x; }, 0, 1, 0.5, 0, 1, 0.5, 0.5, 1e-9, 65);
    });
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(out.out, "recursion limit reached: singularity likely\n");
}

TEST(Quadrature, IntegrandThatNeverSettlesEndsWithNaN)
{
    double v = 0;
    const vek_test::Captured out = vek_test::capture([&] { v = quadratureIntegral(zigzag, 0, 1); });
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(out.out.find("recursion limit"), std::string::npos);
    EXPECT_EQ(countLines(out.out, "cannot integrate over \"[0, 1]\": the integrand does not settle within 33554432 steps\n"), 1);
}

TEST(Binomial, AgreesWithTheBinomialDistribution)
{
    struct Case { unsigned long k, n; double p, expected; };
    // scipy.stats.binom.pmf(k, n, p)
    const Case cases[] = {
        {0, 10, 0.5, 0.0009765625}, {3, 10, 0.5, 0.1171875}, {5, 10, 0.3, 0.10291934519999989},
        {10, 10, 0.2, 1.0240000000000006e-07}, {2, 5, 0.1, 0.07289999999999992},
        {0, 0, 0.4, 1.0}, {7, 20, 0.35, 0.1844011863839313}, {1, 1, 0.25, 0.25},
        {0, 6, 0.0, 1.0}, {2, 6, 0.0, 0.0}, {11, 10, 0.5, 0.0}, {ULONG_MAX, 3, 0.5, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(binomial(c.k, c.n, c.p), c.expected, 1e-14)
            << "k = " << c.k << ", n = " << c.n << ", p = " << c.p;
}

TEST(Binomial, ArgumentsOutsideTheDomainGiveNaN)
{
    EXPECT_TRUE(std::isnan(binomial(1, 3, 1.0)));
    EXPECT_TRUE(std::isnan(binomial(1, 3, -0.1)));
    EXPECT_TRUE(std::isnan(binomial(1, 3, kNaN)));
    EXPECT_TRUE(std::isnan(binomial(1, ULONG_MAX, 0.5)));
}

TEST(Normal, DensityAndQuadratureProbability)
{
    // scipy.stats.norm.pdf and scipy.stats.norm.cdf
    EXPECT_NEAR(normalDensity(0), 0.3989422804014327, 1e-15);
    EXPECT_NEAR(normalDensity(1.5), 0.12951759566589174, 1e-15);
    struct Case { double z, expected; };
    const Case cases[] = {
        {1.96, 0.9750021048517795}, {-1.96, 0.024997895148220435}, {0, 0.5},
        {1, 0.8413447460685429}, {-2.5, 0.006209665325776132}, {3, 0.9986501019683699},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(normalProb(c.z), c.expected, 1e-9) << "z = " << c.z;
}

TEST(Normal, QuadratureProbabilityIsThePlainAdaptiveSum)
{
    struct Case { double z, expected; };
    // The adaptive Simpson recursion as specified (no extrapolation term),
    // in Python; it passes 1 and 0 by 9e-12 at z = 8 and -8.
    const Case cases[] = {
        {8, 1.0000000000090346}, {-8, -9.034661907492136e-12}, {1.96, 0.9750021048505109},
        {-2.5, 0.006209665332424286}, {5, 0.9999997133595272}, {0.3, 0.6179114222032421},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(normalProb(c.z), c.expected, 1e-15) << "z = " << c.z;
    EXPECT_GT(normalProb(8), 1.0);
    EXPECT_LT(normalProb(-8), 0.0);
}

TEST(Normal, ApproximationsFollowTheirFormulas)
{
    struct Case { double z, expected, exact; };
    // expected: the four-coefficient formula in Python; exact: scipy.stats.norm.cdf
    const Case approx[] = {
        {1.96, 0.9752064272081137, 0.9750021048517795},
        {-1.96, 0.02479357279188632, 0.024997895148220435},
        {0, 0.5, 0.5},
        {1, 0.8411238352705169, 0.8413447460685429},
        {-2.5, 0.006338136466569555, 0.006209665325776132},
        {3, 0.9984208362961294, 0.9986501019683699},
    };
    for (const Case& c : approx) {
        EXPECT_NEAR(normalProbApprox(c.z), c.expected, 1e-15) << "z = " << c.z;
        EXPECT_NEAR(normalProbApprox(c.z), c.exact, 5e-4) << "z = " << c.z;
    }
    // expected: the rational percent-point formula in Python; exact: scipy.stats.norm.ppf
    const Case points[] = {
        {0.975, 1.9604482737423508, 1.959963984540054},
        {0.025, -1.9604482737423508, -1.9599639845400545},
        {0.5, -3.435305536036992e-06, 0.0},
        {0.95, 1.644492343164451, 1.6448536269514722},
        {0.001, -3.0926230634597403, -3.090232306167813},
        {0.8, 0.8390837547890745, 0.8416212335729143},
        {0.3, -0.5216317014059331, -0.5244005127080409},
    };
    for (const Case& c : points) {
        EXPECT_NEAR(normalPercentPoint(c.z), c.expected, 1e-14) << "p = " << c.z;
        EXPECT_NEAR(normalPercentPoint(c.z), c.exact, 5e-3) << "p = " << c.z;
    }
    for (double p : {0.0, 1.0, -0.5, 2.0, kNaN})
        EXPECT_TRUE(std::isnan(normalPercentPoint(p))) << "p = " << p;
}

TEST(StudentT, ProbabilitiesAgreeWithTheTDistribution)
{
    struct Case { double t; unsigned long df; double twoTailed, upper; };
    // scipy: 2 * scipy.stats.t.sf(abs(t), df) and scipy.stats.t.sf(t, df)
    const Case cases[] = {
        {2, 1, 0.2951672353008664, 0.1475836176504332},
        {2, 10, 0.07338803477074039, 0.036694017385370196},
        {-2, 10, 0.07338803477074039, 0.9633059826146297},
        {0.5, 3, 0.651447964848151, 0.3257239824240755},
        {1.96, 1000, 0.05027318495574871, 0.025136592477874354},
        {3, 2, 0.09546596626670911, 0.047732983133354556},
        {1.0, 7, 0.3506166628202075, 0.17530833141010374},
        {4.5, 25, 0.00013619005105880124, 6.809502552940062e-05},
        {0, 5, 1.0, 0.5},
        {-1.5, 4, 0.20799999999999982, 0.896},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(t_Prob(c.t, c.df, false), c.twoTailed, 1e-12) << "t = " << c.t << ", df = " << c.df;
        EXPECT_NEAR(t_Prob(c.t, c.df, true), c.upper, 1e-12) << "t = " << c.t << ", df = " << c.df;
    }
}

TEST(StudentT, ManyDegreesOfFreedomKeepTheWholeSeries)
{
    struct Case { double t; unsigned long df; double twoTailed, upper; };
    // The finite series summed to its last term, in Python: stopping once a
    // term no longer changes the sum must not move a single bit.
    const Case cases[] = {
        {2, 10001, 0.045527257961992085, 0.022763628980996042},
        {0.01, 200001, 0.9920212973447626, 0.4960106486723813},
        {3, 1000000, 0.002699862544929932, 0.001349931272464966},
        {0.5, 99999, 0.6170761776660441, 0.30853808883302203},
        {1e-3, 2000000, 0.9992021156719253, 0.49960105783596265},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t_Prob(c.t, c.df, false), c.twoTailed) << "t = " << c.t << ", df = " << c.df;
        EXPECT_EQ(t_Prob(c.t, c.df, true), c.upper) << "t = " << c.t << ", df = " << c.df;
    }
}

TEST(StudentT, DegenerateArgumentsEndAtOnce)
{
    EXPECT_EQ(t_Prob(2, 0, false), 0);
    EXPECT_EQ(t_Prob(2, 0, true), 0);
    EXPECT_TRUE(std::isnan(t_Prob(kNaN, 5, false)));
    // t = 0 leaves the sum unused however many degrees of freedom there are.
    EXPECT_EQ(t_Prob(0, ULONG_MAX - 1, false), 1.0);
    // A wrapped count as degrees of freedom answers without running for ages.
    const double huge = t_Prob(2, ULONG_MAX, false);
    EXPECT_TRUE(std::isnan(huge) || (huge >= 0 && huge <= 1));
}

TEST(StudentT, PercentPointsFollowTheFormula)
{
    struct Case { double alpha; unsigned long df; double expected, exact; };
    // expected: the normal-based formula in Python; exact: scipy.stats.t.isf(alpha / 2, df)
    const Case cases[] = {
        {0.05, 10, 2.2296400839612267, 2.2281388519649385},
        {0.05, 1, 17.620235778013527, 12.706204736432102},
        {0.05, 1000, 1.962824924365306, 1.9623390808264078},
        {0.01, 4, 4.681008778830262, 4.604094871415898},
        {0.1, 30, 1.6968661416738446, 1.6972608943617384},
        {0.05, 2, 4.478389001283526, 4.3026527299112765},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(t_PercentPoint(c.alpha, c.df), c.expected, 1e-12) << "alpha = " << c.alpha << ", df = " << c.df;
        // The approximation is coarse for one df and good from ten on.
        if (c.df >= 10) {
            EXPECT_NEAR(t_PercentPoint(c.alpha, c.df), c.exact, 3e-3);
        }
    }
    EXPECT_EQ(t_PercentPoint(0.05, 0), 0);
    EXPECT_TRUE(std::isnan(t_PercentPoint(0, 10)));
}

TEST(ChiSquare, ProbabilitiesAgreeWithTheDistribution)
{
    struct Case { double x; unsigned long df; double expected; };
    // scipy.stats.chi2.cdf(x, df); the series stops at a relative term of 1e-6.
    const Case cases[] = {
        {3.84, 1, 0.9499564787512949}, {2, 2, 0.6321205588285577}, {10, 5, 0.9247647538534878},
        {18.307, 10, 0.9499994109086018}, {0.5, 3, 0.08110858834532418},
        {100, 50, 0.9999654506861702}, {0.001, 1, 0.02522712063003961},
        {30, 4, 0.999995105562872}, {200, 300, 1.8842104660386844e-06},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(chiSquareProb(c.x, c.df), c.expected, 2e-6 * c.expected) << "x = " << c.x << ", df = " << c.df;
    // Two degrees of freedom: 1 - exp(-x / 2) in closed form.
    EXPECT_NEAR(chiSquareProb(7, 2), 1 - std::exp(-3.5), 1e-6);
}

TEST(ChiSquare, ProbabilitiesFollowThePowerSeries)
{
    struct Case { double x; unsigned long df; double expected; };
    // The power series with its 1e-6 stopping rule, in Python.
    const Case cases[] = {
        {3.84, 1, 0.9499564299632762}, {2, 2, 0.6321205487807914}, {10, 5, 0.9247645855689538},
        {18.307, 10, 0.949998987431193}, {0.5, 3, 0.08110858660068404},
        {100, 50, 0.9999646966114026}, {0.001, 1, 0.02522712062979941},
        {30, 4, 0.9999946426941682}, {200, 300, 1.8842080636056565e-06},
        {1400, 1, 0.999995078242577}, {1416, 3, 0.9999945074064365},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(chiSquareProb(c.x, c.df), c.expected, 1e-15) << "x = " << c.x << ", df = " << c.df;
}

TEST(ChiSquare, FarUpperTailStaysAProbability)
{
    // Around x / 2 = 709 the series overflows and its factor underflows.
    const double xs[] = {1000, 1400, 1418, 1420, 1425, 1440, 1500, 1e6, 1e300, kInf};
    for (unsigned long df : {1UL, 2UL, 3UL, 10UL}) {
        for (double x : xs) {
            const double p = chiSquareProb(x, df);
            EXPECT_GE(p, 0.0) << "x = " << x << ", df = " << df;
            EXPECT_LE(p, 1.0) << "x = " << x << ", df = " << df;
            // The series itself stops about 5e-6 short of the limit.
            EXPECT_NEAR(p, 1.0, 1e-5) << "x = " << x << ", df = " << df;
        }
    }
    // Far in the lower tail the probability is 0, not a spurious 1.
    EXPECT_EQ(chiSquareProb(10, 5000), 0.0);
}

TEST(ChiSquare, EdgesAndArgumentsOutsideTheDomain)
{
    EXPECT_EQ(chiSquareProb(0, 4), 0);
    EXPECT_EQ(chiSquareProb(3, 0), 0);
    EXPECT_EQ(chiSquareProb(-1, 0), 0);  // no degrees of freedom decides first
    EXPECT_EQ(chiSquareProb(kNaN, 0), 0);
    EXPECT_TRUE(std::isnan(chiSquareProb(kNaN, 4)));
    EXPECT_TRUE(std::isnan(chiSquareProb(-1, 4)));
    const double huge = chiSquareProb(1e19, ULONG_MAX);
    EXPECT_TRUE(std::isnan(huge) || (huge >= 0 && huge <= 1));
}

TEST(ChiSquare, PercentPointsFollowTheFormula)
{
    struct Case { double p; unsigned long df; double expected, exact; };
    // expected: Wilson-Hilferty in Python; exact: scipy.stats.chi2.ppf(p, df)
    const Case cases[] = {
        {0.95, 10, 18.289365593457088, 18.307038053275146},
        {0.05, 1, 1.671149345241068e-08, 0.003932140000019522},
        {0.5, 3, 2.3814895087796644, 2.3659738843753377},
        {0.99, 50, 76.18909882495758, 76.1538912490127},
        {0.95, 1, 3.7455314379458984, 3.841458820694124},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(chiSquarePoint(c.p, c.df), c.expected, 1e-12 * (1 + c.expected)) << "p = " << c.p << ", df = " << c.df;
        if (c.df >= 10) {
            EXPECT_NEAR(chiSquarePoint(c.p, c.df), c.exact, 0.05);
        }
    }
    EXPECT_EQ(chiSquarePoint(0.95, 0), 0);
    EXPECT_TRUE(std::isnan(chiSquarePoint(0, 5)));
    EXPECT_TRUE(std::isnan(chiSquarePoint(1, 5)));
}

TEST(FDistribution, ProbabilitiesAgreeWithTheDistribution)
{
    struct Case { double f; unsigned long df1, df2; double expected; };
    // scipy.stats.f.cdf(f, df1, df2)
    const Case cases[] = {
        {1, 1, 1, 0.5000000000000001}, {3, 2, 10, 0.904632568359375},
        {1, 1, 10, 0.6591068676979401}, {2, 3, 7, 0.7973063575133491},
        {0.5, 30, 1, 0.16759410801934604}, {4.1028, 2, 10, 0.9499994228361758},
        {2.5, 4, 20, 0.9248533703647253}, {1.5, 10, 15, 0.7685551332620644},
        {0.2, 5, 3, 0.05766888562243732},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(F_Prob(c.f, c.df1, c.df2), c.expected, 1e-6)
            << "F = " << c.f << ", df = " << c.df1 << ", " << c.df2;
    EXPECT_EQ(F_Prob(0, 3, 7), 0);
    EXPECT_EQ(F_Prob(2, 0, 7), 0);
    EXPECT_EQ(F_Prob(2, 3, 0), 0);
    EXPECT_EQ(F_Prob(kInf, 3, 7), 1);
    EXPECT_TRUE(std::isnan(F_Prob(kNaN, 3, 7)));
    EXPECT_TRUE(std::isnan(F_Prob(-1, 3, 7)));
}

TEST(FDistribution, PercentPointsAgreeWithTheDistribution)
{
    struct Case { double p; unsigned long df1, df2; double expected; };
    // scipy.stats.f.ppf(p, df1, df2)
    const Case cases[] = {
        {0.95, 2, 10, 4.1028210151304005}, {0.95, 1, 1, 161.44763879758827},
        {0.95, 3, 7, 4.346831399907815}, {0.99, 4, 20, 4.430690161437775},
        {0.5, 10, 15, 0.977316054052558}, {0.9, 1, 30, 2.8806945171617064},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(F_PercentPoint(c.p, c.df1, c.df2), c.expected, 1e-4 * c.expected)
            << "p = " << c.p << ", df = " << c.df1 << ", " << c.df2;
    EXPECT_EQ(F_PercentPoint(0, 3, 7), 0);
    EXPECT_EQ(F_PercentPoint(0.95, 0, 7), 0);
    EXPECT_EQ(F_PercentPoint(0.95, 3, 0), 0);
    EXPECT_EQ(F_PercentPoint(1, 3, 7), kInf);
    EXPECT_TRUE(std::isnan(F_PercentPoint(1.5, 3, 7)));
    EXPECT_TRUE(std::isnan(F_PercentPoint(kNaN, 3, 7)));
}

TEST(FDistribution, FollowsTheBetaFormulas)
{
    struct Case { double v; unsigned long df1, df2; double expected; };
    // F_Prob and F_PercentPoint through the beta replicas, in Python.
    const Case probs[] = {
        {1, 1, 1, 0.5000000231165751}, {3, 2, 10, 0.904632568359375},
        {1, 1, 10, 0.659106649110178}, {2, 3, 7, 0.7973063652429698},
        {0.5, 30, 1, 0.1675942779259697}, {0.2, 5, 3, 0.05766888595923747},
        {3.2, 5, 9, 0.9380756843390329},
    };
    for (const Case& c : probs)
        EXPECT_NEAR(F_Prob(c.v, c.df1, c.df2), c.expected, 1e-15)
            << "F = " << c.v << ", df = " << c.df1 << ", " << c.df2;
    const Case points[] = {
        {0.95, 2, 10, 4.102821015129518}, {0.95, 1, 1, 161.44763881266147},
        {0.95, 3, 7, 4.346831433680401}, {0.99, 4, 20, 4.430690161437533},
        {0.5, 10, 15, 0.9773160533427351}, {0.9, 1, 30, 2.880695787880629},
        {0.95, 5, 9, 3.4816586359695445},
    };
    for (const Case& c : points)
        EXPECT_NEAR(F_PercentPoint(c.v, c.df1, c.df2), c.expected, 1e-14 * c.expected)
            << "p = " << c.v << ", df = " << c.df1 << ", " << c.df2;
}

TEST(FisherZ, TransformsAndInverse)
{
    // atanh(0.5) and the small-sample correction with n = 10, in Python
    EXPECT_NEAR(z_TransformBig(0.5), 0.5493061443340549, 1e-15);
    EXPECT_EQ(z_TransformBig(1), 10000.0);
    EXPECT_EQ(z_TransformBig(-1), -kInf);
    EXPECT_NEAR(z_TransformSmall(0.5, 10), 0.4896417434173281, 1e-15);
    EXPECT_TRUE(std::isnan(z_TransformSmall(0.5, 1)));
    EXPECT_TRUE(std::isnan(z_TransformSmall(0.5, 0)));
    struct Case { double z, r; };
    const Case inverse[] = {{0.0, 0.0}, {0.5493061443340549, 0.5}, {-0.5493061443340549, -0.5},
                            {10000.0, 1.0}, {-800.0, -1.0}};
    for (const Case& c : inverse)
        EXPECT_NEAR(z_to_r(c.z), c.r, 1e-15) << "z = " << c.z;
}

TEST(Kolmogorov, CriticalValues)
{
    struct Case { double alpha; unsigned long m, n; double expected; };
    // c * sqrt((m + n) / (m n)), c = sqrt(-ln(alpha / 2) / 2), in Python
    const Case cases[] = {
        {0.05, 30, 30, 0.3506603035281646}, {0.05, 20, 30, 0.0}, {0.05, 20, 50, 0.3593198865829552},
        {0.05, 27, 40, 0.3382655401604125}, {0.05, 26, 40, 0.0}, {0.05, 41, 10, 0.4789888386089642},
        {0.0, 50, 50, 0.0}, {0.05, 0, 50, 0.0}, {0.05, 50, 0, 0.0},
        // Sizes whose product passes 2^64, with exact integers in Python.
        {0.05, 1UL << 32, (1UL << 32) + 1, 2.930672580761788e-05},
        {0.05, 3000000000, 7000000000, 2.963620474912214e-05},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(D_TwoSamples(c.alpha, c.m, c.n), c.expected, 1e-15 + 1e-15 * c.expected)
            << "m = " << c.m << ", n = " << c.n;
    EXPECT_EQ(D_GoodnessOfFit(0.05, 100), 0);
    EXPECT_NEAR(D_GoodnessOfFit(0.05, 200), 0.09603227913199208, 1e-15);
}

TEST(Kolmogorov, ProbabilitiesAgreeWithTheDistribution)
{
    struct Case { double lambda, expected; };
    // scipy.special.kolmogorov(lambda)
    const Case cases[] = {
        {0.5, 0.9639452436648751}, {1, 0.26999967167735456}, {1.36, 0.049485876755377876},
        {2, 0.0006709252557796953}, {0.8, 0.5441424115741981}, {0.3, 0.9999906941986655},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(D_Prob(c.lambda), c.expected, 1e-6) << "lambda = " << c.lambda;
    EXPECT_EQ(D_Prob(0), 1.0);
    EXPECT_EQ(D_Prob(0.01), 1.0);
    // Far out the series is its first term until that underflows to 0; it
    // never turns back into the 1.0 of lambda near 0.
    // scipy.special.kolmogorov(lambda)
    const Case farOut[] = {
        {5, 3.8574996959278356e-22}, {10, 2.767793053473475e-87}, {19, 5.500650625e-314},
        {19.25, 2.77e-322}, {20, 0.0}, {25, 0.0}, {-25, 0.0}, {kInf, 0.0},
    };
    for (const Case& c : farOut)
        EXPECT_NEAR(D_Prob(c.lambda), c.expected, 1e-3 * c.expected + 1e-323) << "lambda = " << c.lambda;
    EXPECT_TRUE(std::isnan(D_Prob(kNaN)));
}

TEST(Rayleigh, ProbabilitiesFollowTheFormulaWithinZeroAndOne)
{
    struct Case { double Z; unsigned long n; double expected; };
    // The small-sample formula in Python; clamped where it leaves [0, 1].
    const Case cases[] = {
        {3, 10, 0.04569519368638013}, {3, 50, 0.049787068367863944}, {1, 5, 0.3883682822700185},
        {0.5, 1, 0.7456588948073065}, {2, 49, 0.1353384146930252}, {0, 5, 1.0},
        {5, 1, 0.0},  // the formula gives -0.0348
        {3, 0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(rayleighsProb(c.Z, c.n), c.expected, 1e-15) << "Z = " << c.Z << ", n = " << c.n;
    EXPECT_EQ(rayleighsProb(3, 50), std::exp(-3.0));
    EXPECT_TRUE(std::isnan(rayleighsProb(kNaN, 5)));
}

} // namespace
