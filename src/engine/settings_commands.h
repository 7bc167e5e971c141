// Small output helpers of the command actions: the one-line answers of the
// get commands and the echo of a command form that does nothing.
#pragma once

#include <string>

// Writes the value and a line end to standard output and flushes, whether or
// not output is verbose.
void printValue(const std::string& value);

// "on" or "off".
std::string onOff(bool value);

// Writes "COMMAND: " and the form with a line end, whether or not output is
// verbose.
void echoCommand(const std::string& form);

// The date separator as text: the character, or "" for none.
std::string separatorText(char separator);
