// The view commands that check a value before the view takes it: dates
// typed in a command, enumerations typed as numbers and the number of age
// classes. A refused value leaves its field as it was, after one error line
// (counted as a failed command), so a typo never narrows the view behind the user's back.
#pragma once

#include "engine/settings_commands.h"

#include <cstdint>
#include <string>

// The fields `set date accuracy` writes: all three, or one of them.
enum class AccuracyField : std::int64_t { ALL = 0, BIRTH = 1, DEATH = 2, EVENT = 3 };

// The day number of a date as the scanner passes it: year first
// ("2017-01-25", "20170125") or day first ("25-01-2017", "25012017"), each
// with or without its hyphens. False, after the error line
// cannot set "<setting>": "<text>" is no calendar date, for a date the
// calendar lacks (2017-02-30, 2017-13-01) or a text of neither form.
[[nodiscard]] bool commandDay(const std::string& text, const std::string& setting, std::uint32_t& day);

// field := the day of the typed date, unless commandDay refuses it.
void setViewDay(std::uint32_t& field, const std::string& text, const std::string& setting);

// set location "level" "member": the deme of that name on that level joins
// the view's demes (the first one chosen replaces every deme); false when
// there is none. A level that does not exist is said in one error line
// naming the levels there are: cannot set "location": "<level>" is no level
// (REGION, SUBREGION).
[[nodiscard]] bool setLocation(const std::string& level, const std::string& member);

// set taxon "name": the taxon of that name joins the view's taxa; false,
// after one error line, for a name the studbook's taxa lack:
// cannot set "taxon": "<name>" is no taxon of the studbook (list taxa names
// them), and for "generic", the taxon of the animals without one.
[[nodiscard]] bool setTaxon(const std::string& name);

// The view's sex, the handling of unknown sex or parents, the contraception
// selection and the date accuracies, each from a number of its enumeration;
// a number outside it is refused.
void setViewSex(const command_integer& sex);
void setHandleUnknownSex(const command_integer& handling);
void setHandleUnknownParent(const command_integer& handling);
void setContraception(const command_integer& contraception);
void setDateAccuracy(AccuracyField field, const command_integer& accuracy);

// Every age analysis holds the classes of 200 years (in days), and none more
// than kMaxClasses, whatever the width.
inline constexpr double kClassDays = 200 * 365.25;
inline constexpr std::int64_t kMaxClasses = 100000;

// The most age classes `set max class` takes at this class width (days):
// those of 200 years, at least 1 and at most kMaxClasses.
std::int64_t maxClassCount(double classWidth);

// The number of age classes; a count below 1 is refused, since the age
// tables need at least one class, and so is one above maxClassCount of the
// class width in force.
void setClassCount(const command_integer& count);
// The width of an age class in days; refused, the width unchanged, when it
// is not above 0 or not finite.
void setClassWidth(double days);
