// Parentage tracing over the birth-ordered index: the animals with unknown
// or group parents in turn, and for each the possible parents among the
// animals born up to the day that matters (conception for a sire, birth for
// a dam), which in birth order are a prefix of the index.
//
// A sire is searched for at the birth site first and, when none is found
// there, everywhere; a group sire only at the birth site, since the group
// names the animals kept there. Dams likewise.
#include "base/vektraceparents.h"

#include "base/vekbiology.h"
#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekparents_internal.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "udf/interrupt.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"
#include "udf/progress_bar.h"

#include <cmath>
#include <cstdint>

namespace vek {

namespace {

// Conception is taken as a little more than one gestation before birth.
constexpr double kConceptionFactor = 1.0625;

} // namespace

TraceParents::TraceParents()
{
    title = "Possible parents";
    reportName = "parents";
}

TraceParents::~TraceParents() = default;

bool TraceParents::initialize()
{
    if (!Analysis::initialize())
        return false;
    if (Animals.index.empty())
        (void)Animals.createIndex(SORT_BIRTH);
    (void)Animals.sortList(SORT_BIRTH);
    (void)Animals.sortList(SORT_MOVES);
    sireOnlyCount = 0;
    damOnlyCount = 0;
    bothParentsCount = 0;
    multiSireCount = 0;
    multiDamCount = 0;
    initialized = true;
    return true;
}

bool TraceParents::trace()
{
    reportWriter.title = title;
    reportWriter.setFileName(reportPath, reportFileName(), "xml");
    (void)reportWriter.beginReport();
    restartClock();
    jx_lib::ProgressBar bar(Animals.records.size(), "");
    for (master_data* animal : Animals.index) {
        // Each animal reads the whole index for its candidates.
        if (jx_lib::interrupted())
            break;
        (void)bar.progress();
        if (isPseudoIndividual(animal->id))
            continue;
        const bool sireUnknown = isUnknownParent(animal->sire);
        const bool damUnknown = isUnknownParent(animal->dam);
        const bool sireGroup = isMultiParent(animal->sire);
        const bool damGroup = isMultiParent(animal->dam);
        if (!sireUnknown && !damUnknown && !sireGroup && !damGroup)
            continue;
        reportWriter.openTag("ANIMAL");
        reportWriter.createTag("ID", animal->id);
        reportWriter.createTag("BIRTHDATE", isoDay(animal->birth.date));
        reportWriter.createTag("BIRTHSITE", MetaPop.getMemberName(animal->birth.location));
        if (sireGroup) {
            (void)trackSire(*animal, true);
            ++multiSireCount;
        }
        if (damGroup) {
            (void)trackDam(*animal, true);
            ++multiDamCount;
        }
        if (sireUnknown && trackSire(*animal, true) == 0)
            (void)trackSire(*animal, false);
        if (damUnknown && trackDam(*animal, true) == 0)
            (void)trackDam(*animal, false);
        countUnknownParents(*animal, bothParentsCount, sireOnlyCount, damOnlyCount);
        reportWriter.closeTag("ANIMAL");
    }
    // Left open, a cut report is given up and never takes the name.
    const bool whole = !jx_lib::interrupted();
    if (whole)
        writeUnknownCount();
    bar.end();
    if (whole)
        (void)reportWriter.endReport(secondsUsed());
    (void)Animals.sortList(SORT_ID);
    if (!Animals.pedigree.empty())
        (void)Animals.populationPedigree();
    return whole;
}

std::uint64_t TraceParents::trackSire(master_data& animal, bool sameLocation)
{
    if (animal.birth.date == 0)
        return 0;
    double gestation = LifeHistory.getGestation();
    if (std::isnan(gestation))
        gestation = 0;
    const double limit = std::trunc(static_cast<double>(animal.birth.date) - kConceptionFactor * gestation);
    // A conception before the first day of the calendar leaves no one to
    // have been alive then.
    if (limit < 1 || limit > static_cast<double>(animal.birth.date))
        return 0;
    return track(animal, SEX_MALE, static_cast<std::uint32_t>(limit), sameLocation, "SIRE");
}

std::uint64_t TraceParents::trackDam(master_data& animal, bool sameLocation)
{
    if (animal.birth.date == 0)
        return 0;
    return track(animal, SEX_FEMALE, animal.birth.date, sameLocation, "DAM");
}

std::uint64_t TraceParents::track(const master_data& animal, SEX sex, std::uint32_t limit, bool sameLocation,
                                  const char* element)
{
    const jx_lib::DataRange<double> ages = LifeHistory.getReproductiveAge(sex);
    std::uint64_t found = 0;
    for (const master_data* candidate : Animals.index) {
        if (candidate->birth.date > limit)
            break;
        // With a lower reproductive age of 0 the animal itself would qualify.
        if (candidate == &animal || candidate->sex != sex || !isLiving(*candidate, limit))
            continue;
        const long long place = currentDeme(*candidate, limit);
        if (sameLocation && place != animal.birth.location)
            continue;
        // Without its own birth date a candidate has no age to judge.
        if (candidate->birth.date == 0)
            continue;
        const double age = static_cast<double>(static_cast<std::int64_t>(animal.birth.date) -
                                               static_cast<std::int64_t>(candidate->birth.date));
        if (!(age >= ages.lower && age <= ages.upper))
            continue;
        // The pattern match last: it is the dearest test, and this loop runs
        // over the index for every traced parent.
        if (isPseudoIndividual(candidate->id))
            continue;
        reportWriter.openTag(element);
        reportWriter.createTag("ID", candidate->id);
        reportWriter.createTag("AGE", jx_lib::realToString(age, 0));
        reportWriter.createTag("LOCATION", MetaPop.getMemberName(place));
        reportWriter.createTag("BREEDER", candidate->breeder ? "true" : "false");
        reportWriter.closeTag(element);
        ++found;
    }
    return found;
}

void TraceParents::writeUnknownCount()
{
    reportWriter.openTag("SUMMARY");
    reportWriter.createTag("POPULATION_SIZE", std::to_string(Animals.records.size()));
    reportWriter.createTag("SIRE_ONLY", "describe", "Number of animals with only sire unknown",
                           std::to_string(sireOnlyCount));
    reportWriter.createTag("DAM_ONLY", "describe", "Number of animals with only dam unknown",
                           std::to_string(damOnlyCount));
    reportWriter.createTag("BOTH_PARENTS", "describe", "Number of animals with both parents unknown",
                           std::to_string(bothParentsCount));
    reportWriter.createTag("MULTI_SIRE", "describe", "Number of animals with sire in group",
                           std::to_string(multiSireCount));
    reportWriter.createTag("MULTI_DAM", "describe", "Number of animals with dam in group",
                           std::to_string(multiDamCount));
    reportWriter.closeTag("SUMMARY");
}

} // namespace vek
