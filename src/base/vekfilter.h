// The view: the one set of selection and analysis settings that every
// listing, export and analysis of the loaded studbook reads (period and
// monitor date, census calendar, age classes, accepted date accuracies,
// generation, inbreeding and age ranges, sex, origin, taxa, demes and
// user-field conditions). Its fields are public: the command interpreter sets
// them one by one and the analyses read them directly.
//
// Demes are selected in two places kept in step: `demes`, the ids the user
// chose, and the selected flag of each deme in MetaPop, which is what the
// predicates test. A site the reference places in no region is selected
// while every region is, without an id of its own in `demes`. With no id
// chosen the view holds every deme, unless `noDeme` says that none was
// chosen yet after init location view: then it holds none. Taxa are kept
// by name, so inserting a taxon into Subspecies never changes which taxa the
// view selects.
#pragma once

#include "base/vekglobal.h"
#include "udf/jx_datetime.h"

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace vek {

// One condition on a user-defined field: the animal's value at `fieldIndex`
// must equal `value` byte for byte.
struct user_filter {
    std::int64_t fieldIndex = 0;  // position in user_field_list and in every record's user_data
    std::string value;            // the value the field must hold; "" = empty value
};

// The name of the user field a condition refers to; "" when its index lies
// outside user_field_list (so a stale condition never reads past the list).
std::string userFieldName(const user_filter& filter);

class DataFilter {
public:
    // Empty containers, then clearView. updateDate 0, genericParents off,
    // viewPath "".
    DataFilter();

    // Every field back to its default in one step (start day 0, end and
    // monitor day today, all accuracies, sexes, every taxon and deme, no user
    // conditions) and every deme of MetaPop selected. Leaves updateDate,
    // genericParents and viewPath as they are.
    void clearView();

    // Aligns the period on the census calendar: end and monitor day become
    // the last census anniversary (censusDay, censusMonth, brought into the
    // calendar first) on or before the end day, the start day the first one
    // on or after it (a start day of 0 stays 0). False, changing nothing,
    // when endDate is 0 or no anniversary can be formed.
    [[nodiscard]] bool autoMonitorDate();

    // The period as one span of day numbers (startDate, endDate).
    jx_lib::DateSpan period() const { return jx_lib::DateSpan(startDate, endDate); }

    // Appends a user-field condition. False, appending nothing, for a
    // negative index.
    [[nodiscard]] bool addUserView(std::int64_t fieldIndex, const std::string& value);

    // Shows the settings block "View and analyses settings" (only when
    // verbose).
    void listView() const;

    // The chosen demes in ascending id order, each followed by the
    // separator: their decimal ids when `ids` is set, else their names. ""
    // when no deme is chosen.
    std::string createDemeString(bool ids, char separator) const;
    // The demes the view holds, as reports and listings name them: the
    // names of the chosen demes each followed by the separator; "all" while
    // the view holds every deme, "" while it holds none.
    std::string describeDemes(char separator) const;
    // Whether the view holds every deme: none chosen, none refused.
    bool everyDeme() const { return demes.empty() && !noDeme; }
    // clear location view: no deme chosen, so the view holds every deme,
    // and every deme of MetaPop is selected.
    void chooseEveryDeme();
    // init location view: no deme chosen and none selected, so the view
    // holds none until addDeme chooses one.
    void chooseNoDeme();
    // The selected taxon names in the order added, each followed by the
    // separator; "all" when no taxon is selected.
    std::string createTaxonString(char separator) const;

    // Chooses one deme. The first choice deselects every other deme of
    // MetaPop and ends noDeme; a deme chosen twice stays chosen once. Once every region is
    // chosen, the sites in no region (MetaPop.regionlessNames) are selected
    // too: they belong to the whole population. False, changing nothing,
    // when MetaPop holds no deme of that id.
    [[nodiscard]] bool addDeme(std::int64_t demeId);
    // The same for a dotted deme id ("3.1.0.0.0.0.0.0"); false for a text
    // that is no deme id.
    [[nodiscard]] bool addDeme(const std::string& dottedId);
    // The same for the deme of that name on the level of that name; false
    // when either is missing.
    [[nodiscard]] bool addDeme(const std::string& level, const std::string& member);

    // Chooses every deme of the level named on a line of the deme list
    // <viewPath>/<name>.fed: one deme name per line, taken whole; empty lines
    // and lines holding "#" are skipped, unknown names passed over. False,
    // after `cannot read "<file>": <reason>` and with the view unchanged,
    // when the file cannot be opened (jx_lib::inputFault); false,
    // the view unchanged, when viewFileAllowed refuses.
    [[nodiscard]] bool loadDemeFile(const std::string& name, const std::string& level);

    // Replaces the chosen demes by the ids of a deme text ("5;-3;"); ids
    // MetaPop lacks and tokens that are no integers are passed over. False,
    // changing nothing, for an empty text.
    [[nodiscard]] bool extractDemeString(const std::string& text);

    // Selects the taxon of exactly that name; a taxon added twice stands
    // twice. False, appending nothing, when Subspecies is empty or lacks the
    // name, or for "generic".
    [[nodiscard]] bool addTaxon(const std::string& name);

    // Prints "Available views:", the names in viewPath that contain a match
    // of the pattern ("view" or "fed"), one a line, and an empty line, on
    // standard output whatever the verbose flag. False when the folder
    // cannot be read (the folder reader says why).
    [[nodiscard]] bool listViews(const std::string& pattern) const;

    // Whether the command ("save view", "load view", "load location") may
    // use the file <viewPath>/<name>.<extension>: false after one error
    // line when viewPath is empty (the project's VIEW_PATH gave no folder,
    // and the working folder is no project's) or when the name is no single
    // file name (jx_lib::oneNameFault with what, "view" or "deme list"), so
    // no view file is read or written outside the view folder.
    [[nodiscard]] bool viewFileAllowed(const std::string& command, const std::string& name,
                                       const std::string& what) const;

    // Writes the view file <viewPath>/<name>.view (type "VIEW", 31 keys; the
    // old file becomes its "~" backup). False, writing nothing, when
    // viewFileAllowed refuses; false after the error
    // "Could not save view settings".
    [[nodiscard]] bool save(const std::string& name) const;
    // Reads the view file back. A key missing from the file keeps its
    // current value; TAXON and the fields the file does not hold are left
    // alone; an empty METAPOPULATION keeps the current deme choice. False,
    // with the view unchanged, when the file cannot be read or a value is
    // refused (an enumeration out of range, an integer or date that does not
    // read), after one error line; false when viewFileAllowed refuses.
    [[nodiscard]] bool load(const std::string& name);

    std::uint32_t startDate = 0;    // first day of the period (day number); 0 = no start
    std::uint32_t endDate = 0;      // last day of the period (day number); today by default
    std::uint32_t monitorDate = 0;  // day at which being alive is judged (day number); today by default
    std::uint32_t updateDate = 0;   // reference day of the studbook summary (day number); 0 = none; not stored
    double lowGeneration = std::numeric_limits<double>::quiet_NaN();   // lower generation bound; NaN = none
    double highGeneration = std::numeric_limits<double>::quiet_NaN();  // upper generation bound; NaN = none
    double lowInbreeding = std::numeric_limits<double>::quiet_NaN();   // lower inbreeding bound; NaN = none
    double highInbreeding = std::numeric_limits<double>::quiet_NaN();  // upper inbreeding bound; NaN = none
    double lowAge = std::numeric_limits<double>::quiet_NaN();          // lower age bound (days); NaN = none
    double highAge = std::numeric_limits<double>::quiet_NaN();         // upper age bound (days); NaN = none
    DATE_ACCURACY birthAccuracy = ACCURACY_ALL;          // coarsest birth-date accuracy accepted
    DATE_ACCURACY deathAccuracy = ACCURACY_ALL;          // coarsest end-date accuracy accepted
    DATE_ACCURACY eventAccuracy = ACCURACY_ALL;          // coarsest event-date accuracy accepted
    SEX sex = SEX_ALL;                                   // sex group of the view; SEX_ALL = every sex
    HANDLE_UNKNOWN handleUnknownSex = HANDLE_EQUAL;      // how animals of unknown sex are counted
    HANDLE_UNKNOWN handleUnknownParent = HANDLE_OBSERVED_RATIO;  // how unknown parents are treated
    BIRTH_TYPE origin = ORIGIN_CAPTIVE;                  // origin selected; ORIGIN_ALL = every origin
    REARING rearing = REARING_ALL;                       // rearing selected; not stored
    BIRTH_CONTROL contraception = CONTROL_NO_SELECTION;  // contraception selected
    jx_lib::TIME_INTERVAL censusInterval = jx_lib::INTERVAL_ANNUAL;  // spacing of census points
    std::vector<std::string> taxa;          // selected taxon names, in the order added; empty = every taxon
    std::set<std::int64_t> demes;           // chosen deme ids, ascending; empty = every deme (none with noDeme)
    bool noDeme = false;                    // init location view and no deme chosen since: the view holds none
    std::vector<user_filter> userFilters;   // user-field conditions, all must hold; not stored
    int filterId = 0;                       // number of the view; below 1 = none
    bool genericParents = false;            // assume generic unknown parents; clearView keeps it
    double classWidth = 365.25;             // width of an age class (days); not stored
    std::uint64_t classCount = 25;          // number of age classes; not stored
    std::uint32_t censusDay = 1;            // day of the month of census points
    std::uint32_t censusMonth = 1;          // month of census points, 1..12
    bool useNeonates = true;                // include neonates
    bool useStillbirths = true;             // include stillbirths
    bool useEmerge = false;                 // count from the day offspring emerge from the den
    bool leftTruncated = true;              // data are left-truncated
    bool rightCensored = true;              // data are right-censored
    bool prorating = false;                 // prorate partial periods
    bool sameSex = true;                    // same-sex offspring
    std::string viewPath;                   // folder of view files and deme lists; "" = none (they are refused); clearView keeps it
};

// The current view of the process (defined in vekglobal.cpp).
extern DataFilter View;

} // namespace vek
