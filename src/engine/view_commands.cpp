// The checked view commands. Dates are taken apart by the two forms the
// scanner accepts, since the date functions of the foundation read only
// year-first texts and would turn 25-01-2017 into no date at all; the
// calendar check comes before the conversion, which would otherwise roll
// 2017-02-30 into March.
#include "engine/view_commands.h"

#include "engine/command_status.h"
#include "engine/settings_commands.h"

#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <cmath>
#include <regex>
#include <vector>

namespace {

// The scanner's date forms, hyphens optional: year first, then day first
// (a text matching both is year first, as the scanner decides).
const std::regex& yearFirst()
{
    static const std::regex form("([0-9]{4})-?([01][0-9])-?([0-3][0-9])");
    return form;
}

const std::regex& dayFirst()
{
    static const std::regex form("([0-3][0-9])-?([01][0-9])-?([0-9]{4})");
    return form;
}

const char* const kHandlings = "handling (0 ignore, 1 equal, 2 ratio)";

bool refuseDate(const std::string& text, const std::string& setting)
{
    commandFailed();
    return !vek::vekError("cannot set \"" + setting + "\": \"" + text + "\" is no calendar date");
}

} // namespace

bool commandDay(const std::string& text, const std::string& setting, std::uint32_t& day)
{
    std::smatch parts;
    int year = 0, month = 0, dayOfMonth = 0;
    if (std::regex_match(text, parts, yearFirst())) {
        year = std::stoi(parts[1].str());
        month = std::stoi(parts[2].str());
        dayOfMonth = std::stoi(parts[3].str());
    } else if (std::regex_match(text, parts, dayFirst())) {
        dayOfMonth = std::stoi(parts[1].str());
        month = std::stoi(parts[2].str());
        year = std::stoi(parts[3].str());
    } else {
        return refuseDate(text, setting);
    }
    if (month < 1 || month > 12 || dayOfMonth < 1 ||
        !jx_lib::isValidDate(static_cast<unsigned short>(dayOfMonth), static_cast<unsigned short>(month),
                             static_cast<unsigned short>(year)))
        return refuseDate(text, setting);
    // At noon the value is the day number times a day's milliseconds also
    // with the time flag on.
    const jx_lib::DateValue value = jx_lib::dateToJulian(year, month, dayOfMonth, 12, 0, 0.0);
    if (value == 0)
        return refuseDate(text, setting);
    day = static_cast<std::uint32_t>(value / jx_lib::MS_PER_DAY);
    return true;
}

void setViewDay(std::uint32_t& field, const std::string& text, const std::string& setting)
{
    std::uint32_t day = 0;
    if (commandDay(text, setting, day))
        field = day;
}

void setViewSex(const command_integer& sex)
{
    std::int64_t value = 0;
    if (inEnumeration(sex, vek::SEX_ALL, "sex",
                      "sex (0 female, 1 male, 2 hermaphrodite, 3 abnormal, 4 unknown, 5 all)", value))
        vek::View.sex = static_cast<vek::SEX>(value);
}

bool setLocation(const std::string& level, const std::string& member)
{
    // Level names are matched exactly: "region" is no level where list
    // metapopulation shows REGION, so the refusal names the levels there are.
    const std::vector<vek::deme_level>& levels = vek::MetaPop.levels;
    if (vek::MetaPop.getLevel(level) < levels.size()) {
        if (vek::View.addDeme(level, member))
            return true;
        return !vek::vekError("cannot set \"location\": \"" + member + "\" is no " + level +
                              " of the studbook (list metapopulation names them)");
    }
    std::string names;
    for (const vek::deme_level& known : levels)
        names += (names.empty() ? "" : ", ") + known.name;
    return !vek::vekError("cannot set \"location\": \"" + level + "\" is no level (" +
                          (names.empty() ? std::string("no level exists until a studbook is loaded") : names) + ")");
}

bool setTaxon(const std::string& name)
{
    if (vek::View.addTaxon(name))
        return true;
    // list taxa shows "generic" too: it is what the animals without a taxon
    // hold, so the refusal says why it is no choice.
    if (name == "generic")
        return !vek::vekError("cannot set \"taxon\": \"generic\" stands for the animals without a taxon and "
                              "cannot be chosen");
    return !vek::vekError("cannot set \"taxon\": \"" + name + "\" is no taxon of the studbook (list taxa names them)");
}

void setHandleUnknownSex(const command_integer& handling)
{
    std::int64_t value = 0;
    if (inEnumeration(handling, vek::HANDLE_OBSERVED_RATIO, "handle sex", kHandlings, value))
        vek::View.handleUnknownSex = static_cast<vek::HANDLE_UNKNOWN>(value);
}

void setHandleUnknownParent(const command_integer& handling)
{
    std::int64_t value = 0;
    if (inEnumeration(handling, vek::HANDLE_OBSERVED_RATIO, "handle parent", kHandlings, value))
        vek::View.handleUnknownParent = static_cast<vek::HANDLE_UNKNOWN>(value);
}

void setContraception(const command_integer& contraception)
{
    std::int64_t value = 0;
    if (inEnumeration(contraception, vek::CONTROL_NO_SELECTION, "contraception",
                      "contraception (0 intact, 1 neutered, 2 vasectomy, 3 contracepted, 4 reversed, "
                      "5 no selection)",
                      value))
        vek::View.contraception = static_cast<vek::BIRTH_CONTROL>(value);
}

void setDateAccuracy(AccuracyField field, const command_integer& accuracy)
{
    std::int64_t number = 0;
    static const char* const names[] = {"date accuracy", "birth date accuracy", "death date accuracy",
                                        "event date accuracy"};
    if (!inEnumeration(accuracy, vek::ACCURACY_ALL, names[static_cast<std::int64_t>(field)],
                       "accuracy (0 accurate, 1 day, 2 week, 3 month, 4 year, 5 range, 6 unknown, 7 all)", number))
        return;
    const auto value = static_cast<vek::DATE_ACCURACY>(number);
    if (field == AccuracyField::ALL || field == AccuracyField::BIRTH)
        vek::View.birthAccuracy = value;
    if (field == AccuracyField::ALL || field == AccuracyField::DEATH)
        vek::View.deathAccuracy = value;
    if (field == AccuracyField::ALL || field == AccuracyField::EVENT)
        vek::View.eventAccuracy = value;
}

std::int64_t maxClassCount(double classWidth)
{
    // Written so a width that is not above 0 or NaN (a view file can carry
    // one; the analyses refuse it) leaves the plain ceiling.
    const double fit = std::floor(kClassDays / classWidth);
    if (!(fit < static_cast<double>(kMaxClasses)))
        return kMaxClasses;
    return fit < 1 ? 1 : static_cast<std::int64_t>(fit);
}

void setClassCount(const command_integer& count)
{
    // The scanner keeps the sign of a number beyond 64 bits.
    if (count.value < 1) {
        commandFailed();
        (void)vek::vekError("cannot set \"max class\": " + typedText(count) + " is below 1");
        return;
    }
    std::int64_t value = 0;
    const std::int64_t highest = maxClassCount(vek::View.classWidth);
    if (!commandInteger(count, "set \"max class\"", value, 1, highest))
        return;
    vek::View.classCount = static_cast<std::uint64_t>(value);
}

void setClassWidth(double days)
{
    // Written as !(days > 0) so NaN is refused with the rest.
    if (!(days > 0)) {
        commandFailed();
        (void)vek::vekError("cannot set \"class width\": " + jx_lib::realToString(days, 2) +
                            " days is not above 0");
        return;
    }
    // A number beyond the largest double reads as infinity, which would put
    // every age into class 0.
    if (!finiteReals({days}, "set \"class width\""))
        return;
    vek::View.classWidth = days;
}
