// Generation numbers: how many generations of captive breeding lie between
// each animal and the wild, counted four ways (CITES, genetic, maternal,
// average) from the parents' numbers, and the highest genetic generation
// number of the studbook.
#pragma once

#include "genetics/genetics.h"

#include <cstdint>

namespace vek {

struct pedigree_record;

// Position of one of the four generation numbers of a record.
enum GENERATION_METHOD : std::uint32_t {
    GENERATION_CITES = 0,
    GENERATION_GENETIC = 1,
    GENERATION_MATERNAL = 2,
    GENERATION_AVERAGE = 3
};

class Generation : public Genetics {
public:
    Generation() = default;
    ~Generation() override;

    // maximum := -1.
    void defaultSet() override;
    // The four numbers of the record's animal from its sire's and dam's:
    // 0 for a wild-born animal or one of unknown origin, else CITES from the
    // shorter line, genetic from the longer, maternal from the dam, average
    // of both, each plus one (NaN propagates). Always true.
    bool computeGroup(pedigree_record& record);
    // Every record's numbers, fresh, along the pedigree in birth order (ties
    // by studbook id): a parent born after its offspring counts as not
    // computed (NaN), whatever an earlier run left in it. Always true.
    bool analyse();

    float maximum = -1;  // highest genetic generation number found; -1 = no captive-born animal
};

// A generation run over the whole studbook; the maximum, truncated, goes to
// Animals.maxGeneration (-1 first, and when the run fails). False after
// "No animals in list".
[[nodiscard]] bool computeGeneration();
// Records whose number of that kind equals n exactly; 0 for an empty list.
std::uint64_t countGeneration(std::uint64_t n, GENERATION_METHOD method);

} // namespace vek
