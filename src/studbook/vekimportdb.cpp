// The SPARKS import: dBase tables into table scripts, table scripts and
// setup scripts into a new studbook database.
//
// Every script runs in a transaction of its own, so a failing statement
// takes back the whole script, and the import stops at the first script that
// fails: the later scripts build on the earlier ones, and a studbook that
// lacks a derived table must not be reported as imported. The database is
// built under a hidden temporary name beside the studbook and renamed to it
// only when complete and closed, so a kill at any moment leaves either no
// studbook of that name or a whole one; the next import removes what a cut
// one left. With overwrite the build starts from a copy of the older
// studbook, which keeps the tables no script touches and stays as it was
// until the rename replaces it.
#include "studbook/vekimportdb.h"

#include "db/sqlkeyword.h"
#include "studbook/vekimport_notes_internal.h"
#include "udf/file_name.h"
#include "udf/jx_console.h"

#include <filesystem>
#include <iostream>

namespace vek {
namespace {

// The dBase files of a SPARKS studbook, in the order they are converted.
// The last one must be there; it ends the table list of every studbook.
const char* const sparksTables[] = {"MASTER.DBF",  "MOVES.DBF",    "SPECIALS.DBF",
                                    "UDF.DBF",     "MASTMULT.DBF", "METAFILE.DBF"};

// A studbook may define no user fields and then has no UDF.DBF; the setup
// scripts still read table udf, which then holds no row and no field.
const std::string userFieldTable = "UDF.DBF";

bool makeEmptyUserFields(jx_lib::SQLite3& database)
{
    if (database.execute("DROP TABLE IF EXISTS udf;") &&
        database.execute("CREATE TABLE udf (pk_id INTEGER PRIMARY KEY AUTOINCREMENT, stud_id TEXT);"))
        return true;
    std::cerr << "cannot create the empty table udf: " << database.ErrorText << std::endl;
    return false;
}

// Setup scripts run before and after the reference database is attached.
const char* const scriptsBefore[] = {"/sparks_index.sql", "/sparks_genetic.sql", "/sparks_site.sql",
                                     "/sparks_moves.sql"};
const char* const scriptsAfter[] = {"/sparks_gis.sql", "/sparks_view.sql"};

// Runs the script in one transaction. The runner has said which statement
// failed; this adds the script and the database's reason.
bool runScript(jx_lib::SQLite3& database, const std::string& script)
{
    database.ErrorText.clear();
    database.beginTransaction();
    bool ran = database.importSqlFile(script);
    if (ran) {
        database.endTransaction();
        ran = database.ErrorText.empty();  // a failed commit leaves its reason here
    }
    if (!ran) {
        database.rollback();
        const std::string why = database.ErrorText.empty() ? "it cannot be read" : database.ErrorText;
        std::cerr << "cannot run script \"" << script << "\": " << why << std::endl;
    }
    return ran;
}

// The name the studbook is built under: hidden, in the studbook's folder
// (so the final rename stays on one file system), never a studbook name.
std::string partName(const std::string& file)
{
    const std::filesystem::path name(file);
    return (name.parent_path() / ("." + name.filename().string() + ".part")).string();
}

// Removes the temporary studbook and the journal SQLite keeps beside it.
void removePart(const std::string& partPath)
{
    std::error_code ignored;
    std::filesystem::remove(partPath, ignored);
    std::filesystem::remove(partPath + "-journal", ignored);
}

} // namespace

ImportSPARKS::ImportSPARKS()
{
    database.Host = "~/vek/studbooks";
    path = "~/ISISdosbox/SPARKS";
    WriteRecords = true;
    PrimaryKey = "pk_id";
    TrimValues = false;
    RecordKey = "STUD_ID";
}

ImportSPARKS::~ImportSPARKS() = default;

bool ImportSPARKS::convertTable(const std::string& file, bool last)
{
    std::string parts = file;
    const jx_lib::name_of_file split = jx_lib::splitFileName(parts);
    name = split.name;
    extension = split.extension;
    TableName = split.name;
    // A table the studbook may lack is a note, not an error: the import goes
    // on and can succeed, so no error line may say otherwise.
    const std::string table = tablePath(TableName);
    std::error_code ec;
    if (!last && !std::filesystem::exists(table, ec)) {
        std::cout << "Table: " << table << std::endl;
        jx_lib::message("No table " + file + " in the studbook; it is skipped");
        if (file == userFieldTable)
            return makeEmptyUserFields(database);
        return true;
    }
    if (!open(TableName)) {
        std::cerr << "Could not open table " << file << std::endl;
        return false;
    }
    std::cout << "Converting xBase table " << TableName << std::endl;
    jx_lib::SqlKeyword keywords;
    std::string script;
    if (readHeader()) {  // a bad header has had its line
        keywords.checkReserved(Fields);
        script = convert();
        impossibleDates_.insert(impossibleDates_.end(), ImpossibleDates.begin(), ImpossibleDates.end());
    }
    Fields.clearList();
    close();
    if (script.empty()) {
        std::cerr << "Could not create script database file" << std::endl;
        return false;
    }
    return runScript(database, script);
}

bool ImportSPARKS::convertSPARKS()
{
    if (studbookName.empty()) {
        std::cerr << "cannot import SPARKS studbook \"\": no studbook name" << std::endl;
        return false;
    }
    tables.assign(std::begin(sparksTables), std::end(sparksTables));
    std::string folder = path;
    jx_lib::addEndSlash(folder);
    DatabaseName = folder + studbookName;
    std::string tablesFolder = DatabaseName;
    jx_lib::checkHomePath(tablesFolder);
    std::error_code folderError;
    if (!std::filesystem::is_directory(tablesFolder, folderError)) {
        std::cerr << "cannot import SPARKS studbook \"" << studbookName << "\": no folder \"" << tablesFolder << "\""
                  << std::endl;
        return false;
    }

    if (database.DatabaseName.empty())
        database.DatabaseName = studbookName + ".studbook";
    const std::string file = database.DatabaseName;
    const std::string target = database.databasePath(file);
    const std::string part = partName(file);
    const std::string partPath = database.databasePath(part);
    std::error_code ec;
    const bool existed = std::filesystem::exists(target, ec);
    if (existed && !overwrite) {
        std::cerr << "Database " << target << " already exists." << std::endl;
        return false;
    }
    // Whatever an earlier import left when it was cut short is no studbook.
    removePart(partPath);
    // An overwrite works on a copy, so the old studbook stays whole until
    // the new one replaces it.
    if (existed && !std::filesystem::copy_file(target, partPath, ec)) {
        std::cerr << "cannot copy studbook \"" << target << "\": " << ec.message() << std::endl;
        removePart(partPath);
        return false;
    }
    if (!database.openDatabase(part, true, "UTF-8")) {
        std::cerr << "Could not open " << file << std::endl;
        removePart(partPath);
        return false;
    }
    const auto fail = [&] {
        (void)database.disconnect();  // the file goes next; a close error changes nothing
        removePart(partPath);
        return false;
    };

    impossibleDates_.clear();
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (!convertTable(tables[i], i + 1 == tables.size()))
            return fail();
    if (!import_notes::saveImpossibleDates(database, impossibleDates_))
        return fail();

    jx_lib::message("Clean and index database");
    for (const char* script : scriptsBefore)
        if (!runScript(database, scriptPath + script))
            return fail();
    // ATTACH makes a missing file as an empty database: an absent
    // reference would leave a stray file and every site without a code.
    std::string reference = referenceDatabase;
    jx_lib::checkHomePath(reference);
    if (!std::filesystem::is_regular_file(reference, ec)) {
        std::cerr << "cannot attach reference database \"" << referenceDatabase << "\": no such file" << std::endl;
        return fail();
    }
    if (!database.attach(referenceDatabase, "sparks")) {
        std::cerr << "cannot attach reference database \"" << referenceDatabase << "\": " << database.ErrorText
                  << std::endl;
        return fail();
    }
    for (const char* script : scriptsAfter)
        if (!runScript(database, scriptPath + script))
            return fail();
    // A studbook without animals is no import, whatever the tables said.
    if (database.getRecords("master") <= 0) {
        std::cerr << "cannot import SPARKS studbook \"" << studbookName << "\": MASTER.DBF holds no animal"
                  << std::endl;
        return fail();
    }
    // Only a closed, complete file takes the studbook's name.
    if (!database.disconnect()) {
        std::cerr << "cannot close studbook \"" << target << "\": " << database.ErrorText << std::endl;
        return fail();
    }
    if (!overwrite && std::filesystem::exists(target, ec)) {
        std::cerr << "Database " << target << " already exists." << std::endl;
        return fail();
    }
    std::filesystem::rename(partPath, target, ec);
    if (ec) {
        std::cerr << "cannot rename \"" << partPath << "\" to \"" << target << "\": " << ec.message() << std::endl;
        return fail();
    }
    std::cout << "done" << std::endl << std::endl;
    return true;
}

} // namespace vek
