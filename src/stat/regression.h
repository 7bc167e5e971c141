// Least-squares fits of a straight line to the pairs of a bivariate sample:
// linear, logarithmic (y = a + b ln x), exponential (y = a e^(bx)) and power
// (y = a x^b). The curved models transform the pairs while they sum them and
// fit the line to the transformed values; each fit tests the slope with
// Student's t and gives confidence limits for the slope and the mean of Y.
#pragma once

#include "stat/xy_statistics.h"
#include "udf/data_range.h"

#include <cstdint>
#include <string>

namespace jx_lib {

// Result of one fit. Sxx, Syy and Sxy are the sums of squares and products
// of the (transformed) values left in the bivariate record.
struct regression_stat {
    double a = 0.0;                  // constant; e^(fitted constant) for the exponential and power models; 0 when reset
    double b = 0.0;                  // slope (regression coefficient); 0 when reset
    double explained = 0.0;          // Sxy^2 / Sxx; 0 when reset
    double unexplained = 0.0;        // Syy - explained; 0 when reset
    double residualVariance = 0.0;   // unexplained / (n - 2); 0 when reset
    double stdErrorB = 0.0;          // sqrt(residualVariance / Sxx); 0 when reset
    double tValueB = 0.0;            // b / stdErrorB; 0 when reset
    double probabilityB = 0.0;       // two-tailed probability of tValueB, n - 2 df; 0 when reset
    DataRange<double> limitsB;       // confidence limits of b; 0..0 when reset
    double meanX = 0.0;              // mean of the (transformed) x; kept by a reset
    double meanY = 0.0;              // mean of the (transformed) y; kept by a reset
    double stdErrorY = 0.0;          // sqrt(residualVariance / n); 0 when reset
    DataRange<double> limitsY;       // confidence limits of the mean of Y; 0..0 when reset
    std::uint64_t n = 0;             // pairs fitted; 0 when reset
};

// The fit itself; its analyseDataPair computes nothing, so a plain Regression
// only fits sums that were filled by hand (and refuses fewer than two pairs).
class Regression : public BasicXyStatistics {
public:
    Regression();
    ~Regression() override;

    // Resets the bivariate record, then the regression record.
    void resetResult() override;

    // Accumulates the pairs for the model (analyseDataPair), then fits the
    // line into the result record. False, with the record reset, when
    // accumulating fails or fewer than two pairs were kept. Prints nothing.
    [[nodiscard]] bool analyse() override;

    // Prints nothing here; each model prints its own report.
    void reportConsole() override;

    // Fills the X and Y accumulators and the cross products for the model.
    [[nodiscard]] virtual bool analyseDataPair();

    // Zeroes every regression result but the two means; both ranges 0..0.
    void resetRegression();

    // The range v - t*s .. v + t*s.
    static DataRange<double> getConfidenceLimits(double v, double t, double s);

    // The labelled result block of the last fit (it does not analyse).
    std::string writeRegressionResult();

    const regression_stat& getRegressionResult() const { return regressionResult; }

protected:
    // The report shared by the models: title, rule, comment (unless left
    // out), the equation line and the result block, shown in one piece.
    void reportModel(const std::string& title, const std::string& equation, bool withComment);
    // The two passes of the curved models over the data range: ln x and/or
    // ln y summed in place of x and y, pairs without the needed logarithm
    // left out. False, with the record reset, for fewer than two kept pairs.
    [[nodiscard]] bool analyseTransformed(bool logX, bool logY);
    // The fit of a model on ln y, then a = e^a, the constant back in the
    // units of y; every other result stays in ln y units.
    [[nodiscard]] bool fitWithExponentialConstant();

    regression_stat regressionResult;  // result of the last fit
};

// y = a + b x on the pairs as they are.
class LinearRegression : public Regression {
public:
    LinearRegression() = default;
    ~LinearRegression() override;
    void resetResult() override;
    void reportConsole() override;
    // The bivariate analysis; false for fewer than two pairs in range.
    [[nodiscard]] bool analyseDataPair() override;
};

// y = a + b ln x; pairs with x not above 0 are left out.
class LogarithmicRegression : public Regression {
public:
    LogarithmicRegression() = default;
    ~LogarithmicRegression() override;
    void reportConsole() override;
    [[nodiscard]] bool analyseDataPair() override;
};

// y = a e^(b x), fitted as ln y = ln a + b x; pairs with y not above 0 are
// left out. After the fit a is e^(fitted constant); the rest stays in ln y units.
class ExponentialRegression : public Regression {
public:
    ExponentialRegression() = default;
    ~ExponentialRegression() override;
    [[nodiscard]] bool analyse() override;
    void reportConsole() override;
    [[nodiscard]] bool analyseDataPair() override;
};

// y = a x^b, fitted as ln y = ln a + b ln x; pairs with x or y not above 0
// are left out. After the fit a is e^(fitted constant).
class PowerRegression : public Regression {
public:
    PowerRegression() = default;
    ~PowerRegression() override;
    [[nodiscard]] bool analyse() override;
    void reportConsole() override;
    [[nodiscard]] bool analyseDataPair() override;
};

} // namespace jx_lib
