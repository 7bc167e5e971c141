// First breeding: the age at which each breeding animal of the view had its
// first offspring, summarised, exported per animal for R and reported. It
// keeps the reproductive life span's filters on offspring and its
// write-back, which the engine does not call for it.
#pragma once

#include "demography/vekreproductive.h"

namespace vek {

class FirstBreeding : public ReproductiveLifespan {
public:
    // Title "Age at first reproduction", report "firstbreeding", stylesheet
    // "basic_stat.xsl".
    FirstBreeding();
    ~FirstBreeding() override;

    // The XML report firstbreeding-<sex>.xml with the statistics of the ages.
    void reportXml() override;
    // "[Summary statistics <sex>]" and the statistics of the ages.
    void reportConsole() override;
    // For every parent that passes parentInAnalysis, its first offspring in
    // birth order - sired (male view), borne (female view) or either (any
    // other view) - gives its age, when that offspring passes
    // offspringInAnalysis; a later offspring never takes its place. An
    // offspring without a birth date or recorded as born before the parent
    // is no first offspring. Writes the export when exportResults is set.
    // Always true; a sample under three ages keeps NaN statistics.
    [[nodiscard]] bool analyse() override;
    // The export firstbreeding-<sex>.csv, one row per parent in id order,
    // LOCATION its birth site. False when it cannot be written.
    bool exportToR() override;
    // Demography's test, a breeder of the view's sex (or any sex), with a
    // birth date no coarser than the view accepts.
    bool parentInAnalysis(const master_data& parent) override;
};

} // namespace vek
