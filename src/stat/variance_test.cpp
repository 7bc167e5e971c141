// The two-tailed F test of two sample variances over two descriptive sets
// (sample sizes and sample variances), its decision and console report.
#include "stat/variance_test.h"

#include "stat/distributions.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <sstream>

namespace jx_lib {

// The base has reset sample 1's set and starts untrimmed, empty and at
// significance 0.05.
TwoSamples::TwoSamples()
{
    setHypothesisInfo("the sample variances do not differ");
    resetSet(sample2);
}

TwoSamples::~TwoSamples() = default;

void TwoSamples::resetResult()
{
    resetSet(result);
    resetSet(sample2);
}

double TwoSamples::compute_ratio(double first, double second)
{
    return first > second ? first / second : second / first;
}

bool TwoSamples::analyse()
{
    F = 0.0;
    p = 0.0;
    criticalF = 0.0;
    df1 = 0;
    df2 = 0;
    // A size of 0 would wrap its df to a huge number, and the F functions
    // take time in proportion to the df.
    if (result.count == 0 || sample2.count == 0) {
        errorMessage("cannot run \"two-sample variance test\": sample " + std::string(result.count == 0 ? "1" : "2") +
                     " is empty");
        return false;
    }
    const double s1 = result.sampleVariance;
    const double s2 = sample2.sampleVariance;
    if (s1 > s2) {
        df1 = result.count - 1;
        df2 = sample2.count - 1;
    } else {
        df1 = sample2.count - 1;
        df2 = result.count - 1;
    }
    F = compute_ratio(s1, s2);
    p = F_Prob(F, df1, df2);
    criticalF = F_PercentPoint(1.0 - significance / 2.0, df1, df2);
    return true;
}

bool TwoSamples::acceptH0()
{
    return criticalF > F;
}

void TwoSamples::reportConsole()
{
    TextStream text;
    text << "TEST VARIANCES OF TWO SAMPLES\n" << doubleLine(70) << '\n' << comment << '\n';
    text << "Ho: " << hypothesisInfo << '\n';
    text << "sample size 1  : " << result.count << '\n';
    text << "sample var 1   : " << result.sampleVariance << '\n';
    text << "sample size 2  : " << sample2.count << '\n';
    text << "sample var 2   : " << sample2.sampleVariance << '\n';
    text << "F              : " << F << " (p = " << p << ")\n";
    text << "Critical value : F " << significance << "[" << df1 << "," << df2 << "] = " << criticalF << '\n';
    text << "H0             : " << (acceptH0() ? "accepted" : "rejected") << '\n';
    message(text.str());
}

double computeCircleArea(double r)
{
    return 3.141592653589793 * (r * r);
}

} // namespace jx_lib
