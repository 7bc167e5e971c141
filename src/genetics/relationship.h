// The additive relationship of a pedigree list without its n x n matrix: the
// inbreeding coefficient of every entry, the product of the relationship
// matrix with a vector, and the gene shares an entry holds of each of its
// ancestors. Mean kinship, founder contributions, the mating table and the
// inbreeding command are all built from these three.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace jx_lib {
class ProgressBar;
}

namespace vek {

// The list positions of one entry's two parents, the smaller first;
// 0 = unknown (position 0 is the placeholder of the unknown parent).
struct parent_index {
    std::uint64_t lower = 0;   // smaller parent position; 0 = unknown
    std::uint64_t higher = 0;  // larger parent position; 0 = unknown
};

class Relationship {
public:
    Relationship() = default;

    // Takes the parents of every entry of a list in which parents stand
    // before their offspring. A parent position at or after its own entry
    // counts as unknown, so a damaged list never sends a walk backwards.
    void assign(std::vector<parent_index> parents);
    // Fills the inbreeding coefficient and the Mendelian sampling variance
    // of every entry; `bar`, when given, advances once per entry from 1 on.
    // False when an interrupt stopped it part-way: the entries from there
    // on are left at F 0.
    [[nodiscard]] bool computeInbreeding(jx_lib::ProgressBar* bar = nullptr);

    std::size_t size() const { return parents_.size(); }
    const parent_index& parents(std::size_t i) const { return parents_[i]; }
    // F of entry i; 0 for the placeholder, founders and entries with one
    // known parent. Valid after computeInbreeding.
    double inbreeding(std::size_t i) const { return inbreeding_[i]; }
    // The relationship of an entry to itself, 1 + F.
    double self(std::size_t i) const { return 1.0 + inbreeding_[i]; }

    // out := A v over entries 1 on (out[0] = 0; v[0] is not read). v must
    // have size() values.
    void multiply(const std::vector<double>& v, std::vector<double>& out) const;
    // The expected share of entry i's genes that comes from each of its
    // ancestors (and 1 from itself), youngest first; for a founder f the
    // share is also the relationship A[i][f].
    void ancestorShares(std::size_t i, std::vector<std::pair<std::uint64_t, double>>& shares) const;

private:
    // Walks i's ancestors from the youngest, calling visit(position, share).
    template <typename Visit>
    void trace(std::size_t i, Visit visit) const;

    std::vector<parent_index> parents_;   // by list position; [0] = placeholder
    std::vector<double> inbreeding_;      // F by position
    std::vector<double> variance_;        // Mendelian sampling variance d by position; 1 for founders
    std::vector<std::uint32_t> depth_;    // 1 + the larger depth of the known parents; 0 for the placeholder
    mutable std::vector<double> work_;    // sparse work vector, all 0 between walks
    mutable std::vector<std::vector<std::uint64_t>> pending_;  // positions still to visit, by depth
};

} // namespace vek
