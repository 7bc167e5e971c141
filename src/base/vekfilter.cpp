// The view's defaults, its census-calendar alignment and the choice of demes,
// taxa and user-field conditions. The deme choice is mirrored into MetaPop's
// selected flags here, so the predicates need to look at MetaPop only.
#include "base/vekfilter.h"

#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekip.h"
#include "base/vekpopulation.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "udf/jx_files.h"
#include "udf/tokenizer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iostream>
#include <limits>

namespace vek {

using jx_lib::operator<<;

namespace {

const std::string kGenericTaxon = "generic";

// Day number of the census anniversary in `year`, with day and month brought
// into that year's calendar (29 February becomes the 28th in a common year,
// month 0 becomes January); 0 when no such day exists.
std::uint32_t anniversary(std::uint32_t day, std::uint32_t month, int year)
{
    if (year < 0 || year > std::numeric_limits<unsigned short>::max())
        return 0;
    jx_lib::date_time_record record;
    jx_lib::resetDateTime(record);
    // A stored day or month beyond 16 bits would wrap into a different valid
    // one; saturating keeps it beyond the calendar for validDate to clamp.
    record.day = static_cast<unsigned short>(std::min<std::uint32_t>(day, 31));
    record.month = static_cast<unsigned short>(std::min<std::uint32_t>(month, 65535));
    record.year = static_cast<unsigned short>(year);
    jx_lib::validDate(record);
    return static_cast<std::uint32_t>(jx_lib::dateToJulian(record) / jx_lib::MS_PER_DAY);
}

} // namespace

std::string userFieldName(const user_filter& filter)
{
    if (filter.fieldIndex < 0 || static_cast<std::uint64_t>(filter.fieldIndex) >= user_field_list.size())
        return "";
    return user_field_list[static_cast<std::size_t>(filter.fieldIndex)].name;
}

DataFilter::DataFilter()
{
    clearView();
}

void DataFilter::clearView()
{
    // A view starts with no start day; loading a studbook sets it.
    startDate = 0;
    endDate = jx_lib::getTodayDayNumber();
    monitorDate = endDate;
    const double none = std::numeric_limits<double>::quiet_NaN();
    lowGeneration = highGeneration = none;
    lowInbreeding = highInbreeding = none;
    lowAge = highAge = none;
    birthAccuracy = deathAccuracy = eventAccuracy = ACCURACY_ALL;
    sex = SEX_ALL;
    handleUnknownSex = HANDLE_EQUAL;
    handleUnknownParent = HANDLE_OBSERVED_RATIO;
    origin = ORIGIN_CAPTIVE;
    rearing = REARING_ALL;
    contraception = CONTROL_NO_SELECTION;
    censusInterval = jx_lib::INTERVAL_ANNUAL;
    filterId = 0;
    classWidth = 365.25;
    classCount = 25;
    censusDay = 1;
    censusMonth = 1;
    useNeonates = true;
    useStillbirths = true;
    useEmerge = false;
    leftTruncated = true;
    rightCensored = true;
    prorating = false;
    sameSex = true;
    taxa.clear();
    userFilters.clear();
    chooseEveryDeme();
}

bool DataFilter::autoMonitorDate()
{
    if (endDate == 0)
        return false;
    const int endYear = yearOf(endDate);
    std::uint32_t end = anniversary(censusDay, censusMonth, endYear);
    if (end > endDate)
        end = anniversary(censusDay, censusMonth, endYear - 1);
    std::uint32_t start = startDate;
    if (startDate != 0) {
        const int startYear = yearOf(startDate);
        start = anniversary(censusDay, censusMonth, startYear);
        if (start != 0 && start < startDate)
            start = anniversary(censusDay, censusMonth, startYear + 1);
    }
    if (end == 0 || (startDate != 0 && start == 0))
        return false;
    endDate = monitorDate = end;
    startDate = start;
    return true;
}

bool DataFilter::addUserView(std::int64_t fieldIndex, const std::string& value)
{
    if (fieldIndex < 0)
        return false;
    userFilters.push_back(user_filter{fieldIndex, value});
    return true;
}

std::string DataFilter::createDemeString(bool ids, char separator) const
{
    std::string text;
    for (std::int64_t id : demes) {
        text += ids ? std::to_string(id) : MetaPop.getMemberName(id);
        text += separator;
    }
    return text;
}

std::string DataFilter::describeDemes(char separator) const
{
    if (!demes.empty())
        return createDemeString(false, separator);
    return noDeme ? "" : "all";
}

void DataFilter::chooseEveryDeme()
{
    demes.clear();
    noDeme = false;
    MetaPop.selectMembers(true);
}

void DataFilter::chooseNoDeme()
{
    demes.clear();
    noDeme = true;
    MetaPop.selectMembers(false);
}

std::string DataFilter::createTaxonString(char separator) const
{
    if (taxa.empty())
        return "all";
    std::string text;
    for (const std::string& name : taxa) {
        text += name;
        text += separator;
    }
    return text;
}

bool DataFilter::addDeme(std::int64_t demeId)
{
    if (!MetaPop.memberExists(static_cast<long long>(demeId)))
        return false;
    // The first chosen deme replaces "every deme".
    if (demes.empty())
        MetaPop.selectMembers(false);
    demes.insert(demeId);
    noDeme = false;
    MetaPop.selectMember(static_cast<long long>(demeId), true);
    // Sites in no region belong to the whole population but to no named
    // region: once every region is chosen they count too.
    if (MetaPop.allRegionsSelected())
        MetaPop.selectRegionless(true);
    return true;
}

bool DataFilter::addDeme(const std::string& dottedId)
{
    DemeID deme;
    if (!deme.set(dottedId))
        return false;
    return addDeme(static_cast<std::int64_t>(deme.binary()));
}

bool DataFilter::addDeme(const std::string& level, const std::string& member)
{
    const long long id = MetaPop.getMemberID(level, member);
    if (id == -1)
        return false;
    return addDeme(static_cast<std::int64_t>(id));
}

bool DataFilter::loadDemeFile(const std::string& name, const std::string& level)
{
    if (!viewFileAllowed("load location", name, "deme list"))
        return false;
    jx_lib::ReadFile file;
    file.setFileName(viewPath, name, "fed");
    if (!file.fileOpen())
        return !vekError("cannot read \"" + file.getFileName() + "\": " + jx_lib::inputFault(errno));
    // Lines are read whole whatever their length; a long name simply does
    // not resolve.
    std::string line;
    while (std::getline(file.fileStream, line)) {
        if (line.empty() || line.find('#') != std::string::npos)
            continue;
        (void)addDeme(level, line);
    }
    file.fileClose();
    return true;
}

bool DataFilter::extractDemeString(const std::string& text)
{
    if (text.empty())
        return false;
    demes.clear();
    jx_lib::Tokenizer tokens(text, ";");
    for (const std::string& token : tokens.tokens) {
        std::int64_t id = 0;
        const char* first = token.data();
        const char* last = first + token.size();
        const auto [end, error] = std::from_chars(first, last, id);
        if (error != std::errc() || end != last)
            continue;
        (void)addDeme(id);
    }
    return true;
}

bool DataFilter::addTaxon(const std::string& name)
{
    if (Subspecies.taxa.empty() || name == kGenericTaxon || Subspecies.taxa.count(name) == 0)
        return false;
    taxa.push_back(name);
    return true;
}

bool DataFilter::listViews(const std::string& pattern) const
{
    std::vector<std::string> names;
    if (!jx_lib::listDir(viewPath, pattern, true, names))
        return false;
    std::cout << "Available views:\n";
    for (const std::string& name : names)
        std::cout << name << '\n';
    std::cout << '\n';
    std::cout.flush();
    return true;
}

} // namespace vek
