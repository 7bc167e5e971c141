// Inbreeding depression in the survival of the young: the births of the
// view whose parents fall in a parental inbreeding class, grouped by their
// own inbreeding coefficient F, with the survivors of each group to a
// criterion age; the fitness ratio of inbred to non-inbred births, and the
// lethal equivalents B of the model S = S0 e^(-B F), fitted by weighted
// regression of ln S on F and by a maximum-likelihood grid search.
//
// The engine's run: construct, set the folders, survivalAge and parents,
// analyse; when it succeeds weightedRegression and MLE (their results only
// decide what the report shows), then report. No initialize.
#pragma once

#include "genetics/genetics.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vek {

struct master_data;
struct pedigree_record;

// Which births count, by the parents' F (a NaN F is neither 0 nor above).
enum PARENTS_INBRED : int {
    PARENTS_BOTH = 0,    // "both": sire and dam inbred
    PARENTS_EITHER = 1,  // "inbred": sire or dam inbred
    PARENTS_SINGLE = 2,  // "single": one inbred, the other F = 0
    PARENTS_SIRE = 3,    // "sire": only the sire inbred
    PARENTS_DAM = 4,     // "dam": only the dam inbred
    PARENTS_NONE = 5,    // "none": both F = 0; any other value is tested alike
};

// The class's name; "" for a value outside the enumeration.
std::string nameParentsGroup(PARENTS_INBRED parents);

struct viability_group {
    double F = 0;               // inbreeding coefficient shared by the group's births
    std::int64_t births = 0;    // births counted into the group
    std::int64_t survived = 0;  // of these, births that outlived the survival age
    double lnS = 0;             // ln(survived / births); ln((survived + 1) / (births + 2)) without survivor
};

// Ascending F.
bool compare_group_fcoef(const viability_group& a, const viability_group& b);

// The weighted regression of ln S (y) on F (x), each group weighted by its
// births (w); N is the number of counted births. All 0 until computed.
struct lethal_regression {
    double sumWx = 0;       // sum of w x
    double sumWx2 = 0;      // sum of w x^2
    double sumWxy = 0;      // sum of w x y
    double correction = 0;  // (sum of w x)^2 / N
    double ssxx = 0;        // corrected sum of squares of x
    double spxy = 0;        // corrected sum of products
    double a = 0;           // constant A = ln S0; NaN with fewer than two groups
    double b = 0;           // slope, -B; NaN with fewer than two groups
    double stdErrB = 0;     // standard error of b; NaN below three groups
    double t = 0;           // b / its standard error; NaN below three groups
    double probT = 0;       // two-sided probability of t; NaN below three groups
    double lowerB = 0;      // lower 95% limit of b; NaN below three groups
    double upperB = 0;      // upper 95% limit of b; NaN below three groups
};

// The best grid point of the likelihood search.
struct lethal_estimate {
    double S0 = 0;             // survival at F = 0
    double B = 0;              // lethal equivalents (haploid)
    double logLikelihood = 0;  // log-likelihood at (S0, B), without a constant term
};

class LethalEqv : public Genetics {
public:
    // Title "Inbreeding depression", report name "lethaleqv" without the
    // sex part, group name "Inbreeding group", stylesheet "lethaleqv.xsl",
    // defaultSet; N (records) 0.
    LethalEqv();
    ~LethalEqv() override;

    // Survival age 30 days, parental class "none".
    void defaultSet() override;
    // Empties the groups; zeroes the regression and the four totals.
    void resetResults();
    void resetRegression();
    // The first group with exactly that F; groups.end() when none.
    std::vector<viability_group>::iterator getGroup(double F);
    // Appends an empty group with that F.
    viability_group& createGroup(double F);
    // False when a record that is not a pseudo record has no F computed.
    static bool checkInbreeding();

    // A birth that enters: F computed and not a pseudo record, the view's
    // origin, maternal generation, sex and period (both ends), born early
    // enough to be seen reach the survival age within the period, birth and
    // end dates accurate enough, the view's taxa and user fields.
    bool inAnalysis(const master_data& animal) override;
    // The parental class on the entry's sire's and dam's F.
    bool parentsInAnalyses(const pedigree_record& entry) const;

    // Counts the births into groups in ascending F, sets the totals, mean F
    // and the fitness ratio and, when exportResults is set, writes
    // lethaleqv-<class>-<sex>.csv into the export folder (a failure there
    // says its line and changes nothing else). False after
    // "No animals in list" or "Inbreeding coeffients have not been
    // computed", after the line of viewValuesComputed when the view bounds
    // generations not computed, and silently at an interrupt. No
    // birth that qualifies is no failure: no groups, N 0, mean F and fitness
    // ratio NaN.
    [[nodiscard]] bool analyse();
    // Adds every group to the inbred (F > 0) or non-inbred totals and sets
    // its ln S.
    void computeSurvivalRates();
    // fitness := (inbred survived / births) / (non-inbred survived / births).
    void fitnessRatio();
    // The groups as F|BIRTHS|SURVIVED under the view's comment block. False
    // after "Cannot open <file>", and at an interrupt, the file then unwritten.
    [[nodiscard]] bool exportToR(const std::string& file);
    void groupReport(const viability_group& group);
    // lethaleqv.xml in the report folder; nothing but the refusal line when
    // the folder is not set or the file cannot be created, and no file when
    // an interrupt stops it.
    void reportXml() override;
    // The group table and the estimates on standard output; nothing after
    // an interrupt.
    void reportConsole() override;

    // Built-in examples: print the data set's title, load its groups from
    // zero totals and set N to their births.
    void lemurData();
    void SpekesData();

    // --- The estimates (lethal_eqv_estimates.cpp) --------------------------

    // Fits ln S = A + b F. False, all results 0, when there is no group.
    [[nodiscard]] bool weightedRegression();
    // S0 e^(-B F).
    static double expectedViability(double S0, double B, double F);
    // Binomial log-likelihood of the groups' survivors; 0 without groups.
    double likelihood(double S0, double B) const;
    // Scans S0 = 0.001, 0.002, ... for this B up to the first fall (at most
    // 0.999), keeping any better point in `estimate`; the likelihood at the
    // end of the rising run, or where an interrupt stopped the scan.
    double maxLikelihoodB(double B);
    // The grid search: B = 0, 0.001, ... until the profile likelihood stops
    // rising or B reaches kMaxLethalB; `estimate` holds the best point seen.
    // False, estimate unchanged, with no group or no births in the first;
    // false at an interrupt, which stops the search where it is.
    [[nodiscard]] bool MLE();

    std::vector<viability_group> groups;  // ascending F after analyse
    lethal_regression regression;         // weightedRegression's results
    double survivalAge = 30;              // criterion age in days
    PARENTS_INBRED parents = PARENTS_NONE;  // which births count
    double fitness = std::numeric_limits<double>::quiet_NaN();  // fitness ratio; NaN = not computable
    double meanF = std::numeric_limits<double>::quiet_NaN();    // mean F of the counted births; NaN = none
    std::int64_t inbredBirths = 0;        // births of the groups with F > 0
    std::int64_t inbredSurvived = 0;      // their survivors
    std::int64_t noninbredBirths = 0;     // births of the groups with F not above 0
    std::int64_t noninbredSurvived = 0;   // their survivors
    lethal_estimate estimate;             // MLE's best point

private:
    struct example_group {
        double F;               // the group's inbreeding coefficient
        std::int64_t births;    // its births
        std::int64_t survived;  // its survivors
    };
    // Prints the name, then loads the groups from nothing: zero totals, N
    // their births.
    void loadExample(const std::string& name, const std::vector<example_group>& data);
};

// Where the B search gives up when the profile likelihood keeps rising (no
// inbred survivor) - far beyond any B observed in a population.
inline constexpr double kMaxLethalB = 50.0;

} // namespace vek
