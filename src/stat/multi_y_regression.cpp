// The series file reader, the regression of y on x over the anova groups
// (explained and unexplained sums of squares, slope, intercept, the slope's
// t test and limits) and its console report with the extended anova table.
#include "stat/multi_y_regression.h"

#include "stat/data_file_internal.h"
#include "stat/distributions.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"
#include "udf/number_reader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <vector>

namespace jx_lib {

namespace {

// The most pairs one series file may add, repeats included. A series file
// holds the observations of one analysis, far fewer than this; a count
// beyond it is damage or a typing slip, and honouring it would fill memory
// from a line of a few bytes.
constexpr long kMaxSeriesPairs = 1000000;

// The leading base-10 integer of a field (blanks before it allowed, the
// rest ignored) as a 32-bit signed value. False, value untouched, when the
// field does not begin with one or it is out of that range.
bool leadingCount(const std::string& field, int& value)
{
    int read = 0;
    if (!leadingInteger(field, read))
        return false;
    value = read;
    return true;
}

} // namespace

LinearRegressionMultiY::LinearRegressionMultiY() = default;

LinearRegressionMultiY::~LinearRegressionMultiY() = default;

bool LinearRegressionMultiY::readSeriesFile(const std::string& file)
{
    DataFileReader reader;
    if (!reader.open(file))
        return false;
    dataPairs.clear();
    sampleSize = 0;
    dataStart = 0;
    dataEnd = 0;

    // A file that never names a count loads each pair once; a count holds
    // for the lines after it until another is given.
    int count = 1;
    std::string line;
    while (reader.nextLine(line)) {
        if (line.find('#') != std::string::npos)
            continue;
        const std::vector<std::string> fields = cutFields(line);
        if (fields.empty())
            continue;
        double x = 0.0;
        double y = 0.0;
        int lineCount = count;
        std::string bad;
        if (!leadingNumber(fields[0], x))
            bad = fields[0];
        else if (fields.size() > 1 && !leadingNumber(fields[1], y))
            bad = fields[1];
        else if (fields.size() > 2 && !leadingCount(fields[2], lineCount))
            bad = fields[2];
        if (!bad.empty()) {
            reader.skipLine(bad);
            continue;
        }
        count = lineCount;
        if (count > 0 && static_cast<long>(dataPairs.size()) + count > kMaxSeriesPairs) {
            reader.lineError("a count of " + std::to_string(count) + " takes the file beyond "
                             + std::to_string(kMaxSeriesPairs) + " pairs");
            return false;
        }
        for (int i = 0; i < count; ++i)
            add(x, y);
    }
    return !reader.failed();
}

void LinearRegressionMultiY::resetRegression()
{
    regressionResult = regression_multi_y_stat{};
}

void LinearRegressionMultiY::resetResult()
{
    resetAnova();
    resetRegression();
    regressionRow = anova_row{};
    deviationsRow = anova_row{};
}

DataRange<double> LinearRegressionMultiY::getConfidenceLimits(double b, double t, double sb)
{
    return DataRange<double>(b - t * sb, b + t * sb);
}

bool LinearRegressionMultiY::analyse()
{
    // The anova resets through the virtual slot, so the regression record
    // and its rows are zero from here on. A refused table fits no line, so
    // a report after it does not show the zeroed record as a regression.
    if (!SingleAnova::analyse()) {
        computeRegression = false;
        return false;
    }
    const anova_stat& s = anovaResult;

    const double Fc1 = F_PercentPoint(1.0 - significance, 1, s.within.df);
    computeRegression = !(Fc1 / static_cast<double>(s.among.df) > s.among.F);
    if (!computeRegression)
        return true;

    regression_multi_y_stat& r = regressionResult;
    for (const anova_group& group : groupList) {
        const double n = static_cast<double>(group.n);
        r.sumNX += n * group.id;
        r.sumNX2 += n * group.id * group.id;
        r.sumXT += group.id * group.sum;
    }
    const double N = static_cast<double>(s.N);
    r.correctionX = r.sumNX * r.sumNX / N;
    r.sumX2 = r.sumNX2 - r.correctionX;
    r.sumXY = r.sumXT - s.grandTotal * r.sumNX / N;
    r.explained = r.sumXY * r.sumXY / r.sumX2;
    r.unexplained = s.among.SS - r.explained;
    r.b = r.sumXY / r.sumX2;
    r.a = s.grandTotal / N - r.b * r.sumNX / N;

    // Fewer than two groups leave no deviation: df 0, not a wrapped value.
    deviationsRow.df = s.groups >= 2 ? s.groups - 2 : 0;
    deviationsRow.SS = r.unexplained;
    deviationsRow.MS = deviationsRow.SS / static_cast<double>(deviationsRow.df);
    deviationsRow.F = deviationsRow.MS / s.within.MS;
    deviationsRow.expectedMS = 0.0;

    regressionRow.df = 1;
    regressionRow.SS = r.explained;
    regressionRow.MS = regressionRow.SS / 1.0;
    regressionRow.expectedMS = 0.0;
    regressionRow.F = regressionRow.MS / deviationsRow.MS;

    r.stdErrorB = std::sqrt(deviationsRow.MS / r.sumX2);
    r.t = r.b / r.stdErrorB;
    r.probabilityT = t_Prob(r.t, deviationsRow.df, false);
    const double tc = t_PercentPoint(significance, deviationsRow.df);
    r.limitsB = getConfidenceLimits(r.b, tc, r.stdErrorB);
    return true;
}

void LinearRegressionMultiY::reportConsole()
{
    const anova_stat& s = anovaResult;
    const regression_multi_y_stat& r = regressionResult;
    TextStream rows;
    rows << std::fixed << std::setprecision(3);
    if (computeRegression) {
        rows << "Linear regression  \t" << regressionRow.df << '\t' << regressionRow.SS << '\t' << regressionRow.MS
             << '\t' << regressionRow.expectedMS << '\t' << regressionRow.F << '\n';
        rows << "Deviations         \t" << deviationsRow.df << '\t' << deviationsRow.SS << '\t' << deviationsRow.MS
             << '\t' << deviationsRow.expectedMS << '\t' << deviationsRow.F << '\n';
    }

    TextStream text;
    text << std::fixed << std::setprecision(3);
    text << "\nLINEAR REGRESSION MULTI Y ANALYSIS\n" << doubleLine(70) << '\n' << comment << "\n\n";
    text << "[Anova table]\n";
    text << anovaTable(rows.str());
    text << "F" << significance << "[" << s.among.df << ", " << s.within.df
         << "] = " << F_PercentPoint(1.0 - significance, s.among.df, s.within.df)
         << "\tP[F] = " << F_Prob(s.among.F, s.among.df, s.within.df) << "\n\n";
    if (computeRegression) {
        text << "regression               : y = " << r.a << (r.b >= 0.0 ? " + " : "") << r.b << "x\n\n";
        text << "constant a               : " << r.a << '\n';
        text << "regression coefficient b : " << r.b << '\n';
        text << "explained                : " << r.explained << '\n';
        text << "unexplained              : " << r.unexplained << '\n';
        text << "standard error of b      : " << r.stdErrorB << '\n';
        text << "t value for b            : " << r.t << '\n';
        text << "P[t value]               : " << r.probabilityT << '\n';
        text << "lower limit b            : " << r.limitsB.getLower() << '\n';
        text << "upper limit b            : " << r.limitsB.getUpper() << '\n';
    } else {
        text << "No significant regression\n";
    }
    display(text.str());
}

} // namespace jx_lib
