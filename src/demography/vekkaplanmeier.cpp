// The censored survival data: who takes part, the time to death or to
// censoring (the view's end, a loss to follow-up, a move out of the selected
// demes) and the covariates of each row, litter ones included. An animal
// whose time would run backwards (an end or a move before its birth) has no
// row. A missing value is NA: a stand-in dam, the litter, litter id and dam
// age of an animal born in no litter, a DAM_AGE whose dam has no birth date,
// a coefficient never computed.
#include "demography/vekkaplanmeier.h"
#include "demography/veklifespan_internal.h"
#include "demography/vekoutput_internal.h"
#include "demography/vekseason_internal.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "udf/interrupt.h"
#include "udf/jx_datetime.h"
#include "udf/progress_bar.h"

#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vek {
using lifespan_detail::daysBetween;

namespace {

// Maternal generation: the G of every file of the life-history family.
constexpr std::size_t kMaternal = 2;

// The time and the event of one survival row.
struct outcome {
    std::uint32_t time = 0;  // days from birth to the event or the censoring
    int event = 0;           // 1 died, 0 censored
};

void separator(jx_lib::CsvReport& file)
{
    file.fileStream << file.separator();
}

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

double inbreedingOf(const std::string& parent, SEX sex)
{
    const master_data* record = Animals.findParent(parent, sex);
    return record ? record->inbreeding : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

KaplanMeier::KaplanMeier()
{
    title = "Censored Data";
    reportName = "kaplan-meier";
    records = 0;
}

KaplanMeier::~KaplanMeier() = default;

std::string KaplanMeier::createHeader() const
{
    std::string header = "ID|BIRTHDATE|STARTAGE|TIME|EVENT";
    for (const auto& [name, on] : covariates)
        if (on)
            header += "|" + name;
    return header;
}

KMSurvival::KMSurvival()
{
    title = "Censored Survival Data";
    reportName = "kmsurvival";
    for (const char* name : {"BIRTHSITE", "BREEDER", "DAM", "DAM_AGE", "DAM_F", "F", "G", "INBRED", "LITTER_ID",
                             "LITTER_SIZE", "LOCATION", "REARING", "SEX", "SIRE_F", "TAXON"})
        covariates[name] = true;
}

KMSurvival::~KMSurvival() = default;

bool KMSurvival::inAnalysis(const master_data& animal)
{
    return Demography::inAnalysis(animal) && isInSexView(animal) &&
           animal.birth.date != 0 && isInDates(animal.birth.date, View.period(), "[]") &&
           accurateEnough(animal.birth.accuracy, View.birthAccuracy) &&
           accurateEnough(animal.death.accuracy, View.deathAccuracy) &&
           (animal.death.date == 0 || animal.death.date >= animal.birth.date) &&
           MetaPop.isMemberSelected(animal.birth.location) &&
           (View.useNeonates || !isNeonatalDeath(animal, LifeHistory.getNeonatalAge()));
}

bool KMSurvival::analyse()
{
    if (!output_detail::folderSet(exportPath, "EXPORT_PATH", reportFileName() + ".csv"))
        return false;
    // The litters give every animal its covariates, whatever origin the
    // view counts.
    const BIRTH_TYPE origin = View.origin;
    View.origin = ORIGIN_ALL;
    (void)extractLitters();
    View.origin = origin;

    // Each animal's litter is looked up among its dam's litters only.
    std::unordered_map<std::string, std::vector<const litter*>> littersOf;
    for (const litter& l : litters)
        littersOf[l.dam].push_back(&l);
    const auto litterOf = [&littersOf](const master_data& animal) -> const litter* {
        const auto found = littersOf.find(animal.dam);
        if (found != littersOf.end())
            for (const litter* l : found->second)
                if (l->firstBirth <= animal.birth.date && animal.birth.date <= l->lastBirth)
                    return l;
        return nullptr;
    };

    jx_lib::CsvReport file('"', '\t', "csv");
    if (!output_detail::openExport(file, exportPath, reportFileName(), createHeader()))
        return false;
    jx_lib::ProgressBar bar(Animals.records.size(), "");
    // By position: looking a parent up may append a pseudo founder.
    for (std::size_t i = 0, n = Animals.records.size(); i < n; ++i) {
        // Left open, the cut export is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        bar.progress();
        const master_data& animal = Animals.records[i];
        if (!inAnalysis(animal))
            continue;
        const std::uint32_t removal = removalDemeView(animal);
        std::optional<std::uint32_t> time;
        int event = 0;
        if (isLiving(animal, View.endDate)) {
            time = daysBetween(animal.birth.date, View.endDate);
        } else {
            time = daysBetween(animal.birth.date, animal.death.date);
            if (time == 0u && !stillbirth)
                continue;
            event = animal.death.type == MOVE_LOST ? 0 : 1;
        }
        if (removal != 0 && removal - 1 < View.endDate) {
            time = daysBetween(animal.birth.date, removal);
            event = 0;
        }
        if (!time)
            continue;

        const litter* born = litterOf(animal);
        file.cell(animal.id, true);
        file.cell(isoDay(animal.birth.date), true);
        file.cell(0, true);
        file.cell(static_cast<int>(*time), true);
        file.cell(event, false);
        for (const auto& [name, on] : covariates) {
            if (!on)
                continue;
            separator(file);
            if (name == "BIRTHSITE") {
                file.cell(MetaPop.getMemberName(animal.birth.location), false);
            } else if (name == "BREEDER") {
                file.cell(yesNo(animal.breeder), false);
            } else if (name == "DAM") {
                if (isPseudoIndividual(animal.dam))
                    file.missingCell(false);
                else
                    file.cell(animal.dam, false);
            } else if (name == "DAM_AGE") {
                if (!born)
                    file.missingCell(false);
                else if (const auto age =
                             season_detail::parentAge(Animals.findParent(animal.dam, SEX_FEMALE), born->firstBirth))
                    file.cell(static_cast<int>(*age), false);
                else
                    file.missingCell(false);
            } else if (name == "DAM_F") {
                file.cellOrMissing(inbreedingOf(animal.dam, SEX_FEMALE), 5, false);
            } else if (name == "F") {
                file.cellOrMissing(animal.inbreeding, 5, false);
            } else if (name == "G") {
                file.cellOrMissing(static_cast<double>(animal.generation[kMaternal]), 0, false);
            } else if (name == "INBRED") {
                output_detail::inbredCell(file, animal.inbreeding, false);
            } else if (name == "LITTER_ID") {
                if (born)
                    file.cell(static_cast<int>(born->id), false);
                else
                    file.missingCell(false);
            } else if (name == "LITTER_SIZE") {
                if (born)
                    file.cell(static_cast<int>(born->males + born->females + born->unknown), false);
                else
                    file.missingCell(false);
            } else if (name == "LOCATION") {
                file.cell(MetaPop.getMemberName(event == 1 ? animal.death.location : currentDeme(animal, removal - 1)),
                          false);
            } else if (name == "REARING") {
                file.cell(getEnumName(animal.rearing), false);
            } else if (name == "SEX") {
                file.cell(getEnumName(animal.sex), false);
            } else if (name == "SIRE_F") {
                file.cellOrMissing(inbreedingOf(animal.sire, SEX_MALE), 5, false);
            } else if (name == "TAXON") {
                file.cell(Subspecies.getName(animal.taxon), false);
            }
        }
        file.writeEol();
    }
    bar.end();
    return file.fileClose();
}

} // namespace vek
