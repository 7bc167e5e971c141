// The life span: the age at death of every animal of the view that died
// within the view's period, summarised, exported per animal for R, reported,
// and written back as the species' longevity of the view's sex. LifeSpan is
// also the root of the family that measures ages and intervals: the
// reproductive life span, first breeding, birth interval and litter size.
#pragma once

#include "demography/vekdemography.h"
#include "stat/basic_statistics.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vek {

class LifeSpan : public Demography {
public:
    // Title "Lifespan", report "lifespan", stylesheet "basic_stat.xsl".
    LifeSpan();
    ~LifeSpan() override;

    // The XML report lifespan-<sex>.xml: the view blocks, RECORDS (the
    // sample size) and the basic statistics of the ages in days.
    void reportXml() override;
    // "[Summary statistics <sex>]" and the statistics of the ages.
    void reportConsole() override;
    // Demography's test, then: of the view's sex and rearing, ended (not lost
    // to follow-up) with both dates no coarser than the view accepts, the end
    // in the view's period (both ends included) at a selected deme, and no
    // neonatal death unless the view uses neonates. An animal without a birth
    // date or with an end before its birth has no age and never takes part.
    bool inAnalysis(const master_data& animal) override;
    // With dates accurate to the day and a view of females or males, the
    // longevity of that sex := the larger of the stored and the oldest age,
    // "Updated life history data" (verbose), true. Otherwise, or without a
    // full sample, false and nothing changes.
    bool updateLifeHistory() override;

    // Collects the age at death of every record that takes part into
    // animalValues and the sample, writes the export when exportResults is
    // set and keeps the statistics. False after "No data to analyse" when
    // fewer than three ages were found.
    [[nodiscard]] virtual bool analyse();
    // The export lifespan-<sex>.csv: one row per animal in id order. False
    // when the file cannot be written (an empty EXPORT_PATH is said).
    virtual bool exportToR();

    jx_lib::basic_stat lifespanStatistics;  // statistics of the ages at death (days); reset before analyse

protected:
    // The report of every member of the family: file <name>.xml in
    // reportPath, the view blocks, RECORDS (the sample size), then what
    // `results` writes, then STATISTICS "Basic statistics" opening with what
    // `leading` writes and holding the basic statistics in that unit. An
    // empty REPORT_PATH is said and nothing is written.
    void writeStatisticsReport(const std::string& name, const jx_lib::basic_stat& statistics,
                               const std::string& unit, const std::function<void()>& results = {},
                               const std::function<void()>& leading = {});
};

// The largest age in days any record of Animals, pseudo parents included,
// has reached at the day: day - birth for one living then, end - birth for
// one that was not. Records born after the day, without a birth date or
// ended before their birth have no age there and are passed over. 0 when no
// record has an age; 0 after "No animals in list" for an empty list.
double longevity(std::uint32_t date);

} // namespace vek
