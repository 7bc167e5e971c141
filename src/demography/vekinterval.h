// The birth interval: the days between the last birth of one litter and the
// first birth of the same dam's next litter, for the dams of the view. The
// litters come from the Litter mixin; intervals shorter than 0.8 gestations
// are taken for one litter recorded twice and dropped. The intervals are
// summarised, exported per dam, reported, and written back as the species'
// birth-interval range. LitterSize derives from it.
#pragma once

#include "demography/veklitter.h"
#include "demography/vekreproductive.h"

namespace vek {

class BirthInterval : public ReproductiveLifespan, public Litter {
public:
    // Title "Birth interval", report "birth_interval" (the report carries no
    // sex part, the export does), stylesheet "basic_stat.xsl", the litter
    // window from BIRTHDATE_RANGE.
    BirthInterval();
    ~BirthInterval() override;

    // litterWindow := BIRTHDATE_RANGE, also when the mixin asks.
    void defaultSet() override;
    // The XML report birth_interval.xml: FEMALES, MULTIPLE_LITTERS and the
    // statistics of the intervals.
    void reportXml() override;
    // "[Summary statistics]" and the statistics of the intervals.
    void reportConsole() override;
    // With accurate birth dates only, the birth-interval range := widened to
    // the shortest (when above 0) and the longest interval, "Updated life
    // history data" (verbose), true. Otherwise, or without a full sample,
    // false and nothing changes.
    bool updateLifeHistory() override;
    // Forms the litters and counts the dams, then takes, dam by dam, each
    // interval from a litter's last birth to the next litter's first; one
    // under 0.8 x GESTATION is dropped and the later litter becomes the
    // previous one. With a parent-reared view an interval only follows a
    // litter with a parent-reared first offspring born at the same site.
    // Writes the export when exportResults is set. True; a sample under three
    // intervals keeps NaN statistics.
    [[nodiscard]] bool analyse() override;
    // The export birth_interval-<sex>.csv, "animal|YEAR|G|F|REARING|INTERVAL",
    // one row per interval in dam id order. False when it cannot be written.
    bool exportToR() override;
    // The mixin's test, and no neonatal death unless the view uses neonates.
    bool offspringInLitter(const master_data& offspring) override;

    jx_lib::basic_stat intervalStatistics;  // statistics of the accepted intervals (days)
    bool parentRearedOnly = false;          // set by analyse for a parent-reared view; never cleared
};

} // namespace vek
