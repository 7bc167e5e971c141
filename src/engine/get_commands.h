// The texts the get commands print for the view and the biology settings:
// dates in the display format, numbers in the stream's default format
// ("nan" for a missing bound) and enumerations by their names.
#pragma once

#include <cstdint>
#include <string>

// A number as the output stream writes it by default: at most six
// significant digits, no trailing zeros, "nan" for no number.
std::string numberText(double value);

// A day number of the view in the display format.
std::string dayText(std::uint32_t day);

// "<start> - <end>", both as ISO dates.
std::string periodText();

// "Births: ", "Deaths: " and "Events: " with the view's accuracy names, one
// a line.
std::string dateAccuracyText();

// "Males  : " and "Females: " with the longest observed life spans, one a
// line.
std::string longevityText();

// "<lower> - <upper> days" of the reproductive ages of the view's sex
// ("0 - 0 days" for a sex other than female and male).
std::string reproductiveLifespanText();

// The names of the reproductive season and system the biology settings
// hold; "undefined" for a value that names none.
std::string reproductiveSeasonText();
std::string reproductiveSystemText();
