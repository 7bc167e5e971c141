// Chi-square and G statistics of observed against expected counts, the
// decision against the chi-square critical value, and the console report.
// The counts are summed in the order added over the trimmed range; the
// number of categories is the whole sample size.
#include "stat/goodness_of_fit.h"

#include "stat/distributions.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>

namespace jx_lib {

namespace {

// The integer part of an observed count as a whole number of observations;
// counts that are not positive numbers add nothing (a cast of those would
// be undefined).
std::uint64_t wholeCount(double observed)
{
    if (!(observed >= 1.0))
        return 0;
    if (observed >= 18446744073709551615.0)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(observed);
}

// Upper-tail probability of a chi-square statistic.
double upperTail(double statistic, unsigned long df)
{
    return 1.0 - chiSquareProb(statistic, df);
}

} // namespace

// The pair sample's constructor has already reset both sets, the trimming,
// the data range and the significance.
GoodnessOfFit::GoodnessOfFit()
{
    setHypothesisInfo("observed and expected distributions do not differ");
}

GoodnessOfFit::~GoodnessOfFit() = default;

unsigned long GoodnessOfFit::degreesOfFreedom() const
{
    return sampleSize > 0 ? sampleSize - 1 : 0;
}

double GoodnessOfFit::criticalValue() const
{
    return chiSquarePoint(getConfidence(), degreesOfFreedom());
}

bool GoodnessOfFit::analyse()
{
    resetResult();
    setDataRange();
    chiSquare = 0.0;
    G = 0.0;
    adjustedG = 0.0;
    if (sampleSize == 0 || dataPairs.empty()) {
        errorMessage("cannot run \"goodness of fit\": no categories");
        return false;
    }
    const unsigned long k = sampleSize;
    std::uint64_t N = 0;
    const bool withYates = yates && k == 2;
    for (unsigned long i = dataStart; i <= dataEnd && i < dataPairs.size(); ++i) {
        const data_pair category = getDataPair(i);
        const double O = category.x;
        const double E = category.y;
        N += wholeCount(O);
        double d = O - E;
        if (withYates)
            d = std::abs(d) - 0.5;
        chiSquare += std::pow(d, 2.0) / E;
        // An empty category adds nothing to G: the limit of O ln(O/E) at 0.
        if (O != 0.0)
            G += O * std::log(O / E);
    }
    G = 2.0 * G;
    adjustedG = G;
    if (williams) {
        const double n = static_cast<double>(N);
        const double q = k == 2 ? 1.0 + 1.0 / (2.0 * n)
                                : 1.0 + (static_cast<double>(k) + 1.0) / (6.0 * n);
        adjustedG = G / q;
    }
    return true;
}

bool GoodnessOfFit::acceptH0()
{
    const double c = criticalValue();
    // Written as "all below" so that a NaN statistic rejects instead of
    // slipping through every ">=" comparison.
    const bool fits = chiSquare < c && G < c && (!williams || adjustedG < c);
    return fits;
}

void GoodnessOfFit::reportConsole()
{
    const unsigned long df = degreesOfFreedom();
    TextStream text;
    text << std::fixed << std::setprecision(3);
    text << "GOODNESS OF FIT STATISTICS\n" << doubleLine(70) << '\n' << comment << '\n';
    text << "Ho: " << hypothesisInfo << '\n';
    text << "[Chi-square]\n";
    text << "X2    : " << chiSquare << "  ( p=" << upperTail(chiSquare, df) << ")\n\n";
    text << "[G-test]\n";
    text << "G     : " << G << "  ( p=" << upperTail(G, df) << ")\n\n";
    if (williams)
        text << "G adj : " << adjustedG << "  ( p=" << upperTail(adjustedG, df) << ")\n\n";
    text << "X2 " << significance << "," << df << ": " << criticalValue() << '\n';
    text << "Ho    : " << (acceptH0() ? "accepted" : "rejected") << '\n';
    text << '\n';
    display(text.str());
}

} // namespace jx_lib
