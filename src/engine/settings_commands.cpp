// The output helpers of the command actions and the checked set commands of
// the biology settings. An enumeration typed as a number is checked here,
// since the biology file keeps the number and every analysis that reads it
// back relies on it naming a season or a system.
#include "engine/settings_commands.h"

#include "engine/command_status.h"

#include "base/vekbiology.h"
#include "base/vekerror.h"

#include <iostream>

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

bool inEnumeration(std::int64_t value, std::int64_t last, const std::string& setting, const std::string& values)
{
    if (value >= 0 && value <= last)
        return true;
    commandFailed();
    return !vek::vekError("cannot set \"" + setting + "\": " + std::to_string(value) + " is no " + values);
}

void setReproductiveSeason(std::int64_t season)
{
    if (inEnumeration(season, vek::SEASON_BIRTH_PULSE, "reproductive season", "season (0 birth-flow, 1 birth-pulse)"))
        vek::LifeHistory.setReproductiveSeason(static_cast<vek::REPRODUCTIVE_SEASON>(season));
}

void setReproductiveSystem(std::int64_t system)
{
    if (inEnumeration(system, vek::SYSTEM_UNKNOWN, "reproductive system",
                      "system (0 oviparous, 1 ovoviviparous, 2 viviparous, 3 unknown)"))
        vek::LifeHistory.setReproductiveSystem(static_cast<vek::REPRODUCTIVE_SYSTEM>(system));
}
