// Generation numbers, computed along the pedigree from the oldest to the
// youngest animal so each parent's numbers are done before its offspring's.
#include "genetics/generation.h"

#include "base/vekanimals.h"
#include "udf/progress_bar.h"

#include <cmath>
#include <limits>

namespace vek {

namespace {

constexpr float kNotComputed = std::numeric_limits<float>::quiet_NaN();

} // namespace

Generation::~Generation() = default;

void Generation::defaultSet() { maximum = -1; }

bool Generation::computeGroup(pedigree_record& record)
{
    master_data& animal = *record.animal;
    if (animal.origin == ORIGIN_WILD || animal.origin == ORIGIN_UNKNOWN) {
        animal.generation.fill(0.0f);
        return true;
    }
    animal.generation.fill(kNotComputed);
    // A missing parent record reads as not computed.
    const std::array<float, 4> none{kNotComputed, kNotComputed, kNotComputed, kNotComputed};
    const std::array<float, 4>& s = record.sire != nullptr ? record.sire->generation : none;
    const std::array<float, 4>& d = record.dam != nullptr ? record.dam->generation : none;
    if (s[GENERATION_CITES] == 0 || d[GENERATION_CITES] == 0)
        animal.generation[GENERATION_CITES] = 1;
    else
        animal.generation[GENERATION_CITES] =
            d[GENERATION_CITES] > s[GENERATION_CITES] ? s[GENERATION_CITES] + 1 : d[GENERATION_CITES] + 1;
    animal.generation[GENERATION_MATERNAL] = d[GENERATION_MATERNAL] + 1;
    const float sum = s[GENERATION_AVERAGE] + d[GENERATION_AVERAGE];
    animal.generation[GENERATION_AVERAGE] = static_cast<float>(static_cast<double>(sum) * 0.5 + 1.0);
    animal.generation[GENERATION_GENETIC] =
        d[GENERATION_GENETIC] > s[GENERATION_GENETIC] ? d[GENERATION_GENETIC] + 1 : s[GENERATION_GENETIC] + 1;
    if (animal.generation[GENERATION_GENETIC] > maximum)
        maximum = animal.generation[GENERATION_GENETIC];
    return true;
}

bool Generation::analyse()
{
    restartClock();
    sortPedigreeByBirth();
    // As on a fresh load: what an earlier run left in a record must not
    // reach an offspring that sorts before its parent.
    for (pedigree_record& record : Animals.pedigree)
        record.animal->generation.fill(kNotComputed);
    jx_lib::ProgressBar bar(Animals.records.size(), "");
    for (pedigree_record& record : Animals.pedigree) {
        (void)computeGroup(record);
        (void)bar.progress();
    }
    bar.end();
    return true;
}

bool computeGeneration()
{
    Generation generation;
    Animals.maxGeneration = -1;
    if (!generation.Genetics::initialize())
        return false;
    (void)generation.analyse();
    Animals.maxGeneration = static_cast<std::int32_t>(generation.maximum);
    return true;
}

std::uint64_t countGeneration(std::uint64_t n, GENERATION_METHOD method)
{
    if (method > GENERATION_AVERAGE)
        return 0;
    const float value = static_cast<float>(n);
    std::uint64_t count = 0;
    for (const master_data& record : Animals.records)
        if (record.generation[method] == value)
            ++count;
    return count;
}

} // namespace vek
