// View files: the view kept under a name as a settings file of type "VIEW"
// in the view folder, and read back into the view.
//
// Loading is all or nothing: every key is read and checked into a copy of
// the view first, and only a file that reads cleanly replaces the view. A
// key the file lacks keeps the view's current value (a file of an older
// version, or one edited by hand, loses nothing), while a value that cannot
// stand for its field - an enumeration number beyond its range, an integer
// or a date that does not read - refuses the whole file.
#include "base/vekfilter.h"

#include "base/vekdate.h"
#include "base/vekerror.h"
#include "udf/file_name.h"
#include "udf/jx_files.h"
#include "udf/jx_setcfg.h"
#include "udf/jx_strings.h"
#include "udf/jx_xmlparser.h"

#include <cerrno>
#include <charconv>
#include <limits>
#include <map>
#include <optional>

namespace vek {

namespace {

const std::string kExtension = "view";
constexpr std::size_t kIsoDayLength = 10;  // "YYYY-MM-DD"

std::string truth(bool on)
{
    return on ? "true" : "false";
}

// The keys of a view file, adjusted as the settings store adjusts them, so
// a key matches without regard to case or blanks.
class ViewKeys {
public:
    explicit ViewKeys(const jx_lib::config_map& read)
    {
        for (const auto& [key, element] : read) {
            std::string adjusted = key;
            jx_lib::Configuration::adjustKey(adjusted);
            values_[adjusted] = element.value;
        }
    }

    // The value of the key; nothing when the file lacks it.
    std::optional<std::string> find(const std::string& key) const
    {
        const auto found = values_.find(key);
        if (found == values_.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, std::string> values_;  // adjusted key -> value text
};

// Reads keys into fields, each with the conversion of its type; a key the
// file lacks leaves its field alone. `why` names the first refused value.
class ViewReader {
public:
    explicit ViewReader(const ViewKeys& keys) : keys_(keys) {}

    bool failed() const { return !why.empty(); }

    template <typename T>
    void integer(const std::string& key, T& field, long long lowest, long long highest)
    {
        const auto text = keys_.find(key);
        if (!text || failed())
            return;
        const std::string value = jx_lib::allTrim(*text);
        long long number = 0;
        const char* last = value.data() + value.size();
        const auto [end, error] = std::from_chars(value.data(), last, number);
        if (value.empty() || error != std::errc() || end != last) {
            why = key + " holds no integer: \"" + *text + "\"";
            return;
        }
        if (number < lowest || number > highest) {
            why = key + " " + value + " is out of range " + std::to_string(lowest) + ".." +
                  std::to_string(highest);
            return;
        }
        field = static_cast<T>(number);
    }

    void day(const std::string& key, std::uint32_t& field)
    {
        const auto text = keys_.find(key);
        if (!text || failed())
            return;
        unsigned long long value = jx_lib::dateToJulian(*text);
        // A file saved with times carries the date-time separator of that
        // run, which the ISO reader may not know; the day is what counts.
        if (value == 0 && text->size() > kIsoDayLength)
            value = jx_lib::dateToJulian(text->substr(0, kIsoDayLength));
        if (value == 0 && !text->empty()) {
            why = key + " holds no date: \"" + *text + "\"";
            return;
        }
        field = static_cast<std::uint32_t>(value / jx_lib::MS_PER_DAY);
    }

    void flag(const std::string& key, bool& field)
    {
        if (const auto text = keys_.find(key))
            field = jx_lib::stringToBool(*text);
    }

    void real(const std::string& key, double& field)
    {
        if (const auto text = keys_.find(key))
            field = jx_lib::String(*text).real();
    }

    std::string why;  // the refused value; "" while every value read

private:
    const ViewKeys& keys_;  // the file's keys
};

} // namespace

bool DataFilter::viewFileAllowed(const std::string& command, const std::string& name,
                                 const std::string& what) const
{
    if (const std::string why = jx_lib::oneNameFault(name, what, "file"); !why.empty())
        return !vekError("cannot " + command + " \"" + name + "\": " + why);
    // The folder key is checked as every operation checks its own: an empty
    // one would put the file into whatever folder the process is in.
    if (viewPath.empty())
        return !vekError("cannot run \"" + command + "\": VIEW_PATH of the project is empty");
    return true;
}

bool DataFilter::save(const std::string& name) const
{
    if (!viewFileAllowed("save view", name, "view"))
        return false;
    jx_lib::Configuration settings;
    settings.path = viewPath;
    settings.extension = kExtension;
    settings.type = "VIEW";
    settings.name = name;
    const auto set = [&settings](const char* key, const char* type, const std::string& value,
                                 const char* description) {
        settings.set(key, type, value, description);
    };
    set("FILTER_ID", "INTEGER", std::to_string(filterId), "Filter ID");
    set("START_DATE", "DATE", isoDay(startDate), "Start date");
    set("END_DATE", "DATE", isoDay(endDate), "End date");
    set("MONITOR_DATE", "DATE", isoDay(monitorDate), "Monitor date");
    set("USE_EMERGE", "BOOLEAN", truth(useEmerge), "Use day when animals emerge from the den");
    set("CENSUS_INTERVAL", "INTEGER", std::to_string(censusInterval), "Census interval");
    set("CENSUS_DAY", "INTEGER", std::to_string(censusDay), "Census day");
    set("CENSUS_MONTH", "INTEGER", std::to_string(censusMonth), "Census month [1-12]");
    set("LEFT_TRUNCATED", "BOOLEAN", truth(leftTruncated), "Left truncated");
    set("RIGHT_CENSORED", "BOOLEAN", truth(rightCensored), "Right censored");
    set("PRORATING", "BOOLEAN", truth(prorating), "Prorating");
    set("SAME_SEX", "BOOLEAN", truth(sameSex), "Same sex offspring");
    set("BIRTH_DATE_ACCURACY", "INTEGER", std::to_string(birthAccuracy), "Accuracy in birth");
    set("DEATH_DATE_ACCURACY", "INTEGER", std::to_string(deathAccuracy), "Accuracy in death");
    set("EVENT_DATE_ACCURACY", "INTEGER", std::to_string(eventAccuracy), "Accuracy in events");
    set("ORIGIN", "INTEGER", std::to_string(origin), "Origin of idividuals");
    set("USE_NEONATE", "BOOLEAN", truth(useNeonates), "Include neonates");
    set("USE_STILLBIRTH", "BOOLEAN", truth(useStillbirths), "Include stillbirths");
    set("LOW_GENERATION", "REAL", jx_lib::realToString(lowGeneration, 1), "Lower range of generation number");
    set("HIGH_GENERATION", "REAL", jx_lib::realToString(highGeneration, 1), "Upper range of generation number");
    set("LOW_INBREEDING", "REAL", jx_lib::realToString(lowInbreeding, 4), "Lower range of inbreeding");
    set("HIGH_INBREEDING", "REAL", jx_lib::realToString(highInbreeding, 4), "Upper range of inbreeding");
    set("LOW_AGE", "REAL", jx_lib::realToString(lowAge, 1), "Lower age");
    set("HIGH_AGE", "REAL", jx_lib::realToString(highAge, 1), "Upper age");
    set("GENERIC_PARENTS", "BOOLEAN", truth(genericParents), "Assume generic unknown parents");
    set("SEX", "INTEGER", std::to_string(sex), "Selected Sex group");
    set("HANDLE_UNKNOWN", "TEXT", std::to_string(handleUnknownSex), "Method of handling unknown sex");
    set("HANDLE_PARENT", "TEXT", std::to_string(handleUnknownParent), "Method of handling unknown parents");
    set("CONTRACEPTION", "INTEGER", std::to_string(contraception), "Contraception method");
    set("TAXON", "TEXT", createTaxonString(';'), "Selected taxon (e.g. sub-species)");
    set("METAPOPULATION", "TEXT", createDemeString(true, ';'), "Location(s) included in metapopulation");
    const bool saved = settings.save();
    // The store would try once more when destroyed.
    settings.modified = false;
    if (!saved)
        return !vekError("Could not save view settings");
    return true;
}

bool DataFilter::load(const std::string& name)
{
    if (!viewFileAllowed("load view", name, "view"))
        return false;
    jx_lib::Configuration settings;
    settings.path = viewPath;
    settings.extension = kExtension;
    settings.name = name;
    const std::string file = settings.getConfigurationFile();
    jx_lib::ReadXml<jx_lib::ConfigEvent> reader;
    reader.setFileName(file);
    if (!reader.parseFile())
        return !vekError("cannot load view \"" + file + "\": " + jx_lib::inputFault(errno));
    // The reader has named the broken line already.
    if (reader.parseFailed())
        return false;
    jx_lib::config_map read;
    reader.event->exportData(read);
    const ViewKeys keys(read);

    DataFilter next = *this;
    ViewReader in(keys);
    in.integer("FILTER_ID", next.filterId, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    in.day("START_DATE", next.startDate);
    in.day("END_DATE", next.endDate);
    in.day("MONITOR_DATE", next.monitorDate);
    in.flag("USE_EMERGE", next.useEmerge);
    in.integer("CENSUS_INTERVAL", next.censusInterval, jx_lib::INTERVAL_DAY, jx_lib::INTERVAL_FIVE_YEAR);
    in.integer("CENSUS_DAY", next.censusDay, 0, std::numeric_limits<std::uint32_t>::max());
    in.integer("CENSUS_MONTH", next.censusMonth, 0, std::numeric_limits<std::uint32_t>::max());
    in.flag("LEFT_TRUNCATED", next.leftTruncated);
    in.flag("RIGHT_CENSORED", next.rightCensored);
    in.flag("PRORATING", next.prorating);
    in.flag("SAME_SEX", next.sameSex);
    in.integer("BIRTH_DATE_ACCURACY", next.birthAccuracy, ACCURACY_ACCURATE, ACCURACY_ALL);
    in.integer("DEATH_DATE_ACCURACY", next.deathAccuracy, ACCURACY_ACCURATE, ACCURACY_ALL);
    in.integer("EVENT_DATE_ACCURACY", next.eventAccuracy, ACCURACY_ACCURATE, ACCURACY_ALL);
    in.integer("ORIGIN", next.origin, ORIGIN_WILD, ORIGIN_ALL);
    in.flag("USE_NEONATE", next.useNeonates);
    in.flag("USE_STILLBIRTH", next.useStillbirths);
    in.real("LOW_GENERATION", next.lowGeneration);
    in.real("HIGH_GENERATION", next.highGeneration);
    in.real("LOW_INBREEDING", next.lowInbreeding);
    in.real("HIGH_INBREEDING", next.highInbreeding);
    in.real("LOW_AGE", next.lowAge);
    in.real("HIGH_AGE", next.highAge);
    in.flag("GENERIC_PARENTS", next.genericParents);
    in.integer("SEX", next.sex, SEX_FEMALE, SEX_ALL);
    in.integer("HANDLE_UNKNOWN", next.handleUnknownSex, HANDLE_IGNORE, HANDLE_OBSERVED_RATIO);
    in.integer("HANDLE_PARENT", next.handleUnknownParent, HANDLE_IGNORE, HANDLE_OBSERVED_RATIO);
    in.integer("CONTRACEPTION", next.contraception, CONTROL_INTACT, CONTROL_NO_SELECTION);
    if (in.failed())
        return !vekError("cannot load view \"" + file + "\": " + in.why);

    *this = next;
    // An empty deme text keeps the demes chosen before the load.
    if (const auto demeText = keys.find("METAPOPULATION"))
        (void)extractDemeString(*demeText);
    return true;
}

} // namespace vek
