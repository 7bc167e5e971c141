// The litter size: how many offspring the dams of the view have per litter.
// The litters are those of the birth interval but keep neonatal deaths; their
// sizes give a frequency table (one class per size from the smallest to the
// largest) and the basic statistics, are exported for R, reported, and raise
// the species' largest litter size in the biology settings.
#pragma once

#include "demography/vekinterval.h"
#include "stat/frequency.h"

#include <vector>

namespace vek {

class LitterSize : public BirthInterval {
public:
    // Title "Litter size", report "littersize" (no sex part in any file name),
    // group name "Litter", stylesheet "littersize.xsl".
    LitterSize();
    ~LitterSize() override;

    // The XML report littersize.xml: one GROUP per size class, then the
    // statistics of the sizes.
    void reportXml() override;
    // "[Distribution]" with one line per size, then "[Summary statistics]".
    void reportConsole() override;
    // With birth dates accurate to the day, MAX_LITTER_SIZE := the larger of
    // the stored and the largest size, "Updated life history data" (verbose),
    // true. Otherwise, or without a full sample, false and nothing changes.
    bool updateLifeHistory() override;
    // Forms the litters, counts the dams, writes the sizes to littersize.csv
    // when exportResults is set, and builds the frequency table and the
    // statistics. True; no litter gives no class, and a sample under three
    // litters keeps NaN statistics.
    [[nodiscard]] bool analyse() override;
    // The mixin's test alone: neonatal deaths count.
    bool offspringInLitter(const master_data& offspring) override;

    jx_lib::basic_stat sizeStatistics;                // statistics of the litter sizes
    std::vector<jx_lib::frequency_class> sizeFrequency;  // class k: litters of the smallest size + k; empty = none
    unsigned smallestSize = 0;                         // size of class 0; 0 without litters
};

} // namespace vek
