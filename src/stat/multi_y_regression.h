// Linear regression where each x carries several y observations: the
// one-way anova over the x groups, then the among-groups sum of squares
// split into the part a straight line explains (1 df) and the deviations
// from it, with the slope's standard error, t test and confidence limits.
// The data come from plain-text series files of "x:y:count" lines.
#pragma once

#include "stat/anova.h"
#include "udf/data_range.h"

#include <string>

namespace jx_lib {

// Regression results over the groups (x_i the group id, n_i its number of
// observations, T_i its sum, N all observations, G their sum).
struct regression_multi_y_stat {
    double sumNX = 0.0;        // sum n_i x_i; 0 when reset
    double sumNX2 = 0.0;       // sum n_i x_i^2; 0 when reset
    double sumXT = 0.0;        // sum x_i T_i; 0 when reset
    double correctionX = 0.0;  // (sum n_i x_i)^2 / N; 0 when reset
    double sumX2 = 0.0;        // sum of squares of x; 0 when reset
    double sumXY = 0.0;        // sum of products; 0 when reset
    double a = 0.0;            // intercept; 0 when reset
    double b = 0.0;            // slope; 0 when reset
    double explained = 0.0;    // sum of squares explained by the line; 0 when reset
    double unexplained = 0.0;  // sum of squares of the deviations; 0 when reset
    double stdErrorB = 0.0;    // standard error of b; 0 when reset
    double t = 0.0;            // b / stdErrorB; 0 when reset
    double probabilityT = 0.0; // two-tailed probability of t; 0 when reset
    DataRange<double> limitsB; // confidence limits of b; 0..0 when reset
};

class LinearRegressionMultiY : public SingleAnova {
public:
    // Group counter 0, equal true, significance 0.05, regression on.
    LinearRegressionMultiY();
    ~LinearRegressionMultiY() override;

    // Replaces the pairs by those of a series file: lines "x:y:count" of
    // any length cut at runs of ':', ';' and '|'; lines that are empty or
    // hold '#' are skipped; y is 0 when missing; a count holds for the
    // following lines until another is given, and is 1 until the first. A
    // line whose field is not a number is skipped with one error line
    // naming file and line. Groups are not built (call createSeries). False,
    // with one error line, when the file cannot be opened (the pairs then
    // stay as they were), or when a read error cut it short or a count
    // would take the file beyond a million pairs (the pairs read before
    // stay).
    [[nodiscard]] bool readSeriesFile(const std::string& file);

    // The anova of the groups, then the regression when the among-groups
    // sum of squares could reach significance. False (after the anova's
    // error line), with no regression, when the anova refuses; true
    // otherwise.
    [[nodiscard]] bool analyse() override;
    // resetAnova, resetRegression, and both regression rows zeroed.
    void resetResult() override;
    // Zeroes the regression record.
    void resetRegression();

    void setComputeRegression(bool on) { computeRegression = on; }
    bool isComputeRegression() const { return computeRegression; }

    // (b - t sb, b + t sb).
    static DataRange<double> getConfidenceLimits(double b, double t, double sb);

    // Prints the "LINEAR REGRESSION MULTI Y ANALYSIS" report (verbose only).
    void reportConsole() override;

    const regression_multi_y_stat& getRegressionResult() const { return regressionResult; }
    const anova_row& getRegressionRow() const { return regressionRow; }
    const anova_row& getDeviationsRow() const { return deviationsRow; }

protected:
    regression_multi_y_stat regressionResult;  // the line over the groups; zeros when not computed
    anova_row regressionRow;                   // linear regression: df 1; zeros when not computed
    anova_row deviationsRow;                   // deviations from regression; zeros when not computed
    bool computeRegression = true;             // the last analysis fitted the line
};

} // namespace jx_lib
