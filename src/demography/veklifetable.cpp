// The life table's reading of the two reports and its computation.
//
// Classes are numbered from 0 in table order, and T, r, lambda and every ex
// are in class units: nothing is converted to years.
//
// The Euler-Lotka search starts at ln(R0) / T and walks in steps of half
// the start's size, reversing and halving the step whenever the sum crosses
// 1, until the sum lies within 1e-5 of 1 or 9,999 sums have been evaluated.
// The sum falls as r rises, so every reversal closes in on the root. When
// all reproduction falls in class 0 the generation time is 0, the start is
// not finite, no sum is a number and the search runs out: r and lambda are
// NaN for an R0 of 1 or more, r is minus infinity and lambda 0 below.
#include "demography/veklifetable.h"
#include "demography/vekreadback_internal.h"

#include "base/vekerror.h"
#include "udf/jx_strings.h"

#include <cmath>
#include <ctime>

namespace vek {
namespace {

constexpr std::uint64_t kMostSums = 9999;   // sums the Euler-Lotka search evaluates at most
constexpr double kSumTolerance = 0.00001;   // |sum - 1| that ends the search

// Merges the report read by Reader into table; its class width into width,
// its stage file into stages and its view into view.
template <typename Reader>
bool mergeReport(const std::string& file, std::vector<life_table>& table, double& width, std::string& stages,
                 recorded_view& view)
{
    jx_lib::ReadXml<Reader> reader;
    if (!readback_detail::parseReport(file, reader))
        return false;
    reader.event->exportData(table);
    width = reader.event->classWidth;
    stages = reader.event->stageFile;
    view = reader.event->view.view;
    return true;
}

} // namespace

LifeTable::LifeTable()
{
    title = "Lifetable analyses";
    reportName = "lifetable";
    reportWriter.groupName = "Class";
    reportWriter.styleSheet = "lifetable.xsl";
}

LifeTable::~LifeTable() = default;

bool LifeTable::readFecundityFile(const std::string& file)
{
    if (!mergeReport<ReadFecundity>(file, table, fecundityClassWidth, fecundityStageFile, fecundityView))
        return false;
    fecundityFile = file;
    return true;
}

bool LifeTable::readMortalityFile(const std::string& file)
{
    if (!mergeReport<ReadMortality>(file, table, mortalityClassWidth, mortalityStageFile, mortalityView))
        return false;
    mortalityFile = file;
    return true;
}

void LifeTable::resetGrowthRates()
{
    R0 = 0;
    T = 0;
    r = 0;
    lambda = 0;
}

bool LifeTable::computeBasicRates()
{
    // Rates of two views joined would belong to neither.
    if (fecundityView != mortalityView)
        return !vekError("cannot join \"" + fecundityFile + "\" and \"" + mortalityFile +
                         "\": they were computed for different views");
    if (classWidthsDiffer(mortalityClassWidth, fecundityClassWidth))
        return !vekError("cannot join \"" + fecundityFile + "\" and \"" + mortalityFile +
                         "\": their class widths differ (" + jx_lib::realToString(fecundityClassWidth, 2) +
                         " and " + jx_lib::realToString(mortalityClassWidth, 2) + " days)");
    classWidth = mortalityClassWidth;
    resetGrowthRates();
    const std::size_t n = table.size();
    double weighted = 0;  // sum of i x lxmx(i)
    for (std::size_t i = 0; i < n; ++i) {
        life_table& row = table[i];
        row.lx = i == 0 ? 1 : table[i - 1].lx * table[i - 1].px;
        row.px = 1 - row.qx;
        row.lxmx = row.lx * row.mx;
        R0 += row.lxmx;
        weighted += static_cast<double>(i) * row.lxmx;
    }
    for (std::size_t i = 0; i + 1 < n; ++i)
        table[i].dx = table[i].lx - table[i + 1].lx;
    if (n > 0)
        table[n - 1].dx = std::nan("");
    if (R0 > 0) {
        T = weighted / R0;
        (void)solveEulerEquation();
        lambda = std::exp(r);
    } else {
        T = weighted;
    }
    return true;
}

std::uint64_t LifeTable::solveEulerEquation()
{
    const auto sumAt = [this](double rate) {
        double sum = 0;
        for (std::size_t i = 0; i < table.size(); ++i)
            sum += std::exp(-rate * static_cast<double>(i)) * table[i].lxmx;
        return sum;
    };
    double rate = std::log(R0) / T;
    double half = std::fabs(rate) / 2;
    double step = 0;
    double previous = 1;
    double evaluated = rate;  // the r whose sum was computed last
    std::uint64_t sums = 0;
    while (true) {
        rate += step;
        evaluated = rate;
        const double sum = sumAt(rate);
        ++sums;
        if (sum <= 1 || std::isnan(sum)) {
            if (previous > 1) {
                rate -= step;
                half /= 2;
            }
            step = -half;
        } else if (previous < 1) {
            half /= 2;
            rate -= step;
            step = half;
        } else {
            step = half;
        }
        if (std::fabs(sum - 1) < kSumTolerance || sums >= kMostSums)
            break;
        previous = sum;
    }
    // The undo of a crossing comes before the stop test; the root is the
    // value that was summed, not the one the undo went back to.
    r = evaluated;
    return sums;
}

void LifeTable::computeLifeExpectancy()
{
    const std::size_t n = table.size();
    if (n == 0)
        return;
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        table[i].midLx = i + 1 < n ? (table[i].lx + table[i + 1].lx) / 2 : table[i].lx / 2;
        total += table[i].midLx;
    }
    table[0].ex = total;
    for (std::size_t j = 1; j < n; ++j) {
        total -= table[j - 1].midLx;
        if (table[j].lx > 0)
            table[j].ex = total / table[j].lx;
    }
}

void LifeTable::computeReproductiveValue()
{
    const std::size_t n = table.size();
    // Sums from the last class down, so each class adds one term.
    double discounted = 0;
    double plain = 0;
    for (std::size_t x = n; x-- > 0;) {
        life_table& row = table[x];
        const double at = static_cast<double>(x);
        discounted += std::exp(-r * at) * row.lxmx;
        plain += row.lxmx;
        row.vx = discounted / (std::exp(-r * at) * row.lx);
        row.vxs = plain / row.lx;
    }
}

void LifeTable::computeStableAgeDistribution()
{
    double total = 0;
    for (std::size_t i = 0; i < table.size(); ++i)
        total += std::pow(lambda, -static_cast<double>(i)) * table[i].lx;
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i].cx = std::pow(lambda, -static_cast<double>(i)) * table[i].lx / total;
}

bool LifeTable::analyse()
{
    startClock = std::clock();
    if (!computeBasicRates())
        return false;
    computeLifeExpectancy();
    computeReproductiveValue();
    computeStableAgeDistribution();
    return true;
}

} // namespace vek
