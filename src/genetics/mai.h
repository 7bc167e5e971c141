// The maximum-avoidance-of-inbreeding scheme for a population kept in n
// groups: the group that receives a group's breeders in each generation, the
// inbreeding coefficient the scheme reaches by a generation, and the printed
// rotation. Nothing in the program builds one; it is exported for callers.
#pragma once

#include <cstdint>

namespace vek {

class MAI {
public:
    // 8 groups, 3 generations listed.
    MAI();
    explicit MAI(std::uint64_t groups);
    MAI(std::uint64_t groups, std::uint64_t generations);

    // 0 up to generation k + 1; from then on 1 / 2^(k+2) plus 1 / 2^(k+3)
    // for every further generation (k = cycle).
    double getFc(std::uint64_t generation) const;
    // The group that receives group g's breeders in the generation: g itself
    // in generation 0, else g + 2^((t - 1) mod k), wrapped into 1..n. With
    // fewer than two groups there is no rotation and g keeps its breeders.
    std::uint64_t disperse(std::uint64_t group, std::uint64_t generation) const;

    // The summary (groups, cycle, F[min], F rate), verbose only.
    void info() const;
    // "group #g => target" for every group, verbose only.
    void listGenerationScheme(std::uint64_t generation) const;
    // "GENERATION #t" and its scheme for t = 1..generations, verbose only.
    void listFuture() const;

    std::uint64_t generations = 3;          // generations listFuture prints
    std::uint64_t groups = 8;               // n; groups are numbered 1..n
    std::uint64_t cycle = 3;                // k = log2(n) truncated; 0 for fewer than two groups
    std::uint64_t lastWithoutInbreeding = 4;  // k + 1: the last generation with F 0
};

// getFc(generation) of a scheme of that many groups.
double computeInbreedingMAI(std::uint64_t groups, std::uint64_t generation);

} // namespace vek
