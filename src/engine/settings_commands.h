// Small helpers of the command actions: the one-line answers of the get
// commands, the echo of a command form that does nothing, and the set
// commands that must check a value before the settings take it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// A whole number as a command typed it: what the grammar hands to the checks
// below, so a number beyond 64 bits is refused by its digits instead of
// reaching a setting as the nearest 64-bit value.
struct command_integer {
    std::int64_t value;  // the number; INT64_MIN or INT64_MAX when the digits lie beyond them
    const char* text;    // the digits as typed, kept until the command ends; nullptr for a number no digits gave
};

// value := the typed number when it lies in [lowest, highest]; otherwise
// false after one error line (a failed command):
// cannot <action>: <digits> is outside <lowest>..<highest>
// where action names the command and setting, e.g. set "census day".
[[nodiscard]] bool commandInteger(const command_integer& typed, const std::string& action, std::int64_t& value,
                                  std::int64_t lowest = INT64_MIN, std::int64_t highest = INT64_MAX);

// value := the real as a float when a float holds it; otherwise false after
// one error line (a failed command): cannot <action>: <real> is beyond the range
// of a float (+/-<largest float>).
[[nodiscard]] bool commandFloat(double real, const std::string& action, float& value);

// Whether every value is a finite real: a number typed beyond the largest
// double reads as infinity. Otherwise false after one error line (verbose
// only): cannot <action>: a number is beyond the range of a real (+/-<largest>).
[[nodiscard]] bool finiteReals(std::initializer_list<double> values, const std::string& action);

// Whether every value is a duration the biology settings can hold: a finite
// number of days, at least 0. Otherwise false after one error line (a
// failed command): the line of finiteReals, or
// cannot <action>: <days> days is outside 0..<largest real> days.
[[nodiscard]] bool commandDays(std::initializer_list<double> days, const std::string& action);

// The number as typed: its digits, or its value when no digits gave it.
std::string typedText(const command_integer& typed);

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

// value := the typed number when it lies in 0..last; otherwise false after
// one error line (a failed command): cannot set "<setting>": <digits> is no <values>.
[[nodiscard]] bool inEnumeration(const command_integer& typed, std::int64_t last, const std::string& setting,
                                 const std::string& values, std::int64_t& value);

// Whether the name can be the project's studbook database, one file of its
// studbook folder (jx_lib::oneNameFault). Otherwise false after one error
// line: cannot set "studbook database": a studbook
// database name is one file name (...).
[[nodiscard]] bool studbookDatabaseName(const std::string& name);

// Whether the text can be the folder a setting names (set sparks path, set
// studbook path): a path holding no control character (jx_lib::pathFault).
// Otherwise false after one error line: cannot set "<setting>": a folder
// path holds no control character.
[[nodiscard]] bool folderPath(const std::string& path, const std::string& setting);

// The reproductive season or system of the biology settings as the number
// the command gives. A number outside the enumeration is refused with one
// error line (a failed command) and the setting stays as it was.
void setReproductiveSeason(const command_integer& season);
void setReproductiveSystem(const command_integer& system);

// The census day (1..31) and month (1..12) of the view and the largest
// litter (0, "not observed", up to the largest int); a number outside its
// range is refused with one error line (a failed command) and the setting
// stays as it was.
void setCensusDay(const command_integer& day);
void setCensusMonth(const command_integer& month);
void setMaxLitterSize(const command_integer& size);

// The longest life and the youngest and oldest age at reproduction (days)
// of the view's sex. Refused with one error line (a failed command) when
// the view's sex is neither female nor male:
// cannot set "<setting>": it needs the view's sex to be female or male, not
// <sex> (set sex female first); otherwise as commandDays refuses a duration.
void setLongevity(double days);
void setReproductiveLifespan(double lowerDays, double upperDays);

// The number of days of one unit of a duration typed in a command.
inline constexpr double kDaysPerDay = 1.0;
inline constexpr double kDaysPerWeek = 7.0;
inline constexpr double kDaysPerMonth = 30.6001;
inline constexpr double kDaysPerYear = 365.25;
