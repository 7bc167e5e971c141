// Import of a SPARKS studbook: its six dBase tables become table scripts that
// run into a new SQLite studbook database, and the setup scripts of the
// program's bundle then derive the tables the SPARKS reader loads. Progress
// and failures go straight to the console streams whatever the verbose flag:
// an import is a deliberate one-off step that must never fail unseen.
#pragma once

#include "db/sqlite3.h"
#include "db/xbase2sql.h"

#include <string>
#include <vector>

namespace vek {

// The importer is a dBase-to-SQL converter of its own: the inherited file
// name's folder (`path`) is the dBase folder, and each table is converted
// with untrimmed values, every record written and the key column pk_id; a
// record is named by its STUD_ID.
class ImportSPARKS : public jx_lib::xBase2Sql {
public:
    // Studbook folder "~/vek/studbooks", dBase folder "~/ISISdosbox/SPARKS",
    // no studbook name, no overwrite, no script folder or reference database.
    ImportSPARKS();
    // Closes the connection, then a table file still open.
    ~ImportSPARKS() override;

    // Converts MASTER, MOVES, SPECIALS, UDF, MASTMULT and METAFILE (.DBF, or a
    // file name differing in case only) from the sub-folder studbookName of the
    // dBase folder into the database named by the connection (studbookName +
    // ".studbook" when it names none), writing each table script into a private
    // folder of this run under ~/tmp, then runs the setup scripts of scriptPath,
    // the last two with referenceDatabase attached as "sparks". The dBase folder
    // is only read. The database is built under a part name of this run
    // (jx_lib::createPartName) in the same folder and renamed to its name only
    // when complete and closed, without overwrite only where nothing has that
    // name (jx_lib::placeDurably); the lock ".<name>.lock" beside it is held
    // until then. Every import first removes the private folders of killed
    // imports under ~/tmp, and, once it holds the lock, the leftovers of cut
    // imports of the name (parts no process holds, and their journals), whether
    // or not it goes on. True when every step ran, after "done"; the connection
    // is closed then. False, with the failure said on the error stream, when the
    // studbook has no name, its name is too long for the studbooks folder to hold
    // it, its lock file, or SQLite's journal or write-ahead log beside it
    // (nameTooLongFor: "the name is too long", naming that file's name, whose
    // bytes it counts; said before
    // anything is looked at or made), MASTER or MOVES is missing (said before
    // anything is converted), another import of the name is running ("an import of '<name>'
    // is running"), a link, a folder or anything but a regular file has the lock
    // file's name (the line names it; it stays as it is), the lock cannot be
    // taken ("cannot lock "<lock file>": <reason>"; a lock file made by this
    // import goes again), the database exists and overwrite is off (also when it
    // appeared while this import ran: "Database <path> already exists."), it or
    // the temporary folder cannot be made (a lock file that cannot be made or
    // opened: "cannot write "<lock file>": <reason>"), METAFILE.DBF cannot be opened (UDF.DBF
    // missing gives an empty table udf; another missing table is only said and
    // skipped; an entry of a table's name that is no readable regular file, a
    // link leading nowhere among them, fails the import with the line of the
    // table's open naming it), a table cannot be read or its script written, a
    // table or setup script fails (the line names the script, or, where the
    // studbook's file failed, as on a full disk, the studbook: `cannot write
    // "<path>": <the system's reason>`), the reference
    // database is missing, or table master holds no animal. False without a line
    // when the process is interrupted (udf/interrupt) before the rename: the
    // import stops within a few thousand records or SQL steps. A failed import
    // removes its temporary files and never touches a studbook of that name; with
    // overwrite the build starts from a copy of it. Dates no calendar has are
    // imported as unknown, each table's said in a warning line by the reader, and
    // those of animals are noted in the studbook for the validation log of its
    // loads.
    [[nodiscard]] bool convertSPARKS();

    jx_lib::SQLite3 database;         // the new studbook; Host = its folder, DatabaseName = its file name ("" = default)
    std::vector<std::string> tables;  // dBase file names converted, in order; filled by convertSPARKS
    std::string studbookName;         // sub-folder of the dBase folder and default database name; "" = none (refused)
    bool overwrite = false;           // true: an existing database is opened and its converted tables replaced
    std::string scriptPath;           // folder of the setup scripts (the bundle's Resources/sql/sparks); "" = working folder
    std::string referenceDatabase;    // path of the reference database of regions and institutions

private:
    // Converts one dBase table, `file` by its name and `found` the name of
    // its file in the folder ("" when missing), and runs its table script
    // into the studbook being built, whose final path is `studbook`; false
    // when the whole import must stop. The file may be missing unless it is
    // the last.
    bool convertTable(const std::string& file, const std::string& found, bool last, const std::string& studbook);

    std::vector<jx_lib::impossible_date> impossibleDates_;  // of every table converted so far
};

} // namespace vek
