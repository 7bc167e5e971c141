// Forming litters from the animal list, and the look-ups on them.
//
// The offspring of every dam are found through one index built from the
// birth-ordered pedigree before the dams are walked, so forming the litters
// costs one pass over the pedigree, not one per dam.
//
// A dam that was no longer living the day before a birth ends her litters
// there: her open litter is dropped. A litter still open from the dam before
// her is a complete litter of that dam and is kept. An offspring without a
// birth date says nothing about when its dam lived and is passed over.
#include "demography/veklitter.h"
#include "demography/vekdemography.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "udf/jx_datetime.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <unordered_map>

namespace vek {
namespace {

// Whether an offspring was still living on the day its litter emerges from
// the den (first birth + den emergence, whole days). A den emergence that is
// not a number sets no such day.
bool emerged(const master_data& offspring, std::uint32_t firstBirth, double denEmerge)
{
    const double day = std::trunc(firstBirth + denEmerge);
    if (!std::isfinite(day) || day < 0)
        return true;
    const double last = std::numeric_limits<std::uint32_t>::max();
    return isLiving(offspring, static_cast<std::uint32_t>(std::min(day, last)));
}

void countOffspring(litter& open, const master_data& offspring, double neonatalAge)
{
    increaseLitter(open, offspring.sex);
    if (isNeonatalDeath(offspring, neonatalAge))
        increaseDeath(open, offspring.sex);
    if (isStillBirth(offspring))
        ++open.stillbirths;
    open.offspring.push_back(offspring.id);
}

} // namespace

void resetLitter(litter& record)
{
    record = litter{};
}

void increaseLitter(litter& record, SEX sex)
{
    if (sex == SEX_MALE)
        ++record.males;
    else if (sex == SEX_FEMALE)
        ++record.females;
    else
        ++record.unknown;
}

void increaseDeath(litter& record, SEX sex)
{
    if (sex == SEX_MALE)
        ++record.maleDeaths;
    else if (sex == SEX_FEMALE)
        ++record.femaleDeaths;
    else
        ++record.unknownDeaths;
}

void printLitter(const litter& record)
{
    std::cout << "#" << record.id << " " << record.dam << " x " << record.sire << " "
              << isoDay(record.firstBirth) << " "
              << isoDay(record.lastBirth) << " " << record.males << "."
              << record.females << "." << record.unknown << (record.parentReared ? " yes" : " no ") << " "
              << MetaPop.getMemberName(record.location) << "\n";
}

Litter::Litter()
{
    litterWindow = LifeHistory.getBirthDateRange();
    Animals.flagBreedersIfPending();
}

Litter::~Litter() = default;

void Litter::defaultSet()
{
    litterWindow = LifeHistory.getBirthDateRange();
}

bool Litter::offspringInLitter(const master_data& offspring)
{
    return accurateEnough(offspring.birth.accuracy, View.birthAccuracy) &&
           isInDates(offspring.birth.date, View.period(), "[]") && MetaPop.isMemberSelected(offspring.birth.location);
}

bool Litter::damInAnalysis(const master_data& dam)
{
    return dam.sex == SEX_FEMALE && dam.breeder && (View.origin == ORIGIN_ALL || View.origin == dam.origin) &&
           inDemographyView(dam);
}

void Litter::closeLitter(litter& open)
{
    if (!open.dam.empty()) {
        ++damLitters[open.dam];
        litters.push_back(std::move(open));
    }
    resetLitter(open);
}

bool Litter::extractLitters()
{
    litter open;
    litters.clear();
    damLitters.clear();
    (void)Animals.sortPedigree(SORT_BIRTH);
    const std::vector<pedigree_record>& pedigree = Animals.pedigree;

    std::unordered_map<const master_data*, std::vector<std::size_t>> offspringOf;
    offspringOf.reserve(pedigree.size());
    for (std::size_t i = 0; i < pedigree.size(); ++i)
        offspringOf[pedigree[i].dam].push_back(i);

    const double neonatalAge = LifeHistory.getNeonatalAge();
    const double denEmerge = LifeHistory.getDenEmerge();
    jx_lib::ProgressBar bar(Animals.records.size(), "");
    for (const pedigree_record& entry : pedigree) {
        bar.progress();
        const master_data& dam = *entry.animal;
        if (!damInAnalysis(dam))
            continue;
        damLitters[dam.id] = 0;
        const auto found = offspringOf.find(entry.animal);
        if (found == offspringOf.end())
            continue;
        for (const std::size_t k : found->second) {
            const master_data& offspring = *pedigree[k].animal;
            if (offspring.birth.date == 0)
                continue;
            if (!isLiving(dam, offspring.birth.date - 1)) {
                if (open.dam == dam.id)
                    resetLitter(open);
                else
                    closeLitter(open);
                break;
            }
            if (!offspringInLitter(offspring))
                continue;
            if (!open.dam.empty() && isSameLitter(offspring, open.dam, open.firstBirth, litterWindow)) {
                open.lastBirth = offspring.birth.date;
                if (View.useEmerge && !emerged(offspring, open.firstBirth, denEmerge))
                    continue;
            } else {
                closeLitter(open);
                open.id = static_cast<std::uint32_t>(litters.size());
                open.dam = dam.id;
                open.sire = offspring.sire;
                open.location = offspring.birth.location;
                open.firstBirth = offspring.birth.date;
                open.lastBirth = offspring.birth.date;
                open.parentReared = offspring.rearing == REARING_PARENT;
                open.damAge = offspring.birth.date - dam.birth.date;
            }
            countOffspring(open, offspring, neonatalAge);
        }
    }
    bar.end();
    closeLitter(open);
    return true;
}

bool Litter::countFemales()
{
    if (damLitters.empty())
        return false;
    femaleCount = 0;
    multipleLitterCount = 0;
    for (const auto& [dam, count] : damLitters) {
        if (count > 0)
            ++femaleCount;
        if (count >= 2)
            ++multipleLitterCount;
    }
    return true;
}

std::vector<litter>::iterator Litter::getLitter(int id)
{
    return std::find_if(litters.begin(), litters.end(),
                        [id](const litter& l) { return static_cast<std::int64_t>(l.id) == id; });
}

std::uint32_t Litter::getLitterID(const std::string& dam, std::uint32_t date) const
{
    for (const litter& l : litters)
        if (l.dam == dam && l.firstBirth <= date && date <= l.lastBirth)
            return l.id;
    return noLitter;
}

std::uint32_t Litter::getLitterSize(int id)
{
    const auto found = getLitter(id);
    return found == litters.end() ? 0 : found->males + found->females + found->unknown;
}

bool Litter::listLitters() const
{
    if (litters.empty())
        return false;
    for (const litter& l : litters)
        printLitter(l);
    for (const auto& [dam, count] : damLitters)
        std::cout << dam << "\t" << count << "\n";
    return true;
}

bool Litter::exportToR()
{
    return true;
}

} // namespace vek
