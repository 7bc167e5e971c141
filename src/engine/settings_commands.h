// Small helpers of the command actions: the one-line answers of the get
// commands, the echo of a command form that does nothing, and the set
// commands that must check a value before the settings take it.
#pragma once

#include <cstdint>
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

// Whether the number lies in 0..last; otherwise false after one error line
// (a failed command): cannot set "<setting>": <value> is no <values>.
[[nodiscard]] bool inEnumeration(std::int64_t value, std::int64_t last, const std::string& setting,
                                 const std::string& values);

// The reproductive season or system of the biology settings as the number
// the command gives. A number outside the enumeration is refused with one
// error line and the setting stays as it was.
void setReproductiveSeason(std::int64_t season);
void setReproductiveSystem(std::int64_t system);

// The number of days of one unit of a duration typed in a command.
inline constexpr double kDaysPerDay = 1.0;
inline constexpr double kDaysPerWeek = 7.0;
inline constexpr double kDaysPerMonth = 30.6001;
inline constexpr double kDaysPerYear = 365.25;
