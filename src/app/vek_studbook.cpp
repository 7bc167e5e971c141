// Loading the open project's studbook into the animal list, and opening an
// SQL studbook without reading it.
//
// A load either succeeds or leaves no studbook behind: the SPARKS reader
// empties what it half-read, and a load refused before reading empties the
// list and the metapopulation here, so no analysis ever runs on the rests of
// an earlier studbook while the user believes a new one failed.
#include "app/vek_studbook.h"

#include "app/vek_application.h"
#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/vekstudbook.h"
#include "db/sqlite3.h"
#include "studbook/veksparks.h"
#include "studbook/vekspatial.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <ctime>
#include <locale>
#include <sstream>

namespace vek {
namespace {

bool failLoad()
{
    resetStudbook("");
    return !vekError("Error loading data\n");
}

std::string seconds(std::clock_t start, std::clock_t stop)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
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

bool VekApplication::loadStudbook()
{
    const std::string dbSystem = project.get("DB_SYSTEM").value;
    const std::string format = project.get("STUDBOOK_FORMAT").value;
    const std::clock_t start = std::clock();
    if (projectName() == Animals.project && !Animals.records.empty()) {
        jx_lib::message("Studbook already loaded..\n");
        return true;
    }
    if (!Animals.records.empty()) {
        jx_lib::message("Clear currently loaded studbook");
        (void)Animals.clearStudbook();
    }
    jx_lib::message("Loading and sorting studbook data..\n");
    // Only SPARKS studbooks in SQLite hold animals; anything else would
    // load as an empty studbook that looks loaded.
    if (dbSystem != "SQLITE3" || format != "SPARKS")
        return failLoad();
    const bool loadLocation = jx_lib::stringToBool(project.get("LOAD_LOCATION").value);
    if (!readSPARKS(project.get("STUDBOOK").value, project.get("STUDBOOK_PATH").value, loadLocation, false))
        return failLoad();

    (void)Animals.sortList(SORT_BIRTH);
    (void)Animals.sortList(SORT_MOVES);
    (void)Animals.sortList(SORT_MANAGED);
    (void)Animals.assignIdKeys();
    (void)Animals.populationPedigree();
    (void)Animals.sortPedigree(SORT_BIRTH);
    (void)Animals.flagBreeders();
    jx_lib::message("Total time used: " + seconds(start, std::clock()) + " sec\n");
    jx_lib::message("=> done\n");
    Animals.info();
    return true;
}

} // namespace vek
