// The output helpers of the command actions and the checked set commands of
// the biology settings. An enumeration typed as a number is checked here,
// since the biology file keeps the number and every analysis that reads it
// back relies on it naming a season or a system.
#include "engine/settings_commands.h"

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

void setReproductiveSeason(std::int64_t season)
{
    if (season < vek::SEASON_BIRTH_FLOW || season > vek::SEASON_BIRTH_PULSE) {
        (void)vek::vekError("cannot set \"reproductive season\": " + std::to_string(season) +
                            " is no season (0 birth-flow, 1 birth-pulse)");
        return;
    }
    vek::LifeHistory.setReproductiveSeason(static_cast<vek::REPRODUCTIVE_SEASON>(season));
}

void setReproductiveSystem(std::int64_t system)
{
    if (system < vek::SYSTEM_OVIPAROUS || system > vek::SYSTEM_UNKNOWN) {
        (void)vek::vekError("cannot set \"reproductive system\": " + std::to_string(system) +
                            " is no system (0 oviparous, 1 ovoviviparous, 2 viviparous, 3 unknown)");
        return;
    }
    vek::LifeHistory.setReproductiveSystem(static_cast<vek::REPRODUCTIVE_SYSTEM>(system));
}
