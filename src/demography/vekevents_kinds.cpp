// The five event counts: who takes part in each and when an animal's event
// falls into a census interval [start, end).
//
// Immigration and emigration walk the animal's events in list order (date
// order once the studbook is loaded), keeping whether the animal is inside
// the view's selected demes: at its birth site first, then wherever each
// event before the interval took it. Within the interval an arrival from
// outside into the selection is an immigration; a release, or an arrival
// elsewhere while inside, is an emigration.
#include "demography/vekevents.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"

#include <optional>

namespace vek {
namespace {

bool selected(std::int64_t location)
{
    return MetaPop.isMemberSelected(location);
}

// Born on or before the interval's start and not ended before it: only such
// an animal can move in or out during the interval.
bool presentAtStart(const master_data& animal, jx_lib::DateSpan interval)
{
    return animal.birth.date <= interval.lower && (animal.death.date == 0 || animal.death.date >= interval.lower);
}

// Walks the animal's events in list order up to the interval's end, keeping
// whether it is inside the selection; each event within the interval goes to
// `within`, whose answer (counted or not) ends the walk, or nullopt goes on.
// Only an animal present at the interval's start is walked.
template <typename Within>
bool walkInterval(const master_data& animal, jx_lib::DateSpan interval, Within within)
{
    if (!presentAtStart(animal, interval))
        return false;
    bool inside = selected(animal.birth.location);
    for (const move_data& move : animal.moves) {
        if (move.date >= interval.upper)
            return false;
        if (move.date < interval.lower) {
            inside = selected(move.location);
            continue;
        }
        if (const std::optional<bool> answer = within(move, inside))
            return *answer;
    }
    return false;
}

} // namespace

Births::Births()
{
    title = "Census of births";
    reportName = "birth";
    reportWriter.groupName = "Births";
}

bool Births::inAnalysis(const master_data& animal)
{
    return Demography::inAnalysis(animal) && isInSexView(animal) &&
           (View.origin == ORIGIN_ALL || View.origin == animal.origin) &&
           accurateEnough(animal.birth.accuracy, View.birthAccuracy) &&
           isInDates(animal.birth.date, View.period(), "[)") && selected(animal.birth.location);
}

bool Births::inEvent(const master_data& animal, jx_lib::DateSpan interval)
{
    return isInDates(animal.birth.date, interval, "[)");
}

Deaths::Deaths()
{
    title = "Census of deaths";
    reportName = "death";
    reportWriter.groupName = "Deaths";
}

bool Deaths::inAnalysis(const master_data& animal)
{
    return Demography::inAnalysis(animal) && isInSexView(animal) && animal.death.date != 0 &&
           animal.death.type != MOVE_LOST && accurateEnough(animal.death.accuracy, View.deathAccuracy) &&
           isInDates(animal.death.date, View.period(), "[)") && selected(animal.death.location);
}

bool Deaths::inEvent(const master_data& animal, jx_lib::DateSpan interval)
{
    return isInDates(animal.death.date, interval, "[)");
}

NeonateDeaths::NeonateDeaths()
{
    title = "Neonatal mortality";
    reportName = "neonatal";
    reportWriter.groupName = "Neonatal deaths";
}

bool NeonateDeaths::inAnalysis(const master_data& animal)
{
    return Demography::inAnalysis(animal) && isInSexView(animal) &&
           accurateEnough(animal.birth.accuracy, View.birthAccuracy) &&
           accurateEnough(animal.death.accuracy, View.deathAccuracy) &&
           isNeonatalDeath(animal, LifeHistory.getNeonatalAge()) && selected(animal.death.location);
}

bool NeonateDeaths::inEvent(const master_data& animal, jx_lib::DateSpan interval)
{
    return isInDates(animal.death.date, interval, "[)");
}

Immigration::Immigration()
{
    title = "Immigration";
    reportWriter.groupName = "Immigration";
    setOrigin(ORIGIN_ALL);
}

void Immigration::setOrigin(BIRTH_TYPE value)
{
    origin = value;
    reportName = "immigration-" + getEnumName(value);
}

bool Immigration::inAnalysis(const master_data& animal)
{
    return Demography::inAnalysis(animal) && isInSexView(animal);
}

bool Immigration::inEvent(const master_data& animal, jx_lib::DateSpan interval)
{
    return walkInterval(animal, interval, [this](const move_data& move, bool& inside) -> std::optional<bool> {
        // A wild-born immigrant is one whose first event in the interval is
        // its capture, wherever it went.
        if (origin == ORIGIN_WILD)
            return move.type == MOVE_FROM_WILD;
        if (move.type == MOVE_ARRIVAL) {
            const bool into = selected(move.location);
            if (into && !inside)
                return true;
            inside = into;
        }
        return std::nullopt;
    });
}

Emigration::Emigration()
{
    title = "Emigration";
    reportName = "emigration";
    reportWriter.groupName = "Emigration";
}

bool Emigration::inAnalysis(const master_data& animal)
{
    return Demography::inAnalysis(animal) && isInSexView(animal);
}

bool Emigration::inEvent(const master_data& animal, jx_lib::DateSpan interval)
{
    // An arrival within the interval never takes the animal into the
    // selection: only leaving it counts.
    return walkInterval(animal, interval, [](const move_data& move, bool& inside) -> std::optional<bool> {
        if (move.type == MOVE_RELEASED)
            return true;
        if (move.type == MOVE_ARRIVAL && inside && !selected(move.location))
            return true;
        return std::nullopt;
    });
}

} // namespace vek
