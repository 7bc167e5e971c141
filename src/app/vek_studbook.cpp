// Loading the open project's studbook into the animal list, opening an SQL
// studbook without reading it, creating an empty one, importing a SPARKS
// studbook and setting a site's coordinates.
//
// A load either succeeds or leaves no studbook behind: the SPARKS reader
// empties what it half-read, and a load refused before reading empties the
// list and the metapopulation here, so no analysis ever runs on the rests of
// an earlier studbook while the user believes a new one failed.
#include "app/vek_studbook.h"

#include "app/analysis_output.h"
#include "app/vek_application.h"
#include "app/vek_engine.h"
#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/vekstudbook.h"
#include "db/sqlite3.h"
#include "platform/bundle.h"
#include "studbook/vekimportdb.h"
#include "studbook/veksparks.h"
#include "studbook/vekspatial.h"
#include "udf/file_name.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <new>
#include <system_error>

namespace vek {
namespace {

bool failLoad()
{
    resetStudbook("");
    return !vekError("Error loading data\n");
}

// A load an interrupt stopped leaves nothing loaded either; the interrupt
// is the whole reason, so no line says more.
bool stopLoad()
{
    resetStudbook("");
    return false;
}

std::string seconds(std::clock_t start, std::clock_t stop)
{
    jx_lib::TextStream text;
    text << static_cast<double>(stop - start) / 1000000.0;
    return text.str();
}

} // namespace

template <typename T>
bool readSQLBook(const std::string& name, const std::string& folder, bool loadLocation, const std::string&)
{
    resetStudbook("SQLITE3");
    SQLBook<T> book;
    if (!folder.empty())
        book.database.Host = folder;
    book.loadLocation = loadLocation;
    (void)book.database.connect();
    Book.name = name;
    if (!book.database.useDatabase(name))
        return !vekError(book.database.ErrorText);
    return true;
}

template bool readSQLBook<jx_lib::SQLite3>(const std::string&, const std::string&, bool, const std::string&);

template <typename T>
bool createSQLBook(const std::string& file, const std::string& folder, const std::string& sqlFolder)
{
    resetStudbook("SQLITE3");
    Book.id = -1;
    SQLBook<T> book;
    if (!sqlFolder.empty()) {
        book.sqlPath = sqlFolder;
        jx_lib::checkHomePath(book.sqlPath);
        jx_lib::addEndSlash(book.sqlPath);
    }
    if (!folder.empty())
        book.database.Host = folder;
    Book.name = file;
    (void)book.database.connect();
    const std::string target = book.database.databasePath(file);
    std::error_code ignored;
    const bool existed = std::filesystem::exists(target, ignored);
    if (!book.createDatabase())
        return !vekError("cannot create studbook \"" + target + "\": " + book.database.ErrorText);
    // A database without its tables must not stay behind looking like a
    // studbook. A script the runner cannot read it names itself; a failed
    // statement it leaves to this line.
    const std::string script = book.sqlPath + "studbook.sql";
    if (!book.database.importSqlFile(script)) {
        const std::string why = book.database.ErrorText;
        if (!existed) {
            (void)book.database.disconnect();
            std::filesystem::remove(target, ignored);
        }
        if (!why.empty())
            (void)vekError("cannot create studbook \"" + target + "\": " + why);
        return false;
    }
    return true;
}

template bool createSQLBook<jx_lib::SQLite3>(const std::string&, const std::string&, const std::string&);

bool VekEngine::doCreateStudbook(const std::string& name)
{
    std::string dbSystem = config.get("DB_SYSTEM").value;
    if (dbSystem.empty())
        dbSystem = "SQLITE3";
    std::string folder = config.get("STUDBOOK_PATH").value;
    if (folder.empty())
        folder = paths["WORK"] + "studbooks";
    if (dbSystem == "MYSQL")
        return !vekError("MySQL not supported");
    if (dbSystem == "POSTGRESQL")
        return !vekError("PostgreSQL not supported");
    if (dbSystem != "SQLITE3")
        return !vekError("Database system not recognized");
    jx_lib::addEndSlash(folder);
    jx_lib::message("Creating studbook " + name + " in " + folder);
    const std::string file = name + ".sqlite";
    // A project must never name a studbook that was not made.
    if (!createSQLBook<jx_lib::SQLite3>(file, folder, jx_lib::sqlFolder()))
        return false;
    (void)project.set("DB_SYSTEM", "TEXT", dbSystem, "Database system");
    (void)project.set("STUDBOOK_PATH", "TEXT", folder, "Studbook path");
    (void)project.set("STUDBOOK", "TEXT", file, "Name of studbook");
    return true;
}

bool VekEngine::doImportSPARKS(const std::string& name, const std::string& folder, bool overwrite)
{
    // The name is a folder of the dBase tables and the stem of the database
    // file: a path in it would read or write outside those two folders.
    // Said whatever the verbose flag, as the importer says its failures.
    // An empty name is the importer's to refuse, in its own words.
    if (!name.empty() && !jx_lib::isOneName(name)) {
        return !vekError("cannot import SPARKS studbook \"" + name + "\": " +
                         jx_lib::oneNameFault(name, "studbook", "folder"));
    }
    ImportSPARKS import;
    import.scriptPath = paths["APP"] + "Resources/sql/sparks";
    // The folder set by `set sparks path`; its default is the importer's own.
    const std::string tables = folder.empty() ? config.get("SPARKS_PATH").value : folder;
    if (!tables.empty())
        import.path = tables;
    import.studbookName = name;
    import.overwrite = overwrite;
    import.database.DatabaseName = name.empty() ? "" : jx_lib::stringToLower(name) + ".studbook";
    import.referenceDatabase = paths["APP"] + "Resources/db/sparks.sqlite";
    return import.convertSPARKS();
}

bool VekEngine::doUpdateSpatial(const std::string& site, float longitude, float latitude)
{
    std::string studbook;
    return takeProjectStudbook(project, "set gis location", studbook) &&
           updateSpatial(project.get("STUDBOOK_PATH").value, studbook, site, static_cast<double>(longitude),
                         static_cast<double>(latitude));
}

namespace {

// The reading of loadStudbook, from the studbook loaded before to the
// prepared list.
bool readProjectStudbook(const Project& project)
{
    const std::string dbSystem = project.get("DB_SYSTEM").value;
    const std::string format = project.get("STUDBOOK_FORMAT").value;
    const std::clock_t start = std::clock();
    if (!Animals.records.empty()) {
        jx_lib::message("Clear currently loaded studbook");
        (void)Animals.clearStudbook();
    }
    jx_lib::message("Loading and sorting studbook data..\n");
    // Only SPARKS studbooks in SQLite hold animals; anything else would
    // load as an empty studbook that looks loaded.
    if (dbSystem != "SQLITE3" || format != "SPARKS")
        return failLoad();
    std::string studbook;
    if (!takeProjectStudbook(project, "load studbook", studbook)) {
        resetStudbook("");
        return false;
    }
    const bool loadLocation = jx_lib::stringToBool(project.get("LOAD_LOCATION").value);
    const bool read = readSPARKS(studbook, project.get("STUDBOOK_PATH").value, loadLocation, false);
    if (jx_lib::interrupted())
        return stopLoad();
    if (!read)
        return failLoad();
    if (!Animals.prepareLoaded())
        return stopLoad();
    jx_lib::message("Total time used: " + seconds(start, std::clock()) + " sec\n");
    jx_lib::message("=> done\n");
    Animals.info();
    return true;
}

} // namespace

bool VekApplication::loadStudbook()
{
    if (projectName() == Animals.project && !Animals.records.empty()) {
        jx_lib::message("Studbook already loaded..\n");
        return true;
    }
    // Memory that runs out part-way leaves nothing loaded, as every failed
    // load does; the command fails where commands are run.
    try {
        return readProjectStudbook(project);
    } catch (const std::bad_alloc&) {
        resetStudbook("");
        throw;
    }
}

} // namespace vek
