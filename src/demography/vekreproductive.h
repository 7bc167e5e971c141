// The reproductive life span: for every birth in the view's period, the age
// of its parent of the view's sex (the dam's for females, the sire's for
// males) on the day of the birth, summarised, exported, reported and written
// back as the species' reproductive age range of that sex. It is the base of
// first breeding and, through the birth interval, of the litter size.
#pragma once

#include "demography/veklifespan.h"

namespace vek {

class ReproductiveLifespan : public LifeSpan {
public:
    // Title "Reproductive lifespan", report "reproductive", stylesheet
    // "basic_stat.xsl".
    ReproductiveLifespan();
    ~ReproductiveLifespan() override;

    // Analysis::initialize (false after "No animals in list"), then the
    // population pedigree built when empty and the breeder flags brought up
    // to date. True.
    [[nodiscard]] bool initialize() override;
    // The XML report reproductive-<sex>.xml with the statistics of the ages.
    void reportXml() override;
    // "[Summary statistics <sex>]" and the statistics of the ages.
    void reportConsole() override;
    // With accurate birth dates only and a view of females or males, the
    // reproductive age range of that sex := widened to the youngest and the
    // oldest age, "Updated life history data" (verbose), true. Otherwise, or
    // without a full sample, false and nothing changes.
    bool updateLifeHistory() override;
    // Walks the pedigree: the parent of the view's sex (none for other
    // sexes) of every offspring that passes offspringInAnalysis, when it
    // passes parentInAnalysis and was born on or before the offspring,
    // gives its age at that birth. Writes the export when exportResults is
    // set (reproductive-<sex>.csv). Always true; a sample under three ages
    // keeps NaN statistics.
    [[nodiscard]] bool analyse() override;

    // Birth date no coarser than the view accepts, born in the view's
    // period (its end excluded), at a selected deme.
    virtual bool offspringInAnalysis(const master_data& offspring);
    // Demography's test and a birth date no coarser than the view accepts.
    virtual bool parentInAnalysis(const master_data& parent);

    jx_lib::basic_stat reproductiveStatistics;  // statistics of the parents' ages at birth (days)
};

} // namespace vek
