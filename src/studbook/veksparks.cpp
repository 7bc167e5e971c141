// The SPARKS reader object with its connection, the loading driver and the
// regional deme filter. The driver runs the loaders in the one order that
// works - sites before events, master before everything that finds an
// animal - and owns the rule that a load either completes or leaves an
// empty studbook.
#include "studbook/veksparks.h"

#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "studbook/vekimport_notes_internal.h"
#include "udf/file_name.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vek {

namespace {

// Empties what a failed load filled, after a step that said its own line.
bool clearFailedLoad()
{
    resetStudbook("SQLITE3");
    Book.name.clear();
    return false;
}

// Empties what a failed load filled and says the one line; a load an
// interrupt stopped has nothing more to say.
bool failLoad(const std::string& why)
{
    if (!jx_lib::interrupted())
        vekError(why);
    return clearFailedLoad();
}

// Says the connection's error and the statement that failed; false.
bool statementFailed(jx_lib::SQLite3& database, const std::string& sql)
{
    // The statement's own error is the one worth telling; releasing it adds nothing.
    (void)database.finalize();
    jx_lib::errorMessage(database.ErrorText);
    jx_lib::message(sql);
    return false;
}

} // namespace

SPARKS::SPARKS()
{
    database.Host = kStudbookFolder;
    Book.initDate = kNoFirstDay;
    Book.lastDate = 0;
    Book.dbSystem = "SQLITE3";
    Book.format = "SPARKS";
}

SPARKS::~SPARKS() = default;

bool SPARKS::initializeDatabase()
{
    if (database.useDatabase(Book.name))
        return true;
    // The connection's text names no file; the user must see which file was
    // looked for, and where.
    std::string folder = database.Host;
    jx_lib::checkHomePath(folder);
    const std::string why = database.ErrorText.empty() ? "no studbook is named" : database.ErrorText;
    jx_lib::errorMessage("cannot open studbook \"" + Book.name + "\" in folder \"" + folder + "\": " + why);
    return false;
}

bool SPARKS::query(const std::string& sql)
{
    return database.query(sql) || statementFailed(database, sql);
}

bool SPARKS::execute(const std::string& sql)
{
    return database.execute(sql) || statementFailed(database, sql);
}

bool SPARKS::closeStudbook()
{
    return database.disconnect();
}

bool SPARKS::nextRow()
{
    // An interrupt ends the rows as a broken read does: every loader stops
    // within a row, and the load leaves nothing loaded.
    if (jx_lib::interrupted()) {
        readFailed_ = true;
        return false;
    }
    if (database.fetchRow())
        return true;
    if (!database.ErrorText.empty()) {
        jx_lib::errorMessage(database.ErrorText);
        readFailed_ = true;
    }
    return false;
}

void SPARKS::endRows()
{
    if (database.finalize())
        return;
    jx_lib::errorMessage(database.ErrorText);
    readFailed_ = true;
}

bool readSPARKS(const std::string& name, const std::string& folder, bool loadLocation, bool loadPrograms)
{
    resetStudbook("SQLITE3");
    SPARKS sparks;
    Book.name = name;
    sparks.database.Host = folder;
    sparks.loadLocation = loadLocation;
    sparks.loadPrograms = loadPrograms;
    // Nothing can be read from a file that cannot be opened; its line names it.
    if (!sparks.initializeDatabase())
        return clearFailedLoad();
    (void)sparks.createMetaPopulation();
    jx_lib::processTitle("Importing SPARKS studbook in SQL format");

    jx_lib::message("- Location data");
    if (!sparks.loadLocations())
        return failLoad("Cannot load SPARKS location data");
    if (sparks.loadPrograms) {
        jx_lib::message("- Managed breeding programmes");
        sparks.createBreedingPrograms();
        (void)sparks.loadBreedingPrograms();
    }
    jx_lib::message("- Master data");
    if (sparks.loadMasterData() == 0)
        return failLoad("Cannot load SPARKS master data");
    jx_lib::message("- Move and breeding program data");
    if (sparks.loadMovesData() == 0)
        return failLoad("Cannot load SPARKS moves data");
    if (sparks.loadManagementData() == 0 && !sparks.readFailed())
        jx_lib::message("No SPARKS management data");
    jx_lib::message("- User-defined data");
    (void)sparks.loadUdfData();
    // A broken row anywhere leaves records without their events, members or
    // fields; such a studbook must not look loaded.
    if (sparks.readFailed())
        return failLoad("Cannot read SPARKS studbook \"" + name + "\": a row cannot be read");
    Animals.importNotes = import_notes::impossibleDateLines(sparks.database);
    (void)sparks.closeStudbook();  // everything is read; a close error loses nothing

    (void)SPARKSRegionalFilter("World");
    noteRegionlessSites();
    jx_lib::message("- Validate data");
    (void)Animals.validate();
    Animals.flagBreedersPending = false;
    (void)Animals.createIndex(SORT_ID);
    // Without a single dated record there are no data days, and the view's
    // period stays what it was.
    if (Book.initDate != kNoFirstDay) {
        View.startDate = Book.initDate;
        View.endDate = Book.lastDate;
        (void)View.autoMonitorDate();
    }
    return true;
}

bool SPARKSRegionalFilter(const std::string& region)
{
    static const std::array<std::pair<std::string, std::vector<std::string>>, 11> regions = {{
        {"Africa", {"2"}},
        {"Antarctica", {"6"}},
        {"Asia", {"4.3", "4.4", "4.5"}},
        {"Australasia", {"5.0"}},
        {"Central America", {"3.2"}},
        {"Europe", {"1", "4.1"}},
        {"Middle East", {"4.2"}},
        {"North America", {"3.1"}},
        {"Oceania", {"7"}},
        {"South America", {"3.3"}},
        {"World", {"1", "2", "3", "4", "5", "6", "7"}},
    }};
    for (const auto& [name, codes] : regions) {
        if (region != name)
            continue;
        if (region == "World")
            MetaPop.selectMembers(false);
        for (const std::string& code : codes)
            (void)View.addDeme(code);
        return true;
    }
    // A text that selects nothing must say so: after clear location view an
    // empty selection counts every animal, which looks like a region's census.
    std::string names;
    for (const auto& known : regions)
        names += (names.empty() ? "" : ", ") + known.first;
    return !vekError("cannot set \"population\": \"" + region + "\" is no region (" + names + ")");
}

} // namespace vek
