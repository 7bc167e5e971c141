// Least-squares fit of a straight line with Student's t test of the slope
// and confidence limits for the slope and the mean of Y, and the four models
// that feed it: linear, logarithmic, exponential and power.
//
// Each model fills the X and Y accumulators and the cross products of the
// bivariate record with its own (transformed) values; the fit reads only
// those sums. The curved models leave out pairs whose logarithm does not
// exist, and every model refuses to fit fewer than two pairs, where the
// residual degrees of freedom n - 2 would fall below zero.
#include "stat/regression.h"

#include "stat/distributions.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace jx_lib {

namespace {

// Residual degrees of freedom of a fit of n pairs; 0 below two pairs so the
// count never wraps.
unsigned long residualDf(std::uint64_t n)
{
    return n >= 2 ? static_cast<unsigned long>(n - 2) : 0;
}

} // namespace

Regression::Regression() = default;
Regression::~Regression() = default;

void Regression::resetResult()
{
    BasicXyStatistics::resetResult();
    resetRegression();
}

void Regression::resetRegression()
{
    // A reset keeps the means of the (transformed) variables.
    regression_stat fresh;
    fresh.meanX = regressionResult.meanX;
    fresh.meanY = regressionResult.meanY;
    regressionResult = fresh;
}

DataRange<double> Regression::getConfidenceLimits(double v, double t, double s)
{
    return DataRange<double>(v - t * s, v + t * s);
}

bool Regression::analyseDataPair()
{
    return true;
}

bool Regression::analyse()
{
    if (!analyseDataPair())
        return false;
    const std::uint64_t n = xyResult.x.count;
    if (n < 2) {
        resetRegression();
        return false;
    }
    const unsigned long df = residualDf(n);
    const double tc = t_PercentPoint(significance, df);
    const double sxx = xyResult.x.sumOfSquares;
    const double syy = xyResult.y.sumOfSquares;
    const double sxy = xyResult.sumOfProducts;
    const double count = static_cast<double>(n);

    regression_stat& r = regressionResult;
    r.n = n;
    r.b = sxy / sxx;
    r.a = xyResult.y.mean - r.b * xyResult.x.mean;
    r.explained = sxy * sxy / sxx;
    r.unexplained = syy - r.explained;
    r.residualVariance = r.unexplained / static_cast<double>(df);
    r.stdErrorB = std::sqrt(r.residualVariance / sxx);
    r.tValueB = r.b / r.stdErrorB;
    r.probabilityB = t_Prob(r.tValueB, df, false);
    r.limitsB = getConfidenceLimits(r.b, tc, r.stdErrorB);
    r.meanX = xyResult.x.mean;
    r.meanY = xyResult.y.mean;
    r.stdErrorY = std::sqrt(r.residualVariance / count);
    r.limitsY = getConfidenceLimits(r.meanY, tc, r.stdErrorY);
    return true;
}

void Regression::reportConsole()
{
}

std::string Regression::writeRegressionResult()
{
    const regression_stat& r = regressionResult;
    const unsigned long df = residualDf(r.n);
    TextStream text;
    text << "n                        : " << r.n << '\n';
    text << "constant a               : " << r.a << '\n';
    text << "regression coefficient b : " << r.b << '\n';
    text << "explained                : " << r.explained << '\n';
    text << "unexplained              : " << r.unexplained << '\n';
    text << "standard error of b      : " << r.stdErrorB << '\n';
    text << "t value for b            : " << r.tValueB << '\n';
    text << "t." << significance << "[" << df << "]  :" << t_PercentPoint(significance, df) << '\n';
    text << "lower limit b            : " << r.limitsB.getLower() << '\n';
    text << "upper limit b            : " << r.limitsB.getUpper() << '\n';
    text << "mean X,Y                 : " << r.meanX << ", " << r.meanY << '\n';
    text << "standard error of Y at X : " << r.stdErrorY << '\n';
    text << "upper limit Y            : " << r.limitsY.getUpper() << '\n';
    text << "lower limit Y            : " << r.limitsY.getLower() << '\n';
    return text.str();
}

void Regression::reportModel(const std::string& title, const std::string& equation, bool withComment)
{
    TextStream text;
    text << '\n' << title << '\n' << doubleLine(70) << '\n';
    if (withComment)
        text << getComment() << '\n';
    text << equation << "\n\n" << writeRegressionResult();
    display(text.str());
}

// Linear model: the pairs as they are, summed by the bivariate analysis.

LinearRegression::~LinearRegression() = default;

void LinearRegression::resetResult()
{
    Regression::resetResult();
}

bool LinearRegression::analyseDataPair()
{
    return BasicXyStatistics::analyse();
}

void LinearRegression::reportConsole()
{
    TextStream eq;
    eq << "y = " << regressionResult.a << " + " << regressionResult.b << "x";
    reportModel("LINEAR REGRESSION ANALYSIS", eq.str(), true);
}

bool Regression::fitWithExponentialConstant()
{
    if (!Regression::analyse())
        return false;
    regressionResult.a = std::exp(regressionResult.a);
    return true;
}

bool Regression::analyseTransformed(bool logX, bool logY)
{
    resetResult();
    setDataRange();
    if (accumulatePairs(logX, logY) < 2) {
        resetResult();
        return false;
    }
    return true;
}

// Logarithmic model: y = a + b ln x.

LogarithmicRegression::~LogarithmicRegression() = default;

bool LogarithmicRegression::analyseDataPair()
{
    return analyseTransformed(true, false);
}

void LogarithmicRegression::reportConsole()
{
    TextStream eq;
    eq << "y = " << regressionResult.a << " + " << regressionResult.b << "ln(x)";
    reportModel("LOGARITHMIC REGRESSION ANALYSIS", eq.str(), false);
}

// Exponential model: ln y = ln a + b x.

ExponentialRegression::~ExponentialRegression() = default;

bool ExponentialRegression::analyseDataPair()
{
    return analyseTransformed(false, true);
}

bool ExponentialRegression::analyse()
{
    return fitWithExponentialConstant();
}

void ExponentialRegression::reportConsole()
{
    TextStream eq;
    eq << "y = " << regressionResult.a << "e^(" << regressionResult.b << "x)";
    reportModel("EXPONENTIAL REGRESSION ANALYSIS", eq.str(), true);
}

// Power model: ln y = ln a + b ln x.

PowerRegression::~PowerRegression() = default;

bool PowerRegression::analyseDataPair()
{
    return analyseTransformed(true, true);
}

bool PowerRegression::analyse()
{
    return fitWithExponentialConstant();
}

void PowerRegression::reportConsole()
{
    TextStream eq;
    eq << "y = " << regressionResult.a << "x^" << regressionResult.b;
    reportModel("POWER REGRESSION ANALYSIS", eq.str(), true);
}

} // namespace jx_lib
