// The reader of an imported SPARKS studbook: the object that loads the
// tables of a studbook database into the process-wide objects of the data
// model (sites, animals, events, memberships, taxa and user fields), its
// code tables, the loading driver readSPARKS and the regional deme filter.
//
// Every load starts from an empty studbook (resetStudbook) and either
// fills it completely or, after a failure, leaves it empty again: a
// half-read studbook would show every animal alive.
#pragma once

#include "base/vekglobal.h"
#include "db/sqlite3.h"
#include "studbook/vekspatial.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace vek {

struct master_data;

namespace sparks_internal {
class ResultColumns;
}

class SPARKS : public StudbookDatabase {
public:
    // Host "~/vek/studbooks"; Book's first and last data days 4294967295
    // and 0, its database system "SQLITE3" and format "SPARKS".
    SPARKS();
    SPARKS(const SPARKS&) = delete;
    SPARKS& operator=(const SPARKS&) = delete;
    ~SPARKS() override;

    // --- Connection (veksparks.cpp) ----------------------------------------

    // Opens the existing file named by Book's name below the connection's
    // folder; false after one error line naming the file, the folder and
    // the connection's error: cannot open studbook "<name>" in folder
    // "<folder>": Cannot find database.
    [[nodiscard]] bool initializeDatabase();
    // Prepares a query / runs a statement; false after the connection's
    // error and the SQL text (both only when verbose).
    [[nodiscard]] bool query(const std::string& sql);
    [[nodiscard]] bool execute(const std::string& sql);
    // Disconnects; true.
    bool closeStudbook();

    // --- Code tables (veksparks_codes.cpp) ---------------------------------

    // Date estimate code to accuracy and to its range in days (by the first
    // character; "" is accurate, range 0).
    static DATE_ACCURACY convertAccuracy(const std::string& code);
    static std::uint64_t convertDateRange(const std::string& code);
    // SPARKS sex number 0..7 to a sex; anything else unknown.
    static SEX convertSex(std::int32_t number);
    // The sex of a SEX column text read as std::stoi reads it; an empty
    // text or one that holds no number is unknown.
    static SEX convertSexText(const std::string& text);
    static BIRTH_CONTROL convertContraception(std::int32_t number);
    // Birth type '1' captive, '2' wild, else unknown (first character).
    static BIRTH_TYPE convertOrigin(const std::string& code);
    // Rearing letter (first character) to a rearing; else unknown.
    static REARING convertRearing(const std::string& code);
    // Whole transaction code to an event type; MOVE_NONE when none matches.
    static MOVE_TYPE convertEvent(const std::string& code);

    // --- Regions, sites and programmes (veksparks_sites.cpp) ---------------

    // Appends the levels REGION and SUBREGION and the fifteen region demes
    // to MetaPop; true.
    [[nodiscard]] bool createMetaPopulation() override;
    // One deme per row of studbook_site; false when the table is empty or
    // missing, or its rows cannot be read.
    [[nodiscard]] bool loadLocations();
    // Adds the site of the current row; true.
    bool readLocationRecord(const jx_lib::TableFields& row);
    // Appends ASMP, EEP, SSCJ and SSP to Management.
    void createBreedingPrograms();
    // Appends the further programmes table moves names for "2I"; false when
    // the query fails.
    [[nodiscard]] bool loadBreedingPrograms();
    // Adds the row's programme when new; false in every case.
    bool readBreedingProgram(const jx_lib::TableFields& row);

    // --- Animals, events, memberships, user fields (veksparks_animals.cpp) -

    // Records in Animals after reading table master (pseudo parents and
    // founders included); 0 when it is empty or missing or cannot be read.
    [[nodiscard]] std::uint64_t loadMasterData() override;
    // Reads one master row (its columns as loadMasterData names them) into a
    // new record; true.
    bool readMasterRecord(const sparks_internal::ResultColumns& row);
    // Rows of table transfer read; 0 when it is empty or missing, no animal
    // is loaded or the rows cannot be read.
    [[nodiscard]] std::uint64_t loadMovesData() override;
    // False when the row's code is no event or no record takes it.
    bool readMovesRecord(const sparks_internal::ResultColumns& row);
    // Rows of table management read; 0 when there are none or they cannot
    // be read.
    [[nodiscard]] std::uint64_t loadManagementData();
    // True when a membership was added.
    bool readManagedRecord(const sparks_internal::ResultColumns& row);
    // Rows of table udf read; 0 when it is empty or missing, holds no user
    // field or cannot be read.
    [[nodiscard]] std::uint64_t loadUdfData() override;
    // user_field_list := every column but "taxon" and "stud_id", in
    // column order; taxonColumn := the position of "taxon".
    void analyseUdf(jx_lib::TableFields fields);
    // Adds the row's trimmed taxon to Subspecies; true.
    bool readTaxonRecord(const jx_lib::TableFields& row);
    // Stores the row's taxon and the values of the user fields (the same
    // columns analyseUdf named) in its animal; false for a row without
    // values or without a record.
    bool readUdfRecord(const jx_lib::TableFields& row);

    // True once a row fetch failed with a database error (as opposed to the
    // end of the rows): the studbook read is incomplete.
    bool readFailed() const { return readFailed_; }

    jx_lib::SQLite3 database;        // the studbook database; Host = its folder
    std::int32_t taxonColumn = -1;   // position of "taxon" in the udf result; -1 = none

private:
    // Fetches the next row; false at the end and on an error, which is
    // reported and remembered in readFailed_; false once an interrupt came,
    // remembered there as well but said by nobody.
    bool nextRow();
    // Releases the statement of the rows just read; a failure to do so is
    // reported and remembered like a failed fetch.
    void endRows();
    // Binary deme id of the site of that mnemonic, the first site of a name
    // winning; -1 for a name that is no site. Binary ids pass through
    // DemeID unchanged, so the id is the event's location as it stands.
    std::int64_t siteId(const std::string& mnemonic) const;

    // findMaster of the id, remembered for the next row: a table's rows of
    // one animal mostly follow each other, and no record is added while
    // events are read.
    master_data* eventAnimal(const std::string& id);

    bool readFailed_ = false;  // some row fetch failed
    std::string eventId_;                   // the id eventAnimal last searched
    master_data* eventAnimal_ = nullptr;    // what the search found; null = nothing searched yet
    std::size_t nearAnimal_ = 0;            // position of the last animal a row named
    std::int32_t studIdColumn_ = -1;  // position of "stud_id" in the udf result; -1 = none
    std::unordered_map<std::string, std::int64_t> siteIds_;  // mnemonic -> deme id while the events are read
};

// Dotted deme id of an institution code: its first nine characters as
// blocks of 1, 1, 2, 2, 1 and 2 characters; "0" for eight or fewer.
std::string convertInstCode(const std::string& code);

// Loads the SPARKS studbook database `name` in `folder` into Animals,
// MetaPop, Subspecies, user_field_list and, with loadPrograms, Management;
// hands the import's notes on its animals (impossible dates) to the
// validation log; validates and indexes the list, selects every region in
// the view and sets the view's period to the data days (kept when no record
// has a date).
// False after the line of SPARKS::initializeDatabase for a file that cannot
// be opened, "Cannot load SPARKS location data", "... master data",
// "... moves data" or "Cannot read SPARKS studbook" (a database error while
// reading rows); a failed load leaves the studbook empty.
[[nodiscard]] bool readSPARKS(const std::string& name, const std::string& folder, bool loadLocation,
                              bool loadPrograms);

// Adds the demes of a world region (Africa, Antarctica, Asia, Australasia,
// Central America, Europe, Middle East, North America, Oceania, South
// America, World) to the view's demes; "World" deselects every deme first.
// The name is matched exactly: any other text, other case included, changes
// nothing and gives false after the error line
// cannot set "population": "<text>" is no region (<the names above>).
[[nodiscard]] bool SPARKSRegionalFilter(const std::string& region);

// Says in one console line (message) how many sites of the loaded studbook
// the reference database places in no region, naming the first ten; their
// animals count in the whole population but in no named region. Nothing
// when every site has a region.
void noteRegionlessSites();

} // namespace vek
