// The age-specific fecundity table of one parental sex: per age class of the
// parent, the animals at risk, the births of offspring in the view at that
// age, the share of births of unknown parent, the breeders and the rate mx,
// with bootstrap limits from resampling the animals at risk or the births.
// The computation is in vekfecundity.cpp, the bootstraps in
// vekfecundity_bootstrap.cpp, the report, console table and R export in
// vekfecundity_report.cpp.
#pragma once

#include "base/vekanimals.h"
#include "demography/vekagedist.h"

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek {

namespace exposure_detail {
struct exposure;
}

// One age class of the fecundity table.
struct fecundity {
    std::string id;         // class label: the class index in decimal
    double atRisk = 0;      // animals at risk: the exposures summed (animals)
    double births = 0;      // births counted in the class
    double unknownParent = 0;  // share of the births of unknown parent given to the class
    double bred = 0;        // parents with at least one counted birth in the class
    double mx = 0;          // (births + unknownParent) / atRisk; 0 without animals at risk
    // Bootstrap summary of mx; NaN until a bootstrap fills it.
    double mean = std::numeric_limits<double>::quiet_NaN();
    double median = std::numeric_limits<double>::quiet_NaN();
    double standardError = std::numeric_limits<double>::quiet_NaN();
    double variance = std::numeric_limits<double>::quiet_NaN();
    double cv = std::numeric_limits<double>::quiet_NaN();     // coefficient of variation (ratio)
    double lower = std::numeric_limits<double>::quiet_NaN();  // 2.5th percentile
    double upper = std::numeric_limits<double>::quiet_NaN();  // 97.5th percentile
};

class FecundityTable : public AgeDistribution {
public:
    using cohort_entry = std::vector<pedigree_record>::iterator;

    // Title "Age-specific fecundity rates", report "fecundity", stylesheet
    // "fecundity.xsl", bootstrap over the animals at risk with 999
    // resamples, prorating on; the offspring counted are of the view's sex
    // when its same-sex switch is on, else of every sex.
    FecundityTable();
    ~FecundityTable() override;

    // Builds the classes and one record per class. False after "No animals
    // in list", "No maximum class defined", "Please select male or female
    // group" (a view of neither sex) or when no class can be built. Builds
    // the pedigree and the breeder flags when pending. Once done, true.
    [[nodiscard]] bool initialize() override;
    // The demography test, the view's rearing, both date accuracies, the
    // birth (and with left truncation off, born in the period), the end
    // (with right censoring off, ended in the period) and the place: born
    // at a selected deme or, left-truncated, moved into one in the period.
    bool inAnalysis(const master_data& animal) override;

    // Sorts the pedigree by birth and takes the animals of the view's sex
    // that pass inAnalysis, have a known birth date and, unless left
    // truncated, were born at a selected deme. True.
    bool createCohort();
    // Adds the animal's exposure to atRisk of the working table; false,
    // adding nothing, when its end date lies before its birth or its birth
    // date is unknown.
    bool animalAtRisk(const master_data& animal);
    // Birth date accurate enough and in the period, and of the view's origin.
    bool bornInView(const master_data& offspring);
    // Counts the parent's births in the view into birthClasses and raises
    // bred of every class with a birth; offspring of unknown sex take the
    // process-wide alternating sex when the counted sex is one sex and the
    // view does not ignore them. False, counting nothing, for a parent that
    // is not a breeder. Needs the pedigree in birth order (createCohort).
    bool countOffspring(const master_data& parent);
    // unknownParentCount := births in the view whose parent of the analysed
    // sex has an id starting "UNK".
    void countUnknParent();
    // Shares the births of unknown parent out over the classes with births,
    // by the view's handling: in proportion, in whole equal parts, or not.
    void distributeUnknParent();
    // births of every class recounted from birthClasses, birthCount set;
    // false, changing nothing, when birthClasses is empty.
    bool addBirths();
    // The unknown-parent shares (unless ignored), then mx. True.
    bool computeRates();
    // The observed table of the cohort, copied into observedFecundity. True.
    bool observed();
    // The bootstraps: over the animals at risk and over the birth pool.
    // Each writes its export bootstrap-Mx-risk-<sex>.csv.gz /
    // bootstrap-Mx-birth-<sex>.csv.gz. True also after "No pool data for
    // bootstrap" for an empty pool and when the sample file could not be made
    // (after its line): the bootstrap fields then stay NaN. False when
    // interrupted, and after one line when the sample file could not be
    // written or read back whole: the bootstrap fields then stay NaN and no
    // export is made from a cut sample.
    [[nodiscard]] bool bootstrapRisk(unsigned long resamples);
    [[nodiscard]] bool bootstrapBirth(unsigned long resamples);
    // With the sex alternation restarted (restartEqualSex): createCohort,
    // countUnknParent, observed and, when bootstrap is set, the bootstrap of
    // bootstrapMode. False when the bootstrap is (see there), so the table
    // gives no result; true otherwise.
    bool analyse() override;
    // "BIRTHS" (0 and unknown values), "ANIMALS AT RISK" (1), "RISK AND
    // BIRTHS" (2).
    std::string getBootstrapName() const;
    // Names the records "0", "1", ...; false after "No age classes defined"
    // without records.
    bool setClassName();

    // REPORT_PATH/fecundity-<sex>.xml; nothing after a message when
    // REPORT_PATH is empty.
    void reportXml() override;
    // "[Fecundity table <sex>]" and one line per class.
    void reportConsole() override;
    // LIFE_TABLE_MODEL into the open report.
    void modelInformation() override;
    // One GROUP of the open report.
    void classReport(const vek::fecundity& record);
    // EXPORT_PATH/fecundity-<sex>.csv. False when EXPORT_PATH is empty (after
    // a message) or the file cannot be written.
    bool exportToR() override;
    // Removes the trailing records of the working table without animals at
    // risk, never the first. True.
    bool removeUpperZero();

    std::vector<vek::fecundity> fecundity;          // the working table, one record per class
    std::vector<vek::fecundity> observedFecundity;  // the observed table with the bootstrap summaries
    SEX offspringSex = SEX_ALL;                     // sex of the offspring counted; SEX_ALL = every sex
    std::vector<cohort_entry> cohort;               // the animals followed, in birth order
    std::vector<std::uint64_t> birthClasses;        // the parent's class at every counted birth
    std::uint64_t cohortSize = 0;                   // entries of cohort
    std::uint64_t birthCount = 0;                   // entries of birthClasses when last counted
    std::uint64_t unknownParentCount = 0;           // births in the view of unknown parent
    std::uint64_t unknownSexCount = 0;              // offspring of unknown sex counted as the counted sex
    bool prorating = true;                          // prorate the entry and exit class
    std::uint32_t bootstrapMode = 1;                // 0 births, 1 animals at risk, 2 risk and births

private:
    // One counted birth of a parent: the parent's class, and whether the
    // offspring's sex is still to be drawn from the alternation.
    struct offspring_birth {
        std::uint64_t cls = 0;   // class of the parent at the birth
        bool drawSex = false;    // unknown sex: counts only when the alternation gives the counted sex
    };
    // What a cohort animal adds wherever it is drawn, worked out once.
    struct cohort_profile {
        bool countsBirths = false;     // at risk and a breeder: its births count
        std::size_t firstBirth = 0;    // its births in births_
        std::size_t birthTotal = 0;    // number of them
    };

    // The births of the parent that count, in pedigree order, appended to
    // `out`; false for a parent that is not a breeder.
    bool collectOffspring(const master_data& parent, std::vector<offspring_birth>& out);
    // Adds the births of one parent: the alternation drawn for each birth of
    // unknown sex, the classes appended to birthClasses, bred raised.
    void countBirths(const offspring_birth* first, std::size_t total);
    // Zeroes the counts and rates of every row of the working table; the
    // names and bootstrap summaries stay.
    void clearCounts();
    // Per position of the birth-ordered pedigree list, the positions of each
    // parent's offspring, and where the real animals start.
    void indexOffspring();
    // Writes mx of every class of the working table into the sample file;
    // false at the first record that could not be written.
    template <typename Sampler>
    [[nodiscard]] bool writeRates(Sampler& sampler);
    // Summaries of every class into observedFecundity and the export; false
    // when the samples could not be read back whole.
    template <typename Sampler>
    [[nodiscard]] bool summarise(Sampler& sampler, const std::string& kind);

    std::vector<cohort_profile> profiles_;    // per cohort entry, filled by observed
    std::vector<exposure_detail::exposure> exposures_;  // per cohort entry, filled by observed
    std::vector<offspring_birth> births_;     // the counted births of every cohort entry
    std::vector<std::uint32_t> classCounts_;  // scratch per class for countBirths; all 0 between calls
    std::unordered_map<const master_data*, std::vector<std::size_t>> offspringOf_;  // parent -> pedigree positions
    std::size_t firstReal_ = 0;               // first pedigree position of a real animal
    bool indexed_ = false;                    // offspringOf_ describes the birth-ordered pedigree
};

} // namespace vek
