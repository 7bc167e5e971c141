// The studbook summary: one pass over the animal list at the reference day,
// then the console text of its seven sections.
#include "base/vekdatasummary.h"

#include "base/vekanimals.h"
#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/vekparents_internal.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

namespace vek {

namespace {

// Each label is padded to 30 characters and each number to 6, so the colons and counts line up
// across all seven sections.
constexpr int kLabelWidth = 30;
constexpr int kNumberWidth = 6;

void numberLine(jx_lib::TextStream& out, const std::string& label, const std::string& number)
{
    out << jx_lib::leftPad(label, kLabelWidth, ' ') << ": " << jx_lib::leftPad(number, kNumberWidth, ' ') << '\n';
}

void numberLine(jx_lib::TextStream& out, const std::string& label, std::int64_t number)
{
    numberLine(out, label, std::to_string(number));
}

// The share of total has one decimal: 3 of 12 is shown as 25 percent.
void countLine(jx_lib::TextStream& out, const std::string& label, std::int64_t count, std::int64_t total)
{
    out << jx_lib::leftPad(label, kLabelWidth, ' ') << ": "
        << jx_lib::leftPad(std::to_string(count), kNumberWidth, ' ') << " ("
        << jx_lib::percentString(static_cast<double>(count), static_cast<double>(total), 1) << ")\n";
}

} // namespace

DataSummary::DataSummary()
{
    // Presetting every sex and accuracy to 0 gives each one a report row even when no animal has
    // it; SEX_ALL is not preset.
    for (SEX sex : {SEX_FEMALE, SEX_MALE, SEX_HERMAPHRODITE, SEX_ABNORMAL, SEX_UNKNOWN})
        sexCount[sex] = 0;
    // Every accuracy whose value lies between ACCURACY_ACCURATE and ACCURACY_UNKNOWN gets a zero
    // entry in both maps.
    for (std::int32_t a = ACCURACY_ACCURATE; a <= ACCURACY_UNKNOWN; ++a) {
        birthAccuracyCount[static_cast<DATE_ACCURACY>(a)] = 0;
        deathAccuracyCount[static_cast<DATE_ACCURACY>(a)] = 0;
    }
}

bool DataSummary::initialize()
{
    if (Animals.records.empty())
        return !vekError("No animals in list");
    // The breeder flags must be settled before analyse(), which reads animal.breeder for four
    // counters.
    Animals.flagBreedersIfPending();
    return true;
}

bool DataSummary::analyse()
{
    // A zero updateDate means none is set, so the monitor date is the reference day instead.
    const std::uint32_t reference = View.updateDate != 0 ? View.updateDate : View.monitorDate;
    std::int64_t pseudoCount = 0;
    for (const master_data& animal : Animals.records) {
        // Pseudo individuals enter no count; they are only subtracted from the record total after
        // the loop.
        if (isPseudoIndividual(animal.id)) {
            ++pseudoCount;
            continue;
        }
        const bool living = isLiving(animal, reference);
        // Sex, parentage, breeder and birth accuracy are counted before the birth-date check, so
        // an animal born after the reference day still appears there, though not as living, dead
        // or lost.
        ++sexCount[animal.sex];
        if (animal.sire == WILD_PARENT && animal.dam == WILD_PARENT) {
            ++wildOriginCount;
            if (animal.breeder)
                ++founderCount;
            if (living) {
                ++livingWildOriginCount;
                if (!animal.breeder)
                    ++potentialFounderCount;
            }
        }
        countUnknownParents(animal, bothParentsCount, sireOnlyCount, damOnlyCount);
        if (isMultiParent(animal.sire))
            ++multiSireCount;
        if (isMultiParent(animal.dam))
            ++multiDamCount;
        if (animal.breeder)
            ++breederCount;
        ++birthAccuracyCount[animal.birth.accuracy];

        // For the living, the age ends on the reference day, so it is their age on that day.
        std::uint32_t ageEnd = reference;
        if (living) {
            ++livingCount;
            if (animal.breeder)
                ++livingBreederCount;
        } else {
            // Not yet born on the reference day: the animal did not exist
            // then, so it has neither died nor been lost.
            if (animal.birth.date > reference)
                continue;
            // The accuracies are of the deaths alone, so that they add up to
            // the dead; an animal lost to follow-up has no death date.
            if (animal.death.type == MOVE_LOST) {
                ++lostCount;
            } else {
                ++deadCount;
                ++deathAccuracyCount[animal.death.accuracy];
            }
            // A dead or lost animal with no end date is counted but gets no age.
            if (animal.death.date == 0)
                continue;
            ageEnd = animal.death.date;
        }
        // Signed, so an end recorded before the birth gives no age rather
        // than a wrapped one; an unknown birth date gives none either.
        if (animal.birth.date == 0 || ageEnd < animal.birth.date)
            continue;
        // The birth range is added to the span: born on day 1000 with range 10 and died on day
        // 4650 gives 3650 + 10 = 3660 days.
        const double age = static_cast<double>(static_cast<std::int64_t>(ageEnd) -
                                               static_cast<std::int64_t>(animal.birth.date)) +
                           static_cast<double>(animal.birth.range);
        // Strictly greater, so among animals of equal age the first in the list keeps oldestId.
        if (age > maxAge) {
            maxAge = age;
            oldestId = animal.id;
        }
    }
    animalCount = static_cast<std::int64_t>(Animals.records.size()) - pseudoCount;
    return true;
}

void DataSummary::reportConsole() const
{
    const std::string rule(70, '-');
    jx_lib::TextStream out;
    out << rule << "\nSummary of studbook data\n" << rule << "\n1. GENERAL\n";
    // This line shows today's date, not the reference day the counts use.
    numberLine(out, "Date", jx_lib::getTodayAsISO());
    numberLine(out, "Studbook records", animalCount);
    countLine(out, "Living animals", livingCount, animalCount);
    countLine(out, "Animals died", deadCount, animalCount);
    countLine(out, "Animals dissappeared", lostCount, animalCount);

    out << "\n2. Sex GROUPS\n";
    // std::map iterates in key order, so sexes and accuracies print in enum order, along with any
    // key that analyse added beyond the presets.
    for (const auto& [sex, count] : sexCount)
        if (sex != SEX_ALL)
            countLine(out, getEnumName(sex), count, animalCount);

    out << "\n3. UNKNOWN PARENTAGES\n";
    countLine(out, "Animals with unknown parents", bothParentsCount, animalCount);
    countLine(out, "Animals with only unknown sire", sireOnlyCount, animalCount);
    countLine(out, "Animals with only unknown dam", damOnlyCount, animalCount);
    countLine(out, "Animals with multiple sires", multiSireCount, animalCount);
    countLine(out, "Animals with multiple dams", multiDamCount, animalCount);

    out << "\n4. BIRTHDATE ACCURACY [n=" << animalCount << "]\n";
    for (const auto& [accuracy, count] : birthAccuracyCount)
        countLine(out, getEnumName(accuracy), count, animalCount);

    // The death accuracy shares are of the dead only, because analyse counts death accuracy only
    // for deaths that are not losses.
    out << "\n5. DEATHDATE ACCURACY [n=" << deadCount << "]\n";
    for (const auto& [accuracy, count] : deathAccuracyCount)
        countLine(out, getEnumName(accuracy), count, deadCount);

    out << "\n6. AGE AND REPRODUCTION\n";
    // With no age found, maxAge 0 is converted as a number of days and the id stays empty.
    out << jx_lib::leftPad("Oldest observed age", kLabelWidth, ' ') << ": "
        << jx_lib::leftPad(convertDays(maxAge), kNumberWidth, ' ') << " (ID:" << oldestId << ")\n";
    numberLine(out, "Number of breeders", breederCount);
    numberLine(out, "Living breeders", livingBreederCount);

    out << "\n7. GENETICS\n";
    numberLine(out, "Wild (source) origin", wildOriginCount);
    numberLine(out, "Living of wild origin", livingWildOriginCount);
    numberLine(out, "Founders", founderCount);
    numberLine(out, "Potential founders", potentialFounderCount);
    out << rule << "\n\n";
    jx_lib::display(out.str());
}

} // namespace vek
