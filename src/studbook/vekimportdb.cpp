// The SPARKS import: dBase tables into table scripts, table scripts and
// setup scripts into a new studbook database.
//
// Every script runs in a transaction of its own, so a failing statement
// takes back the whole script, and the import stops at the first script that
// fails: the later scripts build on the earlier ones, and a studbook that
// lacks a derived table must not be reported as imported. The file is
// removed again only when this import made it; with overwrite an older
// studbook keeps the tables no script touches, and is never deleted.
#include "studbook/vekimportdb.h"

#include "db/sqlkeyword.h"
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

} // namespace

ImportSPARKS::ImportSPARKS()
{
    database.Host = "~/vek/studbooks";
    path = "~/ISISdosbox/SPARKS";
    WriteRecords = true;
    PrimaryKey = "pk_id";
    TrimValues = false;
}

ImportSPARKS::~ImportSPARKS() = default;

bool ImportSPARKS::convertTable(const std::string& file, bool last)
{
    std::string parts = file;
    const jx_lib::name_of_file split = jx_lib::splitFileName(parts);
    name = split.name;
    extension = split.extension;
    TableName = split.name;
    if (!open(TableName)) {
        std::cerr << "Could not open table " << file << std::endl;
        return !last;
    }
    std::cout << "Converting xBase table " << TableName << std::endl;
    jx_lib::SqlKeyword keywords;
    std::string script;
    if (readHeader()) {  // a bad header has had its line
        keywords.checkReserved(Fields);
        script = convert();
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

    if (database.DatabaseName.empty())
        database.DatabaseName = studbookName + ".studbook";
    const std::string file = database.DatabaseName;
    const std::string target = database.databasePath(file);
    std::error_code ec;
    const bool existed = std::filesystem::exists(target, ec);
    if (existed && !overwrite) {
        std::cerr << "Database " << target << " already exists." << std::endl;
        return false;
    }
    if (!database.openDatabase(file, true, "UTF-8")) {
        std::cerr << "Could not open " << file << std::endl;
        return false;
    }
    // A half-made studbook must not look like an imported one, nor block
    // the next try without overwrite.
    const auto fail = [&] {
        if (!existed) {
            database.disconnect();
            std::filesystem::remove(target, ec);
        }
        return false;
    };

    for (std::size_t i = 0; i < tables.size(); ++i)
        if (!convertTable(tables[i], i + 1 == tables.size()))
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
    std::cout << "done" << std::endl << std::endl;
    return true;
}

} // namespace vek
