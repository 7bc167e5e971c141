// The SPARKS import: dBase tables into table scripts, table scripts and
// setup scripts into a new studbook database.
//
// Every script runs in a transaction of its own, so a failing statement
// takes back the whole script, and the import stops at the first script that
// fails: the later scripts build on the earlier ones, and a studbook that
// lacks a derived table must not be reported as imported. The database is
// built under a part name of this run beside the studbook and renamed to it
// only when complete and closed, so a kill at any moment leaves either no
// studbook of that name or a whole one; the next import removes what a cut
// one left. With overwrite the build starts from a copy of the older
// studbook, which keeps the tables no script touches and stays as it was
// until the rename replaces it.
//
// An import keeps to itself: it holds the lock on the studbook's name from
// before it looks at the studbook until the studbook is in place, writes its
// table scripts into a private folder of its own (the SPARKS folder is only
// read, and may be read by several imports at once), and, once the process
// is interrupted, stops within a few thousand records or SQL steps, leaving
// no studbook. Without overwrite the studbook takes its name only where
// nothing has it, so a studbook once said done is never replaced.
#include "studbook/vekimportdb.h"

#include "base/vekerror.h"
#include "db/sqlkeyword.h"
#include "studbook/vekimport_files.h"
#include "studbook/vekimport_notes_internal.h"
#include "udf/file_name.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_files.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace vek {
namespace {

namespace fs = std::filesystem;

// The dBase files of a SPARKS studbook, in the order they are converted.
// The last one must be there; it ends the table list of every studbook.
const char* const sparksTables[] = {"MASTER.DBF",  "MOVES.DBF",    "SPECIALS.DBF",
                                    "UDF.DBF",     "MASTMULT.DBF", "METAFILE.DBF"};

// The tables no studbook can be made without: the animals and their events.
// They are looked for before anything is converted, so their absence is
// named rather than found later by a setup script that reads them.
const char* const requiredTables[] = {"MASTER.DBF", "MOVES.DBF"};

// A studbook may define no user fields and then has no UDF.DBF; the setup
// scripts still read table udf, which then holds no row and no field.
const std::string userFieldTable = "UDF.DBF";

bool makeEmptyUserFields(jx_lib::SQLite3& database)
{
    if (database.execute("DROP TABLE IF EXISTS udf;") &&
        database.execute("CREATE TABLE udf (pk_id INTEGER PRIMARY KEY AUTOINCREMENT, stud_id TEXT);"))
        return true;
    return !vekError("cannot create the empty table udf: " + database.ErrorText);
}

// Setup scripts run before and after the reference database is attached.
const char* const scriptsBefore[] = {"/sparks_index.sql", "/sparks_genetic.sql", "/sparks_site.sql",
                                     "/sparks_moves.sql"};
const char* const scriptsAfter[] = {"/sparks_gis.sql", "/sparks_view.sql"};

// Runs the script in one transaction into the studbook being built, whose
// final name is `studbook`. A failure is said in one line: by the runner
// for a script it cannot read; else of the studbook with the system's
// reason when its file failed (a full disk), or of the script with the
// database's reason. An interrupt is no failure of the script, and said by
// nobody.
bool runScript(jx_lib::SQLite3& database, const std::string& script, const std::string& studbook)
{
    database.ErrorText.clear();
    database.beginTransaction();
    bool ran = database.importSqlFile(script);
    if (ran) {
        database.endTransaction();
        ran = database.ErrorText.empty();  // a failed commit leaves its reason here
    }
    if (!ran) {
        const std::string fileFault = database.fileFault();
        database.rollback();
        const std::string why = database.ErrorText;
        if (jx_lib::interrupted() || why.empty())
            return false;
        if (!fileFault.empty())
            (void)vekError("cannot write \"" + studbook + "\": " + fileFault);
        else
            (void)vekError("cannot run script \"" + script + "\": " + why);
    }
    return ran;
}

// The file name of each table in the folder: its own, or else the first in
// sorted order that differs from it in case only, as copies of DOS folders
// often come; "" for a table the folder lacks. Whatever has a table's name
// is found, a link leading nowhere, a folder or a pipe as much as a file: a
// table kept on a disk that is not mounted is no table the studbook lacks,
// and its open says what is there in its place.
std::vector<std::string> findTables(const std::string& folder, const std::vector<std::string>& tables)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> found;
    for (const std::string& table : tables) {
        std::string match;
        for (const std::string& name : names) {
            if (name == table) {
                match = name;
                break;
            }
            if (match.empty() && jx_lib::stringToUpper(name) == table)
                match = name;
        }
        found.push_back(match);
    }
    return found;
}

// What stands at the lock file's name instead of a file to lock.
std::string lockFault(ImportLock::Outcome outcome)
{
    if (outcome == ImportLock::Outcome::link)
        return "is a symbolic link";
    return outcome == ImportLock::Outcome::folder ? "is a folder" : "is not a regular file";
}

// Removes the temporary studbook and the journal SQLite keeps beside it.
void removePart(const std::string& partPath)
{
    std::error_code ignored;
    fs::remove(partPath, ignored);
    fs::remove(partPath + "-journal", ignored);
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

bool ImportSPARKS::convertTable(const std::string& file, const std::string& found, bool last,
                                const std::string& studbook)
{
    // The table keeps its own name in the statements, the script and every
    // line, whatever the case of its file.
    std::string parts = found.empty() ? file : found;
    const jx_lib::name_of_file split = jx_lib::splitFileName(parts);
    name = split.name;
    extension = split.extension;
    std::string canonical = file;
    const std::string tableName = jx_lib::splitFileName(canonical).name;
    TableName = tableName;
    // A table the studbook may lack is a note, not an error: the import goes
    // on and can succeed, so no error line may say otherwise.
    if (!last && found.empty()) {
        std::cout << "Table: " << tablePath(TableName) << std::endl;
        jx_lib::message("No table " + file + " in the studbook; it is skipped");
        if (file == userFieldTable)
            return makeEmptyUserFields(database);
        return true;
    }
    if (!open(name))
        return !vekError("Could not open table " + file);
    TableName = tableName;
    std::cout << "Converting xBase table " << TableName << std::endl;
    jx_lib::SqlKeyword keywords;
    std::string script;
    if (readHeader()) {  // a bad header has had its line
        keywords.checkReserved(Fields);
        script = convert();  // says why when it gives no script, but for an interrupt
        impossibleDates_.insert(impossibleDates_.end(), ImpossibleDates.begin(), ImpossibleDates.end());
    }
    Fields.clearList();
    close();
    if (script.empty())
        return false;
    const bool ran = runScript(database, script, studbook);
    std::error_code ignored;
    fs::remove(script, ignored);  // a whole table's text; the folder goes at the end anyway
    return ran;
}

bool ImportSPARKS::convertSPARKS()
{
    // A killed import's folder is swept by the next import, whether or not
    // that one goes on: a refused import may well be the only next one.
    TemporaryFolder::removeDead("import");
    if (studbookName.empty())
        return !vekError("cannot import SPARKS studbook \"\": no studbook name");
    if (database.DatabaseName.empty())
        database.DatabaseName = studbookName + ".studbook";
    const std::string file = database.DatabaseName;
    const std::string target = database.databasePath(file);
    // A studbook whose lock file the folder cannot name could not be
    // imported, and one without room for SQLite's journal beside it could
    // never be written to again: refused before anything is made.
    if (const std::string tooLong = nameTooLongFor(target); !tooLong.empty()) {
        const std::string tooLongName = fs::path(tooLong).filename().string();
        return !vekError("cannot import SPARKS studbook \"" + studbookName + "\": the name is too long: \"" +
                         tooLongName + "\" would have " + std::to_string(tooLongName.size()) +
                         " bytes, the folder takes at most " + std::to_string(jx_lib::nameLimitOf(target)));
    }
    tables.assign(std::begin(sparksTables), std::end(sparksTables));
    std::string folder = path;
    jx_lib::addEndSlash(folder);
    DatabaseName = folder + studbookName;
    std::string tablesFolder = DatabaseName;
    jx_lib::checkHomePath(tablesFolder);
    std::error_code folderError;
    if (!fs::is_directory(tablesFolder, folderError))
        return !vekError("cannot import SPARKS studbook \"" + studbookName + "\": no folder \"" + tablesFolder + "\"");
    const std::vector<std::string> found = findTables(tablesFolder, tables);
    for (const char* required : requiredTables) {
        const auto at = std::find(tables.begin(), tables.end(), required) - tables.begin();
        if (found[static_cast<std::size_t>(at)].empty())
            return !vekError("cannot import SPARKS studbook \"" + studbookName + "\": no table " + required +
                             " in \"" + tablesFolder + "\"");
    }

    // Held until the studbook has its name, or until every file of a failed
    // import is gone: a second import of the name meanwhile is refused.
    ImportLock lock;
    const ImportLock::Outcome locked = lock.take(target);
    if (locked == ImportLock::Outcome::busy)
        return !vekError("an import of '" + studbookName + "' is running");
    if (locked == ImportLock::Outcome::link || locked == ImportLock::Outcome::folder ||
        locked == ImportLock::Outcome::special)
        return !vekError("cannot import SPARKS studbook \"" + studbookName + "\": \"" + ImportLock::fileOf(target) +
                         "\" " + lockFault(locked));
    if (locked == ImportLock::Outcome::refused)
        return !vekError("cannot import SPARKS studbook \"" + studbookName + "\": cannot lock \"" +
                         ImportLock::fileOf(target) + "\": " + std::strerror(errno));
    if (locked != ImportLock::Outcome::held)
        return !vekError("cannot import SPARKS studbook \"" + studbookName + "\": cannot write \"" +
                         ImportLock::fileOf(target) + "\": " + std::strerror(errno));
    // Whatever an earlier import left when it was cut short is no studbook,
    // and goes whether or not this import goes on.
    removeLeftoverParts(target);
    std::error_code ec;
    const bool existed = fs::exists(target, ec);
    // A link leading nowhere has the name too, and would refuse the studbook
    // only once it is built.
    if (!overwrite && fs::exists(fs::symlink_status(target, ec)))
        return !vekError("Database " + target + " already exists.");
    TemporaryFolder scripts;
    if (!scripts.make("import"))
        return false;
    ScriptFolder = scripts.path();

    // Held from its making until it has the studbook's name or is gone. Its
    // name leaves room for the journal SQLite keeps beside it.
    jx_lib::HeldEntry heldPart;
    const std::string partPath = jx_lib::createPartName(target, heldPart, std::strlen("-journal"));
    if (partPath.empty())
        return !vekError("cannot create studbook \"" + target + "\": " + std::strerror(errno));
    // An overwrite works on a copy, so the old studbook stays whole until
    // the new one replaces it. The copy is written into the part in place,
    // so the part stays the file held.
    if (existed && !fs::copy_file(target, partPath, fs::copy_options::overwrite_existing, ec)) {
        (void)vekError("cannot copy studbook \"" + target + "\": " + ec.message());
        removePart(partPath);
        return false;
    }
    // The part's name as the connection finds it, in the studbook's folder.
    const std::string part = (fs::path(file).parent_path() / fs::path(partPath).filename()).string();
    database.StopOnInterrupt = true;
    if (!database.openDatabase(part, true, "UTF-8")) {
        (void)vekError("cannot create studbook \"" + target + "\": " + database.ErrorText);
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
        if (jx_lib::interrupted() || !convertTable(tables[i], found[i], i + 1 == tables.size(), target))
            return fail();
    if (!import_notes::saveImpossibleDates(database, impossibleDates_))
        return fail();

    jx_lib::message("Clean and index database");
    for (const char* script : scriptsBefore)
        if (jx_lib::interrupted() || !runScript(database, scriptPath + script, target))
            return fail();
    // ATTACH makes a missing file as an empty database: an absent
    // reference would leave a stray file and every site without a code.
    std::string reference = referenceDatabase;
    jx_lib::checkHomePath(reference);
    if (!fs::is_regular_file(reference, ec)) {
        (void)vekError("cannot attach reference database \"" + referenceDatabase + "\": no such file");
        return fail();
    }
    if (!database.attach(referenceDatabase, "sparks")) {
        (void)vekError("cannot attach reference database \"" + referenceDatabase + "\": " + database.ErrorText);
        return fail();
    }
    for (const char* script : scriptsAfter)
        if (jx_lib::interrupted() || !runScript(database, scriptPath + script, target))
            return fail();
    // A studbook without animals is no import, whatever the tables said.
    if (database.getRecords("master") <= 0) {
        (void)vekError("cannot import SPARKS studbook \"" + studbookName + "\": MASTER.DBF holds no animal");
        return fail();
    }
    // Only a closed, complete file takes the studbook's name.
    if (!database.disconnect()) {
        (void)vekError("cannot close studbook \"" + target + "\": " + database.ErrorText);
        return fail();
    }
    if (jx_lib::interrupted())
        return fail();
    // Under the lock still, so no import of the name can say done meanwhile;
    // and without replacing, so neither can a studbook that came by another
    // way since the check above be lost.
    std::string reason;
    const bool placed = overwrite ? jx_lib::renameDurably(partPath, target, reason)
                                  : jx_lib::placeDurably(partPath, target, reason);
    if (!placed) {
        if (!overwrite && errno == EEXIST)
            (void)vekError("Database " + target + " already exists.");
        else
            (void)vekError("cannot rename \"" + partPath + "\" to \"" + target + "\": " + reason);
        return fail();
    }
    lock.release();
    std::cout << "done" << std::endl << std::endl;
    return true;
}

} // namespace vek
