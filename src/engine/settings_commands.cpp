// The output helpers of the command actions.
#include "engine/settings_commands.h"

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
