// The studbook database classes and the update of site coordinates. A
// studbook on disk is an SQLite database of the system's own: the abstract
// StudbookDatabase names the loading steps every source of a studbook has,
// SQLBook<T> holds one connection for the operations that write into such a
// database or open one without the SPARKS reader, and updateSpatial writes
// one site's longitude and latitude.
//
// Constructing a holder changes no process-wide object: saving results or
// coordinates into a studbook database leaves the loaded studbook as it is.
// The paths that load or create a studbook start from resetStudbook().
#pragma once

#include "base/vekstudbook.h"
#include "db/sqlite3.h"
#include "udf/file_name.h"

#include <cstdint>
#include <string>

namespace vek {

// Folder of the studbook SQL scripts before "~" is expanded.
inline constexpr const char* kStudbookSqlPath = "/usr/local/share/vek/sql";
// Folder a studbook database connection looks in when the caller names none.
inline constexpr const char* kStudbookFolder = "~/vek/studbooks";
// Book's first data day while no record has a date: above every day, so
// the first dated record read becomes the first data day.
inline constexpr std::uint32_t kNoFirstDay = 4294967295U;

// A source of a studbook: the options of loading and its four steps.
class StudbookDatabase {
public:
    StudbookDatabase() = default;
    virtual ~StudbookDatabase() = 0;

    // Sets up the levels and fixed demes of the metapopulation.
    [[nodiscard]] virtual bool createMetaPopulation() = 0;
    // Records read into Animals; 0 = failure.
    [[nodiscard]] virtual std::uint64_t loadMasterData() = 0;
    // Event rows read into the animals' events; 0 = failure or nothing read.
    [[nodiscard]] virtual std::uint64_t loadMovesData() = 0;
    // User-field rows read (taxa among them); 0 = failure or nothing read.
    [[nodiscard]] virtual std::uint64_t loadUdfData() = 0;

    bool loadLocation = true;   // keep the transfer events in the animals' event lists (LOAD_LOCATION)
    bool loadPrograms = false;  // set up and read the breeding programmes
};

// Empties the loaded studbook before a studbook is loaded or created: the
// animal list (its project name kept), the metapopulation, the taxa back to
// "generic" alone, the user fields and the view's taxa; the first and last
// data days of Book become kNoFirstDay and 0 (no data days yet) and its
// database system `dbSystem`. The name and format of Book stay.
void resetStudbook(const std::string& dbSystem);

// The connection holder of the operations that open a studbook database
// without loading it. Its loading steps read and change nothing.
template <typename T>
class SQLBook : public StudbookDatabase {
public:
    SQLBook()
    {
        sqlPath = kStudbookSqlPath;
        jx_lib::checkHomePath(sqlPath);
        jx_lib::addEndSlash(sqlPath);
        database.Host = kStudbookFolder;
        database.User = "vek";
    }
    SQLBook(const SQLBook&) = delete;
    SQLBook& operator=(const SQLBook&) = delete;

    [[nodiscard]] bool createMetaPopulation() override { return true; }
    [[nodiscard]] std::uint64_t loadMasterData() override { return 0; }
    [[nodiscard]] std::uint64_t loadMovesData() override { return 0; }
    [[nodiscard]] std::uint64_t loadUdfData() override { return 0; }

    // Creates (or opens) the database named by Book's name below the
    // connection's folder; what the connection answers.
    [[nodiscard]] bool createDatabase() { return database.createDatabase(Book.name); }

    T database;           // the connection; Host = folder of the database file
    std::string sqlPath;  // folder of the studbook SQL scripts, ending in "/"
};

extern template class SQLBook<jx_lib::SQLite3>;

// Writes the longitude and latitude (degrees, stored exactly) of the site
// `mnemonic` into table studbook_site of the database `name` in `folder`,
// under the title "Update spatial data of studbook location". The mnemonic
// is matched as given. False, silently, for an empty mnemonic; false after
// "no site <mnemonic>" when no site has it; false after the database's
// error when the file cannot be opened or the statement fails (the
// transaction is rolled back). Book, the metapopulation and the animals
// are not touched.
[[nodiscard]] bool updateSpatial(std::string folder, std::string name, const std::string& mnemonic, double longitude,
                                 double latitude);

} // namespace vek
