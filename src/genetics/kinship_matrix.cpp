// The kinship computation: the list of the pedigree view, the inbreeding of
// its entries and who counts, and mean kinship as one product A 1_D of the
// relationship matrix with the indicator of the descendant population D.
#include "genetics/kinship_matrix.h"

#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/veknames.h"
#include "udf/interrupt.h"
#include "udf/jx_files.h"
#include "udf/progress_bar.h"

#include <cmath>
#include <limits>

namespace vek {

KinshipMatrix::KinshipMatrix()
{
    title = "Mean kinship";
    reportName = "mean_kinship";
}

KinshipMatrix::~KinshipMatrix() = default;

bool KinshipMatrix::initialize()
{
    if (!AdditiveMatrix::initialize())
        return false;
    // meanKinship refuses to run until computeMatrix has run again on the new selection.
    computed_ = false;
    (void)pedigreeView();
    return true;
}

bool KinshipMatrix::createMatrix()
{
    (void)createList();
    (void)validate();
    // A new matrix, so the flags of the earlier computation no longer fit and computed_ is
    // cleared.
    relationship_.assign(parentsByRow());
    computed_ = false;
    return true;
}

bool KinshipMatrix::computeMatrix()
{
    // Entries with row 0 are skipped everywhere below, so a list of at most one entry has nothing
    // to compute.
    if (list.size() <= 1)
        return !vekError("Relationship matrix has no data");
    // The list can change size after createMatrix; the matrix is rebuilt so that its rows match
    // the list's rows.
    if (relationship_.size() != list.size())
        relationship_.assign(parentsByRow());
    {
        jx_lib::ProgressBar bar(list.size(), "Compute matrix");
        // When the inbreeding is not complete, this returns false with computed_ still false, so
        // meanKinship does nothing.
        const bool whole = relationship_.computeInbreeding(&bar);
        bar.finished();
        bar.end();
        if (!whole)
            return false;
    }
    const std::size_t n = list.size();
    inAnalysis_.assign(n, 0);
    inDescendants_.assign(n, 0);
    pseudo_.assign(n, 0);
    for (const kinship_record& entry : list) {
        if (entry.row == 0 || entry.animal == nullptr)
            continue;
        // An entry counts as a descendant only when lower or higher is nonzero, it is in the
        // analysis, and it is not a pseudo individual.
        const bool known = entry.lower != 0 || entry.higher != 0;
        inAnalysis_[entry.row] = inAnalysis(*entry.animal);
        pseudo_[entry.row] = isPseudoIndividual(entry.animal->id);
        inDescendants_[entry.row] = inAnalysis_[entry.row] && known && !pseudo_[entry.row];
    }
    computed_ = true;
    return true;
}

std::vector<double> KinshipMatrix::descendantVector() const
{
    std::vector<double> v(inDescendants_.size(), 0.0);
    for (std::size_t r = 0; r < v.size(); ++r)
        v[r] = inDescendants_[r] ? 1.0 : 0.0;
    return v;
}

bool KinshipMatrix::meanKinship()
{
    if (!computed_)
        return false;
    jx_lib::ProgressBar bar(list.size(), "Extract mean kinship values");
    std::vector<double> sum;
    // sum[r] becomes the sum of A[r][d] over every descendant d, which is one product with the 0/1
    // vector of the descendants.
    relationship_.multiply(descendantVector(), sum);
    std::uint64_t size = 0, n = 0;
    double inbreeding = 0;
    for (kinship_record& entry : list) {
        (void)bar.progress();
        entry.meanKinship = 0;
        if (entry.row == 0 || !inAnalysis_[entry.row])
            continue;
        ++size;
        // Kinship is half the relationship. For example, a row sum of 1.5 over 3 descendants gives
        // 0.75 here and 0.25 after the division below.
        entry.meanKinship = 0.5 * sum[entry.row];
        if (inDescendants_[entry.row]) {
            ++n;
            inbreeding += relationship_.inbreeding(entry.row);
        }
    }
    bar.end();
    populationSize = size;
    descendants = n;
    // Without descendants every mean is undefined; a quiet NaN prints as
    // "nan" where 0/0 would print "-nan".
    const double count = n == 0 ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(n);
    double group = 0;
    for (kinship_record& entry : list) {
        if (entry.row == 0 || !inAnalysis_[entry.row])
            continue;
        // Every animal in the analysis is divided by the descendant count, including animals that
        // are not descendants themselves.
        entry.meanKinship /= count;
        if (inDescendants_[entry.row])
            group += entry.meanKinship;
    }
    // The group kinship is the mean of the descendants' mean kinship values, and the average
    // inbreeding is the mean over the same descendants.
    groupKinship = group / count;
    averageInbreeding = inbreeding / count;
    return true;
}

} // namespace vek
