// Relationship without the matrix.
//
// The additive relationship matrix of a list in which parents stand before
// their offspring factors as A = T D T': T[i][k] is the expected share of
// i's genes that came from ancestor k (1 on the diagonal, half of each
// parent's row otherwise) and D holds each entry's Mendelian sampling
// variance
//     d = 1                               no known parent
//     d = 1 - (1 + F_q) / 4               one known parent q
//     d = 1 - (2 + F_p + F_q) / 4         parents p and q (p = q for selfing)
// so A[i][i] = 1 + F_i = sum over i's ancestors k of T[i][k]^2 d_k.
//
// Inbreeding. Each entry's ancestors are traced with a sparse work vector:
// start with i at share 1, repeatedly take a pending entry none of whose
// pending relatives is its descendant, add share^2 d to the sum and pass
// half the share to each known parent. Each entry's depth (one more than
// its deeper parent's) is larger than both its parents' depths, so taking
// the pending entries depth by depth, deepest first, takes every entry
// once, after all its descendants in the walk have passed their shares on;
// one bucket per depth makes that constant work per ancestor, without the
// logarithm of a priority queue. The work is the number of ancestors per
// animal and the memory a few vectors of n; full sibs and repeated matings
// (the same parent pair) share one walk.
//
// Products. A v = T (D (T' v)): T' v gathers from the youngest entry to the
// oldest (each entry hands half its value to each parent), D scales, and T
// spreads from the oldest to the youngest (each entry takes half of each
// parent's value). Three passes over the list, no matrix.
#include "genetics/relationship.h"

#include "udf/interrupt.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace vek {

void Relationship::assign(std::vector<parent_index> parents)
{
    parents_ = std::move(parents);
    for (std::size_t i = 0; i < parents_.size(); ++i) {
        parent_index& p = parents_[i];
        if (p.lower > p.higher)
            std::swap(p.lower, p.higher);
        if (p.higher >= i)
            p.higher = 0;
        if (p.lower >= i)
            p.lower = 0;
        if (p.lower > p.higher)
            std::swap(p.lower, p.higher);
    }
    if (!parents_.empty())
        parents_[0] = parent_index{};
    inbreeding_.assign(parents_.size(), 0.0);
    variance_.assign(parents_.size(), 1.0);
    work_.assign(parents_.size(), 0.0);
    depth_.assign(parents_.size(), 0);
    std::uint32_t deepest = 0;
    for (std::size_t i = 1; i < parents_.size(); ++i) {
        depth_[i] = 1 + std::max(depth_[parents_[i].lower], depth_[parents_[i].higher]);
        deepest = std::max(deepest, depth_[i]);
    }
    pending_.assign(deepest + 1, {});
}

template <typename Visit>
void Relationship::trace(std::size_t i, Visit visit) const
{
    const auto pass = [this](std::uint64_t parent, double share) {
        if (parent == 0)
            return;
        if (work_[parent] == 0.0)
            pending_[depth_[parent]].push_back(parent);
        work_[parent] += share;
    };
    work_[i] = 1.0;
    pending_[depth_[i]].push_back(i);
    for (std::size_t d = depth_[i]; d >= 1; --d) {
        std::vector<std::uint64_t>& bucket = pending_[d];
        // Parents go to shallower buckets, so this one does not grow here.
        for (const std::uint64_t k : bucket) {
            const double share = work_[k];
            work_[k] = 0.0;
            visit(k, share);
            pass(parents_[k].lower, 0.5 * share);
            pass(parents_[k].higher, 0.5 * share);
        }
        bucket.clear();
    }
}

bool Relationship::computeInbreeding(jx_lib::ProgressBar* bar)
{
    const std::size_t n = parents_.size();
    inbreeding_.assign(n, 0.0);
    variance_.assign(n, 1.0);
    // F of each parent pair walked so far; litters and repeated matings of
    // one pair cost one walk.
    std::unordered_map<std::uint64_t, double> pairs;
    for (std::size_t i = 1; i < n; ++i) {
        // One walk can cover a whole deep pedigree, so every entry looks.
        if (jx_lib::interrupted())
            return false;
        const parent_index& p = parents_[i];
        if (p.higher == 0) {
            variance_[i] = 1.0;
        } else if (p.lower == 0) {
            variance_[i] = 1.0 - 0.25 * (1.0 + inbreeding_[p.higher]);
        } else {
            variance_[i] = 1.0 - 0.25 * (2.0 + inbreeding_[p.lower] + inbreeding_[p.higher]);
            const std::uint64_t key = p.lower * n + p.higher;
            if (const auto found = pairs.find(key); found != pairs.end()) {
                inbreeding_[i] = found->second;
            } else {
                double sum = 0.0;
                trace(i, [this, &sum](std::uint64_t k, double share) { sum += share * share * variance_[k]; });
                inbreeding_[i] = sum - 1.0;
                pairs.emplace(key, inbreeding_[i]);
            }
        }
        if (bar != nullptr)
            (void)bar->progress();
    }
    return true;
}

void Relationship::multiply(const std::vector<double>& v, std::vector<double>& out) const
{
    const std::size_t n = parents_.size();
    std::vector<double> gathered(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
    out.assign(n, 0.0);
    if (n == 0)
        return;
    gathered[0] = 0.0;
    for (std::size_t j = n - 1; j >= 1; --j) {
        const double half = 0.5 * gathered[j];
        if (half == 0.0)
            continue;
        if (parents_[j].lower != 0)
            gathered[parents_[j].lower] += half;
        if (parents_[j].higher != 0)
            gathered[parents_[j].higher] += half;
    }
    for (std::size_t j = 1; j < n; ++j) {
        const parent_index& p = parents_[j];
        double value = gathered[j] * variance_[j];
        if (p.lower != 0)
            value += 0.5 * out[p.lower];
        if (p.higher != 0)
            value += 0.5 * out[p.higher];
        out[j] = value;
    }
}

void Relationship::ancestorShares(std::size_t i, std::vector<std::pair<std::uint64_t, double>>& shares) const
{
    shares.clear();
    if (i == 0 || i >= parents_.size())
        return;
    trace(i, [&shares](std::uint64_t k, double share) { shares.emplace_back(k, share); });
}

} // namespace vek
