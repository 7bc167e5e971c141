// The output helpers of the command actions, the range check of every whole
// number a command takes, and the checked set commands of the biology
// settings and the census calendar. An enumeration typed as a number is
// checked here, since the biology file keeps the number and every analysis
// that reads it back relies on it naming a season or a system; a number is
// read again from its digits, so nothing wraps into a narrower setting or
// saturates at the 64-bit limits.
#include "engine/settings_commands.h"

#include "engine/command_status.h"

#include "base/vekbiology.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "udf/file_name.h"
#include "udf/jx_strings.h"
#include "udf/number_reader.h"

#include <climits>
#include <cmath>
#include <iostream>
#include <limits>

void printValue(const std::string& value)
{
    std::cout << value << std::endl;
}

std::string onOff(bool value) { return value ? "on" : "off"; }

void echoCommand(const std::string& form)
{
    std::cout << "COMMAND: " << form << std::endl;
}

std::string separatorText(char separator) { return separator ? std::string(1, separator) : std::string(); }

namespace {

// Whether the typed number lies in [lowest, highest], read again from its
// digits so a number the scanner had to saturate never passes.
bool inRange(const command_integer& typed, std::int64_t lowest, std::int64_t highest, std::int64_t& value)
{
    if (typed.text == nullptr) {
        if (typed.value < lowest || typed.value > highest)
            return false;
        value = typed.value;
        return true;
    }
    long long read = 0;
    if (!jx_lib::readInteger<long long>(typed.text, read, lowest, highest))
        return false;
    value = read;
    return true;
}

} // namespace

std::string typedText(const command_integer& typed)
{
    return typed.text != nullptr ? std::string(typed.text) : std::to_string(typed.value);
}

bool commandInteger(const command_integer& typed, const std::string& action, std::int64_t& value,
                    std::int64_t lowest, std::int64_t highest)
{
    if (inRange(typed, lowest, highest, value))
        return true;
    commandFailed();
    return !vek::vekError("cannot " + action + ": " + typedText(typed) + " is outside " + std::to_string(lowest) +
                          ".." + std::to_string(highest));
}

bool commandFloat(double real, const std::string& action, float& value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (real >= -largest && real <= largest) {
        value = static_cast<float>(real);
        return true;
    }
    jx_lib::TextStream text;
    commandFailed();
    text << "cannot " << action << ": " << real << " is beyond the range of a float (+/-" << largest << ")";
    return !vek::vekError(text.str());
}

bool finiteReals(std::initializer_list<double> values, const std::string& action)
{
    for (const double value : values)
        if (!std::isfinite(value)) {
            jx_lib::TextStream text;
            commandFailed();
            text << "cannot " << action << ": a number is beyond the range of a real (+/-"
                 << std::numeric_limits<double>::max() << ")";
            return !vek::vekError(text.str());
        }
    return true;
}

bool commandDays(std::initializer_list<double> days, const std::string& action)
{
    if (!finiteReals(days, action))
        return false;
    for (const double value : days)
        if (value < 0) {
            // A negative duration passes every comparison the analyses make
            // with it the wrong way round (no two births then form a litter).
            jx_lib::TextStream text;
            commandFailed();
            text << "cannot " << action << ": " << value << " days is below its range: 0 days or more";
            return !vek::vekError(text.str());
        }
    return true;
}

bool inEnumeration(const command_integer& typed, std::int64_t last, const std::string& setting,
                   const std::string& values, std::int64_t& value)
{
    if (inRange(typed, 0, last, value))
        return true;
    commandFailed();
    return !vek::vekError("cannot set \"" + setting + "\": " + typedText(typed) + " is no " + values);
}

bool studbookDatabaseName(const std::string& name)
{
    // The loader, the site update and the genetic results open the name
    // inside STUDBOOK_PATH; a path would read or write a database elsewhere.
    const std::string why = jx_lib::oneNameFault(name, "studbook database", "file");
    return why.empty() || !vek::vekError("cannot set \"studbook database\": " + why);
}

bool folderPath(const std::string& path, const std::string& setting)
{
    // A NUL reaches here as a control character; the folder it named would
    // be cut at it, or hold a byte no one typed into a folder name.
    const std::string why = jx_lib::pathFault(path, "folder path");
    return why.empty() || !vek::vekError("cannot set \"" + setting + "\": " + why);
}

void setReproductiveSeason(const command_integer& season)
{
    std::int64_t value = 0;
    if (inEnumeration(season, vek::SEASON_BIRTH_PULSE, "reproductive season", "season (0 birth-flow, 1 birth-pulse)",
                      value))
        vek::LifeHistory.setReproductiveSeason(static_cast<vek::REPRODUCTIVE_SEASON>(value));
}

void setReproductiveSystem(const command_integer& system)
{
    std::int64_t value = 0;
    if (inEnumeration(system, vek::SYSTEM_UNKNOWN, "reproductive system",
                      "system (0 oviparous, 1 ovoviviparous, 2 viviparous, 3 unknown)", value))
        vek::LifeHistory.setReproductiveSystem(static_cast<vek::REPRODUCTIVE_SYSTEM>(value));
}

void setCensusDay(const command_integer& day)
{
    std::int64_t value = 0;
    if (commandInteger(day, "set \"census day\"", value, 1, 31))
        vek::View.censusDay = static_cast<std::uint32_t>(value);
}

void setCensusMonth(const command_integer& month)
{
    std::int64_t value = 0;
    if (commandInteger(month, "set \"census month\"", value, 1, 12))
        vek::View.censusMonth = static_cast<std::uint32_t>(value);
}

void setMaxLitterSize(const command_integer& size)
{
    std::int64_t value = 0;
    // 0 is the setting's own default, "not observed", which a stored script
    // may set again.
    if (commandInteger(size, "set \"litter size\"", value, 0, INT_MAX))
        vek::LifeHistory.setMaxLitterSize(static_cast<int>(value));
}

namespace {

// The biology settings keep longevity and the reproductive ages for females
// and males only; with any other sex in the view the command would take the
// value and store it nowhere.
bool viewSexIsFemaleOrMale(const std::string& action)
{
    if (vek::View.sex == vek::SEX_FEMALE || vek::View.sex == vek::SEX_MALE)
        return true;
    commandFailed();
    return !vek::vekError("cannot " + action + ": it needs the view's sex to be female or male, not " +
                          vek::getEnumName(vek::View.sex) + " (set sex female first)");
}

} // namespace

void setLongevity(double days)
{
    const std::string action = "set \"longevity\"";
    if (viewSexIsFemaleOrMale(action) && commandDays({days}, action))
        vek::LifeHistory.setLongevity(vek::View.sex, days);
}

void setReproductiveLifespan(double lowerDays, double upperDays)
{
    const std::string action = "set \"reproductive lifespan\"";
    if (viewSexIsFemaleOrMale(action) && commandDays({lowerDays, upperDays}, action))
        vek::LifeHistory.setReproductiveAge(vek::View.sex, {lowerDays, upperDays});
}
