// The cumulative frequencies of two grouped samples, the largest difference
// of their relative cumulative frequencies, the decision against the
// large-sample critical value, and the listing and report on the console.
#include "stat/ks_two_sample.h"

#include "stat/distributions.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <cassert>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace jx_lib {

namespace {

// A cumulative total as a whole sample size, truncated toward zero; values
// that cannot be one (NaN, out of range) count as 0.
std::int64_t truncatedSize(double total)
{
    // The negated "below 9.2e18" test keeps the cast inside the int64_t range and also catches
    // NaN, which fails every comparison; a total of 37.9 becomes 37, and -2.5 becomes -2, which
    // analyse then refuses as below 1.
    if (!(std::abs(total) < 9.2e18))
        return 0;
    return static_cast<std::int64_t>(total);
}

} // namespace

KolmogorovSmirnov2::KolmogorovSmirnov2()
{
    setHypothesisInfo("both data samples drawn from same continuous distribution");
}

KolmogorovSmirnov2::~KolmogorovSmirnov2() = default;

data_pair KolmogorovSmirnov2::getCumulativeFrequency(unsigned long i) const
{
    assert(i < cumulativeList.size());
    return cumulativeList[i];
}

void KolmogorovSmirnov2::cumulative()
{
    double c1 = 0.0;
    double c2 = 0.0;
    // Zeroing the sizes makes criticalValue 0 and acceptH0 false until analyse runs on the list
    // just built.
    n1 = 0;
    n2 = 0;
    // An empty sample has no position to visit, though its data end reads 0.
    for (unsigned long i = dataStart; i <= dataEnd && i < dataPairs.size(); ++i) {
        const data_pair frequencies = getDataPair(i);
        c1 += frequencies.x;
        c2 += frequencies.y;
        // Entries are running sums, so frequencies (3, 2) then (5, 4) append (3, 2) and (8, 6).
        addCumulativeFrequency(c1, c2);
    }
}

bool KolmogorovSmirnov2::analyse()
{
    resetResult();
    D = 0.0;
    n1 = 0;
    n2 = 0;
    if (cumulativeList.empty()) {
        errorMessage("cannot run \"two-sample Kolmogorov-Smirnov test\": no cumulative frequencies");
        return false;
    }
    // The last entry holds each sample's running total, which serves as its size: entries (3, 2)
    // and (8, 6) give n1 8 and n2 6.
    const data_pair last = cumulativeList.back();
    const std::int64_t size1 = truncatedSize(last.x);
    const std::int64_t size2 = truncatedSize(last.y);
    if (size1 < 1 || size2 < 1) {
        errorMessage("cannot run \"two-sample Kolmogorov-Smirnov test\": sample " +
                     std::string(size1 < 1 ? "1" : "2") + " is empty");
        return false;
    }
    n1 = size1;
    n2 = size2;
    const double total1 = static_cast<double>(n1);
    const double total2 = static_cast<double>(n2);
    // D is the largest gap between the two relative cumulative frequencies. Using the entries (3,
    // 2) and (8, 6): 3/8 - 2/6 ≈ 0.0417 and 8/8 - 6/6 = 0, so D ≈ 0.0417.
    for (const data_pair& entry : cumulativeList) {
        const double d = std::abs(entry.x / total1 - entry.y / total2);
        if (d > D)
            D = d;
    }
    return true;
}

double KolmogorovSmirnov2::criticalValue() const
{
    if (n1 < 1 || n2 < 1)
        return 0.0;
    // Both sizes are at least 1 here, so the casts to unsigned long keep their values.
    return D_TwoSamples(significance, static_cast<unsigned long>(n1), static_cast<unsigned long>(n2));
}

bool KolmogorovSmirnov2::acceptH0()
{
    if (n1 < 1 || n2 < 1)
        return false;
    // A D equal to the critical value still accepts.
    return criticalValue() >= D;
}

void KolmogorovSmirnov2::listFrequencies() const
{
    // Column names beyond the stored list print as empty strings padded to the column width.
    const auto name = [this](std::size_t i) {
        return i < columnNames.size() ? columnNames[i] : std::string();
    };
    const double total1 = static_cast<double>(n1);
    const double total2 = static_cast<double>(n2);
    TextStream text;
    text << std::fixed << std::right;
    text << std::setw(12) << name(0) << ' ' << std::setw(12) << name(1) << ' ' << std::setw(8) << name(2)
         << ' ' << std::setw(8) << name(3) << ' ' << std::setw(8) << name(4) << '\n';
    text << singleLine(70) << '\n';
    for (const data_pair& entry : cumulativeList) {
        const double f1 = entry.x / total1;
        const double f2 = entry.y / total2;
        // Cumulative counts print with no decimals, and the relative frequencies and their gap
        // with four.
        text << std::setprecision(0) << std::setw(12) << entry.x << ' ' << std::setw(12) << entry.y << ' '
             << std::setprecision(4) << std::setw(8) << f1 << ' ' << std::setw(8) << f2 << ' ' << std::setw(8)
             << std::abs(f1 - f2) << '\n';
    }
    text << '\n';
    display(text.str());
}

void KolmogorovSmirnov2::reportConsole()
{
    TextStream text;
    text << std::fixed << std::setprecision(3);
    text << "KOLMOGOROV-SMIRNOV TWO SAMPLE TEST\n" << doubleLine(70) << '\n' << comment << '\n';
    text << "H0: " << hypothesisInfo << '\n';
    text << "n1      : " << n1 << '\n';
    text << "n2      : " << n2 << '\n';
    text << "D       : " << D << '\n';
    // The critical value and decision are computed again at print time from the current
    // significance, so changing it after analyse changes the report.
    text << "D(" << significance << "): " << criticalValue() << '\n';
    text << "H0      : " << (acceptH0() ? "accepted" : "rejected") << '\n';
    text << '\n';
    display(text.str());
}

} // namespace jx_lib
