// The observed fecundity table: which animals are followed, how long each is
// at risk in every class, which of its births count, and the rates.
//
// Design notes. Each cohort animal's exposure and counted births are worked
// out once, by observed, into a profile; the observed pass and every
// resample of the bootstrap over the animals at risk add profiles, so a
// drawn animal costs its classes and births, not a walk of the pedigree.
// Only the sex of an offspring of unknown sex is left open in a profile: it
// is drawn from the process-wide alternation, restarted by every analysis,
// each time the birth is added, in the order the direct walk would draw it,
// so the numbers are those of calling animalAtRisk and countOffspring for
// every drawn animal. Without fractional shares a drawn animal's exposure
// is added in constant time (WholeExposures).
//
// The births of a parent are those of the birth-ordered pedigree walk: from
// the first animal born on or after the parent, and, for a parent with an
// end date, up to and including the first animal born after it. The
// pseudo individuals lead that order whatever their dates, so they are
// walked one by one; the real animals are in date order, so the walk's
// start and stop are found by binary search and only the parent's own
// offspring between them are visited.
#include "demography/vekfecundity.h"
#include "demography/vekexposure_internal.h"

#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/veknames.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"

#include <algorithm>

namespace vek {
using exposure_detail::animalExposure;
using exposure_detail::exposure;

FecundityTable::FecundityTable()
{
    title = "Age-specific fecundity rates";
    reportName = "fecundity";
    reportWriter.styleSheet = "fecundity.xsl";
    records = 0;
    bootstrap = true;
    resamples = 999;
    offspringSex = View.sameSex ? View.sex : SEX_ALL;
}

FecundityTable::~FecundityTable() = default;

bool FecundityTable::initialize()
{
    if (initialized)
        return true;
    if (!Analysis::initialize())
        return false;
    if (classCount == 0)
        return !vekError("No maximum class defined");
    if (View.sex != SEX_FEMALE && View.sex != SEX_MALE)
        return !vekError("Please select male or female group");
    if (Animals.pedigree.empty())
        (void)Animals.populationPedigree();
    Animals.flagBreedersIfPending();
    if (!exposure_detail::buildClassRows(*this, fecundity))
        return false;
    initialized = true;
    return true;
}

bool FecundityTable::setClassName()
{
    return exposure_detail::nameRows(fecundity, "No age classes defined");
}

bool FecundityTable::inAnalysis(const master_data& animal)
{
    return Demography::inAnalysis(animal) && exposure_detail::inPeriodView(animal);
}

bool FecundityTable::createCohort()
{
    cohort.reserve(Animals.records.size());
    (void)Animals.sortPedigree(SORT_BIRTH);
    indexOffspring();
    for (auto entry = Animals.pedigree.begin(); entry != Animals.pedigree.end(); ++entry) {
        const master_data& animal = *entry->animal;
        // Without a birth date an animal has no age, so no class to be at
        // risk in.
        if (animal.birth.date == 0)
            continue;
        if (View.handleUnknownSex == HANDLE_IGNORE && animal.sex == SEX_UNKNOWN)
            continue;
        if (!inAnalysis(animal))
            continue;
        if (View.sex != SEX_ALL && View.sex != animal.sex)
            continue;
        if (!View.leftTruncated && !MetaPop.isMemberSelected(animal.birth.location))
            continue;
        cohort.push_back(entry);
    }
    cohortSize = cohort.size();
    return true;
}

bool FecundityTable::animalAtRisk(const master_data& animal)
{
    const exposure e = animalExposure(*this, animal, prorating);
    exposure_detail::addExposure(fecundity, e, 1.0, false, &vek::fecundity::atRisk, nullptr);
    return e.counted;
}

bool FecundityTable::bornInView(const master_data& offspring)
{
    return accurateEnough(offspring.birth.accuracy, View.birthAccuracy) &&
           isInDates(offspring.birth.date, View.period(), "[]") &&
           (View.origin == ORIGIN_ALL || View.origin == offspring.origin);
}

void FecundityTable::indexOffspring()
{
    offspringOf_.clear();
    const std::vector<pedigree_record>& pedigree = Animals.pedigree;
    firstReal_ = pedigree.size();
    for (std::size_t i = 0; i < pedigree.size(); ++i) {
        const pedigree_record& entry = pedigree[i];
        if (firstReal_ == pedigree.size() && !isPseudoIndividual(entry.animal->id))
            firstReal_ = i;
        if (entry.sire)
            offspringOf_[entry.sire].push_back(i);
        if (entry.dam && entry.dam != entry.sire)
            offspringOf_[entry.dam].push_back(i);
    }
    indexed_ = true;
}

bool FecundityTable::collectOffspring(const master_data& parent, std::vector<offspring_birth>& out)
{
    if (!parent.breeder)
        return false;
    if (!indexed_) {
        if (Animals.pedigreeOrder != SORT_BIRTH)
            (void)Animals.sortPedigree(SORT_BIRTH);
        indexOffspring();
    }
    const std::vector<pedigree_record>& pedigree = Animals.pedigree;
    const std::uint32_t born = parent.birth.date;
    const std::uint32_t end = parent.death.date;
    const auto count = [&](const pedigree_record& entry) {
        const master_data& offspring = *entry.animal;
        if ((entry.sire != &parent && entry.dam != &parent) || !bornInView(offspring))
            return;
        const std::uint64_t cls = classIndex(born, offspring.birth.date);
        if (cls == noClass)
            return;
        if (offspring.sex == SEX_UNKNOWN && offspringSex != SEX_ALL && View.handleUnknownSex != HANDLE_IGNORE)
            out.push_back({cls, true});
        else if (offspringSex == SEX_ALL || offspringSex == offspring.sex)
            out.push_back({cls, false});
    };
    // The pseudo individuals lead the order whatever their dates.
    for (std::size_t i = 0; i < firstReal_; ++i) {
        const master_data& animal = *pedigree[i].animal;
        if (animal.birth.date < born)
            continue;
        count(pedigree[i]);
        if (end != 0 && animal.birth.date > end)
            return true;
    }
    const auto byBirth = [](const pedigree_record& entry, std::uint32_t day) { return entry.animal->birth.date < day; };
    const auto realBegin = pedigree.begin() + static_cast<std::ptrdiff_t>(firstReal_);
    const std::size_t start = static_cast<std::size_t>(
        std::lower_bound(realBegin, pedigree.end(), born, byBirth) - pedigree.begin());
    // The walk stops after the first animal born after the parent's end.
    std::size_t stop = pedigree.size();
    if (end != 0) {
        const auto afterEnd = [](std::uint32_t day, const pedigree_record& entry) { return day < entry.animal->birth.date; };
        stop = static_cast<std::size_t>(std::upper_bound(realBegin, pedigree.end(), end, afterEnd) - pedigree.begin());
    }
    const auto found = offspringOf_.find(&parent);
    if (found == offspringOf_.end())
        return true;
    const std::vector<std::size_t>& positions = found->second;
    for (auto it = std::lower_bound(positions.begin(), positions.end(), start);
         it != positions.end() && *it <= stop && *it < pedigree.size(); ++it)
        count(pedigree[*it]);
    return true;
}

void FecundityTable::countBirths(const offspring_birth* first, std::size_t total)
{
    if (classCounts_.size() < fecundity.size())
        classCounts_.assign(fecundity.size(), 0);
    for (std::size_t i = 0; i < total; ++i) {
        const offspring_birth& birth = first[i];
        if (birth.drawSex) {
            if (getEqualSex() != offspringSex)
                continue;
            ++unknownSexCount;
        }
        birthClasses.push_back(birth.cls);
        ++classCounts_[birth.cls];
    }
    // Each class with a birth raises bred once, and the scratch is left 0.
    for (std::size_t i = 0; i < total; ++i) {
        std::uint32_t& n = classCounts_[first[i].cls];
        if (n > 0) {
            fecundity[first[i].cls].bred += 1;
            n = 0;
        }
    }
}

bool FecundityTable::countOffspring(const master_data& parent)
{
    std::vector<offspring_birth> births;
    if (!collectOffspring(parent, births))
        return false;
    countBirths(births.data(), births.size());
    return true;
}

void FecundityTable::countUnknParent()
{
    unknownParentCount = 0;
    const bool female = View.sex == SEX_FEMALE;
    for (const master_data& animal : Animals.records) {
        const std::string& parent = female ? animal.dam : animal.sire;
        if (bornInView(animal) && parent.compare(0, UNKNOWN_PARENT.size(), UNKNOWN_PARENT) == 0)
            ++unknownParentCount;
    }
}

void FecundityTable::distributeUnknParent()
{
    const auto withBirths = std::count_if(fecundity.begin(), fecundity.end(),
                                          [](const vek::fecundity& record) { return record.births > 0; });
    for (vek::fecundity& record : fecundity) {
        record.unknownParent = 0;
        if (!(record.births > 0))
            continue;
        if (View.handleUnknownParent == HANDLE_OBSERVED_RATIO && birthCount > 0)
            record.unknownParent =
                record.births * static_cast<double>(unknownParentCount) / static_cast<double>(birthCount);
        else if (View.handleUnknownParent == HANDLE_EQUAL)
            record.unknownParent = static_cast<double>(unknownParentCount / static_cast<std::uint64_t>(withBirths));
    }
}

bool FecundityTable::addBirths()
{
    if (birthClasses.empty())
        return false;
    for (vek::fecundity& record : fecundity)
        record.births = 0;
    for (std::uint64_t cls : birthClasses)
        if (cls < fecundity.size())
            fecundity[cls].births += 1;
    birthCount = birthClasses.size();
    return true;
}

bool FecundityTable::computeRates()
{
    if (View.handleUnknownParent != HANDLE_IGNORE)
        distributeUnknParent();
    for (vek::fecundity& record : fecundity)
        record.mx = record.atRisk > 0 ? (record.births + record.unknownParent) / record.atRisk : 0;
    return true;
}

void FecundityTable::clearCounts()
{
    for (vek::fecundity& record : fecundity) {
        record.atRisk = 0;
        record.births = 0;
        record.unknownParent = 0;
        record.bred = 0;
        record.mx = 0;
    }
}

bool FecundityTable::observed()
{
    clearCounts();
    birthClasses.reserve(Animals.records.size());
    profiles_.assign(cohort.size(), cohort_profile{});
    exposures_.assign(cohort.size(), exposure{});
    births_.clear();
    for (std::size_t i = 0; i < cohort.size(); ++i) {
        const master_data& animal = *cohort[i]->animal;
        exposures_[i] = animalExposure(*this, animal, prorating);
        exposure_detail::addExposure(fecundity, exposures_[i], 1.0, false, &vek::fecundity::atRisk, nullptr);
        cohort_profile& profile = profiles_[i];
        profile.firstBirth = births_.size();
        profile.countsBirths = exposures_[i].counted && animal.breeder && collectOffspring(animal, births_);
        profile.birthTotal = births_.size() - profile.firstBirth;
        if (profile.countsBirths)
            countBirths(births_.data() + profile.firstBirth, profile.birthTotal);
    }
    (void)addBirths();
    computeRates();
    observedFecundity = fecundity;
    return true;
}

bool FecundityTable::analyse()
{
    restartClock();
    // The observed pass and the resamples draw from one alternation that
    // starts with this analysis, so the same view gives the same table
    // however often, and after whatever, it runs.
    restartEqualSex();
    createCohort();
    countUnknParent();
    observed();
    const std::uint64_t keptBirths = birthCount;
    const std::uint64_t keptUnknownSex = unknownSexCount;
    bool resampled = true;
    if (bootstrap)
        resampled = bootstrapMode == 1 ? bootstrapRisk(resamples) : bootstrapBirth(resamples);
    birthCount = keptBirths;
    unknownSexCount = keptUnknownSex;
    return resampled && !jx_lib::interrupted();
}

std::string FecundityTable::getBootstrapName() const
{
    switch (bootstrapMode) {
    case 1:
        return "ANIMALS AT RISK";
    case 2:
        return "RISK AND BIRTHS";
    default:
        return "BIRTHS";
    }
}

} // namespace vek
