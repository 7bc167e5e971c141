// The composed answers of the get commands that read the view and the
// biology settings. Numbers are written with the classic locale, so a
// global locale never turns 365.25 into "365,25".
#include "engine/get_commands.h"

#include "base/vekbiology.h"
#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <charconv>

namespace {

// The name of the enumeration value a biology key holds as a decimal
// integer; "undefined" when the text holds no such integer, so a hand-edited
// file never wraps round into a valid value.
template <typename E>
std::string biologyEnumName(const std::string& key)
{
    const std::string text = vek::LifeHistory.get(key).value;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return vek::kUndefinedName;
    return vek::getEnumName(static_cast<E>(value));
}

} // namespace

std::string numberText(double value)
{
    jx_lib::TextStream text;
    text << value;
    return text.str();
}

std::string dayText(std::uint32_t day) { return jx_lib::formatJulianDate(day * jx_lib::MS_PER_DAY); }

std::string periodText()
{
    return vek::isoDay(vek::View.startDate) + " - " + vek::isoDay(vek::View.endDate);
}

std::string dateAccuracyText()
{
    return "Births: " + vek::getEnumName(vek::View.birthAccuracy) + "\nDeaths: " +
           vek::getEnumName(vek::View.deathAccuracy) + "\nEvents: " + vek::getEnumName(vek::View.eventAccuracy);
}

std::string longevityText()
{
    return "Males  : " + numberText(vek::LifeHistory.getLongevity(vek::SEX_MALE)) +
           "\nFemales: " + numberText(vek::LifeHistory.getLongevity(vek::SEX_FEMALE));
}

std::string reproductiveLifespanText()
{
    const jx_lib::DataRange<double> ages = vek::LifeHistory.getReproductiveAge(vek::View.sex);
    return numberText(ages.lower) + " - " + numberText(ages.upper) + " days";
}

std::string reproductiveSeasonText() { return biologyEnumName<vek::REPRODUCTIVE_SEASON>("REPRODUCTIVE_SEASON"); }

std::string reproductiveSystemText() { return biologyEnumName<vek::REPRODUCTIVE_SYSTEM>("REPRODUCTIVE_SYSTEM"); }
