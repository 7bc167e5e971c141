// The viability groups of the inbreeding-depression analysis: which births
// count, how they are grouped by F and counted as survivors, and the totals
// of inbred and non-inbred births. A birth counts as a survivor unless it
// ended, other than by being lost to follow-up, at most the survival age
// after its birth: a death exactly on that day is not survival.
#include "genetics/lethal_eqv.h"

#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "genetics/genetics_internal.h"
#include "udf/interrupt.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vek {

namespace {

// A missing parent is given NaN in parentsInAnalyses; NaN is neither above nor equal to 0, so it
// fails both tests and that birth fits no parental class.
bool inbred(double F) { return F > 0; }
bool outbred(double F) { return F == 0; }

} // namespace

// This name is the middle part of the export file name that analyse builds.
std::string nameParentsGroup(PARENTS_INBRED parents)
{
    switch (parents) {
    case PARENTS_BOTH: return "both";
    case PARENTS_EITHER: return "inbred";
    case PARENTS_SINGLE: return "single";
    case PARENTS_SIRE: return "sire";
    case PARENTS_DAM: return "dam";
    case PARENTS_NONE: return "none";
    }
    return "";
}

bool compare_group_fcoef(const viability_group& a, const viability_group& b) { return a.F < b.F; }

LethalEqv::LethalEqv()
{
    title = "Inbreeding depression";
    reportName = "lethaleqv";
    sexSuffix = false;
    writer.groupName = "Inbreeding group";
    writer.styleSheet = "lethaleqv.xsl";
    // Qualified, so the constructor runs this class's own settings.
    LethalEqv::defaultSet();
    records = 0;
}

LethalEqv::~LethalEqv() = default;

void LethalEqv::defaultSet()
{
    survivalAge = 30;
    parents = PARENTS_NONE;
}

void LethalEqv::resetRegression() { regression = lethal_regression{}; }

void LethalEqv::resetResults()
{
    groups.clear();
    resetRegression();
    inbredBirths = inbredSurvived = noninbredBirths = noninbredSurvived = 0;
}

std::vector<viability_group>::iterator LethalEqv::getGroup(double F)
{
    return std::find_if(groups.begin(), groups.end(), [F](const viability_group& g) { return g.F == F; });
}

// push_back may reallocate, so the returned reference, and any iterator taken from getGroup, is
// valid only until the next createGroup.
viability_group& LethalEqv::createGroup(double F)
{
    viability_group group;
    group.F = F;
    groups.push_back(group);
    return groups.back();
}

// Pseudo records are exempt because inAnalysis never admits them.
bool LethalEqv::checkInbreeding()
{
    return std::none_of(Animals.records.begin(), Animals.records.end(), [](const master_data& r) {
        return std::isnan(r.inbreeding) && !isPseudoIndividual(r.id);
    });
}

bool LethalEqv::inAnalysis(const master_data& animal)
{
    if (std::isnan(animal.inbreeding) || isPseudoIndividual(animal.id))
        return false;
    if (View.origin != ORIGIN_ALL && View.origin != animal.origin)
        return false;
    if (!isInGeneration(animal.generation[2], View.lowGeneration, View.highGeneration))
        return false;
    if (View.sex != SEX_ALL && View.sex != animal.sex)
        return false;
    if (!isInDates(animal.birth.date, View.period(), "[]"))
        return false;
    // Compared as doubles so a fractional survival age is not truncated. With survivalAge 30, a
    // birth exactly 30 days before the end date still enters, and one 29 days before is refused.
    if (static_cast<double>(animal.birth.date) > static_cast<double>(View.endDate) - survivalAge)
        return false;
    // The accuracy codes are compared as integers: a value larger than the view's is refused, so
    // the view sets a ceiling.
    if (static_cast<int>(animal.birth.accuracy) > static_cast<int>(View.birthAccuracy) ||
        static_cast<int>(animal.death.accuracy) > static_cast<int>(View.deathAccuracy))
        return false;
    return isInTaxonView(animal) && isInUserView(animal);
}

bool LethalEqv::parentsInAnalyses(const pedigree_record& entry) const
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double sire = entry.sire != nullptr ? entry.sire->inbreeding : nan;
    const double dam = entry.dam != nullptr ? entry.dam->inbreeding : nan;
    switch (parents) {
    case PARENTS_BOTH: return inbred(sire) && inbred(dam);
    case PARENTS_EITHER: return inbred(sire) || inbred(dam);
    case PARENTS_SINGLE: return (inbred(sire) && outbred(dam)) || (outbred(sire) && inbred(dam));
    case PARENTS_SIRE: return inbred(sire) && outbred(dam);
    case PARENTS_DAM: return outbred(sire) && inbred(dam);
    // Falls through to the F = 0 test below, shared with any value outside the enumeration.
    case PARENTS_NONE: break;
    }
    return outbred(sire) && outbred(dam);
}

bool LethalEqv::analyse()
{
    if (Animals.records.empty())
        return !vekError("No animals in list");
    // The loop below walks Animals.pedigree, so it is built here when empty.
    if (Animals.pedigree.empty())
        (void)Animals.populationPedigree();
    if (!checkInbreeding())
        return !vekError("Inbreeding coeffients have not been computed");
    if (!viewValuesComputed())
        return false;
    // The totals must be zeroed here because computeSurvivalRates only adds to them. A second run
    // without this step would double them.
    resetResults();
    records = 0;
    jx_lib::ProgressBar bar(Animals.records.size(), "");
    double sumF = 0;
    for (const pedigree_record& entry : Animals.pedigree) {
        // Each birth searches the groups made so far: with many distinct F
        // the counting takes long.
        if (jx_lib::interrupted())
            return false;
        (void)bar.progress();
        const master_data& animal = *entry.animal;
        // Only a birth whose sire and dam are both pseudo records is skipped here; one pseudo
        // parent still reaches the class test.
        if (isPseudoIndividual(animal.sire) && isPseudoIndividual(animal.dam))
            continue;
        if (!inAnalysis(animal) || !parentsInAnalyses(entry))
            continue;
        auto group = getGroup(animal.inbreeding);
        // The conditional runs only one branch, so createGroup is called only when no group has
        // this F. The reference is used before any later append.
        viability_group& counted = group != groups.end() ? *group : createGroup(animal.inbreeding);
        ++counted.births;
        if (!isNeonatalDeath(animal, survivalAge))
            ++counted.survived;
        sumF += animal.inbreeding;
        ++records;
    }
    bar.end();
    // With no record, sumF is 0 and the quotient is 0/0; the next line sets NaN explicitly.
    meanF = sumF / static_cast<double>(records);
    if (records == 0)
        meanF = std::numeric_limits<double>::quiet_NaN();
    computeSurvivalRates();
    fitnessRatio();
    // Sorted after the totals are taken, so the export and reports list the groups in ascending F;
    // groups with equal F keep their counting order.
    std::stable_sort(groups.begin(), groups.end(), compare_group_fcoef);
    if (exportResults) {
        // For example, class PARENTS_SINGLE gives lethaleqv-single-<sex name>.csv.
        const std::string name = reportName + "-" + nameParentsGroup(parents) + "-" + getEnumName(View.sex) + ".csv";
        if (exportFolderSet(exportPath, name))
            (void)exportToR(exportPath + "/" + name);
    }
    return true;
}

void LethalEqv::computeSurvivalRates()
{
    for (viability_group& group : groups) {
        if (inbred(group.F)) {
            inbredBirths += group.births;
            inbredSurvived += group.survived;
        } else {
            noninbredBirths += group.births;
            noninbredSurvived += group.survived;
        }
        const double survived = static_cast<double>(group.survived);
        const double births = static_cast<double>(group.births);
        // Without survivors, ln 0 would be minus infinity, so one survivor in two extra births is
        // assumed. For example, the lemur group at F 0.375 (2 births, 0 survived) gets ln(1/4) =
        // -1.386.
        group.lnS = group.survived > 0 ? std::log(survived / births) : std::log((survived + 1) / (births + 2));
    }
}

void LethalEqv::fitnessRatio()
{
    // With no inbred births this is 0/0 = NaN. With no non-inbred survivors the divisor is 0. For
    // the Spekes data: inbred 18/36 = 0.5, non-inbred 22/28 = 0.786, so fitness is about 0.636.
    const double inbredRate = static_cast<double>(inbredSurvived) / static_cast<double>(inbredBirths);
    const double noninbredRate = static_cast<double>(noninbredSurvived) / static_cast<double>(noninbredBirths);
    fitness = inbredRate / noninbredRate;
}

// Neither the fitness ratio nor the regression is touched here. The groups keep the order given,
// which both examples list in ascending F.
void LethalEqv::loadExample(const std::string& name, const std::vector<example_group>& data)
{
    std::cout << name << '\n';
    groups.clear();
    inbredBirths = inbredSurvived = noninbredBirths = noninbredSurvived = 0;
    records = 0;
    for (const example_group& d : data) {
        viability_group& group = createGroup(d.F);
        group.births = d.births;
        group.survived = d.survived;
        records += static_cast<std::int32_t>(d.births);
    }
    computeSurvivalRates();
}

void LethalEqv::lemurData()
{
    // Each triple is F, births and survivors. The first group, F 0 with 33 births and 31
    // survivors, gets lnS = ln(31/33) = -0.0625.
    loadExample("Black and white lemur data",
                {{0, 33, 31}, {0.0078, 8, 6}, {0.0312, 1, 1}, {0.0625, 1, 1}, {0.0937, 7, 6}, {0.125, 3, 3},
                 {0.1328, 1, 1}, {0.1445, 2, 2}, {0.1875, 20, 9}, {0.25, 1, 1}, {0.3437, 6, 2}, {0.375, 2, 0}});
}

void LethalEqv::SpekesData()
{
    loadExample("Spekes gazelle - non-inbred parents data",
                {{0, 28, 22}, {0.0625, 2, 2}, {0.125, 12, 8}, {0.1875, 1, 1}, {0.25, 21, 7}});
}

} // namespace vek
