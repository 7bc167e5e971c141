// Saving genetic results: one prepared INSERT OR REPLACE run per animal
// inside one transaction, so a failing row leaves the table as it was.
#include "genetics/save_genetics.h"

#include "base/vekanimals.h"
#include "base/veknames.h"
#include "base/vekstudbook.h"
#include "studbook/vekspatial.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/progress_bar.h"

#include <sqlite3.h>

namespace vek {

namespace {

// Named parameters let the three id columns be bound by name; the five value columns are bound by
// their index, which is looked up once after prepare.
const std::string kInsert = std::string("INSERT OR REPLACE INTO genetic") +
                            " (stud_id,sire_id,dam_id,g_cites,g_genetic,g_maternal,g_avg,f)" +
                            " VALUES (:stud_id,:sire_id,:dam_id,:g_cites,:g_genetic,:g_maternal,:g_avg,:f)" + "\n";

// The order matches values[] in the loop (the four generation numbers, then inbreeding), so
// index[k] and values[k] always refer to the same column.
const char* const kValueNames[] = {":g_cites", ":g_genetic", ":g_maternal", ":g_avg", ":f"};

} // namespace

bool saveGenetics(std::string folder, std::string name)
{
    SQLBook<jx_lib::SQLite3> book;
    jx_lib::processTitle("Save results from genetic analyses");
    jx_lib::SQLite3& db = book.database;
    // Host takes the folder, and useDatabase then opens the database `name` inside it.
    db.Host = folder;
    (void)db.connect();
    Book.name = name;
    // A database that cannot be opened shows up when preparing.
    (void)db.useDatabase(name);
    db.beginTransaction();
    if (!db.prepare(kInsert)) {
        jx_lib::errorMessage(db.ErrorText.empty() ? "cannot save genetic results: no database \"" + name + "\""
                                                  : db.ErrorText);
        return false;
    }
    // Each parameter position is looked up once per statement, not once per animal.
    int index[5];
    for (int k = 0; k < 5; ++k)
        index[k] = sqlite3_bind_parameter_index(db.Statement, kValueNames[k]);
    jx_lib::ProgressBar bar(Animals.records.size(), "");
    for (const master_data& animal : Animals.records) {
        // Saved whole or not at all.
        if (jx_lib::interrupted()) {
            // Rolling back drops every row inserted so far, so an interrupted save leaves the
            // table as it was before the call.
            db.rollback();
            return false;
        }
        // Pseudo individuals get no row, and they do not advance the progress bar.
        if (isPseudoIndividual(animal.id))
            continue;
        const double values[5] = {animal.generation[0], animal.generation[1], animal.generation[2],
                                  animal.generation[3], animal.inbreeding};
        bool bound = db.bind(":stud_id", animal.id) && db.bind(":sire_id", animal.sire) &&
                     db.bind(":dam_id", animal.dam);
        for (int k = 0; k < 5 && bound; ++k)
            bound = db.bind(index[k], values[k]);
        // A failed bind or execute ends the whole save: the database's error text is shown and the
        // transaction is rolled back.
        if (!bound || !db.execute()) {
            db.setError();
            jx_lib::errorMessage(db.ErrorText);
            db.rollback();
            return false;
        }
        (void)db.resetResults();
        (void)bar.progress();
    }
    // The rows reach the table only here, when the transaction ends.
    db.endTransaction();
    (void)db.clearResults();
    bar.end();
    return true;
}

} // namespace vek
