// The biology settings as typed keys: each setter writes its key with the
// fixed data type, the number of decimals and the description of the
// settings file, and each getter reads the text back.
#include "base/vekbiology.h"

#include "base/vekerror.h"
#include "base/veknames.h"
#include "udf/jx_strings.h"

#include <charconv>

namespace vek {
namespace {

// initialize() pairs this lower end with an upper end of 0 for the birth interval and both
// reproductive ages, so each of those ranges starts with its lower end above its upper end.
const double kEmptyLower = 36500;  // a hundred years of days: a range not yet observed starts above its upper end

// Every real getter reads through here, so a value comes back only as precise as its setter wrote
// it: setGestation(12.5) stores two decimals, and this reads that text back as 12.5.
double readReal(const jx_lib::Configuration& config, const std::string& key)
{
    return jx_lib::String(config.get(key).value).real();
}

} // namespace

Biology::Biology() : jx_lib::Configuration("BIOLOGY", "taxon")
{
    // The extension joins the name in the file name that save() puts in its error,
    // "taxon.biology".
    extension = "biology";
    // Writing every default through the setters leaves each key present, with its type and
    // description, from construction on.
    initialize();
}

Biology::~Biology()
{
    // The result of saveChanged is ignored because a destructor cannot hand it back.
    if (!path.empty())
        (void)saveChanged();
    // Saved, failed (said once), unreadable or without a project: the base
    // must not write.
    modified = false;
}

bool Biology::save()
{
    // The refusal comes before the base save, so a store with no folder never writes; vekError
    // always returns true, so its negation returns false.
    if (path.empty())
        return !vekError("cannot save biology settings \"" + name + "." + extension + "\": no project folder is set");
    return jx_lib::Configuration::save();
}

void Biology::initialize()
{
    setLatinName("");
    setCommonName("");
    setReproductiveSystem(SYSTEM_UNKNOWN);
    setReproductiveSeason(SEASON_BIRTH_PULSE);
    setGestation(0);
    setDenEmerge(0);
    setImplantation(0);
    // Lower 36500 above upper 0 marks the interval as not yet observed.
    setBirthInterval({kEmptyLower, 0});
    setBirthDateRange(0);
    setMaxLitterSize(0);
    setReproductiveAge(SEX_MALE, {kEmptyLower, 0});
    setReproductiveAge(SEX_FEMALE, {kEmptyLower, 0});
    setLongevity(SEX_MALE, 0);
    setLongevity(SEX_FEMALE, 0);
    // Neonatal age is the one numeric default that is not 0 or the empty range: 30 days.
    setNeonatalAge(30);
}

void Biology::setLatinName(const std::string& text)
{
    set("LATIN_NAME", "TEXT", text, "Scientific name");
}

void Biology::setCommonName(const std::string& text)
{
    set("COMMON_NAME", "TEXT", text, "English name");
}

// The enum is stored as its integer; its name goes only into the description text.
void Biology::setReproductiveSystem(REPRODUCTIVE_SYSTEM system)
{
    set("REPRODUCTIVE_SYSTEM", "INTEGER", std::to_string(system), "Reproductive system: " + getEnumName(system));
}

void Biology::setReproductiveSeason(REPRODUCTIVE_SEASON season)
{
    set("REPRODUCTIVE_SEASON", "INTEGER", std::to_string(season), "Reproductive season: " + getEnumName(season));
}

void Biology::setGestation(double days)
{
    set("GESTATION", "REAL", jx_lib::realToString(days, 2), "Gestation length");
}

// Unlike gestation, this key is typed DOUBLE and written with one decimal, as is IMPLANTATION.
void Biology::setDenEmerge(double days)
{
    set("DEN_EMERGE", "DOUBLE", jx_lib::realToString(days, 1), "Days after birth when offspring emerges from den");
}

void Biology::setImplantation(double days)
{
    set("IMPLANTATION", "DOUBLE", jx_lib::realToString(days, 1), "Delayed implantation in days before birth");
}

// The two ends are written as given, with no check that lower is at most upper, so the empty range
// (36500, 0) is stored as it is.
void Biology::setBirthInterval(jx_lib::DataRange<double> days)
{
    set("BIRTH_INTERVAL_LOWER", "REAL", jx_lib::realToString(days.lower, 2), "Lower range of inter-birth interval");
    set("BIRTH_INTERVAL_UPPER", "REAL", jx_lib::realToString(days.upper, 2), "Upper range of inter-birth interval");
}

void Biology::setBirthDateRange(double days)
{
    set("BIRTHDATE_RANGE", "REAL", jx_lib::realToString(days, 2), "Range in birth/hatch dates of same litter/clutch");
}

void Biology::setMaxLitterSize(int size)
{
    set("MAX_LITTER_SIZE", "INTEGER", std::to_string(size), "Largest observed litter/clutch size");
}

void Biology::setReproductiveAge(SEX sex, jx_lib::DataRange<double> days)
{
    // Hermaphrodite, abnormal and unknown sexes return here, so only the MALE_ and FEMALE_ key
    // pairs ever exist.
    if (sex != SEX_FEMALE && sex != SEX_MALE)
        return;
    // The prefix builds the same key names that getReproductiveAge reads, such as
    // MALE_REPRODUCTIVE_LOWER.
    const std::string prefix = sex == SEX_MALE ? "MALE" : "FEMALE";
    const std::string sexes = sex == SEX_MALE ? "males" : "females";
    set(prefix + "_REPRODUCTIVE_LOWER", "REAL", jx_lib::realToString(days.lower, 2),
        "Youngest observed age at reproduction in " + sexes);
    set(prefix + "_REPRODUCTIVE_UPPER", "REAL", jx_lib::realToString(days.upper, 2),
        "Oldest observed age at reproduction in " + sexes);
}

void Biology::setLongevity(SEX sex, double days)
{
    // Any sex other than male or female passes both branches and writes nothing.
    if (sex == SEX_MALE)
        set("MAX_MALE_LONGEVITY", "REAL", jx_lib::realToString(days, 2), "Largest observed longevity in males (days)");
    else if (sex == SEX_FEMALE)
        set("MAX_FEMALE_LONGEVITY", "REAL", jx_lib::realToString(days, 2),
            "Largest observed longevity in females (days)");
}

void Biology::setNeonatalAge(double days)
{
    set("NEONATAL_AGE", "REAL", jx_lib::realToString(days, 2), "Upper limit of neonatal age (in days)");
}

double Biology::getGestation() const
{
    return readReal(*this, "GESTATION");
}

double Biology::getDenEmerge() const
{
    return readReal(*this, "DEN_EMERGE");
}

double Biology::getImplantation() const
{
    return readReal(*this, "IMPLANTATION");
}

double Biology::getBirthDateRange() const
{
    return readReal(*this, "BIRTHDATE_RANGE");
}

double Biology::getNeonatalAge() const
{
    return readReal(*this, "NEONATAL_AGE");
}

int Biology::getMaxLitterSize() const
{
    // Surrounding spaces are trimmed first because from_chars does not skip them.
    const std::string text = jx_lib::allTrim(get("MAX_LITTER_SIZE").value);
    int size = 0;
    // The whole text must be one decimal integer: "3" gives 3, while "3.5" stops at the dot and ""
    // or "x" fails, and each of these gives 0; a number beyond int also fails and gives 0, while
    // "-2" gives -2.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return size;
}

jx_lib::DataRange<double> Biology::getBirthInterval() const
{
    // Each end is read from its own key, so a range with only one end set keeps the other end's
    // stored text.
    return {readReal(*this, "BIRTH_INTERVAL_LOWER"), readReal(*this, "BIRTH_INTERVAL_UPPER")};
}

jx_lib::DataRange<double> Biology::getReproductiveAge(SEX sex) const
{
    if (sex == SEX_MALE)
        return {readReal(*this, "MALE_REPRODUCTIVE_LOWER"), readReal(*this, "MALE_REPRODUCTIVE_UPPER")};
    if (sex == SEX_FEMALE)
        return {readReal(*this, "FEMALE_REPRODUCTIVE_LOWER"), readReal(*this, "FEMALE_REPRODUCTIVE_UPPER")};
    // Other sexes get (0, 0), which differs from the unobserved range (36500, 0) that initialize()
    // writes.
    return {0, 0};
}

double Biology::getLongevity(SEX sex) const
{
    if (sex == SEX_MALE)
        return readReal(*this, "MAX_MALE_LONGEVITY");
    if (sex == SEX_FEMALE)
        return readReal(*this, "MAX_FEMALE_LONGEVITY");
    return 0;
}

} // namespace vek
