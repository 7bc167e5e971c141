// The age-specific mortality table of the view's sex: per age class the
// animals at risk of dying, the deaths and the rate qx, following the
// animals through the period with left truncation and right censoring, with
// bootstrap limits from resampling the animals. The computation and the
// bootstrap are in vekmortality.cpp, the report, console table and R export
// in vekmortality_report.cpp.
#pragma once

#include "base/vekanimals.h"
#include "demography/resampling.h"
#include "demography/vekagedist.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace vek {

namespace exposure_detail {
struct exposure;
}

// One age class of the mortality table.
struct mortality {
    std::string id;      // class label: the class index in decimal
    double atRisk = 0;   // animals at risk of dying: the exposures summed (animals)
    double died = 0;     // deaths in the class, weighted
    double qx = 0;       // died / atRisk; 0 without animals at risk
    // Bootstrap summary of qx; NaN until a bootstrap fills it.
    double mean = std::numeric_limits<double>::quiet_NaN();
    double median = std::numeric_limits<double>::quiet_NaN();
    double standardError = std::numeric_limits<double>::quiet_NaN();
    double variance = 0;  // binomial (1 - qx) qx / atRisk; the bootstrap's sample variance when it ran
    double cv = std::numeric_limits<double>::quiet_NaN();     // coefficient of variation (ratio)
    double lower = std::numeric_limits<double>::quiet_NaN();  // 2.5th percentile
    double upper = std::numeric_limits<double>::quiet_NaN();  // 97.5th percentile
};

class MortalityTable : public AgeDistribution {
public:
    using cohort_entry = std::deque<master_data>::iterator;

    // Title "Age-specific mortality rates", report "mortality", stylesheet
    // "mortality.xsl", bootstrap on with 999 resamples, prorating off.
    MortalityTable();
    ~MortalityTable() override;

    // Builds the classes and one record per class. False after "No animals
    // in list", "No maximum class defined", "No mortality classes defined"
    // or when no class can be built. Once done, true.
    [[nodiscard]] bool initialize() override;
    // Names the records "0", "1", ...; false after "No mortality classes
    // defined" without records.
    bool setClassName();
    // The demography test, the view's rearing, both date accuracies, birth,
    // end and place as the fecundity table tests them.
    bool inAnalysis(const master_data& animal) override;
    // Fills the pool with the animals of the view's sex (or of unknown sex)
    // that pass inAnalysis and have a known birth date, in list order;
    // animals of unknown sex only when the view does not ignore them (or is
    // of unknown sex). True.
    bool createCohort();
    // Adds the animal at its sex weight: half for unknown sex, unless the
    // view is of all sexes. False, adding nothing, when its end date lies
    // before its birth or its birth date is unknown.
    bool animalAtRisk(const master_data& animal);
    // The observed table and, when bootstrap is set, bootstrapQx. False when
    // the bootstrap is (see there), so the table gives no result; true
    // otherwise.
    bool analyse() override;
    // The observed table of the whole pool into observedMortality. True.
    bool observed();
    // n resamples (999 for 0) of the pool, each a table whose qx go to the
    // sample file; every row of observedMortality gets the summary of its
    // values, and bootstrap-Qx-<sex>.csv.gz is written. True also for an
    // empty pool and when the sample file cannot be made (after its line):
    // the summaries then stay NaN. False when interrupted, and after one line
    // when the sample file could not be written or read back whole: the
    // summaries then stay NaN and no export is made from a cut sample.
    [[nodiscard]] bool bootstrapQx(std::uint64_t n);
    // Trims the empty top classes, then qx and the binomial variance. True.
    bool computeRates();
    // Removes trailing rows without animals at risk, never the first. True.
    bool removeUpperZero();

    // MORTALITY export, report, console form; see vekmortality_report.cpp.
    bool exportToR() override;
    void reportXml() override;
    void reportConsole() override;
    void modelInformation() override;
    void classReport(const vek::mortality& row);

    jx_lib::Resampling<cohort_entry> resampling;  // its pool is the cohort
    std::vector<vek::mortality> mortality;          // the working table
    std::vector<vek::mortality> observedMortality;  // the reported table with the bootstrap summaries
    std::uint64_t cohortSize = 0;                   // animals in the pool; 0 until createCohort
    bool prorating = false;                         // prorate the entry and exit class

private:
    // Adds pool entry i (its exposure worked out by observed) to the table.
    void addAnimal(std::size_t i);

    std::vector<exposure_detail::exposure> exposures_;  // per pool entry, filled by observed
    std::vector<double> weights_;                       // per pool entry, its sex weight
};

} // namespace vek
